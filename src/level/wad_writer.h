// Writing the edited level back into its WAD in place: THINGS of every level, SECTORS, LINEDEFS, directory.
#pragma once

#include <string>

#include "level/level_records.h"

namespace torvek {

// All operations open the WAD by name, write in place (no second file, no rename) and close it
// again. Each returns true when everything was written; otherwise false, with problem saying
// what failed and, for a failed system call, the system's reason. After a failure:
//   - the thing list, `thingfirst` and `num` are exactly as before the call, so no edit is lost
//     and the user can go on editing and try again;
//   - the WAD's directory still describes the lumps as they were: lump data is written and
//     flushed to the disk before any directory entry, so neither a failed write nor a crash
//     can leave an entry pointing at bytes not yet written;
//   - `episode` (and the THINGS entries of `objects`) again hold what the file's directory says.
//
// levelinfo is the edited level's group as start-up loaded it. The edited level is found by its
// marker's name among the WAD's present level groups and is told apart from the others by the
// group's directory index, not by the marker's file offset: empty markers often share an offset.
// Its SECTORS and LINEDEFS entries say where those lumps are overwritten; a save never moves them.

// Rewrites the THINGS lump of every level the WAD holds, in the order E1M1 to E3M9: the edited
// level from the thing list in memory, every other level with the things it already holds (so
// byte for byte as they were). A lump is written at its place when its size is unchanged, or
// when it ends at the current end of the file (nothing was appended behind it, not even earlier
// in this save); otherwise it is appended at the end of the file and its entry moved there. The
// old bytes of a moved lump stay in the file. Shows "Episode: e; Level: l; At: offset" in the
// status line for each level (e and l from 0), then "Write header", and finally writes the level
// groups' directory entries with writeheader. A WAD in which the edited level or its group of
// eleven entries cannot be found, or which is shorter than its directory says, is refused before
// anything is written.
bool saveallepisodes(const char* fname, level levelinfo, std::string& problem);

// Writes the eleven directory entries of every present level group from `episode` at the
// group's own place in the directory (on the registered layout, the three 1,584-byte episode
// blocks). When a write fails it puts the entries the file held back, as far as it can.
bool writeheader(const char* fname, std::string& problem);

// Overwrite the edited level's SECTORS (counts.numsectors records of 26 bytes) or LINEDEFS
// (counts.numlines records of 14 bytes) lump at its place, in record-number order, and leave the
// directory alone. More records than the lump holds (a change file from another level can bring
// them) are refused before anything is written; fewer leave the lump's remaining bytes as they are.
bool savelevelsectors(numbers counts, const char* fname, level levelinfo, std::string& problem);
bool savelevellinedefs(numbers counts, const char* fname, level levelinfo, std::string& problem);

// The editor's save into the WAD: checks that `num`'s sector and line counts fit their lumps, then
// runs saveallepisodes, savelevelsectors and savelevellinedefs in that order, stopping at the first
// failure. A refused count writes nothing at all.
bool savelevelintowad(const char* fname, level levelinfo, std::string& problem);

}  // namespace torvek
