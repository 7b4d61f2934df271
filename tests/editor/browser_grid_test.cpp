// The browsers' grid: what the filter lets through, where the mark goes and which rows are in sight.
#include "editor/browser_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/key_codes.h"

namespace torvek {
namespace {

// 100 names, NAME000 to NAME099, and three of another kind among them.
std::vector<std::string> names() {
    std::vector<std::string> list;
    for (int k = 0; k < 100; ++k) {
        std::string n = std::to_string(k);
        list.push_back("NAME" + std::string(3 - n.size(), '0') + n);
    }
    list.insert(list.begin() + 10, {"BRICK1", "BRICK2", "STARTAN3"});
    return list;
}

TEST(BrowserGridTest, TheCurrentNameIsMarkedInAnyCaseAndKeptInSight) {
    const std::vector<std::string> list = names();
    const BrowserGrid grid(list, "name090");
    EXPECT_EQ(grid.chosen(), "NAME090");
    EXPECT_EQ(grid.marked(), 93);
    // Row 11 of 8 columns is the last of the five rows in sight.
    EXPECT_EQ(grid.top_row(), 93 / BrowserGrid::kColumns - BrowserGrid::kRows + 1);
    const BrowserGrid none(list, "NOSUCH");
    EXPECT_EQ(none.marked(), 0);
    EXPECT_EQ(none.chosen(), list[0]);
}

TEST(BrowserGridTest, MovesAreHeldWithinTheNamesShown) {
    const std::vector<std::string> list = names();
    struct Case {
        int start;
        int delta;
        int marked;
        int top;
    };
    const Case cases[] = {
        {0, -1, 0, 0},                     // before the first: stays on it
        {0, 1, 1, 0},                      // Right
        {0, BrowserGrid::kColumns, 8, 0},  // Down: a row
        {0, BrowserGrid::kPage, 40, 1},    // Page Down: the mark's row comes into sight at the bottom
        {102, 1, 102, 8},                  // past the last: stays on it
        {60, -BrowserGrid::kPage, 20, 2},  // Page Up from row 7 (rows 3-7 in sight) to row 2
        {5, 1000, 102, 8},                 // End
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.delta));
        BrowserGrid grid(list, list[static_cast<std::size_t>(c.start)]);
        grid.move(c.delta);
        EXPECT_EQ(grid.marked(), c.marked);
        EXPECT_EQ(grid.top_row(), c.top);
        EXPECT_EQ(grid.chosen(), list[static_cast<std::size_t>(c.marked)]);
    }
}

TEST(BrowserGridTest, TypingFiltersByAPartOfTheNameAndBackspaceTakesItBack) {
    const std::vector<std::string> list = names();
    BrowserGrid grid(list, "NAME050");
    EXPECT_TRUE(grid.type('b'));
    EXPECT_TRUE(grid.type('R'));
    EXPECT_EQ(grid.filter(), "BR");
    EXPECT_EQ(grid.shown_count(), 2u);
    // The marked name is filtered out: the first shown takes the mark.
    EXPECT_EQ(grid.chosen(), "BRICK1");
    grid.move(1);
    EXPECT_EQ(grid.chosen(), "BRICK2");
    // A part in the middle of a name.
    grid.set_filter("tan");
    EXPECT_EQ(grid.shown_count(), 1u);
    EXPECT_EQ(grid.chosen(), "STARTAN3");
    ASSERT_NE(grid.name_at(0, 0), nullptr);
    EXPECT_EQ(*grid.name_at(0, 0), "STARTAN3");
    EXPECT_EQ(grid.name_at(1, 0), nullptr);
    EXPECT_TRUE(grid.type(kKeyBackspace));
    EXPECT_EQ(grid.filter(), "TA");
    // The mark stays on its name while the filter shows it.
    EXPECT_EQ(grid.chosen(), "STARTAN3");
    // Nothing matches: no name is marked or chosen, and moves do nothing.
    grid.set_filter("QQQ");
    EXPECT_EQ(grid.shown_count(), 0u);
    EXPECT_EQ(grid.marked(), -1);
    grid.move(3);
    EXPECT_EQ(grid.chosen(), "");
    // Keys that are no part of a name are not typed.
    EXPECT_FALSE(grid.type(kKeyLeft));
    EXPECT_FALSE(grid.type(' '));
    EXPECT_EQ(grid.filter(), "QQQ");
}

TEST(BrowserGridTest, APlaceOfTheGridMarksTheNameShownThere) {
    const std::vector<std::string> list = names();
    BrowserGrid grid(list, "NAME099");  // rows 8 to 12 in sight
    ASSERT_EQ(grid.top_row(), 8);
    EXPECT_TRUE(grid.mark_at(2, 1));
    EXPECT_EQ(grid.marked(), 9 * BrowserGrid::kColumns + 2);
    EXPECT_EQ(grid.chosen(), list[74]);
    // Past the last name, or outside the grid: nothing changes.
    EXPECT_FALSE(grid.mark_at(7, 4));
    EXPECT_FALSE(grid.mark_at(-1, 0));
    EXPECT_FALSE(grid.mark_at(0, BrowserGrid::kRows));
    EXPECT_EQ(grid.chosen(), list[74]);
}

}  // namespace
}  // namespace torvek
