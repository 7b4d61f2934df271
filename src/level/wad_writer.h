// Writing the edited level back into its WAD in place: THINGS of every level, SECTORS, LINEDEFS, directory.
#pragma once

#include <functional>
#include <string>

#include "level/level.h"
#include "level/level_group.h"
#include "level/wad.h"

namespace torvek {

// Told each step of a save as the status line shows it ("Episode: 0; Level: 0; At: 1234",
// "Write header"); may be empty.
using SaveProgress = std::function<void(const std::string&)>;

// All operations open the WAD by name (wad.fname), write in place (no second file, no rename)
// and are all or nothing: the whole save is planned first, then carried out through a rollback
// journal beside the WAD (save_journal.h), so that whatever instant the process dies or a write
// fails, the WAD holds either exactly what it held before or exactly the whole save. Each
// returns true when everything was written; otherwise false, with problem saying what failed
// (for a failed system call with the system's reason) and what the WAD holds now. After a
// failure the level is untouched (it is only read) and wad's level groups (and the THINGS
// entries of `objects`) still describe the file, so the user can go on and try again. The
// status texts go to progress only once the save is complete.
//
// levelinfo is the edited level's group as start-up loaded it. The edited level is found by its
// marker's name among the WAD's level groups and is told apart from the others by the group's
// directory index, not by the marker's file offset: empty markers often share an offset. Its
// SECTORS and LINEDEFS entries say where those lumps are overwritten; a save never moves them.

// Rewrites the THINGS lump of every level the WAD holds, in the order of wad.levels: the edited
// level from lv, every other level with the things it already holds (so byte for byte as they
// were). A lump is written at its place when its size is unchanged, or when it ends at the
// current end of the file (nothing was appended behind it, not even earlier in this save);
// otherwise it is appended at the end of the file and its entry moved there. The old bytes of a
// moved lump stay in the file. The level groups' THINGS entries are written in the same save.
// Tells progress "Episode: e; Level: l; At: offset" for each level (e and l from 0), then
// "Write header". A WAD in which the edited level or its group of eleven entries cannot be
// found, or which is shorter than its directory says, is refused before anything is written.
bool saveallepisodes(Wad& wad, const Level& lv, const level& levelinfo, std::string& problem,
                     const SaveProgress& progress = {});

// Writes the THINGS entry of every level group from wad at its place in the directory (the only
// entry of a group that a save changes; the others stay as they are).
bool writeheader(const Wad& wad, std::string& problem);

// Overwrite the edited level's SECTORS (26 bytes a record) or LINEDEFS (14 bytes) lump at its
// place, in record-number order, and leave the directory alone. More records than the lump holds
// are refused before anything is written; fewer leave the lump's remaining bytes as they are.
bool savelevelsectors(const Level& lv, const char* fname, const level& levelinfo, std::string& problem);
bool savelevellinedefs(const Level& lv, const char* fname, const level& levelinfo, std::string& problem);

// The editor's save into the WAD: checks that the level's sectors and lines fit their lumps, then
// writes what saveallepisodes, savelevelsectors and savelevellinedefs write, in that order, as
// one save: all of it or nothing.
bool save_level_into_wad(Wad& wad, const Level& lv, const level& levelinfo, std::string& problem,
                         const SaveProgress& progress = {});

// The save of a level whose geometry changed, so that its segments, nodes, reject and blockmap
// were made anew: the edited level's whole group (the ten lumps of lumps, in order) goes into
// the WAD, all or nothing as above, and every other lump and directory entry stays byte for
// byte. The group is written where it lies when it fits there, or when nothing of the file lies
// behind its start (so a WAD saved again and again does not grow by a copy each time); otherwise
// it is appended at the end of the file and its entries moved there. The group must be the
// marker with the ten lumps after it in the directory. On success wad's group and levelinfo's
// entries name the lumps where they now are; on failure neither changes. Tells progress
// "Episode: e; Level: l; At: offset", then "Write header".
bool save_level_group_into_wad(Wad& wad, const GroupLumps& lumps, level& levelinfo, std::string& problem,
                               const SaveProgress& progress = {});

}  // namespace torvek
