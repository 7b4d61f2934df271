// Whether each sector's sides close and face it: the check every drawing result passes, and one
// a map check can run over a whole level. Nothing here changes the level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

namespace torvek {

// The sector whose side the horizontal through (x, y) meets first, for a point given in
// fractions of a map unit; -1 in the void. Lines that refer past their lists are passed over.
std::int32_t sector_at(const Level& level, double x, double y);

// The first fault of the lines' sides, or an empty text: each line has a first side, a line has
// a second side exactly when it carries the two-sided flag, every side faces the sector it names
// (going straight out from the middle of the line on that side, the first line met shows that
// sector's side back), and the sides of
// each sector those lines face join into closed loops (at every vertex as many of its walls run
// in as run out). The references must be sound (check_references).
std::string check_sector_sides(const Level& level, const std::vector<std::int32_t>& lines);
// The same over every line of the level.
std::string check_sector_sides(const Level& level);

}  // namespace torvek
