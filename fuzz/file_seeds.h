// Starting inputs for the targets that read the editor's own files: change files (written by the
// editor's own writer), their compressed blocks, and DEU saved files, all made of real levels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "level/level.h"

namespace torvek::seeds {

using Bytes = std::vector<std::uint8_t>;

// The lines of whole numbered in lines, in that order, with the vertices, sides and sectors they
// use and the first things, all renumbered from 0 in order of first use: a small sound level.
Level cut_level(const Level& whole, const std::vector<std::size_t>& lines, std::size_t things);

void writeseed(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes);

// A real level to make seeds of, and the name its seeds carry ("e1m1", "freedoom2-map01").
struct SeedLevel {
    std::string name;
    Level level;
    std::int16_t episode = 0;  // as the editor records it: 0 for a MAPxx level
    std::int16_t map = 0;
};

// The change file of each level exactly as 'W' writes it, and each level's things in the 1.xx
// layout (plain 10-byte thing records), into folder.
bool changefileseeds(const std::vector<SeedLevel>& levels, const std::filesystem::path& folder);

// Each level's things as a DEU saved file (title, count, one thing a line in 6-character
// columns), with DOS line ends for some, and a few sizes of each.
bool deuseeds(const std::vector<SeedLevel>& levels, const std::filesystem::path& folder);

// Each returns false, having said why, when its reader refuses a seed it made.

// Pieces of real lumps of a few sizes, each both as it is (a block to code) and coded by the
// block coder (a payload to decode).
bool blockseeds(const std::vector<std::pair<std::string, Bytes>>& lumps, const std::filesystem::path& folder);

}  // namespace torvek::seeds
