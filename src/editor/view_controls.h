// Panning and zooming the map view, and selecting vertices with the left button.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// Right-button drag over no thing: the map follows the pointer.
void pan(EditorState& s);
// Middle-button drag: up zooms out, down zooms in, never below one map unit a pixel.
void drag_zoom(EditorState& s);
// '+' and '-'.
void zoom_in(EditorState& s);
void zoom_out(EditorState& s);
// The wheel: each click up is a '+', each click down a '-', and the map point under the pointer
// (s.mx, s.my as the last poll left them) stays under it.
void wheel_zoom(EditorState& s, int clicks);
// 'F' and Home: the zoom and pan that show every vertex and thing of the level, as large as the
// map area below the status line holds them, centred there. A level with neither keeps its view.
void fit_level(EditorState& s);
// A left click on a vertex marks it in a free slot, or unmarks it when it is marked.
void select_vertex(EditorState& s, int v);

}  // namespace torvek
