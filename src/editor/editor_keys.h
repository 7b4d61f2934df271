// The editor's key table: what each key of a pass does.
#pragma once

#include <cstdint>
#include <span>

#include "editor/editor_state.h"

namespace torvek {

// Control letters as getkey gives them: the letter's place in the alphabet.
constexpr std::uint16_t kKeyCtrlY = 25;
constexpr std::uint16_t kKeyCtrlZ = 26;

// One command of the editor: the key that runs it (a letter, matched in either case, or a key
// code such as kKeyF4, matched exactly), its name, the function that does it, and the modes it
// works in (mode_bit of each).
struct EditorCommand {
    std::uint16_t key;
    const char* name;
    void (*run)(EditorState& s);
    std::uint8_t modes = kEveryMode;
};

// Every row of the key table; 'q', which quits, is not among them (it matches in lower case only).
std::span<const EditorCommand> editor_commands();

// The command bound to a key code, or null. Only lower-case 'q' quits.
const EditorCommand* command_for_key(std::uint16_t key);

// Runs one command. When memory runs out inside it, the edits it made are taken back, the
// status line says "Out of memory: <command> was not done" and the editor goes on.
void run_command(EditorState& s, const EditorCommand& command);
// Runs the command of the pass's key (s.ch), if the key has one.
void dispatch_key(EditorState& s);

}  // namespace torvek
