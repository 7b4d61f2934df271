// What tells a WAD on disk from the one the editor loaded, so that nothing is written over a
// change another program (or another TORVEK) made since.
#pragma once

#include <cstdint>
#include <string>

#include "level/wad.h"

namespace torvek {

// WadIdentity, the record itself, is in wad.h: a Wad carries the one taken at its load.

// Takes the identity of the file wad.fname as it is now, with the lumps wad's level groups name.
bool identify_wad(const Wad& wad, WadIdentity& identity, std::string& problem);

// How now differs from loaded, in words ("it is another file", "its directory changed", ...);
// empty when it is the same. With samefile false only the bytes are compared (a copy of it).
std::string wad_change(const WadIdentity& loaded, const WadIdentity& now, bool samefile);

// The refusal of a save into wad when the file is no longer what was loaded: empty when the
// file is still the one loaded (or nothing was recorded at the load); otherwise
// "f.wad changed on disk since it was loaded (why): not saved; 'W' keeps your edits".
std::string changed_on_disk(const Wad& wad);

}  // namespace torvek
