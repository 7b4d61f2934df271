// A save into a WAD made all or nothing with a rollback journal beside the WAD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

// One write of a save: bytes at an offset of the WAD (past its end, it grows the file).
struct PlannedWrite {
    std::int64_t at = 0;
    std::vector<std::uint8_t> bytes;
    std::string what;  // for messages: "the things of E1M1"
};

// Every write of one save, in order.
struct SavePlan {
    std::vector<PlannedWrite> writes;
};

// The journal of a WAD: "torvek-DEVICE-INODE.journal" in the folder of the real file (symbolic
// links followed), so that every name of the file finds it; fname with "-journal" after it for
// a file that is not there. Journals of that older name are still read.
std::string journal_path(const std::string& fname);

// Carries the plan out all or nothing, whatever instant the process dies or a write fails:
//   1. the old length of the WAD and the old bytes of every region the plan overwrites go into
//      the journal, which is flushed to the disk together with its folder;
//   2. the WAD is written and flushed;
//   3. the journal is removed: from this instant the save is done.
// The journal names the WAD by its device and inode and holds the bytes the save writes too.
// A failure in 1 leaves the WAD untouched; in 2 or 3 the WAD is put back from the old bytes (and
// cut to its old length), then the journal goes. True only when the whole plan is in the WAD.
// problem says what failed and what the WAD holds now: when it could not even be put back, the
// journal stays, and the next start puts it back. Once the journal is gone the result is true
// whatever fails after; problem then says what did (empty when nothing did).
bool apply_save(const std::string& fname, const SavePlan& plan, std::string& problem);

// Before a WAD is read: a journal beside it means a save of it was cut off. A complete journal
// puts the old bytes back and cuts the WAD to its old length; an incomplete one was never
// followed by a write into the WAD, so it is only removed. A journal is applied only to the file
// it names (the same inode) in a state its save can have left it in; one that does not fit is
// renamed aside ("...journal.unfit"), named in message, and the WAD is left as it is. message
// says what was done (empty when there was no journal). False, with message saying why, when a journal was found but
// could not be dealt with: the WAD may then hold part of a save and must not be edited.
bool recover_interrupted_save(const std::string& fname, std::string& message);

}  // namespace torvek
