// The editor's commands on the selected line and on the sectors beside it.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// 'A' in line modes: the attribute bits of the selected line by the keys 1 to 8. False when the
// two marks select no line in this mode.
bool change_line_attributes(EditorState& s);

// 'A', 'B', 'G' in sector modes: the ceiling, floor or brightness of the selected sector, typed
// in the status line; in the sectors mode of every picked sector, as one step.
enum class SectorValue { kCeiling, kFloor, kBrightness };
void prompt_sector_value(EditorState& s, SectorValue which);

// 'P' in sector modes: the selected sector's special, stepped by keys or by the pointer; in the
// sectors mode every picked sector takes the special stepped from the first one's.
void change_special(EditorState& s);

}  // namespace torvek
