// Reading the WAD header and directory, with the console report, and the game palette.
#pragma once

#include <iosfwd>
#include <string>

#include "level/wad.h"

namespace torvek {

// Reads the header and directory of the open WAD fname into wad, printing the console report.
// A file that is not a usable WAD leaves wad as it was: the result is false and problem says
// what is wrong.
bool readdirectory(std::istream& in, const std::string& fname, Wad& wad, std::string& problem);

// Reads the first 768 bytes of the palette lump (`objects` slot 0) into the WAD's palette; false,
// with the palette left as it was, when the WAD has no palette that long.
bool readpalette(std::istream& in, Wad& wad);

}  // namespace torvek
