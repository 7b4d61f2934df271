// Drawing new lines and sectors in the vertices and lines modes: a chain of corners clicked one
// by one, a rectangle dragged corner to corner, a regular polygon about the pointer. Each, once
// placed, is one chain the geometry layer turns into lines and sectors, taken as one undo step;
// a chain the layer refuses changes nothing and its reason goes to the status line.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/editor_state.h"
#include "geometry/drawing.h"

namespace torvek {

// What new sectors in the void and new sides get: the settings of torvek.cfg.
DrawingDefaults drawing_defaults(const Settings& settings);

// Where a corner placed with the pointer at map point (x, y) goes: onto the vertex there, onto
// the line there (a point exactly on it, so that the line is split at the corner), else onto
// the grid while snap is on. on_object says a vertex or line was met.
struct CornerPoint {
    MapPoint point;
    bool on_object = false;
};
CornerPoint corner_at(const EditorState& s, std::int32_t x, std::int32_t y);

// 'o': a chain from the pointer. A click, or 'o' again, adds a corner; a click on the first
// corner, on a vertex or on a line (and 'o' on the first corner) ends the chain there;
// Backspace takes back the last corner (the first too, which leaves without drawing); Esc ends
// the chain where it is. The chain shows as rubber lines to the pointer while it grows.
void draw_chain_command(EditorState& s);
// 't': a rectangle dragged with the left button from one corner to the opposite one.
void draw_rectangle_command(EditorState& s);
// 'y': a regular polygon about the pointer, of sides asked (3 to 64) and a radius asked or, left
// empty, dragged from the centre.
void draw_polygon_command(EditorState& s);

}  // namespace torvek
