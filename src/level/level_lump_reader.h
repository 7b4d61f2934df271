// Reading one level's lumps into the lists and tables: things, lines, sides, vertices, sectors.
#pragma once

#include <cstdint>

#include "level/level_records.h"

namespace torvek {

// Each reader opens the WAD by name, reads its lump of the level group, puts every record in
// front of its list (or into its table) and returns the number of records read. A lump is
// read only as far as the file holds it: records the file does not hold are not made up.
std::int32_t readlevelthings(int l, const char* fname, level levelinfo, int showstatus);
std::int32_t readlevellines(int l, const char* fname, level levelinfo);
std::int32_t readlevelsidedefs(int l, const char* fname, level levelinfo);
std::int32_t readlevelvertexs(int l, const char* fname, level levelinfo);
std::int32_t readlevelsectors(int l, const char* fname, level levelinfo);
std::int32_t readlevelssegs(int l, const char* fname, level levelinfo);
std::int32_t readlevelnodes(int l, const char* fname, level levelinfo);
void readlevelblockmap(int l, const char* fname, level levelinfo);

}  // namespace torvek
