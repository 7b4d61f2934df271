// The x and y offsets of the selected lines' sides: stepped by keys, typed, or aligned along a
// run of walls.
#pragma once

#include <cstddef>
#include <vector>

#include "editor/editor_state.h"

namespace torvek {

// The sides the offset commands act on: the first sides of the picked lines in the lines mode;
// in the things mode the side of the marks' line that F9 shows (the first in line mode 0, the
// second in mode 1).
std::vector<int> chosen_sides(const EditorState& s);

// Every side's offsets move by (dx, dy), held within -32768..32767, as one step.
void step_offsets(EditSession& session, const std::vector<int>& sides, int dx, int dy);
// ',' '.' the x offset by 1, '<' '>' by 8; ';' '\'' the y offset by 1, ':' '"' by 8.
void offset_x_back(EditorState& s);
void offset_x_on(EditorState& s);
void offset_x_back8(EditorState& s);
void offset_x_on8(EditorState& s);
void offset_y_back(EditorState& s);
void offset_y_on(EditorState& s);
void offset_y_back8(EditorState& s);
void offset_y_on8(EditorState& s);
// F6: the x and then the y offset typed (an empty answer keeps one), both as one step.
void type_offsets(EditorState& s);

// Aligns runs of the lines: each run follows line to line where one ends at the vertex the next
// starts from, its first line's first side keeping its x offset and every next one's continuing
// the previous by the previous line's length (taken modulo the width of the previous side's
// texture when the resources know it). One step; the number of sides given a new offset.
std::size_t align_lines(EditSession& session, const std::vector<int>& lines);
// F7: the picked lines aligned.
void align_walls(EditorState& s);

}  // namespace torvek
