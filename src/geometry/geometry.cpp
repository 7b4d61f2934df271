/*
 * Rounds points to a grid, answers what lies at a point or in a box, and edits vertices, lines,
 * sides and sectors that refer to one another by list index. An edit first runs check_references,
 * since the code after it indexes the lists unchecked, then works on a copy of the level and marks
 * in a Removal what must go. It ends in finish, which compares the copy with the level before the
 * edit, drops marked and orphaned records and renumbers the references. Edits therefore keep to
 * the old numbering until finish compacts the lists. A refusal carries a text and an empty level.
 */
#include "geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace torvek {
namespace {

// The argument is 64-bit so that a sum, such as a texture offset plus a line length, can be tested
// before it is narrowed to a 16-bit field.
bool in_short_range(std::int64_t v) {
    return v >= -32768 && v <= 32767;
}

// kind is passed in the plural already, unlike in no_record, which takes the singular and works
// out the plural.
std::string count_text(std::size_t n, const char* kind) {
    return std::to_string(n) + " " + kind;
}

// A name of full length has no terminator, so the field is not read as a C string; the first two
// bytes are enough. A lone "-" means no texture just as an empty name does.
bool texture_empty(const char (&name)[8]) {
    return name[0] == '\0' || (name[0] == '-' && name[1] == '\0');
}

// The middle texture a line gets when it loses its second side: the wall it showed above or
// below the opening, so the wall looks as it did from that side; a stock wall when it had none.
void give_middle_texture(sidedefs& side) {
    // A middle texture that is already set stays.
    if (!texture_empty(side.wall3)) return;
    if (!texture_empty(side.wall1)) {
        // When both wall1 and wall2 are set, wall1 is the one taken.
        std::memcpy(side.wall3, side.wall1, 8);
    } else if (!texture_empty(side.wall2)) {
        std::memcpy(side.wall3, side.wall2, 8);
    } else {
        std::memset(side.wall3, 0, 8);
        // The stock name is exactly eight characters, so it fills the field and leaves no
        // terminator.
        std::memcpy(side.wall3, "STARTAN3", 8);
    }
}

// The ends are looked up by number in lv, so lv must already hold both vertices: split_line calls
// this only after adding the middle one. Ends at (0, 0) and (30, 40) give 50.
double line_length(const Level& lv, const linedefs& l) {
    const vertexs& a = lv.vertexlist[static_cast<std::size_t>(l.vertexa)];
    const vertexs& b = lv.vertexlist[static_cast<std::size_t>(l.vertexb)];
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// The text must not be empty, because a result with an empty problem counts as a success.
GeometryResult refused(std::string problem) {
    return GeometryResult{Level{}, std::move(problem)};
}

// What an edit asks the clean-up to take out, beside what it leaves unused.
struct Removal {
    // One flag per record, indexed by its number before anything is removed.
    std::vector<bool> lines;
    std::vector<bool> sectors;
    // A vertex marked here must have no surviving line at it, or finish refuses the edit.
    std::vector<bool> vertices;
    // Lines at these vertices are looked at for zero length and doubles.
    std::vector<bool> moved_vertices;
};

// Nothing is marked at first. The flags are sized for the level before the edit; finish stretches
// those of lines and vertices for records the edit adds, but not those of sectors, so an edit that
// adds sectors must size these itself.
Removal removal_for(const Level& lv) {
    return Removal{std::vector<bool>(lv.linelist.size()), std::vector<bool>(lv.sectorlist.size()),
                   std::vector<bool>(lv.vertexlist.size()), std::vector<bool>(lv.vertexlist.size())};
}

// Closes the gaps in place, keeping the order, and returns the new number of each old record, -1
// for a dropped one. Dropping record 1 of four returns 0, -1, 1, 2. The write position never
// passes the read position, so no record is overwritten before it is read. drop needs a flag for
// every record in the list.
template <class T>
std::vector<std::int32_t> compact(std::vector<T>& list, const std::vector<bool>& drop) {
    std::vector<std::int32_t> renumbered(list.size(), -1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (drop[i]) continue;
        renumbered[i] = static_cast<std::int32_t>(kept);
        list[kept++] = list[i];
    }
    list.resize(kept);
    return renumbered;
}

// Brings an edited level back to a sound one: sides facing a removed sector go, a line with only
// a second side is turned round, a line with no side, a zero-length line and a double go; the
// two-sided flag follows the sides of every line whose sides changed, and a line that lost its
// second side gets a middle texture. Then the records removed or left unused by this edit go
// (records that were unused before it stay: a node builder's vertices, spare sides) and every
// reference is renumbered.
GeometryResult finish(const Level& before, Level lv, Removal removal) {
    // Records the edit appended get flags that are false: they are neither marked for removal nor
    // taken as moved.
    removal.lines.resize(lv.linelist.size());
    removal.vertices.resize(lv.vertexlist.size());
    removal.moved_vertices.resize(lv.vertexlist.size());
    // Records past the end of the old lists keep the value true, so one the edit added but left
    // without a user is dropped like one that lost its last user.
    std::vector<bool> used_side_before(lv.sidelist.size(), true), used_vertex_before(lv.vertexlist.size(), true);
    for (std::size_t s = 0; s < before.sidelist.size() && s < used_side_before.size(); ++s) used_side_before[s] = false;
    for (std::size_t v = 0; v < before.vertexlist.size() && v < used_vertex_before.size(); ++v)
        used_vertex_before[v] = false;
    for (const linedefs& l : before.linelist) {
        for (std::int16_t s : {l.sidedef1, l.sidedef2})
            if (s >= 0 && std::size_t(s) < used_side_before.size()) used_side_before[std::size_t(s)] = true;
        for (std::int16_t v : {l.vertexa, l.vertexb})
            if (std::size_t(v) < used_vertex_before.size()) used_vertex_before[std::size_t(v)] = true;
    }
    // A side number of -1 means no side and never counts as removed. The sector is read from the
    // edited sides, so sides an edit has already pointed at another sector are judged by the new
    // one.
    auto sector_removed = [&](std::int16_t side) {
        return side >= 0 && removal.sectors[std::size_t(lv.sidelist[std::size_t(side)].sector)];
    };

    std::map<std::pair<std::int16_t, std::int16_t>, std::size_t> first_between;
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        linedefs& l = lv.linelist[i];
        if (removal.lines[i]) continue;
        if (sector_removed(l.sidedef1)) l.sidedef1 = -1;
        if (sector_removed(l.sidedef2)) l.sidedef2 = -1;
        // A line must have a first side. Swapping the ends together with the sides keeps the
        // remaining side facing the same ground: A to B with only a second side becomes B to A
        // with that side as its first.
        if (l.sidedef1 < 0 && l.sidedef2 >= 0) {
            std::swap(l.vertexa, l.vertexb);
            std::swap(l.sidedef1, l.sidedef2);
        }
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        // Only lines touching a moved vertex are tested for zero length and doubles, so flaws the
        // level had elsewhere before the edit are left alone.
        const bool moved =
            removal.moved_vertices[std::size_t(l.vertexa)] || removal.moved_vertices[std::size_t(l.vertexb)];
        // Coordinates are compared, not vertex numbers, so a line between two different vertices
        // at the same place goes too.
        if (l.sidedef1 < 0 || (moved && a.x == b.x && a.y == b.y)) {
            removal.lines[i] = true;
            continue;
        }
        // The smaller number comes first, so a line from 4 to 9 and one from 9 to 4 share a key.
        const auto ends = std::minmax(l.vertexa, l.vertexb);
        // Lines are visited in ascending order and removed ones never get this far, so the entry
        // holds the lowest-numbered line still standing between the two vertices.
        const auto [at, fresh] = first_between.emplace(ends, i);
        if (!fresh) {
            const linedefs& kept = lv.linelist[at->second];
            if (moved || removal.moved_vertices[std::size_t(kept.vertexa)] ||
                removal.moved_vertices[std::size_t(kept.vertexb)]) {
                // The later line goes whole: its sides are not merged into the line that stays.
                removal.lines[i] = true;
                continue;
            }
        }
        const bool two_sided = l.sidedef2 >= 0;
        // An added line has no earlier state to compare with; it counts as changed below in any
        // case.
        const bool was_two_sided = i < before.linelist.size() ? before.linelist[i].sidedef2 >= 0 : two_sided;
        // The first side's number is compared as well, which catches a line that was turned round
        // but has as many sides as before. Lines the edit did not touch keep their flags and
        // textures even where these disagree with their sides.
        const bool changed =
            i >= before.linelist.size() || two_sided != was_two_sided || l.sidedef1 != before.linelist[i].sidedef1;
        if (changed) {
            l.clip = static_cast<std::int16_t>(two_sided ? (l.clip | kTwoSidedFlag) : (l.clip & ~kTwoSidedFlag));
            if (!two_sided) give_middle_texture(lv.sidelist[std::size_t(l.sidedef1)]);
        }
    }

    // The lines are compacted only now because the loop above matches them with the old level by
    // number. It must come before the usage count below, so that removed lines no longer hold on
    // to their sides and vertices.
    const std::vector<std::int32_t> line_numbers = compact(lv.linelist, removal.lines);
    (void)line_numbers;

    std::vector<bool> side_used(lv.sidelist.size()), vertex_used(lv.vertexlist.size());
    for (const linedefs& l : lv.linelist) {
        side_used[std::size_t(l.sidedef1)] = true;
        if (l.sidedef2 >= 0) side_used[std::size_t(l.sidedef2)] = true;
        vertex_used[std::size_t(l.vertexa)] = true;
        vertex_used[std::size_t(l.vertexb)] = true;
    }
    std::vector<bool> drop_side(lv.sidelist.size());
    for (std::size_t s = 0; s < lv.sidelist.size(); ++s) {
        // A side facing a removed sector goes even if no line used it before the edit, since its
        // sector number would otherwise be renumbered to -1. No surviving line refers to such a
        // side: the first pass cleared those references.
        drop_side[s] = (!side_used[s] && used_side_before[s]) || removal.sectors[std::size_t(lv.sidelist[s].sector)];
    }
    for (std::size_t v = 0; v < lv.vertexlist.size(); ++v) {
        // Guards against an edit that marks a vertex without first moving or removing the lines at
        // it; the line's reference would become -1.
        if (removal.vertices[v] && vertex_used[v]) return refused("Vertex " + std::to_string(v) + " is still in use");
        removal.vertices[v] = removal.vertices[v] || (!vertex_used[v] && used_vertex_before[v]);
    }
    const std::vector<std::int32_t> side_numbers = compact(lv.sidelist, drop_side);
    const std::vector<std::int32_t> vertex_numbers = compact(lv.vertexlist, removal.vertices);
    const std::vector<std::int32_t> sector_numbers = compact(lv.sectorlist, removal.sectors);
    // The lookups cannot give -1 for a vertex or side in use, because the drops above spared
    // these. A missing second side is skipped, as -1 is not an index.
    for (linedefs& l : lv.linelist) {
        l.vertexa = static_cast<std::int16_t>(vertex_numbers[std::size_t(l.vertexa)]);
        l.vertexb = static_cast<std::int16_t>(vertex_numbers[std::size_t(l.vertexb)]);
        l.sidedef1 = static_cast<std::int16_t>(side_numbers[std::size_t(l.sidedef1)]);
        if (l.sidedef2 >= 0) l.sidedef2 = static_cast<std::int16_t>(side_numbers[std::size_t(l.sidedef2)]);
    }
    for (sidedefs& s : lv.sidelist) s.sector = static_cast<std::int16_t>(sector_numbers[std::size_t(s.sector)]);
    return GeometryResult{std::move(lv), {}};
}

// Builds texts such as "No vertex 9: the level has 4 vertices"; "vertex" is the one kind whose
// plural is not made by adding an s.
std::string no_record(const char* kind, std::int64_t n, std::size_t count) {
    const std::string plural = std::string(kind) == "vertex" ? "vertices" : std::string(kind) + "s";
    return std::string("No ") + kind + " " + std::to_string(n) + ": the level has " + std::to_string(count) + " " +
           (count == 1 ? std::string(kind) : plural);
}

}  // namespace

SnappedPoint snap_to_grid(std::int32_t x, std::int32_t y, std::int32_t grid) {
    if (grid < 1 || grid > 1024) return SnappedPoint{0, 0, "The grid must be 1 to 1024, not " + std::to_string(grid)};
    if (!in_short_range(x) || !in_short_range(y)) {
        return SnappedPoint{0, 0,
                            "The point (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the map's range -32768..32767"};
    }
    auto snap = [grid](std::int32_t v) {
        // The magnitude is rounded and the sign put back afterwards, since integer division cuts
        // towards zero. On a grid of 8, 12 gives (12 + 4) / 8 * 8 = 16 and -12 gives -16.
        const std::int32_t magnitude = (std::abs(v) + grid / 2) / grid * grid;
        std::int32_t r = v < 0 ? -magnitude : magnitude;
        // The nearest grid point may lie just past the range: the nearest one inside is taken.
        if (r > 32767) r -= grid;
        // One step back is enough, as rounding overshoots by less than a grid step. On a grid of
        // 64, 32767 rounds to 32768 and comes back to 32704.
        if (r < -32768) r += grid;
        return static_cast<std::int16_t>(r);
    };
    return SnappedPoint{snap(x), snap(y), {}};
}

// Reports the first problem found. The list sizes are checked first, then lines, then sides; the
// sizes matter to the edits, which store list positions in 16-bit fields.
std::string check_references(const Level& lv) {
    if (lv.vertexlist.size() > std::size_t(kMaxGeometryRecords))
        return "The level has " + count_text(lv.vertexlist.size(), "vertices") + ", more than 32767";
    if (lv.linelist.size() > std::size_t(kMaxGeometryRecords))
        return "The level has " + count_text(lv.linelist.size(), "lines") + ", more than 32767";
    if (lv.sidelist.size() > std::size_t(kMaxGeometryRecords))
        return "The level has " + count_text(lv.sidelist.size(), "sides") + ", more than 32767";
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        // Named only when it is at fault: the check runs before every edit of a large level.
        auto name = [i] { return "Line " + std::to_string(i); };
        if (l.vertexa < 0 || std::size_t(l.vertexa) >= lv.vertexlist.size() || l.vertexb < 0 ||
            std::size_t(l.vertexb) >= lv.vertexlist.size())
            return name() + " refers to a vertex past the " + count_text(lv.vertexlist.size(), "vertices");
        // The two sides have different rules: the first must exist, while the second may be -1 for
        // none, and no other negative number is accepted.
        if (l.sidedef1 < 0 || std::size_t(l.sidedef1) >= lv.sidelist.size() || l.sidedef2 < -1 ||
            (l.sidedef2 >= 0 && std::size_t(l.sidedef2) >= lv.sidelist.size()))
            return name() + " refers to a side past the " + count_text(lv.sidelist.size(), "sides");
    }
    for (std::size_t i = 0; i < lv.sidelist.size(); ++i) {
        const sidedefs& s = lv.sidelist[i];
        if (s.sector < 0 || std::size_t(s.sector) >= lv.sectorlist.size())
            return "Side " + std::to_string(i) + " refers to a sector past the " +
                   count_text(lv.sectorlist.size(), "sectors");
    }
    return {};
}

// Broken references give -1, the same answer as for a point outside every sector.
std::int32_t point_in_sector(const Level& lv, std::int32_t x, std::int32_t y) {
    if (!check_references(lv).empty()) return -1;
    double nearest = std::numeric_limits<double>::infinity();
    std::int32_t found = -1;
    for (const linedefs& l : lv.linelist) {
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        // Half-open in y, so a vertex on the horizontal counts for one of its two lines only.
        if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
        // Horizontal lines never reach this division, because the half-open test rejects them. For
        // a line from (0, 0) to (100, 200) and y = 50 the crossing lies at x = 25.
        const double crossing = a.x + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y);
        // Crossings to the left and to the right of the point both count.
        const double distance = std::abs(crossing - x);
        // Of lines crossed at the same distance, the lowest-numbered one decides.
        if (distance >= nearest) continue;
        nearest = distance;
        // The first side is on the right walking from the start vertex to the end.
        const std::int64_t cross =
            std::int64_t(b.x - a.x) * std::int64_t(y - a.y) - std::int64_t(b.y - a.y) * std::int64_t(x - a.x);
        // Walking from (0, 0) to (0, 100), the point (10, 50) gives 0 * 50 - 100 * 10 = -1000, so
        // it lies on the right and the first side is taken. A point exactly on the line gives 0
        // and also takes the first side.
        const std::int16_t side = cross <= 0 ? l.sidedef1 : l.sidedef2;
        found = side < 0 ? -1 : lv.sidelist[std::size_t(side)].sector;
    }
    return found;
}

BoxContents objects_in_box(const Level& lv, const MapBox& box) {
    BoxContents held;
    const std::int32_t left = std::min(box.x1, box.x2), right = std::max(box.x1, box.x2);
    const std::int32_t bottom = std::min(box.y1, box.y2), top = std::max(box.y1, box.y2);
    auto inside = [&](std::int32_t x, std::int32_t y) { return x >= left && x <= right && y >= bottom && y <= top; };
    for (std::size_t v = 0; v < lv.vertexlist.size(); ++v)
        if (inside(lv.vertexlist[v].x, lv.vertexlist[v].y)) held.vertices.push_back(std::int32_t(v));
    for (std::size_t t = 0; t < lv.thinglist.size(); ++t)
        if (inside(lv.thinglist[t].x, lv.thinglist[t].y)) held.things.push_back(std::int32_t(t));
    // Vertices and things need no references, so they are reported even for a level whose
    // references are broken; lines and sectors are then left empty.
    if (!check_references(lv).empty()) return held;
    std::vector<int> sector_lines(lv.sectorlist.size()), sector_inside(lv.sectorlist.size());
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        const bool in = inside(a.x, a.y) && inside(b.x, b.y);
        if (in) held.lines.push_back(std::int32_t(i));
        for (std::int16_t s : {l.sidedef1, l.sidedef2}) {
            if (s < 0) continue;
            const std::size_t sector = std::size_t(lv.sidelist[std::size_t(s)].sector);
            // Sides are counted rather than lines: a line with the same sector on both sides adds
            // two to the total and, when inside, two to the other count, so the comparison below
            // still holds.
            ++sector_lines[sector];
            if (in) ++sector_inside[sector];
        }
    }
    // A sector with no side facing it has no boundary to enclose, so it is never reported.
    for (std::size_t s = 0; s < lv.sectorlist.size(); ++s)
        if (sector_lines[s] > 0 && sector_lines[s] == sector_inside[s]) held.sectors.push_back(std::int32_t(s));
    return held;
}

// The point need not lie on the line: one beside it bends the line there, and the texture offsets
// follow the lengths of the halves as they come out.
GeometryResult split_line(const Level& lv, std::int32_t line, std::int32_t x, std::int32_t y) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (line < 0 || std::size_t(line) >= lv.linelist.size())
        return refused(no_record("line", line, lv.linelist.size()));
    if (!in_short_range(x) || !in_short_range(y))
        return refused("The point (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") lies outside the map's range -32768..32767");
    // A copy, because the first half overwrites the line's end while the second half still needs
    // the old one.
    const linedefs original = lv.linelist[std::size_t(line)];
    const std::size_t new_sides = original.sidedef2 >= 0 ? 2 : 1;
    if (lv.vertexlist.size() + 1 > std::size_t(kMaxGeometryRecords))
        return refused("The level holds 32767 vertices already: no vertex can be added");
    if (lv.linelist.size() + 1 > std::size_t(kMaxGeometryRecords))
        return refused("The level holds 32767 lines already: no line can be added");
    if (lv.sidelist.size() + new_sides > std::size_t(kMaxGeometryRecords))
        return refused("The level holds 32767 sides already: no side can be added");
    for (std::int16_t end : {original.vertexa, original.vertexb}) {
        const vertexs& v = lv.vertexlist[std::size_t(end)];
        if (v.x == x && v.y == y)
            return refused("(" + std::to_string(x) + ", " + std::to_string(y) + ") is an end of line " +
                           std::to_string(line) + ": a half would have no length");
    }

    Level out = lv;
    const auto middle = static_cast<std::int16_t>(out.vertexlist.size());
    out.vertexlist.push_back(vertexs{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    linedefs& first = out.linelist[std::size_t(line)];
    first.vertexb = middle;
    linedefs second = original;
    second.vertexa = middle;
    const double first_length = line_length(out, first);
    const double second_length = line_length(out, second);
    // The first side runs from the start vertex: the second half's wall begins a first half
    // further on. The second side runs the other way, so its first half begins later.
    sidedefs front = out.sidelist[std::size_t(original.sidedef1)];
    // Splitting a line from (0, 0) to (100, 0) at (30, 0) with offsets of 0 gives the second
    // half's front 30 and the first half's back 70. Lengths are rounded to whole units.
    const std::int64_t front_x = front.x + std::llround(first_length);
    if (!in_short_range(front_x))
        return refused("The texture offset of the second half of line " + std::to_string(line) + " would be " +
                       std::to_string(front_x) + ", outside -32768..32767");
    front.x = static_cast<std::int16_t>(front_x);
    second.sidedef1 = static_cast<std::int16_t>(out.sidelist.size());
    out.sidelist.push_back(front);
    if (original.sidedef2 >= 0) {
        sidedefs back_first = out.sidelist[std::size_t(original.sidedef2)];
        const std::int64_t back_x = back_first.x + std::llround(second_length);
        if (!in_short_range(back_x))
            return refused("The texture offset of the first half of line " + std::to_string(line) + " would be " +
                           std::to_string(back_x) + ", outside -32768..32767");
        // The second half keeps the side as it was; the first half's back gets a copy of its own,
        // so a side shared with another line keeps its offset there.
        second.sidedef2 = original.sidedef2;
        back_first.x = static_cast<std::int16_t>(back_x);
        out.linelist[std::size_t(line)].sidedef2 = static_cast<std::int16_t>(out.sidelist.size());
        out.sidelist.push_back(back_first);
    }
    // Appending may move the list's storage, so the reference first must not be used from here on.
    out.linelist.push_back(second);
    // No vertex is marked as moved, so the halves are not tested for doubles; finish here mainly
    // sets the two-sided flag of the added line.
    return finish(lv, std::move(out), removal_for(lv));
}

GeometryResult delete_vertex(const Level& lv, std::int32_t vertex) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (vertex < 0 || std::size_t(vertex) >= lv.vertexlist.size())
        return refused(no_record("vertex", vertex, lv.vertexlist.size()));
    Level out = lv;
    Removal removal = removal_for(lv);
    std::vector<std::size_t> at;
    // Collected in ascending order, so at[0] is the lower-numbered line, the one that survives a
    // join.
    for (std::size_t i = 0; i < out.linelist.size(); ++i)
        if (out.linelist[i].vertexa == vertex || out.linelist[i].vertexb == vertex) at.push_back(i);
    auto far_end = [&](const linedefs& l) { return l.vertexa == vertex ? l.vertexb : l.vertexa; };
    // Joining needs two distinct far ends, neither of them the vertex itself; otherwise the joined
    // line would start and end at one vertex.
    if (at.size() == 2 && far_end(out.linelist[at[0]]) != far_end(out.linelist[at[1]]) &&
        far_end(out.linelist[at[0]]) != vertex && far_end(out.linelist[at[1]]) != vertex) {
        linedefs& kept = out.linelist[at[0]];
        const std::int16_t other = far_end(out.linelist[at[1]]);
        (kept.vertexa == vertex ? kept.vertexa : kept.vertexb) = other;
        removal.lines[at[1]] = true;
        // The joined line may now double one already running between the same vertices, as when a
        // corner of a triangle is deleted. The mark lets finish find that and keep the
        // lower-numbered line.
        removal.moved_vertices[std::size_t(other)] = true;
    } else {
        for (std::size_t i : at) removal.lines[i] = true;
    }
    removal.vertices[std::size_t(vertex)] = true;
    return finish(lv, std::move(out), std::move(removal));
}

GeometryResult merge_vertices(const Level& lv, std::int32_t from, std::int32_t into) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (from < 0 || std::size_t(from) >= lv.vertexlist.size())
        return refused(no_record("vertex", from, lv.vertexlist.size()));
    if (into < 0 || std::size_t(into) >= lv.vertexlist.size())
        return refused(no_record("vertex", into, lv.vertexlist.size()));
    if (from == into) return refused("A vertex cannot be merged with itself");
    Level out = lv;
    Removal removal = removal_for(lv);
    // The lines stretch to wherever into lies; the two vertices need not be at the same place. A
    // line between the two gets into at both ends, and finish removes it for having no length.
    for (linedefs& l : out.linelist) {
        if (l.vertexa == from) l.vertexa = static_cast<std::int16_t>(into);
        if (l.vertexb == from) l.vertexb = static_cast<std::int16_t>(into);
    }
    removal.vertices[std::size_t(from)] = true;
    removal.moved_vertices[std::size_t(into)] = true;
    return finish(lv, std::move(out), std::move(removal));
}

GeometryResult delete_lines(const Level& lv, const std::vector<std::int32_t>& lines) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    Removal removal = removal_for(lv);
    for (std::int32_t line : lines) {
        if (line < 0 || std::size_t(line) >= lv.linelist.size())
            return refused(no_record("line", line, lv.linelist.size()));
        // Flags make a line named twice harmless. An empty list gives the level back as it was.
        removal.lines[std::size_t(line)] = true;
    }
    return finish(lv, lv, std::move(removal));
}

GeometryResult flip_line(const Level& lv, std::int32_t line) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (line < 0 || std::size_t(line) >= lv.linelist.size())
        return refused(no_record("line", line, lv.linelist.size()));
    Level out = lv;
    linedefs& l = out.linelist[std::size_t(line)];
    // A line's first side is the one it must have: a one-sided line turned round would face
    // the void with it.
    if (l.sidedef2 < 0)
        return refused("Line " + std::to_string(line) + " has one side: turned round it would face the void");
    // The first side lies to the right of the line's direction, so the ends and the sides must be
    // swapped together; swapping one pair alone would make the sides face each other's sectors.
    std::swap(l.vertexa, l.vertexb);
    std::swap(l.sidedef1, l.sidedef2);
    return finish(lv, std::move(out), removal_for(lv));
}

GeometryResult delete_sector(const Level& lv, std::int32_t sector) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (sector < 0 || std::size_t(sector) >= lv.sectorlist.size())
        return refused(no_record("sector", sector, lv.sectorlist.size()));
    Removal removal = removal_for(lv);
    // This mark is all it takes: finish drops the sides facing the sector, turns round lines left
    // with only a second side, and gives those now one-sided a middle texture.
    removal.sectors[std::size_t(sector)] = true;
    return finish(lv, lv, std::move(removal));
}

GeometryResult join_sectors(const Level& lv, const std::vector<std::int32_t>& sectors) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (sectors.size() < 2) return refused("Joining needs two sectors or more");
    std::vector<bool> joined(lv.sectorlist.size());
    for (std::int32_t s : sectors) {
        if (s < 0 || std::size_t(s) >= lv.sectorlist.size())
            return refused(no_record("sector", s, lv.sectorlist.size()));
        joined[std::size_t(s)] = true;
    }
    // The order of the list matters: the first sector named keeps its own record and the others'
    // records are lost. Joining 5, 2 and 8 points their sides at 5, which becomes number 4 once 2
    // is gone.
    const auto kept = static_cast<std::int16_t>(sectors.front());
    Level out = lv;
    Removal removal = removal_for(lv);
    for (std::size_t i = 0; i < out.linelist.size(); ++i) {
        const linedefs& l = out.linelist[i];
        // A line goes when both its sides face joined sectors, which includes a line with the same
        // joined sector on both sides.
        if (l.sidedef2 >= 0 && joined[std::size_t(out.sidelist[std::size_t(l.sidedef1)].sector)] &&
            joined[std::size_t(out.sidelist[std::size_t(l.sidedef2)].sector)])
            removal.lines[i] = true;
    }
    // The sides must point at the kept sector before finish runs, or it would drop them along with
    // the removed sectors and open the outer walls.
    for (sidedefs& s : out.sidelist)
        if (joined[std::size_t(s.sector)]) s.sector = kept;
    for (std::size_t s = 0; s < joined.size(); ++s) removal.sectors[s] = joined[s] && std::int16_t(s) != kept;
    return finish(lv, std::move(out), std::move(removal));
}

}  // namespace torvek
