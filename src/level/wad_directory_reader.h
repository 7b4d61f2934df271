// Reading the WAD header and directory, with the console report, and the game palette.
#pragma once

#include <iosfwd>
#include <string>

namespace torvek {

// Reads the header and directory of the open WAD into `doomhead`, `objects`, `episode`,
// `episodepoint`, `items` and `wadlayout`, printing the console report. A file that is not a
// usable WAD changes none of them: the result is false and problem says what is wrong.
bool readdirectory(std::istream& in, std::string& problem);

// Reads the first 768 bytes of the palette lump (`objects` slot 0) into `palette`; false, with
// `palette` left as it was, when the WAD has no palette that long.
bool readpalette(std::istream& in);

}  // namespace torvek
