// The keys that change how the map is edited rather than the level: the editing mode, and the
// grid's step, whether it is drawn and whether moved objects snap to it.
#pragma once

#include <cstdint>

#include "editor/editor_state.h"

namespace torvek {

// The grid's steps: powers of two from 1 to 1024 map units.
constexpr std::int32_t kMinGridStep = 1;
constexpr std::int32_t kMaxGridStep = 1024;

// The mode after and before this one: things, vertices, lines, sectors, and round again.
EditMode next_mode(EditMode mode);
EditMode previous_mode(EditMode mode);

// The step after '[' and after ']': halved and doubled, held at the ends of 1..1024.
std::int32_t halved_grid_step(std::int32_t step);
std::int32_t doubled_grid_step(std::int32_t step);

// Makes mode the editing mode: what was picked goes (it was of the old mode's kind), the map is
// redrawn (the marked vertices show in the things mode only, where they keep their meaning) and
// the status line names the mode.
void set_edit_mode(EditorState& s, EditMode mode);

// Whether the grid is drawn in the mode the editor is in. The things mode has its own switch,
// off at the start, so that its map looks as it always has until the grid is asked for there.
bool grid_shown(const EditorState& s);

// The key table's mode and grid commands.
void next_edit_mode(EditorState& s);
void previous_edit_mode(EditorState& s);
void things_mode(EditorState& s);
void vertices_mode(EditorState& s);
void lines_mode(EditorState& s);
void sectors_mode(EditorState& s);
void halve_grid(EditorState& s);
void double_grid(EditorState& s);
void toggle_grid(EditorState& s);
void toggle_snap(EditorState& s);

}  // namespace torvek
