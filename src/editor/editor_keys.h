// The editor's key table: what each key of a pass does.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// Acts on the key of the pass (s.ch), after the function keys have been turned into their
// letters. Letters are case-insensitive here; only the lower-case 'q' quits, in the loop test.
void dispatchkey(EditorState& s);

}  // namespace torvek
