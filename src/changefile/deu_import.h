// Import of the things of a DEU saved file into the loaded level.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_records.h"

namespace torvek {

// The most things a level can number: the game's records use 16-bit signed numbers.
inline constexpr std::int32_t maxdeuthings = 32767;

// Replaces the thing list with the things of the DEU saved file fname (a text file: a title
// line, the count line, then one thing per line with x, y, angle and type right-aligned in
// 6-character columns and the skill flags in the rest of the line). The first thing of the file
// gets record number 0. Sets num.numthings and returns the count.
//
// Returns -1, with a message in the status line and the thing list and num.numthings exactly as
// they were, when the file cannot be opened ("Bad File Name") or its count is negative, above
// maxdeuthings, or larger than the thing lines the file holds. The whole file is read and checked
// before the current things are released, so a damaged file never costs the user the level.
//
// levelinfo is not consulted; the editor's file commands all pass the level's group along.
std::int32_t convertdeuthings(const std::string& fname, level& levelinfo);

}  // namespace torvek
