// The picked objects, the object under the pointer and the rubber box, drawn over the map.
#pragma once

#include "editor/editor_state.h"
#include "geometry/geometry.h"

namespace torvek {

// Of the 16 colours, which the 256-colour palette starts with too: picked objects light red and
// three pixels wide, so that they stand out even beside a line configured in that colour (the
// line colours leave no bright one free); the object under the pointer light cyan and two wide
// (yellow is the things mode's marked vertices); the box light grey, which no line colour uses.
constexpr int kPickedColour = 12;
constexpr int kHoveredColour = 11;
constexpr int kBoxColour = 7;
// What a picked line's tag moves, and the lines that move a picked sector: light magenta, which
// no other mark uses, two pixels wide.
constexpr int kTiedColour = 13;

// The picked objects of the mode: vertices as squares, lines thick, sectors as their boundary
// lines thick, things ringed; then the object under the pointer (s.hovered) outside the things
// mode. Numbers past the level's lists are passed over. Under them the ties of the picked lines'
// or sectors' tags: the sectors the lines' tags name, the lines whose tags name the sectors.
void draw_picked(const EditorState& s);

// The box between two map points, as a rectangle on the screen.
void draw_rubber_box(const maxes& view, const MapBox& box);

}  // namespace torvek
