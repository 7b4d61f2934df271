// The editor's key table: what each key of a pass does.
#pragma once

#include <cstdint>
#include <span>

#include "editor/editor_state.h"
#include "platform/screen/key_codes.h"

namespace torvek {

// Control letters as getkey gives them: the letter's place in the alphabet.
constexpr std::uint16_t kKeyCtrlB = 2;
constexpr std::uint16_t kKeyCtrlT = 20;
constexpr std::uint16_t kKeyCtrlU = 21;
constexpr std::uint16_t kKeyCtrlY = 25;
constexpr std::uint16_t kKeyCtrlZ = 26;

// Tab steps to the next mode; Shift+Tab has no character, so it comes as Tab's scan code with
// the Shift bit.
constexpr std::uint16_t kKeyTab = 9;
constexpr std::uint16_t kKeyShiftTab = kScanTab * 256 + 1;

// Where a row's line goes on the help pages. The first three make the page F1 opens; the item,
// line and sector pages are the things mode's pages behind it ('1', '2', '3'), and the mode
// page is the one behind it in each of the other modes ('1').
enum class HelpSection : std::uint8_t { kGeneral, kFiles, kMovements, kItems, kLines, kSectors, kMode };

// One command of the editor: the key that runs it (a letter, matched in either case, or a key
// code such as kKeyF4, matched exactly), its name, the function that does it, the modes it
// works in (mode_bit of each), and its line on the help pages of those modes (lines split at
// '\n'; rows next to each other with the same text, such as '+' and '-', share one line).
struct EditorCommand {
    std::uint16_t key;
    const char* name;
    void (*run)(EditorState& s);
    std::uint8_t modes = kEveryMode;
    const char* help = nullptr;
    HelpSection section = HelpSection::kGeneral;
};

// A line of the help pages that is not a key: what a mouse button does (mouse is set), or a note
// ("* Not implemented yet"). A note with first set comes before the section's keys, the others
// after them and after its mouse lines.
struct HelpNote {
    std::uint8_t modes;
    HelpSection section;
    const char* text;
    bool mouse = false;
    bool first = false;
};

// Every row of the key table, 'q' among them (which matches in lower case only).
std::span<const EditorCommand> editor_commands();
// The lines of the help pages beside the keys: the mouse's actions and the notes.
std::span<const HelpNote> editor_help_notes();

// The command bound to a key code in a mode, or null. Only lower-case 'q' quits. Without a mode,
// the things mode: the editor as it always was.
const EditorCommand* command_for_key(std::uint16_t key, EditMode mode = EditMode::kThings);

// Runs one command. When memory runs out inside it, the edits it made are taken back, the
// status line says "Out of memory: <command> was not done" and the editor goes on.
void run_command(EditorState& s, const EditorCommand& command);
// Runs the command of the pass's key (s.ch), if the key has one.
void dispatch_key(EditorState& s);

}  // namespace torvek
