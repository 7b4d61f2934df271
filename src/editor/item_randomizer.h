// F4: re-dealing the level's things at random over their fixed positions.
#pragma once

#include "editor/editor_state.h"
#include "session/item_deal.h"

namespace torvek {

// The whole command: the questions, the confirmation page, the dealing (its passes told in the
// status line) as one undo step, and the redraw.
void randomize_items(EditorState& s);

}  // namespace torvek
