// Reading one level's lumps into a level value: things, lines, sides, vertices, sectors.
#pragma once

#include <cstdint>

#include "level/level.h"

namespace torvek {

// Each reader opens the WAD by name, reads its lump of the level group into its sequence of lv
// (replacing what it held) in lump order and returns the number of records read. A lump is read
// only as far as the file holds it: records the file does not hold are not made up. Nor more
// records than its kind's limit (level/wad_bounds.h): the directory reader leaves out levels
// beyond it, and the test read takes the first of a longer node lump. l is the level's number,
// for the report.
std::int32_t readlevelthings(Level& lv, int l, const char* fname, const level& levelinfo, int showstatus);
std::int32_t readlevellines(Level& lv, int l, const char* fname, const level& levelinfo);
std::int32_t readlevelsidedefs(Level& lv, int l, const char* fname, const level& levelinfo);
std::int32_t readlevelvertexs(Level& lv, int l, const char* fname, const level& levelinfo);
std::int32_t readlevelsectors(Level& lv, int l, const char* fname, const level& levelinfo);
std::int32_t readlevelssegs(Level& lv, int l, const char* fname, const level& levelinfo);
std::int32_t readlevelnodes(Level& lv, int l, const char* fname, const level& levelinfo);
void readlevelblockmap(Level& lv, int l, const char* fname, const level& levelinfo);

// The vertices of the group's VERTEXES lump as the file holds it now, read without a word on the
// console (every whole record, as readlevelvertexs reads them); false when the file cannot be
// read or ends inside the lump.
bool read_vertex_lump(const char* fname, const level& levelinfo, std::vector<vertexs>& out);

// A level as the editor loads it: things (with the report when showstatus is not 0), lines,
// sides, vertices (unless withvertices is false, as in the backup run), sectors and blockmap. A
// group without a blockmap gets the header a node builder would give its vertices (origin 8
// units below and left of them, blocks of 128), so the view still fits the level.
Level read_level_data(const char* fname, const level& levelinfo, int l, int showstatus, bool withvertices = true);

// The blockmap header a node builder gives a level of these vertices; blank for none.
blockmaps blockmap_of_vertices(const std::vector<vertexs>& vertices);

}  // namespace torvek
