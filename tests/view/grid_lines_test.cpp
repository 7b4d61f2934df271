// The grid's lines: thinned while closer than 4 pixels, placed by the map's own transform, and
// only where the screen and the map's coordinates are.
#include "view/grid_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "view/map_transform.h"

namespace torvek {
namespace {

maxes viewof(int div, int xmin = 0, int ymin = 0, int shiftx = 0, int shifty = 0) {
    maxes v{};
    v.xdiv = v.ydiv = static_cast<std::int16_t>(div);
    v.xmin = static_cast<std::int16_t>(xmin);
    v.ymin = static_cast<std::int16_t>(ymin);
    v.shiftx = static_cast<std::int16_t>(shiftx);
    v.shifty = static_cast<std::int16_t>(shifty);
    return v;
}

TEST(GridLines, TheStepIsDoubledWhileItsLinesWouldBeCloserThanFourPixels) {
    const struct {
        int div;
        std::int32_t step;
        std::int64_t drawn;
    } cases[] = {
        {1, 4, 4},        // 4 pixels apart: as it is
        {1, 1, 4},        // 1 pixel: doubled twice
        {1, 2, 4},
        {1, 1024, 1024},
        {5, 64, 64},      // 12.8 pixels
        {5, 16, 32},      // 3.2 pixels: once
        {5, 1, 32},
        {16, 64, 64},     // exactly 4 pixels
        {17, 64, 128},    // just under 4
        {300, 1024, 2048},
        {32767, 8, 131072},  // zoomed out as far as the view goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.div) + " units a pixel, step " + std::to_string(c.step));
        const GridLines g = grid_lines(viewof(c.div), c.step);
        EXPECT_EQ(g.drawnstep, c.drawn);
        for (std::size_t i = 1; i < g.columns.size(); ++i) EXPECT_GE(g.columns[i] - g.columns[i - 1], kMinGridSpacing - 1);
    }
}

// Every drawn line is where the map's transform puts the multiple of the step it stands for, so
// a vertex on the grid is drawn on the line; and none is missing between the first and last.
TEST(GridLines, LinesAreAtTheStepsMultiplesOnTheScreenAndNowhereElse) {
    const struct {
        const char* name;
        maxes view;
        std::int32_t step;
    } cases[] = {
        {"start view of a level at the origin", viewof(5), 64},
        {"a level in negative coordinates, panned", viewof(3, -4000, -3000, -50, 70), 64},
        {"an odd division that truncates", viewof(7, 13, -29, 11, -5), 32},
        {"one unit a pixel", viewof(1, -320, -240), 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GridLines g = grid_lines(c.view, c.step);
        ASSERT_GT(g.drawnstep, 0);
        std::vector<int> columns, rows;
        for (std::int64_t m = -32768; m <= 32767; ++m) {
            if (m % g.drawnstep != 0) continue;
            const int x = screen_x(c.view, static_cast<int>(m));
            const int y = screen_y(c.view, static_cast<int>(m));
            if (x >= 0 && x < 640) columns.push_back(x);
            if (y >= 0 && y < 480) rows.push_back(y);
        }
        EXPECT_EQ(g.columns, columns);
        EXPECT_EQ(g.rows, rows);
        EXPECT_FALSE(g.columns.empty());
        EXPECT_FALSE(g.rows.empty());
    }
}

// Beyond the 16-bit coordinates no vertex can stand, so no grid line is drawn there.
TEST(GridLines, NoLineLiesOutsideTheMapsCoordinates) {
    // The screen starts at map x = 32000 and y = 32000: at 2 units a pixel the map ends 383 and
    // 383 pixels in.
    const GridLines g = grid_lines(viewof(2, 32000, 32000), 64);
    ASSERT_FALSE(g.columns.empty());
    EXPECT_LE(g.columns.back(), (32767 - 32000) / 2);
    EXPECT_GE(*std::min_element(g.rows.begin(), g.rows.end()), 480 - (32767 - 32000) / 2);
    // A view wholly past the map's edge has no grid at all.
    const GridLines past = grid_lines(viewof(1, 32767, 32767, 10, 10), 1);
    EXPECT_TRUE(past.columns.empty());
    EXPECT_TRUE(past.rows.empty());
}

TEST(GridLines, AStepOrADivisionBelowOneDrawsNothing) {
    EXPECT_TRUE(grid_lines(viewof(5), 0).columns.empty());
    EXPECT_TRUE(grid_lines(viewof(0), 64).columns.empty());
    EXPECT_EQ(grid_lines(viewof(5), -8).drawnstep, 0);
}

}  // namespace
}  // namespace torvek
