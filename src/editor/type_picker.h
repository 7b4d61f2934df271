// The thing type picker: a new type for the thing under the pointer, by key, motion or picture.
#pragma once

#include "config/configuration_tables.h"
#include "editor/editor_state.h"

namespace torvek {

// The picker steps through kLowestThingType to kHighestThingType; past either end it goes on at
// the other.

// 'C' over a thing: steps its type through the types that have an identity, with Left and Right
// (one), Up and Down (ten), the wheel (one a click, up as Right), sideways pointer motion (one a
// turn), the digits (the configured favourites), 'g' (a typed number), 'l' (the last type chosen)
// and the middle button held (every number). 'v' views the candidate's picture, 'm' switches the
// picture mode on and off. Enter, Ctrl-Enter, 'q' or a left click accept; Esc, 'c' or a right
// click put the old type back. The type it ends with goes to s.lastchange either way. With no
// thing under the pointer it only shows the pointer.
void change_type(EditorState& s);

}  // namespace torvek
