// Where the pointer is on the map while a command polls it itself (a drag, a chain being
// drawn, a thing carried).
#pragma once

#include <cstdint>

#include "editor/editor_state.h"

namespace torvek {

// Reads the pointer's buttons and place, and the map point under it as the status line shows it.
void poll_pointer(EditorState& s);

// The map point under the pointer without findact's 16-bit wrap, which the status line keeps:
// past the map's range an edit must be refused, not folded round to the other side.
std::int32_t map_x(const EditorState& s);
std::int32_t map_y(const EditorState& s);

}  // namespace torvek
