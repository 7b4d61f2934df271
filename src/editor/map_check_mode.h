// F12: the map check on the level as it is, stepped through in the map. Nothing is changed.
#pragma once

#include <string>
#include <vector>

#include "check/map_check.h"
#include "editor/editor_state.h"

namespace torvek {

// Shows problem k of problems: the editing mode of the kind of its first record, those records
// picked, the view centred on them (the zoom kept), and the text with its place in the status
// line. The level is not touched.
void show_problem(EditorState& s, const std::vector<Problem>& problems, std::size_t k);

// The status line of problem k: "3/17 error: line 123: ... [side-sector]".
std::string problem_status(const std::vector<Problem>& problems, std::size_t k);

// F12: runs the checks; PageDown and PageUp step to the next and previous problem (round the
// ends), Esc leaves. With no problem, says so and returns.
void check_map(EditorState& s);

}  // namespace torvek
