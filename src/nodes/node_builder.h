// Building a level's segments, subsectors, nodes, reject and blockmap with an outside node
// builder (zdbsp), never one of our own: the level goes into a scratch PWAD, the builder runs as
// a child process on it, and its output is read back and checked before anyone uses it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

namespace torvek {

// The lump names of a level group after its marker, in the order the game needs them.
const std::array<const char*, 10>& level_lump_names();

// The command that builds nodes: the program to run and the words that come before the scratch
// WAD's paths. Empty argv means none could be chosen, and problem says why.
struct NodeBuilderChoice {
    std::vector<std::string> argv;
    std::string problem;
};

// setting is TORVEK_NODEBUILDER's value, or null when it is not set (blanks only count as not
// set). Without it the builder is zdbsp with the switches vanilla engines need: normal nodes, a
// full blockmap, a zeroed reject of the right size (-R), and unused sides and sectors kept (-q)
// so that every record keeps its number. The builder gets "-o OUTPUT INPUT" after its words, as
// zdbsp takes them. Programs are looked for in folders.
NodeBuilderChoice choose_node_builder(const char* setting, const std::vector<std::string>& folders);
// The same from the process's environment: TORVEK_NODEBUILDER, and the folders of PATH.
NodeBuilderChoice choose_node_builder();

// The level as a PWAD of one group: the marker, THINGS, LINEDEFS, SIDEDEFS, VERTEXES, then empty
// SEGS, SSECTORS and NODES, SECTORS, and empty REJECT and BLOCKMAP for the builder to fill.
std::vector<std::uint8_t> level_pwad(const Level& level, const std::string& marker);

// A level group as a node builder wrote it: the ten lumps' bytes in order, and the level they
// hold. problem is empty when the group was found and is sound.
struct BuiltGroup {
    std::array<std::vector<std::uint8_t>, 10> lumps;
    Level level;
    std::string problem;

    explicit operator bool() const { return problem.empty(); }
};

// Reads the group of marker from the bytes of a WAD and checks that it is a level a vanilla
// engine can load: whole records in every lump, normal (not extended) nodes, no more vertices,
// segments, subsectors or nodes than 16-bit signed numbers hold, every reference (a line's
// vertices and sides, a side's sector, a segment's vertices and line, a subsector's segments, a
// node's children) in range, a reject of ceil(sectors^2 / 8) bytes and a blockmap as large as its
// header says. Counts are checked against the bytes before anything is allocated.
BuiltGroup read_built_group(const std::vector<std::uint8_t>& wad, const std::string& marker);

// What differs between the level given to the builder and the one it gave back, in the records
// that must keep their numbers: things, sides and sectors byte for byte, lines in every field but
// their vertex numbers, and each line's ends at the same places. Empty when nothing does.
std::string kept_records_problem(const Level& given, const Level& built);

// Builds the level's nodes with builder, in a scratch folder removed afterwards. On success the
// result holds the whole group as the builder made it and the level read back from it (with the
// builder's vertex numbering: vertices in order of first use by the lines, then the ones its
// segments add). On failure problem says why: no builder, its status and last line of output,
// output missing or unsound, or records it changed.
BuiltGroup build_nodes(const Level& level, const std::string& marker, const NodeBuilderChoice& builder);
// The same with the builder of the environment.
BuiltGroup build_nodes(const Level& level, const std::string& marker);

}  // namespace torvek
