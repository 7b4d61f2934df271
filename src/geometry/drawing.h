// Drawing new lines and sectors on the level value: a chain of corners becomes lines, splitting
// what it meets and crosses, and a loop it closes becomes a sector with its sides facing the way
// engines expect. The shapes a user places (rectangles, regular polygons) are corner chains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "level/level.h"

namespace torvek {

struct MapPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const MapPoint&) const = default;
};

// What a sector drawn in the void and the sides of new lines get; the editor fills it from its
// settings.
struct DrawingDefaults {
    std::int16_t floor = 0;
    std::int16_t ceiling = 128;
    std::int16_t light = 160;
    std::string floor_flat = "FLOOR4_8";
    std::string ceiling_flat = "CEIL3_5";
    std::string wall_texture = "STARTAN3";
};

// Adds the chain of corners (map points on the grid, in the order drawn) as lines. A corner on a
// vertex uses it, one on a line splits the line there, and a drawn line crossing a line splits
// both at the crossing (rounded to whole units). Every area the new lines close becomes a
// sector: in the void a new one of the defaults; inside a sector a new one like the sector around
// it, whose lines have that sector behind; across a sector the sector in two. Lines the loop
// shares with sectors get the side they lack (a wall becoming two-sided has its middle texture
// moved to upper and lower). Refused, the level unchanged, for a chain crossing itself, a loop of
// two corners, a corner on a line without length, lines left facing no sector, records past 32767.
GeometryResult draw_chain(const Level& level, const std::vector<MapPoint>& corners, const DrawingDefaults& defaults);

struct ShapeCorners {
    std::vector<MapPoint> corners;  // closed: the last is the first
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

// The four corners of the rectangle with opposite corners (x1, y1) and (x2, y2), clockwise.
ShapeCorners rectangle_chain(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// The corners of the regular polygon of sides sides (3 to 64) whose corners lie radius from the
// centre, the first straight above it, clockwise, each rounded to whole units.
ShapeCorners polygon_chain(std::int32_t cx, std::int32_t cy, std::int32_t radius, std::int32_t sides);

}  // namespace torvek
