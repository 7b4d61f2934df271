// Where the level groups of the loaded WAD are, whichever of the layouts in use it has.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_records.h"

namespace torvek {

// The registered game's IWAD has six opening entries (the palette first) and then the 27 level
// groups of episodes 1 to 3 from entry 6 on; it is read by position. Other files (IWADs whose
// groups start elsewhere, with a fourth episode or only one, PWADs with a few levels) are read
// by name: each group is its marker E<e>M<l> with the ten lumps after it, the palette is
// PLAYPAL and `objects` holds directory entry k in slot k, except that slot 0 holds the palette.
struct WadLayout {
    bool positional = false;
    // Directory index of each level group's marker entry, -1 when the WAD lacks that level.
    int groupentry[3][9] = {};
};

extern WadLayout wadlayout;

// Episode e and level l counted from 0.
bool levelpresent(int e, int l);
// The marker name of a level, E1M1 for (0, 0).
std::string levelname(int e, int l);
// An 8-character directory name as text, without its padding.
std::string entryname(const char* name8);

}  // namespace torvek
