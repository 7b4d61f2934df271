// Copy and paste of a group of the level's records: things, and lines with their vertices, sides
// and the sectors they bound. The clipboard holds records of its own, numbered among
// themselves, so it can be pasted into any level, the one it came from or another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "level/level.h"

namespace torvek {

// What is picked, by record numbers of the level.
struct GroupSelection {
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> lines;
    std::vector<std::int32_t> sectors;
    std::vector<std::int32_t> things;
};

// The sector number a clipboard side has when the sector it faced was not copied: at the paste
// it takes the sector it lands in.
constexpr std::int16_t kSectorNotCopied = -1;

// Lines refer to this clipboard's vertices and sides, sides to its sectors (or kSectorNotCopied).
struct Clipboard {
    std::vector<vertexs> vertexlist;
    std::vector<linedefs> linelist;
    std::vector<sidedefs> sidelist;
    std::vector<sectors> sectorlist;
    std::vector<things> thinglist;
    bool empty() const { return linelist.empty() && thinglist.empty(); }
};

struct CopiedGroup {
    Clipboard clipboard;
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

// The lines picked, those with both vertices picked and those bounding a sector picked; every
// sector all of whose sides are on those lines; the things picked.
CopiedGroup copy_group(const Level& level, const GroupSelection& selection);

// The clipboard's records added to the level, moved by (dx, dy): new vertices, lines, sides,
// sectors and things. A side whose sector was not copied faces the sector it lands in; landing
// in the void it goes (a line left without a side is refused), and a one-sided line landing in
// a sector gets a second side facing it. Refused, the level unchanged, when a pasted line would
// meet a line of the level, a point would leave -32768..32767, or a list would pass 32767.
GeometryResult paste_group(const Level& level, const Clipboard& clipboard, std::int32_t dx, std::int32_t dy);

// Copy and paste in one: the group again, moved by (dx, dy).
GeometryResult duplicate_group(const Level& level, const GroupSelection& selection, std::int32_t dx, std::int32_t dy);

struct CutGroup {
    Clipboard clipboard;
    GeometryResult result;  // the level without the group
};

// Copy, then the group's things, lines and copied sectors go.
CutGroup cut_group(const Level& level, const GroupSelection& selection);

}  // namespace torvek
