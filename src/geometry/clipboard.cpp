/*
 * Copies a group out of a level as free-standing records, adds such records to a level at an
 * offset, and builds duplicating and cutting on those two steps. Copying first settles which lines
 * and sectors the selection takes, then renumbers their vertices, sides and sectors from zero.
 * Pasting checks ranges, list sizes and collisions, appends the records behind the level's own,
 * and gives each side a sector, either a pasted one or the one it lands in. The level passed in is
 * const, and the work is done on a copy of it, so a refusal at any step just drops that copy.
 */
#include "geometry/clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "geometry/plane.h"
#include "geometry/sector_check.h"

namespace torvek {
namespace {

// The level in a refusal is an empty one, so a caller must look at the problem before it takes the
// level.
GeometryResult refused(std::string problem) {
    return GeometryResult{Level{}, std::move(problem)};
}

// Takes 64-bit values so that a point moved out of the 16-bit range is reported where it would
// really be, not where it would wrap to.
std::string point_text(std::int64_t x, std::int64_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The field need not end in a null character when all eight are used, so it is tested by its first
// characters and not as a C string. Both a blank name and "-" count as no texture.
bool texture_empty(const char (&name)[8]) {
    return name[0] == '\0' || (name[0] == '-' && name[1] == '\0');
}

// Clears the field first so that no tail of a longer old name survives. A name of eight
// characters, such as "STARTAN3", fills the field and leaves no terminator.
void set_texture(char (&field)[8], const char* name) {
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<std::size_t>(8, std::strlen(name)));
}

std::string out_of_list(const char* kind, std::int32_t n, std::size_t count, const char* plural) {
    return std::string("No ") + kind + " " + std::to_string(n) + ": the level has " + std::to_string(count) + " " +
           (count == 1 ? kind : plural);
}

// The sector beside the middle of the line, on its right (first side) or left, in the level.
std::int32_t landing_sector(const Level& lv, plane::Point a, plane::Point b, bool left) {
    // The probe starts at the middle of the line and moves a thousandth of a unit at right angles
    // to it. From (0, 0) to (64, 0) the right side is probed at (32, -0.001) and the left at (32,
    // 0.001). One probe can speak for the whole line because the paste has already refused lines
    // that meet the level's.
    const double dx = double(b.x - a.x), dy = double(b.y - a.y), length = std::hypot(dx, dy);
    const double away = left ? -1e-3 : 1e-3;
    return sector_at(lv, (double(a.x) + b.x) / 2 + away * dy / length, (double(a.y) + b.y) / 2 - away * dx / length);
}

// What a selection takes: its lines (picked, both ends picked, or bounding a picked sector) and
// the sectors all of whose sides are on those lines.
struct Extent {
    // Both are flags indexed by the level's record numbers, so a record picked twice or reached in
    // two ways is still taken once. When problem is set, both are empty and must not be indexed.
    std::vector<bool> lines;
    std::vector<bool> sectors;
    std::string problem;
};

// Checks each picked number before using it, but trusts the level's own references, so
// check_references must have passed on the level first.
Extent extent_of(const Level& lv, const GroupSelection& picked) {
    Extent e{std::vector<bool>(lv.linelist.size()), std::vector<bool>(lv.sectorlist.size()), {}};
    std::vector<bool> sector_picked(lv.sectorlist.size()), vertex_picked(lv.vertexlist.size());
    for (std::int32_t v : picked.vertices) {
        if (v < 0 || std::size_t(v) >= lv.vertexlist.size())
            return Extent{{}, {}, out_of_list("vertex", v, lv.vertexlist.size(), "vertices")};
        vertex_picked[std::size_t(v)] = true;
    }
    for (std::int32_t l : picked.lines) {
        if (l < 0 || std::size_t(l) >= lv.linelist.size())
            return Extent{{}, {}, out_of_list("line", l, lv.linelist.size(), "lines")};
        e.lines[std::size_t(l)] = true;
    }
    for (std::int32_t s : picked.sectors) {
        if (s < 0 || std::size_t(s) >= lv.sectorlist.size())
            return Extent{{}, {}, out_of_list("sector", s, lv.sectorlist.size(), "sectors")};
        sector_picked[std::size_t(s)] = true;
    }
    for (std::int32_t t : picked.things)
        if (t < 0 || std::size_t(t) >= lv.thinglist.size())
            return Extent{{}, {}, out_of_list("thing", t, lv.thinglist.size(), "things")};
    auto sector_of = [&](std::int16_t side) { return std::size_t(lv.sidelist[std::size_t(side)].sector); };
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        // Needs both ends: one picked vertex alone takes no line.
        if (vertex_picked[std::size_t(l.vertexa)] && vertex_picked[std::size_t(l.vertexb)]) e.lines[i] = true;
        // A line between a picked sector and a neighbour is taken too, and the neighbour's side
        // comes with it, usually without the neighbour's sector.
        for (std::int16_t side : {l.sidedef1, l.sidedef2})
            if (side >= 0 && sector_picked[sector_of(side)]) e.lines[i] = true;
    }
    // A sector is open when at least one of its sides is on a line that stays behind. With three
    // of a room's four walls taken, the fourth marks it open and the sector is not copied.
    std::vector<bool> seen(lv.sectorlist.size()), open(lv.sectorlist.size());
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        for (std::int16_t side : {lv.linelist[i].sidedef1, lv.linelist[i].sidedef2}) {
            if (side < 0) continue;
            seen[sector_of(side)] = true;
            if (!e.lines[i]) open[sector_of(side)] = true;
        }
    }
    // Without the seen test, a sector that no side refers to would count as wholly enclosed and be
    // taken by any selection.
    for (std::size_t s = 0; s < e.sectors.size(); ++s) e.sectors[s] = seen[s] && !open[s];
    return e;
}

}  // namespace

CopiedGroup copy_group(const Level& lv, const GroupSelection& picked) {
    // Comes before extent_of and the renumbering below, which index the level's lists by its
    // references without testing them.
    if (std::string problem = check_references(lv); !problem.empty()) return CopiedGroup{{}, problem};
    const Extent extent = extent_of(lv, picked);
    if (!extent.problem.empty()) return CopiedGroup{{}, extent.problem};
    const std::vector<bool>& line_in = extent.lines;
    const std::vector<bool>& sector_in = extent.sectors;
    CopiedGroup copied;
    Clipboard& clip = copied.clipboard;
    // From the level's number to the clipboard's, filled as records are first met. If level
    // vertices 40 and 12 are met in that order, they become 0 and 1.
    std::map<std::int32_t, std::int16_t> vertex_number, side_number, sector_number;
    auto vertex = [&](std::int16_t v) {
        // The size before the push is the new record's number. For a vertex already met, emplace
        // changes nothing and returns the number it got the first time, so lines that share a
        // corner still share it in the clipboard.
        auto [at, fresh] = vertex_number.emplace(v, static_cast<std::int16_t>(clip.vertexlist.size()));
        if (fresh) clip.vertexlist.push_back(lv.vertexlist[std::size_t(v)]);
        return at->second;
    };
    auto sector = [&](std::int16_t s) -> std::int16_t {
        if (!sector_in[std::size_t(s)]) return kSectorNotCopied;
        auto [at, fresh] = sector_number.emplace(s, static_cast<std::int16_t>(clip.sectorlist.size()));
        if (fresh) clip.sectorlist.push_back(lv.sectorlist[std::size_t(s)]);
        return at->second;
    };
    auto side = [&](std::int16_t s) -> std::int16_t {
        if (s < 0) return -1;
        auto [at, fresh] = side_number.emplace(s, static_cast<std::int16_t>(clip.sidelist.size()));
        if (fresh) {
            sidedefs copy = lv.sidelist[std::size_t(s)];
            // The sector is renumbered on the copy, or becomes kSectorNotCopied; the number of the
            // source level must not stay in the clipboard, where it would point at an unrelated
            // record.
            copy.sector = sector(copy.sector);
            clip.sidelist.push_back(copy);
        }
        return at->second;
    };
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        if (!line_in[i]) continue;
        linedefs l = lv.linelist[i];
        l.vertexa = vertex(l.vertexa);
        l.vertexb = vertex(l.vertexb);
        l.sidedef1 = side(l.sidedef1);
        l.sidedef2 = side(l.sidedef2);
        clip.linelist.push_back(l);
    }
    std::vector<std::int32_t> thing_numbers = picked.things;
    // Sorted so that unique, which only drops neighbouring repeats, leaves each thing once, in the
    // level's order.
    std::sort(thing_numbers.begin(), thing_numbers.end());
    thing_numbers.erase(std::unique(thing_numbers.begin(), thing_numbers.end()), thing_numbers.end());
    for (std::int32_t t : thing_numbers) clip.thinglist.push_back(lv.thinglist[std::size_t(t)]);
    // Vertices picked without a line between them end here, as does a picked sector that has no
    // sides.
    if (clip.empty()) copied.problem = "Nothing to copy: pick things, lines or sectors";
    return copied;
}

GeometryResult paste_group(const Level& lv, const Clipboard& clip, std::int32_t dx, std::int32_t dy) {
    if (std::string problem = check_references(lv); !problem.empty()) return refused(problem);
    if (clip.empty()) return refused("The clipboard is empty");
    // The clipboard's own numbers must hold: it may have come from anywhere.
    for (const linedefs& l : clip.linelist) {
        // The first side is required while the second may be -1; the code for one-sided lines
        // below reads the first without testing it.
        if (l.vertexa < 0 || std::size_t(l.vertexa) >= clip.vertexlist.size() || l.vertexb < 0 ||
            std::size_t(l.vertexb) >= clip.vertexlist.size() || l.sidedef1 < 0 ||
            std::size_t(l.sidedef1) >= clip.sidelist.size() || l.sidedef2 < -1 ||
            (l.sidedef2 >= 0 && std::size_t(l.sidedef2) >= clip.sidelist.size()))
            return refused("The clipboard refers past its own records");
    }
    for (const sidedefs& s : clip.sidelist)
        if (s.sector < kSectorNotCopied || (s.sector >= 0 && std::size_t(s.sector) >= clip.sectorlist.size()))
            return refused("The clipboard refers past its own records");
    auto room = [](std::size_t have, std::size_t more, const char* kind) -> std::string {
        if (have + more <= std::size_t(kMaxGeometryRecords)) return {};
        return "The paste would take the level to " + std::to_string(have + more) + " " + kind + ", past 32767";
    };
    // Sides are counted as two for each line, not by the clipboard's list, because shared sides
    // are split and one-sided lines can gain a back. Ten one-sided lines therefore need room for
    // twenty. These limits are what let the record numbers below be cast to 16 bits.
    for (const std::string& p : {room(lv.vertexlist.size(), clip.vertexlist.size(), "vertices"),
                                 room(lv.linelist.size(), clip.linelist.size(), "lines"),
                                 room(lv.sidelist.size(), 2 * clip.linelist.size(), "sides"),
                                 room(lv.sectorlist.size(), clip.sectorlist.size(), "sectors")})
        if (!p.empty()) return refused(p);
    // Added in 64 bits and tested before any narrowing: 32000 moved by 1000 is refused as 33000,
    // where a 16-bit sum would wrap to -32536.
    std::vector<plane::Point> moved;
    for (const vertexs& v : clip.vertexlist)
        moved.push_back(plane::Point{v.x + std::int64_t(dx), v.y + std::int64_t(dy)});
    auto in_range = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
    for (const plane::Point& p : moved)
        if (!in_range(p.x) || !in_range(p.y))
            return refused("The paste would put a vertex at " + point_text(p.x, p.y) +
                           ", outside the map's range -32768..32767");
    for (const things& t : clip.thinglist)
        if (!in_range(t.x + std::int64_t(dx)) || !in_range(t.y + std::int64_t(dy)))
            return refused("The paste would put a thing at " +
                           point_text(t.x + std::int64_t(dx), t.y + std::int64_t(dy)) +
                           ", outside the map's range -32768..32767");

    // The pasted lines must lie clear of the level's: they are not merged into it.
    for (const linedefs& pl : clip.linelist) {
        // Compares each pasted line with each line of the level, by the moved coordinates. Equal
        // end points are tested separately, so merely touching a corner of the level is enough for
        // a refusal.
        const plane::Point a = moved[std::size_t(pl.vertexa)], b = moved[std::size_t(pl.vertexb)];
        for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
            const linedefs& l = lv.linelist[i];
            const plane::Point c = plane::of(lv.vertexlist[std::size_t(l.vertexa)]);
            const plane::Point d = plane::of(lv.vertexlist[std::size_t(l.vertexb)]);
            if (plane::segments_meet(a, b, c, d) || a == c || a == d || b == c || b == d)
                return refused("The pasted line from " + point_text(a.x, a.y) + " to " + point_text(b.x, b.y) +
                               " would meet line " + std::to_string(i) + " of the level");
        }
    }

    Level out = lv;
    // Both bases are taken before anything is appended. In a level of 100 vertices, clipboard
    // vertex 3 becomes 103.
    const auto vertex_base = static_cast<std::int16_t>(out.vertexlist.size());
    const auto sector_base = static_cast<std::int16_t>(out.sectorlist.size());
    for (const plane::Point& p : moved)
        out.vertexlist.push_back(vertexs{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
    out.sectorlist.insert(out.sectorlist.end(), clip.sectorlist.begin(), clip.sectorlist.end());
    std::vector<std::int32_t> pasted;
    for (const linedefs& pl : clip.linelist) {
        const plane::Point a = moved[std::size_t(pl.vertexa)], b = moved[std::size_t(pl.vertexb)];
        linedefs l = pl;
        l.vertexa = static_cast<std::int16_t>(vertex_base + pl.vertexa);
        l.vertexb = static_cast<std::int16_t>(vertex_base + pl.vertexb);
        // Each pasted line gets sides of its own, so a side the copy shared keeps one sector.
        std::int16_t sides[2] = {-1, -1};
        // Round 0 is the front, on the line's right, and round 1 the back, on its left.
        for (int k = 0; k < 2; ++k) {
            const std::int16_t from = k == 0 ? pl.sidedef1 : pl.sidedef2;
            std::int32_t sector = -1;
            sidedefs side{};
            if (from >= 0) {
                side = clip.sidelist[std::size_t(from)];
                // Looks in the level as it was, not in the one being built, so the result does not
                // depend on which pasted lines were added earlier.
                sector = side.sector == kSectorNotCopied ? landing_sector(lv, a, b, k == 1) : sector_base + side.sector;
            } else {
                // The back of a one-sided line landing in a sector faces it.
                sector = landing_sector(lv, a, b, true);
                set_texture(side.wall1, "-");
                set_texture(side.wall2, "-");
                set_texture(side.wall3, "-");
                const sidedefs& front = clip.sidelist[std::size_t(pl.sidedef1)];
                // The new back takes the front's main picture above and below, or the front's own
                // upper and lower ones if it has no main picture. Its middle stays "-", so nothing
                // hangs in the opening.
                std::memcpy(side.wall1, texture_empty(front.wall3) ? front.wall1 : front.wall3, 8);
                std::memcpy(side.wall2, texture_empty(front.wall3) ? front.wall2 : front.wall3, 8);
            }
            // The side lands in the void: it is not appended, so no unused record is left in the
            // list.
            if (sector < 0) continue;
            side.sector = static_cast<std::int16_t>(sector);
            sides[k] = static_cast<std::int16_t>(out.sidelist.size());
            out.sidelist.push_back(side);
        }
        if (sides[0] < 0 && sides[1] < 0)
            return refused("The pasted line from " + point_text(a.x, a.y) + " to " + point_text(b.x, b.y) +
                           " would face no sector: the sector it faced was not copied and it lands in the void");
        // A line must have its first side, so one that kept only its back is turned round. With
        // vertices 5 to 9 and sides -1 and 40, it becomes 9 to 5 with sides 40 and -1, and side 40
        // still faces the same way.
        if (sides[0] < 0) {
            std::swap(l.vertexa, l.vertexb);
            std::swap(sides[0], sides[1]);
        }
        l.sidedef1 = sides[0];
        l.sidedef2 = sides[1];
        // This reference holds only until the side list grows, which does not happen again before
        // the next line.
        sidedefs& front = out.sidelist[std::size_t(l.sidedef1)];
        if (l.sidedef2 >= 0 && (l.clip & kTwoSidedFlag) == 0) {
            // A wall that is now an opening: passable, its picture above and below.
            l.clip = static_cast<std::int16_t>((l.clip | kTwoSidedFlag) & ~0x0001);
            // Upper and lower pictures that are already set are kept; the middle one only fills
            // the gaps before it is cleared.
            if (!texture_empty(front.wall3)) {
                if (texture_empty(front.wall1)) std::memcpy(front.wall1, front.wall3, 8);
                if (texture_empty(front.wall2)) std::memcpy(front.wall2, front.wall3, 8);
                set_texture(front.wall3, "-");
            }
        } else if (l.sidedef2 < 0 && (l.clip & kTwoSidedFlag) != 0) {
            // An opening that lands against the void: a solid wall showing what it showed above.
            l.clip = static_cast<std::int16_t>((l.clip & ~kTwoSidedFlag) | 0x0001);
            if (texture_empty(front.wall3))
                std::memcpy(front.wall3, !texture_empty(front.wall1) ? front.wall1 : front.wall2, 8);
            // Reached with an empty name only when neither the upper nor the lower picture was
            // set; the fixed name keeps the solid wall from having none.
            if (texture_empty(front.wall3)) set_texture(front.wall3, "STARTAN3");
        }
        pasted.push_back(std::int32_t(out.linelist.size()));
        out.linelist.push_back(l);
    }
    for (things t : clip.thinglist) {
        // The narrowing loses nothing, since the moved position was range-checked before the copy
        // was begun.
        t.x = static_cast<std::int16_t>(t.x + dx);
        t.y = static_cast<std::int16_t>(t.y + dy);
        out.thinglist.push_back(t);
    }
    // Runs last because it needs the finished lists; it is given the numbers of the new lines
    // only.
    if (std::string problem = check_sector_sides(out, pasted); !problem.empty())
        return refused("The paste would leave a fault: " + problem);
    return GeometryResult{std::move(out), {}};
}

// The group is pasted into the level that still holds the original, so lines moved by (0, 0) are
// refused for meeting themselves. A group of things alone can be duplicated in place.
GeometryResult duplicate_group(const Level& lv, const GroupSelection& selection, std::int32_t dx, std::int32_t dy) {
    CopiedGroup copied = copy_group(lv, selection);
    if (!copied) return refused(copied.problem);
    return paste_group(lv, copied.clipboard, dx, dy);
}

// Copies first, which also validates the selection and the level, so the second extent_of gets
// input already accepted and its problem needs no test. If a removal fails, the clipboard returned
// is empty, not the copy already made.
CutGroup cut_group(const Level& lv, const GroupSelection& selection) {
    CopiedGroup copied = copy_group(lv, selection);
    if (!copied) return CutGroup{{}, refused(copied.problem)};
    const Extent extent = extent_of(lv, selection);
    const std::vector<bool>& sector_in = extent.sectors;
    std::vector<std::int32_t> lines;
    for (std::size_t i = 0; i < extent.lines.size(); ++i)
        if (extent.lines[i]) lines.push_back(std::int32_t(i));
    Level out = lv;
    // Highest first, so the numbers still to go hold.
    std::vector<std::int32_t> thing_numbers = selection.things;
    std::sort(thing_numbers.rbegin(), thing_numbers.rend());
    // A thing listed twice must go once: the second removal would hit whatever then had that
    // number.
    thing_numbers.erase(std::unique(thing_numbers.begin(), thing_numbers.end()), thing_numbers.end());
    for (std::int32_t t : thing_numbers) remove_thing(out, t);
    if (!lines.empty()) {
        // The line numbers go in one call because they all belong to the numbering before any line
        // is deleted.
        GeometryResult without_lines = delete_lines(out, lines);
        if (!without_lines) return CutGroup{{}, without_lines};
        out = std::move(without_lines.level);
    }
    // The copied sectors have no side left; each goes, the highest number first so the lower
    // numbers hold.
    for (std::size_t s = sector_in.size(); s-- > 0;) {
        if (!sector_in[s]) continue;
        // The flags are indexed by the original sector numbers, so this relies on the line
        // deletion having left the sectors numbered as they were.
        GeometryResult without_sector = delete_sector(out, std::int32_t(s));
        if (!without_sector) return CutGroup{{}, without_sector};
        out = std::move(without_sector.level);
    }
    return CutGroup{std::move(copied.clipboard), GeometryResult{std::move(out), {}}};
}

}  // namespace torvek
