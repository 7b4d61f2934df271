// Moving the picked objects: a left drag in the vertices, lines and sectors modes, a right drag
// of picked things in the things mode, and the arrow keys' nudge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace torvek {

// A move of vertices, or of things, that follows the pointer. The grabbed point (the grabbed
// object's place) lands on grid points while snap is on; every other object keeps its offset
// from it. The caller holds the undo step open around the whole move.
class SelectionMove {
  public:
    SelectionMove(EditorState& s, std::vector<std::int32_t> vertices, std::vector<std::int32_t> things,
                  std::int32_t grabbedx, std::int32_t grabbedy, std::int32_t pressx, std::int32_t pressy);
    // The pointer is at map point (x, y): the objects follow. A problem text (and nothing moved
    // this time) when a coordinate would leave -32768..32767.
    std::string follow(std::int32_t x, std::int32_t y);
    std::int32_t grabbed_x() const { return nowx_; }
    std::int32_t grabbed_y() const { return nowy_; }
    const std::vector<std::int32_t>& vertices() const { return vertices_; }

  private:
    EditorState& s_;
    std::vector<std::int32_t> vertices_;
    std::vector<std::int32_t> things_;
    std::int32_t startx_, starty_, pressx_, pressy_;
    std::int32_t nowx_, nowy_;
};

// A left press outside the things mode, at s.actx, s.acty: with Shift the object there joins or
// leaves the picked ones; a click picks it alone (or nothing on an empty place); a drag from an
// object moves the picked objects (the object joins them first when it was not picked), one
// undo step; a drag from an empty place draws a box and picks what it holds. Returns once the
// button is released.
void left_press_in_mode(EditorState& s);

// A left press on an empty place in the things mode: a drag draws a box and picks the things in
// it (with Shift held, adds them to the picked ones); a click without Shift empties the picked
// things. Returns once the button is released.
void box_from_empty_place(EditorState& s);

// A right drag in the things mode on a picked thing: every picked thing moves, snapped.
void drag_picked_things(EditorState& s);

// The arrow keys: the picked objects move one grid step (one map unit with snap off), one undo
// step; refused with a message when a coordinate would leave the map's range.
void nudge_left(EditorState& s);
void nudge_right(EditorState& s);
void nudge_up(EditorState& s);
void nudge_down(EditorState& s);

}  // namespace torvek
