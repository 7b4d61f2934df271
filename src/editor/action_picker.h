// The action picker's panel over the map: the actions of the list under their kinds' headings
// around the one marked, the filter typed at the top, the status line naming the marked one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "view/list_layout.h"
#include "view/list_panel.h"

namespace torvek {

// Up and Down step round the ends, Page Up and Page Down a page, Home and End to the ends, the
// wheel scrolls; digits and letters filter, Backspace takes one back; Enter or a left click on
// a row takes an entry the port offers; Esc leaves. The screen under the panel is put back.
// current is marked first when the list has it. The number taken, nothing when left.
std::optional<int> choose_line_action(EditorState& s, int current);

// The picker's box on the screen: two header lines over 40 rows.
ListBox action_picker_box();

// The panel's rows in sight for the entries: each kind's heading, then each entry as
// "number trigger name", those the port does not offer dimmed and said so.
std::vector<PanelLine> action_picker_rows(const ActionTable& table, Port port, const std::vector<int>& entries,
                                          const ListLayout& layout);

// The group of each entry: its kind, or one past the kinds for a generalized number typed.
std::vector<int> action_groups(const ActionTable& table, const std::vector<int>& entries);

}  // namespace torvek
