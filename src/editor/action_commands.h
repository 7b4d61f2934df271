// Line actions and tags: the action picker, the typed tag and the lowest unused tag.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace torvek {

// 'u': the picked lines' action, chosen from the list grouped by kind: Up and Down step,
// digits type a number, letters filter by name, Backspace takes a character back; Enter sets
// it on every picked line as one step, Esc leaves them as they were.
void pick_line_action(EditorState& s);

// Ctrl+T: the tag (0 to 65535) of the picked lines, or else of the picked sectors, typed.
void type_tag(EditorState& s);

// Ctrl+U: the lowest tag above 0 that no line and no sector has, given to the picked lines or
// sectors.
void give_unused_tag(EditorState& s);

// The lowest tag above 0 no line and no sector of the level has.
int lowest_unused_tag(const Level& lv);

// The ties a tag makes: the sectors whose tag is that of one of the lines, and the lines whose
// tag is that of one of the sectors (tag 0 ties nothing). Numbers past the lists are passed over.
std::vector<int> sectors_tagged_by(const Level& lv, const std::vector<std::int32_t>& lines);
std::vector<int> lines_tagging(const Level& lv, const std::vector<std::int32_t>& sectors);

// The entries the picker offers for a filter: every listed action, grouped by kind and by
// number in a kind; a filter of digits keeps the numbers starting with it, other text the
// names holding it (in either case). A typed number of a generalized action stands alone,
// shown first on every port; the picker sets it only where the port has it.
std::vector<int> picker_entries(const ActionTable& table, const std::string& filter);
// Which of those entries the picker marks: the typed number itself when it is listed (so "11"
// takes 11, not the door 110 its kind puts before it), else the first.
std::size_t picker_mark(const std::vector<int>& entries, const std::string& filter);

}  // namespace torvek
