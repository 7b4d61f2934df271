// The editor's screen: the map redrawn, and the pointer shape and status line refreshed.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// Clears the screen and draws things, lines, the marks and the hint "Press ? for help".
void redraw(EditorState& s);
// When the pointer moved or a key came: checks the heap, sets the pointer shape for what is under
// the pointer and describes it in the status line.
void refresh(EditorState& s);

}  // namespace torvek
