// The action picker's loop: keys, clicks and the wheel move the layout, which is drawn anew.
#include "editor/action_picker.h"

#include <cstdint>

#include "editor/action_commands.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "view/list_panel.h"
#include "view/status_line.h"

namespace torvek {
namespace {

constexpr int kScreenRows = 480;
constexpr int kWheelRows = 3;
constexpr std::size_t kLongestFilter = 24;

// at counts from 0 but is shown from 1, so the first of 12 entries reads "1/12". With count 0 the
// text ends before number is looked up, which lets draw pass 0 for an empty list.
std::string entry_text(const ActionTable& table, Port port, int number, const std::string& filter, std::size_t at,
                       std::size_t count) {
    std::string head = "Action (" + (filter.empty() ? std::string("type a number or a name") : filter) + ") ";
    if (count == 0) return head + "nothing matches";
    // No row means a number outside the table, such as a typed generalized one, which is then
    // shown without a kind.
    const ActionInfo* row = action_info(table, number);
    std::string text = head + std::to_string(at + 1) + "/" + std::to_string(count) + " " +
                       (row ? std::string(kind_name(row->kind)) + ": " : std::string()) + std::to_string(number) + " " +
                       action_text(table, number);
    if (!port_offers(table, number, port)) text += " (not on " + std::string(port_name(port)) + ")";
    return text;
}

std::string padded(int number, std::size_t width) {
    std::string text = std::to_string(number);
    // The sizes are unsigned, so they are compared before subtracting: 11 at width 5 gets three
    // spaces, a six-digit number gets none.
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

std::vector<std::string> header_of(const std::string& filter, std::size_t count, std::size_t total) {
    std::string first = "Line action   filter: " + (filter.empty() ? std::string("(type a number or a name)") : filter);
    first += "   " + std::to_string(count) + " of " + std::to_string(total) + " shown";
    return {first, "Up/Down, PgUp/PgDn, Home/End, wheel: move   Enter or click: set   Backspace   Esc: leave"};
}

void draw(const ActionTable& table, Port port, const ListBox& box, const std::string& filter,
          const std::vector<int>& entries, const ListLayout& layout) {
    draw_list_panel(box, header_of(filter, entries.size(), table.rows.size()),
                    action_picker_rows(table, port, entries, layout));
    // Without a mark the position falls back to 0, which is used as an index only when there are
    // entries.
    const int at = layout.marked() ? static_cast<int>(*layout.marked()) : 0;
    showstatus(entry_text(table, port, entries.empty() ? 0 : entries[std::size_t(at)], filter, std::size_t(at),
                          entries.size()));
}

}  // namespace

// choose_line_action uses this one box for drawing, for the layout's page length and for finding
// the clicked row, so the three agree.
ListBox action_picker_box() {
    return list_box(92, 2, 40);
}

std::vector<int> action_groups(const ActionTable& table, const std::vector<int>& entries) {
    std::vector<int> groups;
    groups.reserve(entries.size());
    for (int number : entries) {
        const ActionInfo* row = action_info(table, number);
        // action_picker_rows reads this same value back as the "generalized" heading, so the two
        // must change together.
        groups.push_back(row ? static_cast<int>(row->kind) : kActionKinds);
    }
    return groups;
}

// The layout must come from these same entries, since its rows carry indexes into them.
std::vector<PanelLine> action_picker_rows(const ActionTable& table, Port port, const std::vector<int>& entries,
                                          const ListLayout& layout) {
    std::vector<PanelLine> lines;
    if (entries.empty()) {
        lines.push_back({"  nothing matches", PanelStyle::kDimmed, false});
        return lines;
    }
    const std::vector<ListRow>& rows = layout.rows();
    const int marked = layout.marked_row();
    // The loop ends at the page's end or the list's, whichever comes first, so a short list gives
    // fewer lines than a page.
    for (int k = layout.top(); k < layout.top() + layout.page_rows() && k < static_cast<int>(rows.size()); ++k) {
        const ListRow& row = rows[std::size_t(k)];
        if (row.heading) {
            const bool listed = row.group < kActionKinds;
            lines.push_back({listed ? std::string(kind_name(static_cast<ActionKind>(row.group))) : "generalized",
                             PanelStyle::kHeading, false});
            continue;
        }
        const int number = entries[row.entry];
        std::string text = "  " + padded(number, 5) + " " + action_text(table, number);
        const bool offered = port_offers(table, number, port);
        if (!offered) text += "   (not on " + std::string(port_name(port)) + ")";
        lines.push_back({text, offered ? PanelStyle::kPlain : PanelStyle::kDimmed, k == marked});
    }
    return lines;
}

// Each pass draws if the last one changed something, then handles a key, the wheel and the mouse
// in that order. A result is set only for an entry the port offers, so Esc and a closing window
// both return nothing.
std::optional<int> choose_line_action(EditorState& s, int current) {
    const Settings& settings = s.session.settings;
    const ActionTable& table = settings.actions;
    const Port port = settings.port;
    const ListBox box = action_picker_box();
    std::string filter;
    std::vector<int> entries = picker_entries(table, filter);
    ListLayout layout(action_groups(table, entries), box.list_rows);
    // If current is not listed, the loop marks nothing and the layout stays as it was built.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == current) {
            layout.mark(i);
            layout.centre();
            break;
        }
    // Made ahead of the first draw, because it has to hold the screen as it was without the panel.
    const ScreenUnder under(box);
    std::uint16_t buttons = 0, x = 0, y = 0;
    mpos(buttons, x, y);
    // A button already down when the picker opens counts as held, so it must go up and down again
    // before it can take a row.
    bool held = (buttons & kButtonLeft) != 0;
    // Captures by reference, so it judges the entries and the mark as they stand after each filter
    // change.
    const auto offered = [&] { return layout.marked() && port_offers(table, entries[*layout.marked()], port); };
    std::optional<int> result;
    bool clicked = false;
    for (bool changed = true;;) {
        if (changed) draw(table, port, box, filter, entries, layout);
        changed = false;
        if (input_state().close_wanted()) break;
        const int key = poll_key();
        // The close is asked for again after the poll, so one that arrives with the key also
        // leaves without a result.
        if (input_state().close_wanted() || key == kKeyEscape) break;
        if (key == kKeyEnter) {
            // Enter on an entry the port lacks, or with nothing marked, does nothing and the
            // picker stays open.
            if (offered()) {
                result = entries[*layout.marked()];
                break;
            }
        } else if (key == kKeyDown || key == kKeyUp) {
            layout.step(key == kKeyDown ? 1 : -1);
            changed = true;
        } else if (key == kKeyPageDown || key == kKeyPageUp) {
            layout.page(key == kKeyPageDown ? 1 : -1);
            changed = true;
        } else if (key == kKeyHome || key == kKeyEnd) {
            if (key == kKeyHome)
                layout.first();
            else
                layout.last();
            changed = true;
        } else if (key == kKeyBackspace || (key > 31 && key < 127 && filter.size() < kLongestFilter)) {
            if (key == kKeyBackspace) {
                if (!filter.empty()) filter.pop_back();
            } else {
                filter.push_back(static_cast<char>(key));
            }
            // Entries and layout are replaced together: an old layout would index into the new,
            // perhaps shorter, list.
            entries = picker_entries(table, filter);
            layout = ListLayout(action_groups(table, entries), box.list_rows);
            // For example, with 110 listed just before 11, typing "11" gives 1 here, and the mark
            // moves to the second entry.
            if (const std::size_t at = picker_mark(entries, filter); at != 0) {
                layout.mark(at);
                layout.centre();
            }
            changed = true;
        }
        mpos(buttons, x, y);
        if (const int clicks = mwheel(); clicks != 0) {
            // The sign is turned round: a count of 2 scrolls by -6 rows, a count of -1 by 3.
            layout.scroll(-clicks * kWheelRows);
            changed = true;
        }
        // Only the change from up to down is a press, so held is updated after this test; a button
        // kept down acts once.
        const bool press = (buttons & kButtonLeft) != 0 && !held;
        held = (buttons & kButtonLeft) != 0;
        if (!press) continue;
        // The pointer's y is flipped against the 480 screen rows before the box is asked which row
        // it is on.
        const std::optional<int> row = box.row_at(x, kScreenRows - y);
        const std::optional<std::size_t> entry = row ? layout.entry_in_sight(*row) : std::nullopt;
        if (!entry) continue;
        // The mark moves first because offered() tests the marked entry. An entry the port lacks
        // is thus marked and redrawn, but not taken.
        layout.mark(*entry);
        changed = true;
        if (offered()) {
            result = entries[*entry];
            clicked = true;
            break;
        }
    }
    // When the saved screen can't be put back, the map is flagged to be drawn again instead.
    if (!under.put_back()) s.drawflag = 1;
    if (clicked) {
        // The button that took the row is let go before the map sees it as a pick.
        for (;;) {
            mpos(buttons, x, y);
            // Waits for every button, not just the left one; a closing window ends the wait too.
            if (buttons == 0 || input_state().close_wanted()) break;
        }
        s.mpressed = 0;
    }
    return result;
}

}  // namespace torvek
