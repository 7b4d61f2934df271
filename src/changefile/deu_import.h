// Import of the things of a DEU saved file into the loaded level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level_records.h"

namespace torvek {

// The most things a level can number: the game's records use 16-bit signed numbers.
inline constexpr std::int32_t maxdeuthings = 32767;

// Reads the things of the DEU saved file fname (a text file: a title line, the count line, then
// one thing per line with x, y, angle and type right-aligned in 6-character columns and the skill
// flags in the rest of the line) into out, the first thing of the file first, and returns the
// count.
//
// Returns -1, with problem saying why and out untouched, unless the file holds exactly what this
// layout says: a regular file ("X is not a regular file" otherwise) that opens ("Bad File Name"),
// a count line holding nothing but a number of 1 to maxdeuthings, then that many thing lines in
// which every column and the flags are numbers of 16 bits, and after them nothing but blanks. The
// whole file is read and checked before out is replaced, so garbage never costs the user the level.
std::int32_t convertdeuthings(const std::string& fname, std::vector<things>& out, std::string& problem);

}  // namespace torvek
