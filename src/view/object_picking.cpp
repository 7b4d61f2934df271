// Nearest vertex and line by squared distances: coordinates span 16 bits, so a squared distance
// needs more than 32.
#include "view/object_picking.h"

#include <algorithm>

namespace torvek {
namespace {

std::int64_t squared(std::int64_t v) {
    return v * v;
}

// Squared distance from p to the segment a-b. A cross product of two 17-bit differences fits
// in 64 bits but its square does not: the last step is in double, exact enough for picking.
double segment_distance(std::int64_t px, std::int64_t py, const vertexs& a, const vertexs& b) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const std::int64_t length = dx * dx + dy * dy;
    const std::int64_t along = (px - a.x) * dx + (py - a.y) * dy;
    if (length == 0 || along <= 0) return double(squared(px - a.x) + squared(py - a.y));
    if (along >= length) return double(squared(px - b.x) + squared(py - b.y));
    // The cross product over the length is the distance to the line through a and b.
    const double cross = double((px - a.x) * dy - (py - a.y) * dx);
    return cross * cross / double(length);
}

}  // namespace

std::int32_t pick_reach(const maxes& view) {
    return kPickPixels * std::max<std::int32_t>(1, view.xdiv);
}

std::int32_t nearest_vertex(const Level& level, std::int32_t x, std::int32_t y, std::int32_t reach) {
    std::int32_t best = -1;
    std::int64_t bestdistance = squared(reach) + 1;
    for (std::size_t i = 0; i < level.vertexlist.size(); ++i) {
        const vertexs& v = level.vertexlist[i];
        const std::int64_t d = squared(std::int64_t(v.x) - x) + squared(std::int64_t(v.y) - y);
        if (d < bestdistance) {
            bestdistance = d;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

std::int32_t nearest_line(const Level& level, std::int32_t x, std::int32_t y, std::int32_t reach) {
    const std::size_t vertices = level.vertexlist.size();
    std::int32_t best = -1;
    double bestdistance = double(squared(reach)) + 0.5;
    for (std::size_t i = 0; i < level.linelist.size(); ++i) {
        const linedefs& l = level.linelist[i];
        if (l.vertexa < 0 || l.vertexb < 0 || std::size_t(l.vertexa) >= vertices || std::size_t(l.vertexb) >= vertices)
            continue;
        const vertexs& a = level.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = level.vertexlist[std::size_t(l.vertexb)];
        // Far outside the box of the segment grown by the reach: no need for the exact distance.
        if (x < std::min(a.x, b.x) - reach || x > std::max(a.x, b.x) + reach || y < std::min(a.y, b.y) - reach ||
            y > std::max(a.y, b.y) + reach)
            continue;
        const double d = segment_distance(x, y, a, b);
        if (d < bestdistance) {
            bestdistance = d;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

}  // namespace torvek
