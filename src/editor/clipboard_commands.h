// Copy, cut, paste and duplicate of the picked objects, in every mode: the things mode's things,
// the vertices, lines or sectors of the others with what they bring along (the geometry layer's
// groups). The clipboard holds the group for the rest of the run, so it can be pasted into the
// level it came from or into any level opened later. Each change is one undo step.
#pragma once

#include <cstdint>

#include "editor/editor_state.h"
#include "geometry/clipboard.h"

namespace torvek {

// Control letters as getkey gives them: the letter's place in the alphabet.
constexpr std::uint16_t kKeyCtrlC = 3;
constexpr std::uint16_t kKeyCtrlD = 4;
constexpr std::uint16_t kKeyCtrlV = 22;
constexpr std::uint16_t kKeyCtrlX = 24;

// What the picked objects of the mode name as a group.
GroupSelection group_of_picked(const EditorState& s);

// Ctrl+C: the group into the clipboard; the level is not touched.
void copy_picked(EditorState& s);
// Ctrl+X: the group into the clipboard and out of the level.
void cut_picked(EditorState& s);
// Ctrl+V: the clipboard's records added as new ones, the group's lower left corner moved to the
// pointer while keeping its place on the grid (snap on), or to the pointer itself (snap off).
// The pasted objects of the mode are picked afterwards.
void paste_clipboard(EditorState& s);
// Ctrl+D: the group again, one grid step right and one down; the copy is picked.
void duplicate_picked(EditorState& s);

// The clipboard of the run.
const Clipboard& run_clipboard();

}  // namespace torvek
