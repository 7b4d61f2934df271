#include "geometry/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "geometry/plane.h"
#include "geometry/sector_check.h"

namespace torvek {
namespace {

using plane::Point;

GeometryResult refused(std::string problem) {
    return GeometryResult{Level{}, std::move(problem)};
}

constexpr const char* kFull = "The drawing would take the level past 32767 vertices, lines, sides or sectors";

// Whether a list of this size can take one record more.
bool room_in(std::size_t size) {
    return size < std::size_t(kMaxGeometryRecords);
}

std::string point_text(Point p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

void name_into(char (&field)[8], const std::string& name) {
    std::memset(field, 0, 8);
    std::memcpy(field, name.data(), std::min<std::size_t>(8, name.size()));
}

bool texture_empty(const char (&name)[8]) {
    return name[0] == '\0' || (name[0] == '-' && name[1] == '\0');
}

// A line walked one way: forward from its start vertex to its end, with its first side on the
// right; backward with its second side on the right.
struct HalfEdge {
    std::int32_t line = -1;
    bool forward = true;
    bool operator==(const HalfEdge&) const = default;
};

// One area the drawn lines border, walked with the area on the right.
struct Face {
    std::vector<HalfEdge> edges;
    std::int64_t twice_area = 0;  // negative when walked clockwise: the area lies inside the walk
    std::int32_t old_sector = -1;
    std::int32_t sector = -1;
    bool fresh = false;  // the area is a sector of its own from now on
};

class Drawing {
  public:
    Drawing(const Level& before, const std::vector<MapPoint>& corners, const DrawingDefaults& defaults)
        : before_(before), defaults_(defaults), drawn_(before.linelist.size()) {
        // Every list of the level, the four a drawing adds to with room for what it adds, so
        // they are not moved (a whole copy again) at the first record added.
        const std::size_t extra = 64 + 16 * corners.size();
        lv_.thinglist = before.thinglist;
        lv_.linelist.reserve(before.linelist.size() + extra);
        lv_.linelist = before.linelist;
        lv_.sidelist.reserve(before.sidelist.size() + 2 * extra);
        lv_.sidelist = before.sidelist;
        lv_.vertexlist.reserve(before.vertexlist.size() + extra);
        lv_.vertexlist = before.vertexlist;
        lv_.sectorlist.reserve(before.sectorlist.size() + extra);
        lv_.sectorlist = before.sectorlist;
        lv_.seglist = before.seglist;
        lv_.nodelist = before.nodelist;
        lv_.blockmap = before.blockmap;
        // Only lines reaching into the box about the chain can meet it: the rest are passed over.
        std::int32_t left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
        for (const MapPoint& c : corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            bottom = std::min(bottom, c.y);
            top = std::max(top, c.y);
        }
        for (std::size_t i = 0; i < lv_.linelist.size(); ++i) {
            const vertexs& a = lv_.vertexlist[std::size_t(lv_.linelist[i].vertexa)];
            const vertexs& b = lv_.vertexlist[std::size_t(lv_.linelist[i].vertexb)];
            if (std::max(a.x, b.x) < left - 1 || std::min(a.x, b.x) > right + 1 || std::max(a.y, b.y) < bottom - 1 ||
                std::min(a.y, b.y) > top + 1)
                continue;
            near_.push_back(std::int32_t(i));
        }
        // The lines at each vertex, packed; lines added or moved later are listed beside them.
        first_at_.assign(lv_.vertexlist.size() + 1, 0);
        for (const linedefs& l : lv_.linelist) {
            ++first_at_[std::size_t(l.vertexa) + 1];
            ++first_at_[std::size_t(l.vertexb) + 1];
        }
        for (std::size_t v = 1; v < first_at_.size(); ++v) first_at_[v] += first_at_[v - 1];
        lines_at_.resize(first_at_.back());
        std::vector<std::int32_t> fill(first_at_.begin(), first_at_.end() - 1);
        for (std::size_t i = 0; i < lv_.linelist.size(); ++i) {
            lines_at_[std::size_t(fill[std::size_t(lv_.linelist[i].vertexa)]++)] = std::int32_t(i);
            lines_at_[std::size_t(fill[std::size_t(lv_.linelist[i].vertexb)]++)] = std::int32_t(i);
        }
    }

    std::string run(const std::vector<MapPoint>& corners);
    Level take() { return std::move(lv_); }

  private:
    Point at(std::int32_t vertex) const { return plane::of(lv_.vertexlist[std::size_t(vertex)]); }
    Point tail(HalfEdge h) const {
        const linedefs& l = lv_.linelist[std::size_t(h.line)];
        return at(h.forward ? l.vertexa : l.vertexb);
    }
    std::int32_t head_vertex(HalfEdge h) const {
        const linedefs& l = lv_.linelist[std::size_t(h.line)];
        return h.forward ? l.vertexb : l.vertexa;
    }

    template <class F>
    void each_line_at(std::int32_t vertex, F f) const {
        auto ends_at = [&](std::int32_t line) {
            const linedefs& l = lv_.linelist[std::size_t(line)];
            return l.vertexa == vertex || l.vertexb == vertex;
        };
        if (std::size_t(vertex) + 1 < first_at_.size())
            for (std::int32_t i = first_at_[std::size_t(vertex)]; i < first_at_[std::size_t(vertex) + 1]; ++i)
                if (ends_at(lines_at_[std::size_t(i)])) f(lines_at_[std::size_t(i)]);
        if (auto more = added_at_.find(vertex); more != added_at_.end())
            for (std::int32_t line : more->second)
                if (ends_at(line)) f(line);
    }

    std::int32_t new_vertex(Point p);
    std::int32_t vertex_at(Point p) const;
    std::string split(std::int32_t line, std::int32_t vertex);
    std::string corner_vertex(Point p, std::int32_t& vertex);
    std::string draw_segment(std::int32_t from, std::int32_t to);
    HalfEdge next(HalfEdge h) const;
    bool walk(HalfEdge start, std::vector<HalfEdge>& edges, std::int64_t& twice_area) const;
    bool encloses(const std::vector<HalfEdge>& outline, double x, double y) const;
    std::string trace(HalfEdge start, std::unordered_map<std::int64_t, std::size_t>& face_of);
    std::int32_t add_sector(std::int32_t like);
    void give_side(std::int32_t line, bool second, std::int32_t sector);
    void take_over_enclosed(const Face& face);
    std::string finish_lines();

    const Level& before_;
    Level lv_;
    const DrawingDefaults& defaults_;
    std::vector<std::int32_t> first_at_, lines_at_;
    std::vector<std::int32_t> near_;  // lines whose box meets the chain's, and every line added
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> added_at_;
    std::vector<bool> drawn_;            // by line: drawn by this chain, without sides yet
    std::vector<std::int32_t> touched_;  // lines drawn or split: checked for crossings
    std::vector<std::int32_t> sided_;    // lines whose sides this drawing changed
    std::vector<std::int32_t> gained_;   // walls that had one side and were given a second
    std::vector<HalfEdge> path_;
    std::vector<Face> faces_;
    std::vector<std::int32_t> side_users_;
    // A list reached 32767 records: nothing more is added, and the drawing is refused.
    bool full_ = false;
};

std::int32_t Drawing::new_vertex(Point p) {
    if (!room_in(lv_.vertexlist.size())) {
        full_ = true;
        return 0;
    }
    lv_.vertexlist.push_back(vertexs{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
    return std::int32_t(lv_.vertexlist.size()) - 1;
}

// A vertex some line ends at, at the point; -1 when there is none.
std::int32_t Drawing::vertex_at(Point p) const {
    for (std::int32_t i : near_) {
        const linedefs& l = lv_.linelist[std::size_t(i)];
        if (at(l.vertexa) == p) return l.vertexa;
        if (at(l.vertexb) == p) return l.vertexb;
    }
    return -1;
}

// The line runs to the vertex and a new line on from it, with copies of its sides whose texture
// offsets go on along the wall, as a split of a line by hand does.
std::string Drawing::split(std::int32_t line, std::int32_t vertex) {
    if (full_ || !room_in(lv_.linelist.size()) || !room_in(lv_.sidelist.size() + 1)) {
        full_ = true;
        return kFull;
    }
    const linedefs original = lv_.linelist[std::size_t(line)];
    const Point a = at(original.vertexa), b = at(original.vertexb), m = at(vertex);
    const double first_length = std::hypot(double(m.x - a.x), double(m.y - a.y));
    const double second_length = std::hypot(double(b.x - m.x), double(b.y - m.y));
    sidedefs front = lv_.sidelist[std::size_t(original.sidedef1)];
    const std::int64_t front_x = front.x + std::llround(first_length);
    if (front_x < -32768 || front_x > 32767)
        return "The texture offset of a part of line " + std::to_string(line) + " would be " + std::to_string(front_x) +
               ", outside -32768..32767";
    front.x = static_cast<std::int16_t>(front_x);
    linedefs second = original;
    second.vertexa = static_cast<std::int16_t>(vertex);
    second.sidedef1 = static_cast<std::int16_t>(lv_.sidelist.size());
    lv_.sidelist.push_back(front);
    if (original.sidedef2 >= 0) {
        sidedefs back = lv_.sidelist[std::size_t(original.sidedef2)];
        const std::int64_t back_x = back.x + std::llround(second_length);
        if (back_x < -32768 || back_x > 32767)
            return "The texture offset of a part of line " + std::to_string(line) + " would be " +
                   std::to_string(back_x) + ", outside -32768..32767";
        back.x = static_cast<std::int16_t>(back_x);
        lv_.linelist[std::size_t(line)].sidedef2 = static_cast<std::int16_t>(lv_.sidelist.size());
        lv_.sidelist.push_back(back);
    }
    lv_.linelist[std::size_t(line)].vertexb = static_cast<std::int16_t>(vertex);
    lv_.linelist.push_back(second);
    drawn_.push_back(false);
    const std::int32_t added = std::int32_t(lv_.linelist.size()) - 1;
    near_.push_back(added);
    added_at_[vertex].push_back(line);
    added_at_[vertex].push_back(added);
    added_at_[original.vertexb].push_back(added);
    touched_.push_back(line);
    touched_.push_back(added);
    return {};
}

std::string Drawing::corner_vertex(Point p, std::int32_t& vertex) {
    vertex = -1;
    for (std::int32_t i : near_) {
        const linedefs& l = lv_.linelist[std::size_t(i)];
        const Point a = at(l.vertexa), b = at(l.vertexb);
        if (a == b && a == p)
            return "The corner " + point_text(p) + " lies on line " + std::to_string(i) + ", which has no length";
    }
    vertex = vertex_at(p);
    if (vertex >= 0) return {};
    for (std::int32_t i : near_) {
        const linedefs& l = lv_.linelist[std::size_t(i)];
        if (!plane::strictly_inside(at(l.vertexa), at(l.vertexb), p)) continue;
        vertex = new_vertex(p);
        return full_ ? kFull : split(i, vertex);
    }
    vertex = new_vertex(p);
    return full_ ? kFull : std::string();
}

// The drawn line from one corner to the next: through the vertices on its way, splitting the
// lines it crosses; the parts already lines are taken as they are.
std::string Drawing::draw_segment(std::int32_t from, std::int32_t to) {
    const Point a = at(from), b = at(to);
    struct Stop {
        double t = 0;
        std::int32_t vertex = -1;
        std::int32_t crossed = -1;
        Point where;
    };
    std::vector<Stop> stops;
    const double length2 = double(plane::dot(a, b, b));
    const std::size_t lines = near_.size();
    for (std::size_t k = 0; k < lines; ++k) {
        const std::int32_t i = near_[k];
        const linedefs& l = lv_.linelist[std::size_t(i)];
        const Point c = at(l.vertexa), d = at(l.vertexb);
        if (plane::strictly_inside(a, b, c)) stops.push_back({double(plane::dot(a, b, c)) / length2, l.vertexa, -1, c});
        if (plane::strictly_inside(a, b, d)) stops.push_back({double(plane::dot(a, b, d)) / length2, l.vertexb, -1, d});
        const std::int64_t oc = plane::orient(a, b, c), od = plane::orient(a, b, d);
        if (!plane::opposite(oc, od)) continue;
        const std::int64_t oa = plane::orient(c, d, a), ob = plane::orient(c, d, b);
        if (!plane::opposite(oa, ob)) continue;
        const double t = double(oa) / double(oa - ob);
        const Point where{std::llround(double(a.x) + t * double(b.x - a.x)),
                          std::llround(double(a.y) + t * double(b.y - a.y))};
        stops.push_back({t, -1, i, where});
    }
    std::sort(stops.begin(), stops.end(), [](const Stop& p, const Stop& q) { return p.t < q.t; });
    std::vector<std::int32_t> route{from};
    for (Stop& s : stops) {
        if (s.crossed >= 0) {
            const linedefs& l = lv_.linelist[std::size_t(s.crossed)];
            if (s.where == at(l.vertexa)) {
                s.vertex = l.vertexa;
            } else if (s.where == at(l.vertexb)) {
                s.vertex = l.vertexb;
            } else {
                s.vertex = s.where == a ? from : s.where == b ? to : vertex_at(s.where);
                if (s.vertex < 0) s.vertex = new_vertex(s.where);
                if (full_) return kFull;
                if (std::string problem = split(s.crossed, s.vertex); !problem.empty()) return problem;
            }
        }
        if (s.vertex != route.back()) route.push_back(s.vertex);
    }
    if (to != route.back()) route.push_back(to);
    for (std::size_t k = 0; k + 1 < route.size(); ++k) {
        const std::int32_t u = route[k], v = route[k + 1];
        HalfEdge found;
        each_line_at(u, [&](std::int32_t line) {
            const linedefs& l = lv_.linelist[std::size_t(line)];
            if (l.vertexa == u && l.vertexb == v) found = HalfEdge{line, true};
            if (l.vertexb == u && l.vertexa == v) found = HalfEdge{line, false};
        });
        if (found.line < 0) {
            if (!room_in(lv_.linelist.size())) return kFull;
            lv_.linelist.push_back(
                linedefs{static_cast<std::int16_t>(u), static_cast<std::int16_t>(v), 0, 0, 0, -1, -1});
            drawn_.push_back(true);
            found = HalfEdge{std::int32_t(lv_.linelist.size()) - 1, true};
            added_at_[u].push_back(found.line);
            added_at_[v].push_back(found.line);
            touched_.push_back(found.line);
            near_.push_back(found.line);
        }
        path_.push_back(found);
    }
    return {};
}

// The next wall of the area on the right: at the end of this one, the first line turning
// counter-clockwise from the way back.
HalfEdge Drawing::next(HalfEdge h) const {
    const std::int32_t v = head_vertex(h);
    const Point here = at(v), back = tail(h);
    const double base = std::atan2(double(back.y - here.y), double(back.x - here.x));
    HalfEdge best{h.line, !h.forward};
    double best_turn = 2 * std::numbers::pi + 1;
    each_line_at(v, [&](std::int32_t line) {
        const linedefs& l = lv_.linelist[std::size_t(line)];
        const bool out_forward = l.vertexa == v;
        const Point there = at(out_forward ? l.vertexb : l.vertexa);
        if (there == here) return;
        double turn = 2 * std::numbers::pi;
        if (!(line == h.line && out_forward != h.forward)) {
            turn = std::atan2(double(there.y - here.y), double(there.x - here.x)) - base;
            while (turn <= 0) turn += 2 * std::numbers::pi;
            while (turn > 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
        }
        if (turn < best_turn) {
            best_turn = turn;
            best = HalfEdge{line, out_forward};
        }
    });
    return best;
}

std::int64_t edge_key(HalfEdge h) {
    return std::int64_t(h.line) * 2 + (h.forward ? 0 : 1);
}

// The walls of the area on the right of start, round to start again; false when they do not
// come round.
bool Drawing::walk(HalfEdge start, std::vector<HalfEdge>& edges, std::int64_t& twice_area) const {
    HalfEdge h = start;
    const std::size_t limit = 2 * lv_.linelist.size() + 2;
    twice_area = 0;
    do {
        edges.push_back(h);
        const Point p = tail(h), q = at(head_vertex(h));
        twice_area += p.x * q.y - q.x * p.y;
        h = next(h);
        if (edges.size() > limit) return false;
    } while (!(h == start));
    return true;
}

bool Drawing::encloses(const std::vector<HalfEdge>& outline, double x, double y) const {
    bool in = false;
    for (const HalfEdge& e : outline) {
        const Point p = tail(e), q = at(head_vertex(e));
        if ((double(p.y) > y) != (double(q.y) > y) &&
            x < double(p.x) + (y - double(p.y)) * double(q.x - p.x) / double(q.y - p.y))
            in = !in;
    }
    return in;
}

std::string Drawing::trace(HalfEdge start, std::unordered_map<std::int64_t, std::size_t>& face_of) {
    if (face_of.count(edge_key(start)) != 0) return {};
    Face face;
    if (!walk(start, face.edges, face.twice_area)) return "The drawing leaves an outline that does not close";
    for (const HalfEdge& e : face.edges) face_of[edge_key(e)] = faces_.size();
    // What the area was: the sector on the right of a wall it already had, else the sector
    // around a point just beside a drawn line.
    for (const HalfEdge& e : face.edges) {
        if (drawn_[std::size_t(e.line)]) continue;
        const linedefs& l = lv_.linelist[std::size_t(e.line)];
        const std::int16_t side = e.forward ? l.sidedef1 : l.sidedef2;
        face.old_sector = side < 0 ? -1 : lv_.sidelist[std::size_t(side)].sector;
        faces_.push_back(std::move(face));
        return {};
    }
    const Point p = tail(start), q = at(head_vertex(start));
    const double dx = double(q.x - p.x), dy = double(q.y - p.y), length = std::hypot(dx, dy);
    face.old_sector =
        sector_at(before_, (double(p.x) + q.x) / 2 + 1e-3 * dy / length, (double(p.y) + q.y) / 2 - 1e-3 * dx / length);
    faces_.push_back(std::move(face));
    return {};
}

std::int32_t Drawing::add_sector(std::int32_t like) {
    if (!room_in(lv_.sectorlist.size())) {
        full_ = true;
        return 0;
    }
    sectors s{};
    if (like >= 0) {
        // Heights, flats, light and special of the sector around; not its tag, so the new sector
        // does not move with what the old one's triggers move.
        const sectors& around = lv_.sectorlist[std::size_t(like)];
        s = around;
        s.trigger = 0;
    } else {
        s.flooralt = defaults_.floor;
        s.ceilingalt = defaults_.ceiling;
        s.brightness = defaults_.light;
        name_into(s.floor, defaults_.floor_flat);
        name_into(s.ceiling, defaults_.ceiling_flat);
    }
    lv_.sectorlist.push_back(s);
    return std::int32_t(lv_.sectorlist.size()) - 1;
}

void Drawing::give_side(std::int32_t line, bool second, std::int32_t sector) {
    linedefs& l = lv_.linelist[std::size_t(line)];
    std::int16_t& slot = second ? l.sidedef2 : l.sidedef1;
    if (full_ || !room_in(lv_.sidelist.size())) {
        full_ = true;
        return;
    }
    if (slot < 0) {
        sidedefs side{};
        side.sector = static_cast<std::int16_t>(sector);
        slot = static_cast<std::int16_t>(lv_.sidelist.size());
        lv_.sidelist.push_back(side);
        side_users_.push_back(1);
        sided_.push_back(line);
        if (!drawn_[std::size_t(line)]) gained_.push_back(line);
        return;
    }
    if (lv_.sidelist[std::size_t(slot)].sector == sector) return;
    // A side several lines share is copied, so only this line's wall changes sector.
    if (side_users_[std::size_t(slot)] > 1) {
        --side_users_[std::size_t(slot)];
        lv_.sidelist.push_back(lv_.sidelist[std::size_t(slot)]);
        side_users_.push_back(1);
        slot = static_cast<std::int16_t>(lv_.sidelist.size() - 1);
    }
    lv_.sidelist[std::size_t(slot)].sector = static_cast<std::int16_t>(sector);
    sided_.push_back(line);
}

// The walls of the old sector lying inside an area that became a sector of its own (a pillar
// in the half split off) now face the new sector. A loop closed in the void about rooms gives
// their outer walls a side facing the new sector, unless they stand in a void of their own (the
// inside of a column of another room).
void Drawing::take_over_enclosed(const Face& face) {
    std::vector<bool> on_outline(lv_.linelist.size());
    for (const HalfEdge& e : face.edges) on_outline[std::size_t(e.line)] = true;
    auto inside = [&](double x, double y) { return encloses(face.edges, x, y); };
    std::vector<std::int32_t> enclosed;
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const HalfEdge& e : face.edges) {
        const Point p = tail(e);
        left = std::min(left, double(p.x));
        right = std::max(right, double(p.x));
        bottom = std::min(bottom, double(p.y));
        top = std::max(top, double(p.y));
    }
    for (std::size_t i = 0; i < lv_.linelist.size(); ++i) {
        if (on_outline[i] || drawn_[i]) continue;
        const Point p = at(lv_.linelist[i].vertexa), q = at(lv_.linelist[i].vertexb);
        const double mx = (double(p.x) + q.x) / 2, my = (double(p.y) + q.y) / 2;
        if (mx < left || mx > right || my < bottom || my > top || !inside(mx, my)) continue;
        enclosed.push_back(std::int32_t(i));
        if (face.old_sector < 0) continue;
        for (bool second : {false, true}) {
            const linedefs& l = lv_.linelist[i];
            const std::int16_t side = second ? l.sidedef2 : l.sidedef1;
            if (side >= 0 && lv_.sidelist[std::size_t(side)].sector == face.old_sector)
                give_side(std::int32_t(i), second, face.sector);
        }
    }
    if (face.old_sector >= 0) return;
    // The void areas inside: outlines of rooms seen from outside (walked counter-clockwise) and
    // voids closed by walls (walked clockwise).
    std::unordered_map<std::int64_t, bool> walked;
    std::vector<std::vector<HalfEdge>> outsides, voids;
    for (std::int32_t i : enclosed) {
        const linedefs& l = lv_.linelist[std::size_t(i)];
        for (bool second : {false, true}) {
            if ((second ? l.sidedef2 : l.sidedef1) >= 0) continue;
            const HalfEdge start{i, !second};
            if (walked.count(edge_key(start)) != 0) continue;
            std::vector<HalfEdge> edges;
            std::int64_t twice_area = 0;
            if (!walk(start, edges, twice_area)) continue;
            for (const HalfEdge& e : edges) walked[edge_key(e)] = true;
            (twice_area < 0 ? voids : outsides).push_back(std::move(edges));
        }
    }
    for (const std::vector<HalfEdge>& outside : outsides) {
        const Point corner = tail(outside.front());
        bool own_void = false;
        for (const std::vector<HalfEdge>& v : voids)
            own_void = own_void || encloses(v, double(corner.x), double(corner.y));
        if (own_void) continue;
        for (const HalfEdge& e : outside) {
            const linedefs& l = lv_.linelist[std::size_t(e.line)];
            if ((e.forward ? l.sidedef1 : l.sidedef2) < 0) give_side(e.line, !e.forward, face.sector);
        }
    }
}

// Drawn lines face the way engines expect, first side first; walls that gained a second side
// become two-sided with their middle texture above and below.
std::string Drawing::finish_lines() {
    for (std::size_t i = 0; i < lv_.linelist.size(); ++i) {
        linedefs& l = lv_.linelist[i];
        if (drawn_[i]) {
            if (l.sidedef1 < 0 && l.sidedef2 >= 0) {
                std::swap(l.vertexa, l.vertexb);
                std::swap(l.sidedef1, l.sidedef2);
            }
            if (l.sidedef1 < 0) {
                return "The line from " + point_text(at(l.vertexa)) + " to " + point_text(at(l.vertexb)) +
                       " would face no sector: a chain in the void must close a loop";
            }
            const bool two = l.sidedef2 >= 0;
            const auto fresh = [&](std::int16_t side) {
                return std::size_t(lv_.sidelist[std::size_t(side)].sector) >= before_.sectorlist.size();
            };
            // Between a new sector and an old one the first side faces the new.
            if (two && fresh(l.sidedef2) && !fresh(l.sidedef1)) {
                std::swap(l.vertexa, l.vertexb);
                std::swap(l.sidedef1, l.sidedef2);
            }
            l.clip = two ? kTwoSidedFlag : 0x0001;
            for (std::int16_t s : {l.sidedef1, l.sidedef2}) {
                if (s < 0) continue;
                sidedefs& side = lv_.sidelist[std::size_t(s)];
                name_into(side.wall1, two ? defaults_.wall_texture : "-");
                name_into(side.wall2, two ? defaults_.wall_texture : "-");
                name_into(side.wall3, two ? "-" : defaults_.wall_texture);
            }
            sided_.push_back(std::int32_t(i));
        }
    }
    for (std::int32_t i : gained_) {
        // A wall that gained a second side: passable, its picture above and below the opening,
        // the new side showing the texture of new walls.
        linedefs& l = lv_.linelist[std::size_t(i)];
        l.clip = static_cast<std::int16_t>((l.clip | kTwoSidedFlag) & ~0x0001);
        sidedefs& front = lv_.sidelist[std::size_t(l.sidedef1)];
        if (!texture_empty(front.wall3)) {
            if (texture_empty(front.wall1)) std::memcpy(front.wall1, front.wall3, 8);
            if (texture_empty(front.wall2)) std::memcpy(front.wall2, front.wall3, 8);
        }
        name_into(front.wall3, "-");
        sidedefs& back = lv_.sidelist[std::size_t(l.sidedef2)];
        name_into(back.wall1, defaults_.wall_texture);
        name_into(back.wall2, defaults_.wall_texture);
        name_into(back.wall3, "-");
    }
    return {};
}

std::string Drawing::run(const std::vector<MapPoint>& corners) {
    std::vector<std::int32_t> vertices;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        // A corner on an earlier one (the loop closing on its first) is its vertex.
        std::int32_t v = -1;
        for (std::size_t e = 0; e < k && v < 0; ++e)
            if (corners[e] == corners[k]) v = vertices[e];
        if (v < 0)
            if (std::string problem = corner_vertex(Point{corners[k].x, corners[k].y}, v); !problem.empty())
                return problem;
        vertices.push_back(v);
    }
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k)
        if (std::string problem = draw_segment(vertices[k], vertices[k + 1]); !problem.empty()) return problem;
    if (touched_.empty()) return "The chain runs along lines the level has: it adds no line";

    std::unordered_map<std::int64_t, std::size_t> face_of;
    for (const HalfEdge& h : path_) {
        for (bool forward : {true, false}) {
            if (std::string problem = trace(HalfEdge{h.line, forward}, face_of); !problem.empty()) return problem;
        }
    }
    // Areas the drawing closed in the void are new sectors; an old sector split into areas keeps
    // the one with most of its walls, unless part of it lies around the drawing, and gives the
    // others sectors like it.
    std::unordered_map<std::int32_t, bool> around;
    for (const Face& f : faces_)
        if (f.twice_area >= 0 && f.old_sector >= 0) around[f.old_sector] = true;
    std::unordered_map<std::int32_t, std::size_t> keeper;
    std::unordered_map<std::int32_t, std::size_t> most;
    for (std::size_t k = 0; k < faces_.size(); ++k) {
        const Face& f = faces_[k];
        if (f.twice_area >= 0 || f.old_sector < 0 || around.count(f.old_sector) != 0) continue;
        std::size_t walls = 0;
        for (const HalfEdge& e : f.edges) walls += drawn_[std::size_t(e.line)] ? 0 : 1;
        if (keeper.count(f.old_sector) == 0 || walls > most[f.old_sector]) {
            keeper[f.old_sector] = k;
            most[f.old_sector] = walls;
        }
    }
    for (std::size_t k = 0; k < faces_.size(); ++k) {
        Face& f = faces_[k];
        f.sector = f.old_sector;
        if (f.twice_area < 0 && !(f.old_sector >= 0 && keeper.count(f.old_sector) != 0 && keeper[f.old_sector] == k)) {
            f.sector = add_sector(f.old_sector);
            f.fresh = true;
        }
    }
    if (full_) return kFull;
    side_users_.assign(lv_.sidelist.size(), 0);
    for (const linedefs& l : lv_.linelist) {
        if (l.sidedef1 >= 0) ++side_users_[std::size_t(l.sidedef1)];
        if (l.sidedef2 >= 0) ++side_users_[std::size_t(l.sidedef2)];
    }
    for (const Face& f : faces_) {
        for (const HalfEdge& e : f.edges)
            if (f.sector >= 0 && (f.fresh || drawn_[std::size_t(e.line)])) give_side(e.line, !e.forward, f.sector);
        if (f.fresh) take_over_enclosed(f);
    }
    if (full_) return kFull;
    if (std::string problem = finish_lines(); !problem.empty()) return problem;

    std::vector<std::int32_t> all;
    for (std::int32_t t : touched_) {
        const linedefs& l = lv_.linelist[std::size_t(t)];
        const Point a = at(l.vertexa), b = at(l.vertexb);
        // A drawn line lies in the chain's box; a part of a split line may reach out of it.
        if (!drawn_[std::size_t(t)] && all.empty()) {
            all.resize(lv_.linelist.size());
            for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::int32_t(i);
        }
        for (std::int32_t i : drawn_[std::size_t(t)] ? near_ : all) {
            if (i == t) continue;
            const linedefs& o = lv_.linelist[std::size_t(i)];
            if (plane::segments_meet(a, b, at(o.vertexa), at(o.vertexb)))
                return "The drawing would leave line " + std::to_string(t) + " meeting line " + std::to_string(i) +
                       " away from their ends";
        }
    }
    std::vector<std::int32_t> checked = touched_;
    checked.insert(checked.end(), sided_.begin(), sided_.end());
    std::sort(checked.begin(), checked.end());
    checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
    if (std::string problem = check_sector_sides(lv_, checked); !problem.empty())
        return "The drawing would leave a fault: " + problem;
    return {};
}

// The chain itself: corners in range, no line without length, no loop of two corners, no line
// of it meeting another away from the corner they share.
std::string chain_problem(const std::vector<MapPoint>& corners) {
    if (corners.size() < 2) return "A chain needs two corners or more";
    for (const MapPoint& c : corners)
        if (c.x < -32768 || c.x > 32767 || c.y < -32768 || c.y > 32767)
            return "The corner " + point_text(Point{c.x, c.y}) + " lies outside the map's range -32768..32767";
    const std::size_t n = corners.size();
    const bool closed = n > 2 && corners.front() == corners.back();
    auto p = [&](std::size_t i) { return Point{corners[i].x, corners[i].y}; };
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (p(i) == p(i + 1))
            return "The chain has two corners at " + point_text(p(i)) + " in a row: a line would have no length";
    if (closed && n == 3)
        return "The loop " + point_text(p(0)) + " to " + point_text(p(1)) + " has two corners: it would have no area";
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (p(i) == p(j) && !(closed && i == 0 && j == n - 1))
                return "The chain crosses itself at " + point_text(p(i));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j + 1 < n; ++j) {
            // Neighbours share a corner; they meet elsewhere only by folding back along each other.
            if (plane::segments_meet(p(i), p(i + 1), p(j), p(j + 1)))
                return "The chain crosses itself between " + point_text(p(j)) + " and " + point_text(p(j + 1));
        }
    }
    return {};
}

}  // namespace

GeometryResult draw_chain(const Level& level, const std::vector<MapPoint>& corners, const DrawingDefaults& defaults) {
    if (std::string problem = check_references(level); !problem.empty()) return refused(problem);
    if (std::string problem = chain_problem(corners); !problem.empty()) return refused(problem);
    Drawing drawing(level, corners, defaults);
    if (std::string problem = drawing.run(corners); !problem.empty()) return refused(problem);
    return GeometryResult{drawing.take(), {}};
}

ShapeCorners rectangle_chain(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (x1 == x2 || y1 == y2) return ShapeCorners{{}, "A rectangle needs two corners apart in both directions"};
    const std::int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    const std::int32_t bottom = std::min(y1, y2), top = std::max(y1, y2);
    return ShapeCorners{{{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}}, {}};
}

ShapeCorners polygon_chain(std::int32_t cx, std::int32_t cy, std::int32_t radius, std::int32_t sides) {
    if (sides < 3 || sides > 64) return ShapeCorners{{}, "A polygon has 3 to 64 sides, not " + std::to_string(sides)};
    if (radius < 1) return ShapeCorners{{}, "A polygon's radius must be 1 or more, not " + std::to_string(radius)};
    ShapeCorners shape;
    for (std::int32_t k = 0; k < sides; ++k) {
        // Clockwise from straight above the centre, so the first sides face in as drawn.
        const double angle = std::numbers::pi / 2 - 2 * std::numbers::pi * k / sides;
        const MapPoint c{std::int32_t(std::lround(cx + radius * std::cos(angle))),
                         std::int32_t(std::lround(cy + radius * std::sin(angle)))};
        if (!shape.corners.empty() && shape.corners.back() == c)
            return ShapeCorners{{},
                                "A polygon of " + std::to_string(sides) + " sides needs a radius above " +
                                    std::to_string(radius) + ": its corners would meet"};
        shape.corners.push_back(c);
    }
    shape.corners.push_back(shape.corners.front());
    return shape;
}

}  // namespace torvek
