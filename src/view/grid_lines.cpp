// The grid's lines through the same transform as the map's, so that a vertex on the grid is
// drawn on its line.
#include "view/grid_lines.h"

#include <algorithm>

#include "platform/services/graphics.h"

namespace torvek {
namespace {

constexpr std::int64_t kMapLow = -32768;
constexpr std::int64_t kMapHigh = 32767;

// The first multiple of step at or above value.
std::int64_t multiple_at_or_above(std::int64_t value, std::int64_t step) {
    const std::int64_t q = value / step;
    return q * step < value ? (q + 1) * step : q * step;
}

// The multiples of step in the map's range whose screen place, by place(), lies in 0..limit-1.
// The screen place grows with the coordinate, so the walk starts at the first coordinate that
// can reach the screen and stops at the first past it.
template <typename Place>
std::vector<int> on_screen(std::int64_t low, std::int64_t high, std::int64_t step, int limit, Place place) {
    std::vector<int> out;
    low = std::max(low, kMapLow);
    high = std::min(high, kMapHigh);
    for (std::int64_t m = multiple_at_or_above(low, step); m <= high; m += step) {
        const std::int64_t p = place(m);
        if (p >= 0 && p < limit) out.push_back(static_cast<int>(p));
    }
    return out;
}

}  // namespace

GridLines grid_lines(const maxes& view, std::int32_t step) {
    GridLines grid;
    if (step < 1 || view.xdiv < 1 || view.ydiv < 1) return grid;
    const std::int64_t xdiv = view.xdiv;
    const std::int64_t ydiv = view.ydiv;
    std::int64_t drawn = step;
    while (drawn < kMinGridSpacing * std::max(xdiv, ydiv)) drawn *= 2;
    grid.drawnstep = drawn;
    // The transform truncates toward zero, as screen_x and screen_y do; one division step of
    // slack on each side covers the truncation.
    const auto column = [&](std::int64_t x) { return (x - view.xmin) / xdiv - view.shiftx; };
    const auto row = [&](std::int64_t y) { return 480 - ((y - view.ymin) / ydiv - view.shifty); };
    const std::int64_t xlow = view.xmin + (view.shiftx - 1) * xdiv;
    const std::int64_t xhigh = view.xmin + (view.shiftx + 641) * xdiv;
    const std::int64_t ylow = view.ymin + (view.shifty - 1) * ydiv;
    const std::int64_t yhigh = view.ymin + (view.shifty + 481) * ydiv;
    grid.columns = on_screen(xlow, xhigh, drawn, 640, column);
    grid.rows = on_screen(ylow, yhigh, drawn, 480, row);
    return grid;
}

void drawgrid(const maxes& view, std::int32_t step) {
    const GridLines grid = grid_lines(view, step);
    const int previous = get_color();
    setcolor(kGridColour);
    for (const int x : grid.columns) line(x, 0, x, 479);
    for (const int y : grid.rows) line(0, y, 639, y);
    setcolor(previous);
}

}  // namespace torvek
