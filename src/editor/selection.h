// What the pointer picks in each editing mode, and the picked set: replaced by a click, changed
// one object at a time by Shift+click, filled from a box, emptied by Esc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "geometry/geometry.h"

namespace torvek {

// The object of the mode at map point (x, y): the nearest vertex or line within a few pixels,
// the sector the point is inside, the thing under it; -1 when there is none.
std::int32_t object_at(const EditSession& session, EditMode mode, int x, int y, const maxes& view);

bool is_picked(const MapSelection& picked, std::int32_t object);
// The object alone is picked; nothing is when object is -1.
void pick_only(MapSelection& picked, std::int32_t object);
// The object joins the picked ones, or leaves them when it was among them.
void toggle_picked(MapSelection& picked, std::int32_t object);

// What the box holds of the mode's kind, ascending.
std::vector<std::int32_t> objects_of_mode(const Level& level, EditMode mode, const MapBox& box);

// The vertices a move of the picked objects takes along, ascending: the picked vertices, the
// ends of the picked lines, or the ends of every line with a side facing a picked sector.
// Empty in the things mode, whose moves take the things themselves.
std::vector<std::int32_t> vertices_of_picked(const Level& level, EditMode mode, const MapSelection& picked);

// How many of the mode's objects the level holds.
std::size_t records_of_mode(const Level& level, EditMode mode);
// An undo, a redo, a load or another command may have added or taken out records of the mode's
// kind since the picks were made, and the numbers would name other objects or none: when the
// count differs from s.pickedrecords the picked set is emptied. A command that keeps the picked
// numbers right across a change of the count says so with picks_still_right.
void drop_vanished_picks(EditorState& s);
void picks_still_right(EditorState& s);

// "3 lines selected", "1 vertex selected"; empty for none.
std::string picked_count_text(EditMode mode, std::size_t count);

// The status line outside the things mode: the position, the object of the mode there (a vertex's
// number, the description of a line or sector the marks' line and sector get), and how many
// are picked. In the things mode the description of today with the count after it.
std::string describe_in_mode(const EditorState& s, std::int32_t object);

// Esc: nothing is picked any more.
void empty_selection(EditorState& s);

}  // namespace torvek
