// Exact tests on whole-unit map points, shared by the drawing and the clipboard.
#pragma once

#include <cstdint>

#include "level/level_records.h"

namespace torvek::plane {

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Point&) const = default;
};

inline Point of(const vertexs& v) {
    return Point{v.x, v.y};
}

// Twice the signed area of a, b, c: positive when c lies left of a to b.
inline std::int64_t orient(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline std::int64_t dot(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y);
}

// c lies on the segment a to b, not at an end.
inline bool strictly_inside(Point a, Point b, Point c) {
    return orient(a, b, c) == 0 && dot(a, b, c) > 0 && dot(b, a, c) > 0;
}

inline bool opposite(std::int64_t p, std::int64_t q) {
    return (p > 0 && q < 0) || (p < 0 && q > 0);
}

// The segments a-b and c-d have a point in common besides an end they share: they cross, one
// touches the other, or they overlap along a line.
inline bool segments_meet(Point a, Point b, Point c, Point d) {
    const bool shares = a == c || a == d || b == c || b == d;
    if (shares) {
        if ((a == c && b == d) || (a == d && b == c)) return true;
        // One shared end: they meet elsewhere only when they run along each other.
        const Point s = (a == c || a == d) ? a : b;
        const Point p = s == a ? b : a;
        const Point q = (s == c) ? d : c;
        return orient(s, p, q) == 0 && dot(s, p, q) > 0;
    }
    const std::int64_t o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (opposite(o1, o2) && opposite(o3, o4)) return true;
    return strictly_inside(a, b, c) || strictly_inside(a, b, d) || strictly_inside(c, d, a) || strictly_inside(c, d, b);
}

}  // namespace torvek::plane
