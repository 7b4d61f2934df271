// Reading a WAD again while it is being edited: another program changed it on disk.
#pragma once

#include <string>

#include "level/wad.h"

namespace torvek {

// Reads the WAD wad.fname as it is on disk now into fresh, with the checks of the start-up: its
// header and directory (the console report with them), its palette or the one it borrows, the
// item pictures it borrows, and its identity for the next save to compare with. What keeps this
// editor from writing it (wad.readonly) carries over. False, with problem saying why, when the
// file no longer reads as a WAD; fresh is then not to be used, and wad is never touched.
bool reread_wad(const Wad& wad, Wad& fresh, std::string& problem);

}  // namespace torvek
