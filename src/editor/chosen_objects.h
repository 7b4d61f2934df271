// The lines and sectors a command acts on, however they were selected.
#pragma once

#include <vector>

#include "editor/editor_state.h"

namespace torvek {

// The lines a line command acts on: the picked ones in the lines mode, the one the marks select
// in the things mode (in its line modes); none elsewhere.
std::vector<int> chosen_lines(const EditorState& s);
// The sectors a sector command acts on: the picked ones in the sectors mode, the one the marks
// select in the things mode (in its sector modes); none elsewhere.
std::vector<int> chosen_sectors_of(const EditorState& s);

}  // namespace torvek
