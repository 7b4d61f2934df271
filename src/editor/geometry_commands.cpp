// A command with many picked objects chains the geometry layer's edits on a copy of the level
// and hands the session the end result, so that the step holds one change and a refusal part
// way leaves the level untouched.
#include "editor/geometry_commands.h"

#include <algorithm>

#include "editor/selection.h"
#include "geometry/geometry.h"
#include "session/step_scope.h"
#include "view/object_picking.h"

namespace torvek {
namespace {

std::string count_of(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The marked vertices name vertex numbers: an edit that changed how many there are may have
// moved the numbers under them.
void forget_marks_if_renumbered(EditorState& s, std::size_t verticesbefore) {
    if (s.session.level().vertexlist.size() == verticesbefore) return;
    Selection& marks = s.session.selection;
    marks.svertex[0] = -1;
    marks.svertex[1] = -1;
}

// The level after the edit becomes the session's, as the step named name. False, with the
// problem in the status line, when the layer or the session refused.
bool take(EditorState& s, const std::string& name, const GeometryResult& result) {
    s.drawflag = 1;
    if (!result) {
        s.message = result.problem;
        return false;
    }
    const std::size_t vertices = s.session.level().vertexlist.size();
    StepScope step(s.session, name);
    if (std::string problem = s.session.apply_geometry(result.level); !problem.empty()) {
        s.message = problem;
        return false;
    }
    // The group edits (paste, cut, duplicate) add or take out things too, in the same step; the
    // geometry's own edits leave the things as they were.
    const std::vector<things>& now = s.session.level().thinglist;
    const std::vector<things>& after = result.level.thinglist;
    if (!std::equal(now.begin(), now.end(), after.begin(), after.end(), [](const things& a, const things& b) {
            return a.x == b.x && a.y == b.y && a.angle == b.angle && a.type == b.type && a.skill == b.skill;
        }))
        s.session.replace_things(after);
    forget_marks_if_renumbered(s, vertices);
    s.message = "Done: " + name;
    return true;
}

GeometryResult unchanged(const Level& lv) {
    return GeometryResult{lv, {}};
}

// Deletes the picked vertices, the highest first; a vertex another deletion took along is gone.
GeometryResult delete_vertices(const Level& lv, std::vector<std::int32_t> picked) {
    GeometryResult now = unchanged(lv);
    while (!picked.empty()) {
        const std::int32_t v = picked.back();
        picked.pop_back();
        GeometryResult next = delete_vertex(now.level, v);
        if (!next) return next;
        const std::vector<std::int32_t> numbers = vertex_renumbering(now.level, next.level);
        std::vector<std::int32_t> left;
        for (std::int32_t p : picked)
            if (numbers[std::size_t(p)] >= 0) left.push_back(numbers[std::size_t(p)]);
        picked = std::move(left);
        now = std::move(next);
    }
    return now;
}

// Merges each of from into into, one at a time, following both through the renumbering.
GeometryResult merge_into(const Level& lv, std::vector<std::int32_t> from, std::int32_t into) {
    GeometryResult now = unchanged(lv);
    while (!from.empty()) {
        const std::int32_t v = from.back();
        from.pop_back();
        if (v == into) continue;
        GeometryResult next = merge_vertices(now.level, v, into);
        if (!next) return next;
        const std::vector<std::int32_t> numbers = vertex_renumbering(now.level, next.level);
        std::vector<std::int32_t> left;
        for (std::int32_t p : from)
            if (numbers[std::size_t(p)] >= 0) left.push_back(numbers[std::size_t(p)]);
        from = std::move(left);
        into = numbers[std::size_t(into)];
        now = std::move(next);
        if (into < 0) break;
    }
    return now;
}

}  // namespace

bool take_geometry_edit(EditorState& s, const std::string& name, const GeometryResult& result) {
    return take(s, name, result);
}

std::vector<std::int32_t> vertex_renumbering(const Level& before, const Level& after) {
    std::vector<std::int32_t> numbers(before.vertexlist.size(), -1);
    std::size_t next = 0;
    for (std::size_t i = 0; i < before.vertexlist.size() && next < after.vertexlist.size(); ++i) {
        const vertexs& a = before.vertexlist[i];
        const vertexs& b = after.vertexlist[next];
        if (a.x == b.x && a.y == b.y) numbers[i] = static_cast<std::int32_t>(next++);
    }
    return numbers;
}

std::string merge_dropped_vertices(EditorState& s, const std::vector<std::int32_t>& moved, std::int32_t grabbed) {
    const Level& lv = s.session.level();
    std::vector<bool> moving(lv.vertexlist.size());
    for (std::int32_t v : moved) moving[std::size_t(v)] = true;
    // Pairs (moved, standing) to merge, the moved vertex going into the one that stood.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t v : moved) {
        const vertexs& p = lv.vertexlist[std::size_t(v)];
        std::int32_t onto = -1;
        for (std::size_t u = 0; u < lv.vertexlist.size() && onto < 0; ++u)
            if (!moving[u] && lv.vertexlist[u].x == p.x && lv.vertexlist[u].y == p.y) onto = std::int32_t(u);
        if (onto < 0 && v == grabbed) {
            // The standing vertex nearest the grabbed one, within the reach of a pick.
            const std::int64_t reach = pick_reach(s.view);
            std::int64_t best = reach * reach + 1;
            for (std::size_t u = 0; u < lv.vertexlist.size(); ++u) {
                if (moving[u]) continue;
                const std::int64_t dx = lv.vertexlist[u].x - p.x, dy = lv.vertexlist[u].y - p.y;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    onto = std::int32_t(u);
                }
            }
        }
        if (onto >= 0) pairs.emplace_back(v, onto);
    }
    if (pairs.empty()) return {};
    GeometryResult now = unchanged(lv);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (pairs[k].first < 0) continue;
        GeometryResult next = merge_vertices(now.level, pairs[k].first, pairs[k].second);
        if (!next) return next.problem;
        const std::vector<std::int32_t> numbers = vertex_renumbering(now.level, next.level);
        for (std::size_t later = k + 1; later < pairs.size(); ++later) {
            pairs[later].first = numbers[std::size_t(pairs[later].first)];
            pairs[later].second = numbers[std::size_t(pairs[later].second)];
            if (pairs[later].first < 0 || pairs[later].second < 0) pairs[later] = {-1, -1};
        }
        now = std::move(next);
    }
    const std::size_t vertices = lv.vertexlist.size();
    if (std::string problem = s.session.apply_geometry(now.level); !problem.empty()) return problem;
    forget_marks_if_renumbered(s, vertices);
    s.picked.objects.clear();
    return {};
}

void insert_vertex(EditorState& s) {
    const Level& lv = s.session.level();
    const std::int32_t line = nearest_line(lv, s.actx, s.acty, pick_reach(s.view));
    if (line < 0) {
        s.message = "No line under the pointer to put a vertex on";
        s.drawflag = 1;
        return;
    }
    std::int32_t x = s.actx, y = s.acty;
    if (s.grid.snap) {
        const SnappedPoint p = snap_to_grid(x, y, s.grid.step);
        if (!p) {
            s.message = p.problem;
            s.drawflag = 1;
            return;
        }
        x = p.x;
        y = p.y;
    }
    if (take(s, "split of line " + std::to_string(line), split_line(lv, line, x, y))) {
        pick_only(s.picked, static_cast<std::int32_t>(s.session.level().vertexlist.size()) - 1);
        picks_still_right(s);
    }
}

void merge_picked_vertices(EditorState& s) {
    drop_vanished_picks(s);
    if (s.picked.objects.size() < 2) {
        s.message = "Pick two vertices or more to merge";
        s.drawflag = 1;
        return;
    }
    const std::vector<std::int32_t>& picked = s.picked.objects;
    const std::int32_t into = picked.front();
    if (take(s, "merge of " + count_of(picked.size(), "vertex", "vertices"),
             merge_into(s.session.level(), {picked.begin() + 1, picked.end()}, into)))
        s.picked.objects.clear();
}

void split_picked_lines(EditorState& s) {
    drop_vanished_picks(s);
    if (s.picked.objects.empty()) return;
    // Splitting adds lines and vertices at the ends of the lists: the picked numbers stay.
    GeometryResult now = unchanged(s.session.level());
    for (std::int32_t l : s.picked.objects) {
        const linedefs& line = now.level.linelist[std::size_t(l)];
        const Level& lv = now.level;
        if (std::size_t(line.vertexa) >= lv.vertexlist.size() || std::size_t(line.vertexb) >= lv.vertexlist.size()) {
            now = GeometryResult{Level{}, check_references(lv)};
            break;
        }
        const vertexs& a = lv.vertexlist[std::size_t(line.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(line.vertexb)];
        // Halves round toward a: the middle of a line one unit long is its end, which the
        // layer refuses with its reason.
        GeometryResult next = split_line(lv, l, a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
        if (!next) {
            now = std::move(next);
            break;
        }
        now = std::move(next);
    }
    // The halves added come after every line there was: the picked numbers still name the lines.
    if (take(s, "split of " + count_of(s.picked.objects.size(), "line", "lines"), now)) picks_still_right(s);
}

void flip_picked_lines(EditorState& s) {
    drop_vanished_picks(s);
    if (s.picked.objects.empty()) return;
    GeometryResult now = unchanged(s.session.level());
    for (std::int32_t l : s.picked.objects) {
        GeometryResult next = flip_line(now.level, l);
        now = std::move(next);
        if (!now) break;
    }
    take(s, "flip of " + count_of(s.picked.objects.size(), "line", "lines"), now);
}

void join_picked_sectors(EditorState& s) {
    drop_vanished_picks(s);
    if (s.picked.objects.size() < 2) {
        s.message = "Pick two sectors or more to join";
        s.drawflag = 1;
        return;
    }
    if (take(s, "join of " + count_of(s.picked.objects.size(), "sector", "sectors"),
             join_sectors(s.session.level(), s.picked.objects)))
        s.picked.objects.clear();
}

void delete_picked(EditorState& s) {
    drop_vanished_picks(s);
    const std::vector<std::int32_t> picked = s.picked.objects;
    if (picked.empty()) return;
    const Level& lv = s.session.level();
    bool done = false;
    switch (s.editmode) {
        case EditMode::kThings: {
            StepScope step(s.session, "delete of " + count_of(picked.size(), "thing", "things"));
            for (auto t = picked.rbegin(); t != picked.rend(); ++t) s.session.delete_thing(*t);
            s.message = "Done: delete of " + count_of(picked.size(), "thing", "things");
            s.drawflag = 1;
            done = true;
            break;
        }
        case EditMode::kVertices:
            done = take(s, "delete of " + count_of(picked.size(), "vertex", "vertices"), delete_vertices(lv, picked));
            break;
        case EditMode::kLines:
            done = take(s, "delete of " + count_of(picked.size(), "line", "lines"), delete_lines(lv, picked));
            break;
        case EditMode::kSectors: {
            // Only the sector itself leaves the sector list: the lower numbers stay as they are.
            GeometryResult now = unchanged(lv);
            for (auto k = picked.rbegin(); k != picked.rend() && now; ++k) now = delete_sector(now.level, *k);
            done = take(s, "delete of " + count_of(picked.size(), "sector", "sectors"), now);
            break;
        }
    }
    if (done) s.picked.objects.clear();
}

}  // namespace torvek
