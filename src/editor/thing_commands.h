// The editor's commands on things: insert, replicate, delete, view, move, angle and skill.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// 'I': a thing of the first favourite type at the pointer, facing east, on skills 1 to 4.
void insert_thing(EditorState& s);
// 'R': the same with the type last chosen in the type picker.
void replicate_thing(EditorState& s);
// 'D': the thing under the pointer goes; those after it in lump order move down one number.
void delete_thing(EditorState& s);
// Left button over a thing: its picture in the game's colours until a click or a key.
void view_thing(EditorState& s);
// Right button over a thing: it follows the pointer until the button is released.
void move_thing(EditorState& s);
// 'A' over a thing: its angle by keys (compass digits, arrows) or sideways pointer motion.
// Returns false when there is no thing under the pointer.
bool change_angle(EditorState& s);
// 'K' over a thing: its skill flags by the keys 1 to 6.
void change_skill(EditorState& s);

}  // namespace torvek
