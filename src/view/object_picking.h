// Finding the vertex or line nearest a map point, within a reach in map units: what a click in
// the vertices and lines modes picks.
#pragma once

#include <cstdint>

#include "level/level.h"

namespace torvek {

// How far from the pointer, in pixels, a vertex or line is still under it.
constexpr int kPickPixels = 4;

// The reach of kPickPixels in map units at the view's zoom.
std::int32_t pick_reach(const maxes& view);

// The vertex nearest (x, y) no farther than reach, or -1; the lowest-numbered of equally near.
std::int32_t nearest_vertex(const Level& level, std::int32_t x, std::int32_t y, std::int32_t reach);

// The line whose segment passes nearest (x, y) no farther than reach, or -1; the lowest-numbered
// of equally near. Lines naming vertices the level lacks are passed over.
std::int32_t nearest_line(const Level& level, std::int32_t x, std::int32_t y, std::int32_t reach);

}  // namespace torvek
