// The list box's layout: headings before each group and never marked, stepping round the ends,
// paging held at the ends, the wheel moving the rows in sight only, and what a click hits.
#include "view/list_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvek {
namespace {

// Three groups of 3, 2 and 1 entries: rows H e0 e1 e2 H e3 e4 H e5 (9), 4 in sight.
const std::vector<int> kGroups = {0, 0, 0, 1, 1, 2};
// The rows in sight. With nine rows in the list, the top row can be at most 9 - 4 = 5, the highest
// top the cases below expect.
constexpr int kPage = 4;

// One call on the layout, so that a case can be written as a list of moves. The moves h, e and c
// take no number and leave n at 0.
struct Op {
    char what;  // s step, p page, h first, e last, w scroll, m mark, c centre
    int n = 0;
};

// A letter without a case here does nothing, so a mistyped move would pass silently as no move at
// all.
void apply(ListLayout& layout, const Op& op) {
    switch (op.what) {
        case 's':
            layout.step(op.n);
            break;
        case 'p':
            layout.page(op.n);
            break;
        case 'h':
            layout.first();
            break;
        case 'e':
            layout.last();
            break;
        case 'w':
            layout.scroll(op.n);
            break;
        case 'm':
            layout.mark(static_cast<std::size_t>(op.n));
            break;
        case 'c':
            layout.centre();
            break;
    }
}

// The shape string gives each entry one digit, which holds only while the entries number ten or
// fewer.
TEST(ListLayoutTest, HeadingsComeBeforeEachGroupAndAreNeverInTheEntries) {
    const ListLayout layout(kGroups, kPage);
    ASSERT_EQ(layout.rows().size(), 9u);
    std::string shape;
    for (const ListRow& row : layout.rows()) shape += row.heading ? 'H' : static_cast<char>('0' + row.entry);
    EXPECT_EQ(shape, "H012H34H5");
    // Row 4 is the second heading, and a heading carries the group number of the entries under it.
    EXPECT_EQ(layout.rows()[4].group, 1);
    EXPECT_EQ(layout.entry_count(), 6u);
    EXPECT_EQ(layout.marked(), 0u);
    // Rows count the headings and entries do not, so entry 0 is on row 1.
    EXPECT_EQ(layout.marked_row(), 1);
}

TEST(ListLayoutTest, MovesOfTheMarkAndTheRowsInSight) {
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::size_t marked;
        int top;
    };
    // The mark is an entry and the top is a row. Three steps down mark entry 3 on row 5, so rows 2
    // to 5 are in sight and the top is 2. A page from entry 2 goes from row 3 to row 7, a heading,
    // so entry 5 on row 8 is marked and the top is 5. Centring entry 3 puts two rows above it, 5 -
    // 2 = 3, while for entry 5 the result 8 - 2 = 6 is held to 5.
    const Case cases[] = {
        {"Up from the first wraps to the last", {{'s', -1}}, 5, 5},
        {"Down from the last wraps to the first, its heading in sight", {{'e'}, {'s', 1}}, 0, 0},
        {"Down past the rows in sight brings the next into sight", {{'s', 1}, {'s', 1}, {'s', 1}}, 3, 2},
        {"Up onto a group's first entry shows its heading", {{'e'}, {'s', -1}, {'s', -1}}, 3, 4},
        {"a page down lands on the entry a page of rows on", {{'p', 1}}, 3, 4},
        {"a page onto a heading takes the entry under it", {{'m', 2}, {'p', 1}}, 5, 5},
        {"paging past the end holds on the last", {{'p', 1}, {'p', 1}, {'p', 1}}, 5, 5},
        {"paging back from the last", {{'e'}, {'p', -1}}, 3, 2},
        {"paging back past the start holds on the first", {{'e'}, {'p', -1}, {'p', -1}, {'p', -5}}, 0, 0},
        {"a page of nothing moves nothing", {{'m', 2}, {'p', 0}}, 2, 0},
        {"End then Home", {{'e'}, {'h'}}, 0, 0},
        {"the wheel moves the rows in sight only", {{'w', 2}}, 0, 2},
        {"the wheel is held within the list", {{'w', 50}}, 0, 5},
        {"and at its start", {{'e'}, {'w', -50}}, 5, 0},
        {"a mark after the wheel brings the mark back into sight", {{'w', 5}, {'s', 1}}, 1, 2},
        {"centred in the middle", {{'m', 3}, {'c'}}, 3, 3},
        {"centred as far as the list allows", {{'e'}, {'c'}}, 5, 5},
        {"a mark past the entries is ignored", {{'m', 2}, {'m', 6}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListLayout layout(kGroups, kPage);
        for (const Op& op : c.ops) apply(layout, op);
        EXPECT_EQ(layout.marked(), c.marked);
        EXPECT_EQ(layout.top(), c.top);
        // The row can be used as an index because this list has entries; in an empty one
        // marked_row() is -1.
        EXPECT_FALSE(layout.rows()[static_cast<std::size_t>(layout.marked_row())].heading);
    }
}

TEST(ListLayoutTest, TheEntryOnARowInSight) {
    struct Case {
        const char* name;
        int scroll;
        int row;
        std::optional<std::size_t> entry;
    };
    // The row is counted from the top of the rows in sight, not from the start of the list:
    // scrolled by 4, row 1 is row 5 of the list, which holds entry 3.
    const Case cases[] = {
        {"a heading", 0, 0, std::nullopt},   {"the first entry", 0, 1, 0},
        {"the last row in sight", 0, 3, 2},  {"past the rows in sight", 0, 4, std::nullopt},
        {"above them", 0, -1, std::nullopt}, {"a heading lower down", 4, 0, std::nullopt},
        {"after scrolling", 4, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListLayout layout(kGroups, kPage);
        layout.scroll(c.scroll);
        EXPECT_EQ(layout.entry_in_sight(c.row), c.entry);
    }
    // A short list leaves rows in sight with nothing on them.
    const ListLayout shortlist({7}, kPage);
    // The heading of group 7 takes row 0 and the only entry row 1. Row 2 is still within the page
    // of four but past the end of the list.
    EXPECT_EQ(shortlist.entry_in_sight(1), 0u);
    EXPECT_EQ(shortlist.entry_in_sight(2), std::nullopt);
}

TEST(ListLayoutTest, AFilterThatLeavesNothing) {
    ListLayout layout({}, kPage);
    EXPECT_TRUE(layout.rows().empty());
    EXPECT_EQ(layout.marked(), std::nullopt);
    EXPECT_EQ(layout.marked_row(), -1);
    // One layout goes through all the moves, so each starts from what the earlier ones left.
    for (const Op& op : std::vector<Op>{{'s', 1}, {'s', -1}, {'p', 1}, {'p', -1}, {'h'}, {'e'}, {'w', 3}, {'c'}}) {
        apply(layout, op);
        EXPECT_EQ(layout.marked(), std::nullopt) << op.what;
        EXPECT_EQ(layout.top(), 0) << op.what;
    }
    EXPECT_EQ(layout.entry_in_sight(0), std::nullopt);
}

TEST(ListLayoutTest, TheBoxFitsUnderTheStatusLineAndKnowsItsRows) {
    const ListBox box = list_box(92, 2, 40);
    EXPECT_GE(box.top, 21) << "the status line stays in sight";
    EXPECT_LT(box.bottom, 480);
    EXPECT_GE(box.left, 0);
    EXPECT_LT(box.right, 640);
    EXPECT_EQ(box.columns(), 92);
    const int first = box.list_top();
    EXPECT_GE(first, box.header_top() + 2 * ListBox::kPitch) << "the list begins under the header";
    struct Case {
        const char* name;
        int x, y;
        std::optional<int> row;
    };
    // A row covers kPitch pixels from its first, so the pixel at first + kPitch already belongs to
    // row 1. Rows count from 0, which makes 39 the last of 40. The border belongs to no row:
    // box.left + 1 hits one and box.right does not.
    const Case cases[] = {
        {"the first row", 320, first, 0},
        {"its last pixel", 320, first + ListBox::kPitch - 1, 0},
        {"the next", 320, first + ListBox::kPitch, 1},
        {"the last row", box.left + 1, first + 39 * ListBox::kPitch + 9, 39},
        {"the header", 320, first - 1, std::nullopt},
        {"above the box", 320, 5, std::nullopt},
        {"left of it", box.left - 1, first + 5, std::nullopt},
        {"on its border", box.right, first + 5, std::nullopt},
        {"right of it", box.right + 3, first + 5, std::nullopt},
        {"under it", 320, box.bottom + 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.row_at(c.x, c.y), c.row);
    }
}

}  // namespace
}  // namespace torvek
