// The limits of what is read from a WAD. Every count and offset a WAD gives is checked against
// the file's real size and against these limits before anything is allocated for it, so a damaged
// or hostile header cannot make the editor take memory the file does not hold (a 32 GiB sparse
// file may claim two billion directory entries and still "hold" them).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "level/level_records.h"

namespace torvek {

constexpr std::int64_t kWadHeaderBytes = 12;
constexpr std::int64_t kWadEntryBytes = 16;

// 2^20 entries, a 16 MiB directory: the largest WADs published hold some tens of thousands of
// lumps, so this refuses none of them and keeps a directory's memory to some tens of megabytes.
constexpr std::int32_t kMostDirectoryEntries = 1 << 20;

// A level's lines, sides, vertices and sectors are numbered by 16-bit fields (a side's sector, a
// line's vertices and sides, a segment's line), so a lump of more records than 65,536 cannot be
// a DOOM level's. Nothing numbers things; a million is a hundred times the largest levels made.
constexpr std::int32_t kMostNumberedRecords = 65536;
constexpr std::int32_t kMostThings = 1 << 20;

// A picture lump larger than this is not one of the game's (the largest are some hundreds of
// kilobytes); only its first bytes are read.
constexpr std::int64_t kMostPictureBytes = 16 << 20;

// Why the header's directory cannot be read from a file of file_size bytes: a negative count, a
// directory over the header or past the file's end, or more entries than kMostDirectoryEntries.
// Empty when it can.
std::string directory_problem(const header& head, std::int64_t file_size);

// Reads and decodes the directory the header names, a block at a time (never the whole directory's
// bytes beside its entries), checking that each entry's lump lies inside the file. The header must
// have passed directory_problem. On failure dir is emptied and problem says why; describe gives the
// name of an entry as the message shows it.
bool read_entries(std::istream& in, const header& head, std::int64_t file_size, std::vector<object>& dir,
                  std::string& problem, std::string (*describe)(const object&));

// The most records a lump of level slot k (kLumpThings ...) may hold, 0 for the lumps read only
// in part (REJECT, BLOCKMAP) or not numbered (SSECTORS).
std::int32_t most_records(int k);

// Why the group's THINGS, LINEDEFS, SIDEDEFS, VERTEXES or SECTORS lump holds more records than its
// limit ("its LINEDEFS lump holds 70000 lines, more than the 65536 TORVEK reads"); empty
// when none does.
std::string level_lump_problem(const level& group);

}  // namespace torvek
