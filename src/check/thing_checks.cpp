// Things: types the game does not have, things in the void, in a wall or in each other, and the
// player starts a level needs.
#include <algorithm>
#include <string>

#include "check/check_families.h"
#include "check/line_index.h"
#include "check/thing_kinds.h"
#include "geometry/plane.h"

namespace torvek::check {
namespace {

// The skills a thing appears on: bits 1, 2 and 4; player starts are always spawned.
int skills_of(const things& t, const ThingKind& kind) {
    // A start gets all three bits, so it shares a skill with anything that appears on at least
    // one.
    return kind.body == Body::kPlayer ? 7 : (t.skill & 7);
}

bool mover(const ThingKind& kind) {
    return kind.body == Body::kPlayer || kind.body == Body::kMonster;
}

// Wider than mover(): fixed solid things are not tested against walls, but a player or monster can
// overlap them.
bool bodied(const ThingKind& kind) {
    return mover(kind) || kind.body == Body::kSolid;
}

std::string thing_name(std::size_t i, const things& t) {
    return "thing " + std::to_string(i) + " (type " + std::to_string(t.type) + " at " + std::to_string(t.x) + ", " +
           std::to_string(t.y) + ")";
}

// The line runs through the inside of the square of half-side r about (x, y), as the engines
// take a thing's body; touching its edge does not count.
bool through_box(const vertexs& a, const vertexs& b, std::int64_t x, std::int64_t y, std::int64_t r) {
    // Rejects lines whose bounding box stays outside the square. The equal signs make contact no
    // hit: a vertical line at x = 0 misses a body at x = 16 with radius 16.
    if (std::max(a.x, b.x) <= x - r || std::min(a.x, b.x) >= x + r) return false;
    if (std::max(a.y, b.y) <= y - r || std::min(a.y, b.y) >= y + r) return false;
    bool left = false, right = false;
    for (const std::int64_t cx : {x - r, x + r}) {
        for (const std::int64_t cy : {y - r, y + r}) {
            // A slanted line can pass this far and still miss the square, so each corner is placed
            // to one side of the line. A corner exactly on it gives 0 and counts for neither side;
            // the line cuts the inside only if there are corners on both.
            const std::int64_t o = plane::orient(plane::of(a), plane::of(b), plane::Point{cx, cy});
            left = left || o > 0;
            right = right || o < 0;
        }
    }
    return left && right;
}

// Searches just the index blocks under each body's square and reports at most one line per thing.
void in_walls(const Level& lv, const LineIndex& index, std::vector<Problem>& out) {
    for (std::size_t i = 0; i < lv.thinglist.size(); ++i) {
        const things& t = lv.thinglist[i];
        const ThingKind* kind = thing_kind(t.type);
        if (kind == nullptr || !mover(*kind) || skills_of(t, *kind) == 0) continue;
        const std::int32_t r = kind->radius;
        std::int32_t hit = -1;
        // The break below leaves only the innermost loop, so both outer loops test hit as well.
        // The line reported is the first one met in block order, not the nearest.
        for (std::int32_t row = index.row_of(t.y - r); row <= index.row_of(t.y + r) && hit < 0; ++row) {
            for (std::int32_t c = index.column_of(t.x - r); c <= index.column_of(t.x + r) && hit < 0; ++c) {
                for (const std::int32_t m : index.lines_at(c, row)) {
                    const linedefs& l = lv.linelist[std::size_t(m)];
                    // One-sided and impassible lines stop every body.
                    if (l.sidedef2 >= 0 && (l.clip & 1) == 0) continue;
                    if (through_box(lv.vertexlist[std::size_t(l.vertexa)], lv.vertexlist[std::size_t(l.vertexb)], t.x,
                                    t.y, r)) {
                        hit = m;
                        break;
                    }
                }
            }
        }
        if (hit >= 0) {
            report(out, "thing-in-wall", {thing_ref(i), line_ref(std::size_t(hit))},
                   thing_name(i, t) + ": its body of radius " + std::to_string(r) + " reaches through line " +
                       std::to_string(hit));
        }
    }
}

// Sorts the bodies by x and compares each one only with those close enough to its right, then
// reports the pairs in record order.
void overlaps(const Level& lv, std::vector<Problem>& out) {
    // Hides the Body enumeration inside this function, which is why the kinds are tested through
    // bodied() and mover().
    struct Body {
        std::size_t thing;
        std::int32_t x, y, r;
        int skills;
        bool moves;
    };
    std::vector<Body> bodies;
    for (std::size_t i = 0; i < lv.thinglist.size(); ++i) {
        const things& t = lv.thinglist[i];
        const ThingKind* kind = thing_kind(t.type);
        if (kind == nullptr || !bodied(*kind) || skills_of(t, *kind) == 0) continue;
        bodies.push_back({i, t.x, t.y, kind->radius, skills_of(t, *kind), mover(*kind)});
    }
    std::sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) { return a.x < b.x; });
    // Stands in for the radius of the second body, which is not yet known when the scan decides to
    // stop. It must be no smaller than the largest radius a kind can have, or overlaps would be
    // missed.
    constexpr std::int32_t kLargest = 128;
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t p = 0; p < bodies.size(); ++p) {
        // The sort by x lets the scan end at the first body too far right: from x = 0 with radius
        // 20 it goes on while the other's x is below 148.
        for (std::size_t q = p + 1; q < bodies.size() && bodies[q].x - bodies[p].x < bodies[p].r + kLargest; ++q) {
            const Body& a = bodies[p];
            const Body& b = bodies[q];
            // Two fixed things may stand in each other; at least one of the pair has to be a
            // player or monster.
            if (!a.moves && !b.moves) continue;
            // Skill bits 1 and 6 have none in common, so those two never meet; 3 and 6 share bit
            // 2.
            if ((a.skills & b.skills) == 0) continue;
            const std::int32_t reach = a.r + b.r;
            // Bodies are squares, so they overlap only if both axes are closer than the summed
            // radii. With radii 20 and 16 the reach is 36: a gap of 35 on both axes overlaps, and
            // 36 on either one only touches.
            if (std::abs(a.x - b.x) >= reach || std::abs(a.y - b.y) >= reach) continue;
            // Stored by thing number because the scan runs in order of x, where either of the two
            // may come first.
            found.emplace_back(std::min(a.thing, b.thing), std::max(a.thing, b.thing));
        }
    }
    std::sort(found.begin(), found.end());
    for (const auto& [i, j] : found) {
        report(out, "thing-overlap", {thing_ref(i), thing_ref(j)},
               thing_name(i, lv.thinglist[i]) + ": it overlaps " + thing_name(j, lv.thinglist[j]));
    }
}

}  // namespace

// With geometry false only the types and the starts are checked, which read nothing but the thing
// list.
void check_things(const Level& lv, const CheckContext& context, bool geometry, std::vector<Problem>& out) {
    for (std::size_t i = 0; i < lv.thinglist.size(); ++i) {
        const things& t = lv.thinglist[i];
        const ThingKind* kind = thing_kind(t.type);
        // The engines pass over a thing of no skill before they look its type up: editors keep
        // notes in such things.
        const bool spawned = t.type == 1 || t.type == 2 || t.type == 3 || t.type == 4 || (t.skill & 7) != 0;
        // Types 1 to 4 count as spawned even without skill bits. A thing of an unknown type with
        // no skill bit set is passed over.
        if (!spawned) continue;
        // Has to come before the game test, which reads through the pointer.
        if (kind == nullptr) {
            report(out, "unknown-thing", {thing_ref(i)}, thing_name(i, t) + ": neither DOOM nor DOOM II has this type");
        } else if (kind->doom2only && context.game == Game::kDoom) {
            report(out, "other-game-thing", {thing_ref(i)}, thing_name(i, t) + ": only DOOM II has this type");
        }
    }
    // A level without lines encloses nothing, so each thing would be reported as outside; the wall
    // and overlap checks are left out with it.
    if (geometry && !lv.linelist.empty()) {
        const LineIndex index(lv);
        for (std::size_t i = 0; i < lv.thinglist.size(); ++i) {
            const things& t = lv.thinglist[i];
            // A little off the whole-unit point, so the ray does not run through vertices.
            if (sector_along(lv, index, t.x + 1.0 / 128, t.y + 1.0 / 256, true, true, -1) < 0) {
                report(out, "thing-outside", {thing_ref(i)}, thing_name(i, t) + ": it is outside every sector");
            }
        }
        in_walls(lv, index, out);
        overlaps(lv, out);
    }
    // Needs no lines and runs for any level. Both kinds of start are counted by type alone,
    // whatever their skill bits.
    std::size_t deathmatch = 0;
    bool player1 = false;
    for (const things& t : lv.thinglist) {
        player1 = player1 || t.type == 1;
        deathmatch += t.type == 11 ? 1 : 0;
    }
    if (!player1) report(out, "no-player1-start", {}, "the level has no player 1 start (thing type 1)");
    // No deathmatch start at all is accepted, as is any number from 4 up.
    if (deathmatch > 0 && deathmatch < 4) {
        // Filled by the same test that counted them, so the records match the number in the text.
        // One problem lists all the starts.
        std::vector<RecordRef> starts;
        for (std::size_t i = 0; i < lv.thinglist.size(); ++i) {
            if (lv.thinglist[i].type == 11) starts.push_back(thing_ref(i));
        }
        report(out, "few-deathmatch-starts", std::move(starts),
               "the level has " + std::to_string(deathmatch) + " deathmatch start" + (deathmatch == 1 ? "" : "s") +
                   ", a deathmatch game needs 4");
    }
}

}  // namespace torvek::check
