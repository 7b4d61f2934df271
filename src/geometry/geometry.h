// Geometry on the level value: snapping, point in sector, what a box holds, and the edits that
// change vertices, lines, sides and sectors (split, merge, delete, flip, join) with their
// renumbering. Nothing here draws or asks; each edit returns the new level or a problem text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

namespace torvek {

// The most records of one kind a level may hold: a record number is a signed 16-bit field.
constexpr std::int32_t kMaxGeometryRecords = 32767;
// The line attribute that says the line has two sides.
constexpr std::int16_t kTwoSidedFlag = 0x0004;

// An edit's result: the level after it, or the problem that stopped it (the level is then empty).
struct GeometryResult {
    Level level;
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

struct SnappedPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

// The nearest grid point (halves round away from zero); grid is 1 to 1024.
SnappedPoint snap_to_grid(std::int32_t x, std::int32_t y, std::int32_t grid);

// The sector whose boundary encloses the point: the side facing it of the nearest line crossed by
// the horizontal through the point; -1 outside every sector.
std::int32_t point_in_sector(const Level& level, std::int32_t x, std::int32_t y);

// Corners in either order; edges count as inside.
struct MapBox {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// Record numbers, ascending.
struct BoxContents {
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> lines;  // both ends inside
    std::vector<std::int32_t> things;
    std::vector<std::int32_t> sectors;  // every line with a side facing it inside
};
BoxContents objects_in_box(const Level& level, const MapBox& box);

// The problem with the level's references, or an empty text: every line's vertices and sides,
// every side's sector within its list, no list longer than a record number reaches.
std::string check_references(const Level& level);

// A new vertex at (x, y), the last one; the line runs to it and a new line, the last one, runs
// on from it with the line's attributes, special, tag and copies of its sides, whose texture
// offsets continue along the wall.
GeometryResult split_line(const Level& level, std::int32_t line, std::int32_t x, std::int32_t y);

// When exactly two lines meet at the vertex they become one (the lower-numbered line, running
// on to the other's far end); otherwise the lines at it go. The vertex goes either way.
GeometryResult delete_vertex(const Level& level, std::int32_t vertex);

// Every line at from is moved to into; lines that become zero-length, or double another line
// (same two vertices), go, the lower-numbered of a double staying.
GeometryResult merge_vertices(const Level& level, std::int32_t from, std::int32_t into);

// The lines go; the vertices and sides only they used go with them. Sectors stay.
GeometryResult delete_lines(const Level& level, const std::vector<std::int32_t>& lines);

// Swaps the line's vertices and its two sides, so that each side faces the sector it faced.
GeometryResult flip_line(const Level& level, std::int32_t line);

// The sector, the sides facing it and the lines left without a side go.
GeometryResult delete_sector(const Level& level, std::int32_t sector);

// The sectors become the first one named; the lines between them go.
GeometryResult join_sectors(const Level& level, const std::vector<std::int32_t>& sectors);

}  // namespace torvek
