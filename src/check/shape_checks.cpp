// The shape of the lines: lines of no length, doubled or crossing, sectors that do not close,
// sides facing another sector than theirs, and records nothing uses.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "check/check_families.h"
#include "check/line_index.h"
#include "geometry/plane.h"

namespace torvek::check {
namespace {

// No bounds test here or in end_of(): both rely on check_references() having accepted the level.
const vertexs& start_of(const Level& lv, std::size_t i) {
    return lv.vertexlist[std::size_t(lv.linelist[i].vertexa)];
}
const vertexs& end_of(const Level& lv, std::size_t i) {
    return lv.vertexlist[std::size_t(lv.linelist[i].vertexb)];
}

std::string at(const vertexs& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// Compares places and not vertex numbers, so a line between two different vertices at one spot
// counts too.
bool zero_length(const Level& lv, std::size_t i) {
    const vertexs& a = start_of(lv, i);
    const vertexs& b = end_of(lv, i);
    return a.x == b.x && a.y == b.y;
}

void lengths_and_doubles(const Level& lv, std::vector<Problem>& out) {
    std::unordered_map<std::int64_t, std::size_t> first;
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        if (zero_length(lv, i)) {
            report(out, "zero-length", {line_ref(i)},
                   "line " + std::to_string(i) + ": both its ends are at " + at(start_of(lv, i)));
            // A line of no length never enters the map, so two of them on the same vertices are
            // not called doubles as well.
            continue;
        }
        // Ordering the two ends makes the key the same for both directions: 5 to 2 and 2 to 5 both
        // give 2 * 65536 + 5 = 131077. Neither number is negative on a sound level and both fit in
        // 16 bits, so different pairs never share a key.
        const std::int64_t lo = std::min(l.vertexa, l.vertexb), hi = std::max(l.vertexa, l.vertexb);
        const auto [where, fresh] = first.emplace((lo << 16) | hi, i);
        if (!fresh) {
            report(out, "double-line", {line_ref(i), line_ref(where->second)},
                   "line " + std::to_string(i) + ": it runs between the same two vertices as line " +
                       std::to_string(where->second));
        }
    }
}

// Goes by vertex number in either direction. crossings() uses it to leave out the pairs that
// lengths_and_doubles() reports.
bool same_vertices(const linedefs& a, const linedefs& b) {
    return (a.vertexa == b.vertexa && a.vertexb == b.vertexb) || (a.vertexa == b.vertexb && a.vertexb == b.vertexa);
}

// Compares only lines that share a block of the index, which spares testing each line against all
// the others.
void crossings(const Level& lv, const LineIndex& index, std::vector<Problem>& out) {
    std::vector<std::pair<std::int32_t, std::int32_t>> found;
    for (std::int32_t r = 0; r < index.rows(); ++r) {
        for (std::int32_t c = 0; c < index.columns(); ++c) {
            const std::vector<std::int32_t>& here = index.lines_at(c, r);
            for (std::size_t p = 0; p < here.size(); ++p) {
                const std::size_t i = std::size_t(here[p]);
                if (zero_length(lv, i)) continue;
                const LineIndex::Span si = index.span_of(i);
                for (std::size_t q = p + 1; q < here.size(); ++q) {
                    const std::size_t j = std::size_t(here[q]);
                    const LineIndex::Span sj = index.span_of(j);
                    // Each pair once: in the first block both boxes reach.
                    if (std::max(si.c0, sj.c0) != c || std::max(si.r0, sj.r0) != r) continue;
                    if (zero_length(lv, j) || same_vertices(lv.linelist[i], lv.linelist[j])) continue;
                    if (plane::segments_meet(plane::of(start_of(lv, i)), plane::of(end_of(lv, i)),
                                             plane::of(start_of(lv, j)), plane::of(end_of(lv, j)))) {
                        // The lower number goes first, so that the sort below yields record order
                        // and the text begins with the lower line.
                        found.emplace_back(std::int32_t(std::min(i, j)), std::int32_t(std::max(i, j)));
                    }
                }
            }
        }
    }
    // The pairs were found block by block, which is not the order of their numbers.
    std::sort(found.begin(), found.end());
    for (const auto& [i, j] : found) {
        report(out, "crossing-lines", {line_ref(std::size_t(i)), line_ref(std::size_t(j))},
               "line " + std::to_string(i) + ": it crosses or overlaps line " + std::to_string(j));
    }
}

// The sector a side sees: from a point a little off the middle of its line, straight along the
// axis nearest to the side's normal. Going that way the ray never meets its own line.
std::int32_t sector_seen(const Level& lv, const LineIndex& index, std::size_t line, bool second) {
    const vertexs& a = start_of(lv, line);
    const vertexs& b = end_of(lv, line);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    // Callers must leave out lines of no length, as the normal is divided by this.
    const double length = std::hypot(dx, dy);
    const double away = second ? -1.0 : 1.0;
    // The first side lies to the right of the line's direction. For a line from (0, 0) to (128, 0)
    // it gets the normal (0, -1), so the ray starts at (64, -1/64) and runs down; the second side
    // starts at (64, 1/64) and runs up.
    const double nx = away * dy / length, ny = -away * dx / length;
    const double px = (double(a.x) + b.x) / 2 + nx / 64, py = (double(a.y) + b.y) / 2 + ny / 64;
    const bool horizontal = std::abs(nx) >= std::abs(ny);
    const bool forward = horizontal ? nx >= 0 : ny >= 0;
    return sector_along(lv, index, px, py, horizontal, forward, std::int32_t(line));
}

void facing(const Level& lv, const LineIndex& index, std::vector<Problem>& out) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        if (zero_length(lv, i)) continue;
        for (const bool second : {false, true}) {
            const std::int16_t s = second ? lv.linelist[i].sidedef2 : lv.linelist[i].sidedef1;
            if (s < 0) continue;
            const std::int32_t named = lv.sidelist[std::size_t(s)].sector;
            const std::int32_t seen = sector_seen(lv, index, i, second);
            // The sector a side names is never negative here, while a ray into the void gives a
            // negative number. A side facing the void therefore always differs and is reported.
            if (seen == named) continue;
            report(out, "side-facing", {line_ref(i), side_ref(std::size_t(s)), sector_ref(std::size_t(named))},
                   "line " + std::to_string(i) + ": its " + (second ? "second" : "first") + " side names sector " +
                       std::to_string(named) + " but faces " +
                       (seen < 0 ? std::string("the void") : "sector " + std::to_string(seen)));
        }
    }
}

void loops(const Level& lv, std::vector<Problem>& out) {
    // Each side runs with its sector on its right: out of one vertex, into the next. A closed
    // outline leaves every vertex even.
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> balance;
    // Three sides 0 to 1, 1 to 2 and 2 to 0 of one sector add and take one at each vertex and
    // leave zeros. Without the last, vertex 0 stays at 1 and vertex 2 at -1, and both are open. A
    // line with the same sector on both sides cancels itself out.
    for (const linedefs& l : lv.linelist) {
        for (const bool second : {false, true}) {
            const std::int16_t s = second ? l.sidedef2 : l.sidedef1;
            if (s < 0) continue;
            const std::int32_t sector = lv.sidelist[std::size_t(s)].sector;
            ++balance[{sector, second ? l.vertexb : l.vertexa}];
            --balance[{sector, second ? l.vertexa : l.vertexb}];
        }
    }
    // The map is ordered by sector and then vertex, so the open vertices of a sector come one
    // after another. No sector has the number -1, so the first open one always starts a new
    // problem.
    std::int32_t current = -1;
    for (const auto& [key, count] : balance) {
        if (count == 0) continue;
        const auto [sector, vertex] = key;
        if (sector != current) {
            current = sector;
            report(out, "open-sector", {sector_ref(std::size_t(sector)), vertex_ref(std::size_t(vertex))},
                   "sector " + std::to_string(sector) + ": its sides do not close at vertex " + std::to_string(vertex) +
                       " " + at(lv.vertexlist[std::size_t(vertex)]));
        } else {
            // The last problem in out is this sector's, as nothing else is reported within the
            // loop. Further vertices join its records, while the text names only the first.
            out.back().records.push_back(vertex_ref(std::size_t(vertex)));
        }
    }
}

void unused(const Level& lv, std::vector<Problem>& out) {
    std::vector<bool> vertexused(lv.vertexlist.size()), sideused(lv.sidelist.size()), sectorused(lv.sectorlist.size());
    for (const linedefs& l : lv.linelist) {
        vertexused[std::size_t(l.vertexa)] = vertexused[std::size_t(l.vertexb)] = true;
        for (const std::int16_t s : {l.sidedef1, l.sidedef2}) {
            if (s < 0) continue;
            sideused[std::size_t(s)] = true;
            // A sector counts as used only through a side that some line has. One named just by
            // unused sides is reported along with them.
            sectorused[std::size_t(lv.sidelist[std::size_t(s)].sector)] = true;
        }
    }
    // A node builder appends the vertices its splits make after those of the lines: they are the
    // segments', not unused. Only the vertices before the last a line uses count.
    std::size_t last = 0;
    for (const linedefs& l : lv.linelist)
        last = std::max({last, std::size_t(l.vertexa) + 1, std::size_t(l.vertexb) + 1});
    for (std::size_t v = 0; v < last; ++v) {
        if (!vertexused[v])
            report(out, "unused-vertex", {vertex_ref(v)},
                   "vertex " + std::to_string(v) + ": no line uses it " + at(lv.vertexlist[v]));
    }
    for (std::size_t s = 0; s < sideused.size(); ++s) {
        if (!sideused[s]) report(out, "unused-side", {side_ref(s)}, "side " + std::to_string(s) + ": no line uses it");
    }
    for (std::size_t s = 0; s < sectorused.size(); ++s) {
        if (!sectorused[s])
            report(out, "unused-sector", {sector_ref(s)},
                   "sector " + std::to_string(s) + ": no side of a line faces it");
    }
}

}  // namespace

// Needs a level that check_references() accepted. The order of the calls does not decide the final
// order between checks, which check_level() sorts, but the order within each check is kept from
// here.
void check_shape(const Level& lv, std::vector<Problem>& out) {
    // Built once and shared by the two checks that search by place; it must describe the same
    // lines they read.
    const LineIndex index(lv);
    lengths_and_doubles(lv, out);
    crossings(lv, index, out);
    loops(lv, out);
    facing(lv, index, out);
    unused(lv, out);
}

}  // namespace torvek::check
