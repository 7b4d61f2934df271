// A level group as bytes: the ten lumps after a level's marker, read from a WAD or made for a
// save, and what tells whether a group's segments, nodes and blockmap still fit a level.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

namespace torvek {

// The ten lumps of a group in the game's order (kLumpThings ... kLumpBlockmap).
using GroupLumps = std::array<std::vector<std::uint8_t>, 10>;

// The most bytes a group read from a WAD may hold together: real levels hold some megabytes, a
// level at every record limit some tens; only a reject for tens of thousands of sectors is more.
constexpr std::int64_t kMostGroupBytes = std::int64_t{256} << 20;

// Reads the ten lumps group names from the file fname; a lump the group lacks (a zero or
// missing entry) is empty. False with problem saying why when one reaches past the file's end
// or the lumps hold more than kMostGroupBytes together (checked before anything is allocated).
bool read_group_lumps(const std::string& fname, const level& group, GroupLumps& lumps, std::string& problem);

// The group with only the entries of its LINEDEFS, SIDEDEFS, VERTEXES and SECTORS: what
// read_group_lumps needs to read for geometry_of.
level geometry_entries(const level& group);

// The level the lumps hold, as far as its geometry goes: vertices, lines, sides and sectors
// (whole records only; things, segments and nodes are left empty).
Level geometry_of(const GroupLumps& lumps);

// Whether the node lumps made for b fit a: the same vertices (values and count), the same
// lines' vertex and side numbers, the same sides' sector numbers and the same number of
// sectors. Everything else (things, textures, heights, flags) a save may change freely.
bool same_geometry(const Level& a, const Level& b);

// Node lumps of a group and the geometry they were made for: the group as a node builder wrote
// it (or as the level was loaded), whose vertex numbering may be the builder's own.
struct KeptNodes {
    bool known = false;
    Level geometry;    // the session's level, in its own numbering, the lumps were made for
    GroupLumps lumps;  // the whole group as written: its lines carry the lumps' vertex numbers
};

// Node lumps a session has at hand, so that a save needs no new build when the level's geometry
// is one of them: the group as loaded (an undo back to it gives the level's own records again)
// and the one built last.
struct NodeMemory {
    KeptNodes loaded;
    KeptNodes built;
    // Whether the group as loaded was looked for: it is only in the file until the first save
    // of a whole group, so it is read then or never.
    bool lookedforloaded = false;
};

// The group of lv with kept's node lumps: lv's things, sides and sectors, lv's lines with the
// vertex numbers kept's lines have, kept's vertices and node lumps. kept must have been made for
// a geometry same_geometry finds equal to lv's.
GroupLumps group_with_nodes(const Level& lv, const KeptNodes& kept);

}  // namespace torvek
