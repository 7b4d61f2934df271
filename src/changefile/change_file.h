// Change files (.tvk): the editor's compressed snapshot of a level's things, lines, sectors and sides.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_records.h"

namespace torvek {

// Writes the change file of the current lists: the upper-cased base name fname plus ".tvk".
// num gives the counts stored and the records written; descrip, when not empty, replaces
// saveinfo's description in the file. levelinfo is not consulted. A file that cannot be written
// completely is reported with "Bad File Name.." and is left without its end marker, so it never
// loads as a change file.
void savelevelthingst(numbers num, const std::string& fname, level levelinfo, const std::string& descrip);

// Loads the change file fname plus ".tvk" (or, when that name is not there, the upper-cased base
// name plus ".tvk", the save's spelling) into the lists, num and saveinfo after the user confirmed
// it. The whole file is decoded and checked first; a damaged one is reported in the status line
// and the level stays as it was. A file without the change file's magic can be loaded as a 1.xx
// file through load100tvk, which levelinfo is handed on to.
void readlevelthingst(const std::string& fname, level& levelinfo);

// Loads the 1.xx file fname (whole name: plain 10-byte thing records) into the thing list and
// returns the number of things; the caller stores it in num.numthings. When the file cannot be
// opened or holds more things than a level can number, the list stays and num.numthings comes
// back. levelinfo is not consulted.
std::int32_t load100tvk(const std::string& fname, level& levelinfo);

}  // namespace torvek
