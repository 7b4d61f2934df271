// Record numbers that point past their lists, and the sides a line's flag promises.
#include <algorithm>
#include <string>

#include "check/check_families.h"
#include "geometry/geometry.h"

namespace torvek::check {
namespace {

// Only 1 takes the singular, so an empty list reads "0 sides".
std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// True means that the vertex, side and sector numbers can be used as indexes, apart from a
// negative second side, which stands for none. Only problems added by this call count, so out may
// already hold others.
bool check_references(const Level& lv, std::vector<Problem>& out) {
    const std::size_t before = out.size();
    const std::size_t vertices = lv.vertexlist.size(), sides = lv.sidelist.size(), sectors = lv.sectorlist.size();
    // Marks the sides reached from a line. Their sector is judged there, with the line named in
    // the problem, and the later loop over all sides leaves them out.
    std::vector<bool> sidechecked(sides);
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        const std::string name = "line " + std::to_string(i);
        for (const bool end : {false, true}) {
            const std::int16_t v = end ? l.vertexb : l.vertexa;
            // The numbers are signed, so a negative one is as absent as one too high: with 4
            // vertices only 0 to 3 pass. Both ends are tested, and one line can give two problems.
            if (v < 0 || std::size_t(v) >= vertices) {
                report(out, "line-vertex", {line_ref(i)},
                       name + ": its " + (end ? "end" : "start") + " vertex is " + std::to_string(v) +
                           ", the level has " + count_of(vertices, "vertex", "vertices"));
            }
        }
        // Only the first side is required. A negative second side is an ordinary one-sided line
        // and is judged by its flag further down.
        if (l.sidedef1 < 0) report(out, "no-first-side", {line_ref(i)}, name + ": it has no first side");
        for (const bool second : {false, true}) {
            const std::int16_t s = second ? l.sidedef2 : l.sidedef1;
            const char* which = second ? "second" : "first";
            if (s < 0) continue;
            if (std::size_t(s) >= sides) {
                report(out, "line-side", {line_ref(i)},
                       name + ": its " + which + " side is " + std::to_string(s) + ", the level has " +
                           count_of(sides, "side", "sides"));
                // Must skip the rest of the loop body, since the next step reads the side list at
                // this number.
                continue;
            }
            const std::int16_t sector = lv.sidelist[std::size_t(s)].sector;
            sidechecked[std::size_t(s)] = true;
            if (sector < 0 || std::size_t(sector) >= sectors) {
                // A side shared by several lines is reported once for each use, as each problem
                // names its own line.
                report(out, "side-sector", {line_ref(i), side_ref(std::size_t(s))},
                       name + ": its " + which + " side names sector " + std::to_string(sector) + ", the level has " +
                           count_of(sectors, "sector", "sectors"));
            }
        }
        // The flag and the second side must agree. Either mismatch is reported, and neither makes
        // the function return false.
        const bool flagged = (l.clip & kTwoSidedFlag) != 0;
        if (flagged && l.sidedef2 < 0) {
            report(out, "two-sided-flag", {line_ref(i)}, name + ": it has the two-sided flag and no second side");
        } else if (!flagged && l.sidedef2 >= 0) {
            report(out, "two-sided-flag", {line_ref(i)}, name + ": it has a second side without the two-sided flag");
        }
    }
    // Sides no line reaches are still read by the engines.
    for (std::size_t s = 0; s < sides; ++s) {
        const std::int16_t sector = lv.sidelist[s].sector;
        // Passes over the sides already judged through a line as well as those whose sector
        // exists.
        if (sidechecked[s] || (sector >= 0 && std::size_t(sector) < sectors)) continue;
        report(out, "side-sector", {side_ref(s)},
               "side " + std::to_string(s) + ": it names sector " + std::to_string(sector) + ", the level has " +
                   count_of(sectors, "sector", "sectors"));
    }
    for (std::size_t k = before; k < out.size(); ++k) {
        // The flag alone leaves every record reachable.
        if (out[k].check != "two-sided-flag") return false;
    }
    return true;
}

// Looks only at list sizes, vertex coordinates and the context and follows no record number, so it
// can also run on a level with broken references.
void check_limits(const Level& lv, const CheckContext& context, std::vector<Problem>& out) {
    const struct {
        std::size_t count;
        const char* kind;
    } lists[] = {{lv.thinglist.size(), "things"},
                 {lv.linelist.size(), "lines"},
                 {lv.sidelist.size(), "sides"},
                 {lv.vertexlist.size(), "vertices"},
                 {lv.sectorlist.size(), "sectors"}};
    for (const auto& each : lists) {
        // A list of exactly the maximum passes. These problems carry no records, because the size
        // of the list is at fault and not one entry.
        if (each.count > std::size_t(kMaxGeometryRecords)) {
            report(out, "too-many-records", {},
                   "the level has " + std::to_string(each.count) + " " + each.kind +
                       ", more than the 32767 a vanilla engine numbers (vanilla-only)");
        }
    }
    // The bounds start from vertex 0, which an empty list does not have.
    if (!lv.vertexlist.empty()) {
        std::int32_t minx = lv.vertexlist[0].x, maxx = minx, miny = lv.vertexlist[0].y, maxy = miny;
        for (const vertexs& v : lv.vertexlist) {
            minx = std::min<std::int32_t>(minx, v.x);
            maxx = std::max<std::int32_t>(maxx, v.x);
            miny = std::min<std::int32_t>(miny, v.y);
            maxy = std::max<std::int32_t>(maxy, v.y);
        }
        // The header and one offset per block come before any list, and the engine reads the
        // offsets as signed 16-bit words: a grid whose offsets alone pass 32767 words cannot work.
        const std::int64_t columns = (std::int64_t(maxx) - minx) / 128 + 1;
        const std::int64_t rows = (std::int64_t(maxy) - miny) / 128 + 1;
        // The 4 is the header's words. A grid of 181 by 181 needs 4 + 32761 = 32765 words and
        // passes; 182 by 181 needs 32946 and is reported. The lists behind the offsets are not
        // counted.
        if (4 + columns * rows > 32767) {
            report(out, "blockmap-too-large", {},
                   "the blockmap's " + std::to_string(columns) + " by " + std::to_string(rows) +
                       " blocks need more offsets than its 16-bit words reach (vanilla-only)");
        }
    }
    // Without nodes_known the has_nodes value says nothing, so no problem is raised from it.
    if (context.nodes_known && !context.has_nodes) {
        report(out, "no-nodes", {}, "the level has no nodes: run a node builder (zdbsp) before it is played");
    }
}

}  // namespace torvek::check
