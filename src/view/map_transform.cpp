// Extent, start zoom and the map-to-screen transform, with divisions truncating toward zero.
#include "view/map_transform.h"

namespace torvek {

// Fills in the extent and zoom that screen_x and screen_y read; both divide by xdiv or ydiv, so
// neither may be zero.
void findlimits(const Level& lv, maxes& view) {
    const blockmaps& blockmap = lv.blockmap;
    view.xmin = blockmap.x;
    view.ymin = blockmap.y;
    view.xmax = static_cast<std::int16_t>(blockmap.x + 256 * blockmap.columns);
    view.ymax = static_cast<std::int16_t>(blockmap.y + 256 * blockmap.rows);
    view.xdif = static_cast<std::int16_t>(view.xmax - view.xmin);
    view.ydif = static_cast<std::int16_t>(view.ymax - view.ymin);
    view.xdiv = 5;
    view.ydiv = 5;
}

int screen_x(const maxes& view, int x) {
    // The pan is in pixels, subtracted after scaling: 250 units right of xmin, xdiv 5, shiftx 10
    // gives column 40.
    return (x - view.xmin) / view.xdiv - view.shiftx;
}

int screen_y(const maxes& view, int y) {
    // With shifty 0, ymin lands on row 480; raising shifty moves points down.
    return 480 - ((y - view.ymin) / view.ydiv - view.shifty);
}

}  // namespace torvek
