// The grid under the map: which of its lines lie on the screen at the view's zoom and pan.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_records.h"

namespace torvek {

// Grid lines closer than this many pixels would cover the map in grey: the step drawn is
// doubled until they are this far apart.
constexpr int kMinGridSpacing = 4;
// The grid's colour: dark grey in both the 16 and the 256 colours, dim beside the map's colours.
constexpr int kGridColour = 8;

struct GridLines {
    std::int64_t drawnstep = 0;    // map units between the lines drawn: the step, doubled as needed
    std::vector<int> columns{};    // screen columns of the vertical lines, left to right
    std::vector<int> rows{};       // screen rows of the horizontal lines, bottom to top
};

// The lines of a grid of step map units (1 or more) on the 640 x 480 screen: at every multiple of
// the drawn step inside the map's coordinates (-32768 to 32767) whose place under the
// map-to-screen transform is on the screen.
GridLines grid_lines(const maxes& view, std::int32_t step);

// Draws those lines in the grid's colour, over the whole screen's height and width.
void drawgrid(const maxes& view, std::int32_t step);

}  // namespace torvek
