// The editor's commands on the selected line and on the sectors beside it.
#pragma once

#include "actions/line_actions.h"
#include "editor/editor_state.h"
#include "view/help_pages.h"

namespace torvek {

// The bit of a line's flags that a key of the attribute sub-mode toggles, or -1: '1' to '9' DOOM's
// nine (bits 0 to 8); on Boom's and MBF21's rules 'u' pass use (bit 9); on MBF21's 'm' block land
// monsters (bit 12) and 'p' block players (bit 13).
int line_flag_bit(int key, Port port);
// The '?' pages of the attribute and special sub-modes: DOOM's, or with the keys Boom's or MBF21's
// flags and sector bits add.
helppage line_attribute_help(Port port);
helppage sector_special_help(Port port);

// 'A' in line modes: the attribute bits of the selected line by the keys of line_flag_bit. False
// when the two marks select no line in this mode.
bool change_line_attributes(EditorState& s);

// 'A' in the lines mode: the same keys on every picked line, as one step. A key sets its bit on
// all of them to the opposite of the first one's; Esc puts every line back.
void change_picked_line_attributes(EditorState& s);

// 'A', 'B', 'G' in sector modes: the ceiling, floor or brightness of the selected sector, typed
// in the status line; in the sectors mode of every picked sector, as one step.
enum class SectorValue { kCeiling, kFloor, kBrightness };
void prompt_sector_value(EditorState& s, SectorValue which);

// 'P' in sector modes: the selected sector's special, stepped by keys or by the pointer; in the
// sectors mode every picked sector takes the special stepped from the first one's.
void change_special(EditorState& s);

}  // namespace torvek
