// The shape of every edit sub-mode (angle, skill, type, line attributes, special).
#pragma once

#include <functional>

#include "editor/editor_state.h"

namespace torvek {

// Polls one key at a time (a closed window reads as 'q') until Enter, Ctrl-Enter or 'q' accepts
// or Esc or 'c' cancels; every other poll, key or none (0), goes to step. A mode that reads the
// pointer leaves its buttons in s.mpressed, so a left click also accepts and a right click
// cancels. The window's title names the mode (mode: "angle") while it runs. True when the mode
// was accepted; s.mpressed then holds 1, else 2.
bool run_submode(EditorState& s, const char* mode, const std::function<void(int key)>& step);

}  // namespace torvek
