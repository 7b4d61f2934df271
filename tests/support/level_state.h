// Putting the level's lists and tables back as a test found them, and loading a level from a WAD.
#pragma once

#include <string>

#include "level/level_records.h"

namespace torvek {

// Frees every record list of the level (things, lines, sides, sectors, segs) and clears the counts,
// so the next test starts from an empty level whatever the last one left behind.
void releaselevel();

// Reads the WAD's directory and the first level's things, lines, sides, vertices, sectors and
// blockmap into the tables, as the editor loads a level at start. showstatus is passed to the
// thing reader. False with the directory reader's problem when the WAD is refused; the level
// group read is left in group when it is given.
bool loadfirstlevel(const std::string& path, int showstatus, std::string& problem, level* group = nullptr);

}  // namespace torvek
