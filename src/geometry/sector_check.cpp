#include "geometry/sector_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace torvek {
namespace {

std::string line_name(const Level& lv, std::size_t i) {
    const linedefs& l = lv.linelist[i];
    const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
    const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
    return "Line " + std::to_string(i) + " (" + std::to_string(a.x) + ", " + std::to_string(a.y) + ") to (" +
           std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
}

// The sector a side faces: from a point a thousandth of a unit off the middle of its line, the
// first line met going straight away from it, and that line's side towards the point. -1 when
// the way out meets nothing (the side faces the void) or meets a line without a side there.
// The way is turned a little off the perpendicular so it does not run through vertices of a
// level drawn on the grid.
// The box about the lines checked, and the lines reaching into it: a way out that meets one of
// those inside the box meets nothing nearer elsewhere, since up to there it runs inside the box.
struct Neighbourhood {
    double left = 0, right = 0, bottom = 0, top = 0;
    std::vector<std::size_t> lines;
};

std::int32_t sector_faced(const Level& lv, std::size_t line, bool second, const Neighbourhood& near) {
    const linedefs& l = lv.linelist[line];
    const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
    const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    const double away = second ? -1.0 : 1.0;
    const double nx = away * dy / length, ny = -away * dx / length;
    const double ox = (double(a.x) + b.x) / 2 + 1e-3 * nx, oy = (double(a.y) + b.y) / 2 + 1e-3 * ny;
    const double tilt = 1e-4;
    const double rx = nx - tilt * ny, ry = ny + tilt * nx;
    double nearest = std::numeric_limits<double>::infinity();
    std::int32_t found = -1;
    auto meet = [&](std::size_t i) {
        if (i == line) return;
        const linedefs& m = lv.linelist[i];
        const vertexs& p = lv.vertexlist[std::size_t(m.vertexa)];
        const vertexs& q = lv.vertexlist[std::size_t(m.vertexb)];
        const double ex = double(q.x) - p.x, ey = double(q.y) - p.y;
        const double denominator = rx * ey - ry * ex;
        if (denominator == 0) return;
        const double wx = double(p.x) - ox, wy = double(p.y) - oy;
        const double t = (wx * ey - wy * ex) / denominator;  // along the way out
        const double u = (wx * ry - wy * rx) / denominator;  // along the line met
        if (t <= 0 || u < 0 || u > 1 || t >= nearest) return;
        nearest = t;
        // The first side is on the right walking from the start vertex to the end.
        const double cross = ex * (oy - p.y) - ey * (ox - p.x);
        const std::int16_t side = cross <= 0 ? m.sidedef1 : m.sidedef2;
        found = side < 0 ? -1 : lv.sidelist[std::size_t(side)].sector;
    };
    for (std::size_t i : near.lines) meet(i);
    const double hx = ox + nearest * rx, hy = oy + nearest * ry;
    if (hx >= near.left && hx <= near.right && hy >= near.bottom && hy <= near.top) return found;
    nearest = std::numeric_limits<double>::infinity();
    found = -1;
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) meet(i);
    return found;
}

}  // namespace

std::int32_t sector_at(const Level& lv, double x, double y) {
    double nearest = std::numeric_limits<double>::infinity();
    std::int32_t found = -1;
    const std::size_t vertices = lv.vertexlist.size(), sides = lv.sidelist.size();
    for (const linedefs& l : lv.linelist) {
        if (l.vertexa < 0 || std::size_t(l.vertexa) >= vertices || l.vertexb < 0 || std::size_t(l.vertexb) >= vertices)
            continue;
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
        const double crossing = a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
        const double distance = std::abs(crossing - x);
        if (distance >= nearest) continue;
        nearest = distance;
        // The first side is on the right walking from the start vertex to the end.
        const double cross = (double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x);
        const std::int16_t side = cross <= 0 ? l.sidedef1 : l.sidedef2;
        found = side < 0 || std::size_t(side) >= sides ? -1 : lv.sidelist[std::size_t(side)].sector;
    }
    return found;
}

std::string check_sector_sides(const Level& lv, const std::vector<std::int32_t>& lines) {
    std::vector<bool> watched(lv.sectorlist.size());
    Neighbourhood near{std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(),
                       {}};
    for (std::int32_t i : lines) {
        if (i < 0 || std::size_t(i) >= lv.linelist.size()) return "No line " + std::to_string(i);
        for (std::int16_t v : {lv.linelist[std::size_t(i)].vertexa, lv.linelist[std::size_t(i)].vertexb}) {
            near.left = std::min(near.left, double(lv.vertexlist[std::size_t(v)].x));
            near.right = std::max(near.right, double(lv.vertexlist[std::size_t(v)].x));
            near.bottom = std::min(near.bottom, double(lv.vertexlist[std::size_t(v)].y));
            near.top = std::max(near.top, double(lv.vertexlist[std::size_t(v)].y));
        }
    }
    // Walls around the lines are usually within some hundreds of units of them.
    near.left -= 512;
    near.right += 512;
    near.bottom -= 512;
    near.top += 512;
    for (std::size_t i = 0; i < lv.linelist.size() && !lines.empty(); ++i) {
        const vertexs& a = lv.vertexlist[std::size_t(lv.linelist[i].vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(lv.linelist[i].vertexb)];
        if (std::max(a.x, b.x) < near.left || std::min(a.x, b.x) > near.right || std::max(a.y, b.y) < near.bottom ||
            std::min(a.y, b.y) > near.top)
            continue;
        near.lines.push_back(i);
    }
    for (std::int32_t i : lines) {
        const linedefs& l = lv.linelist[std::size_t(i)];
        const std::size_t n = std::size_t(i);
        if (l.sidedef1 < 0) return line_name(lv, n) + " has no first side";
        if (((l.clip & 0x0004) != 0) != (l.sidedef2 >= 0))
            return line_name(lv, n) + (l.sidedef2 >= 0 ? " has two sides without the two-sided flag"
                                                       : " has the two-sided flag and one side");
        for (bool second : {false, true}) {
            const std::int16_t s = second ? l.sidedef2 : l.sidedef1;
            if (s < 0) continue;
            const std::int32_t sector = lv.sidelist[std::size_t(s)].sector;
            watched[std::size_t(sector)] = true;
            const std::int32_t there = sector_faced(lv, n, second, near);
            if (there != sector)
                return line_name(lv, n) + ": its " + (second ? "second" : "first") + " side names sector " +
                       std::to_string(sector) + " but faces " +
                       (there < 0 ? std::string("the void") : "sector " + std::to_string(there));
        }
    }
    // Each wall of a watched sector runs with the sector on its right: out of one vertex, into
    // the next. A closed outline leaves every vertex even.
    std::unordered_map<std::int64_t, std::int32_t> balance;
    auto key = [](std::int32_t sector, std::int32_t vertex) { return (std::int64_t(sector) << 20) | vertex; };
    for (const linedefs& l : lv.linelist) {
        for (bool second : {false, true}) {
            const std::int16_t s = second ? l.sidedef2 : l.sidedef1;
            if (s < 0) continue;
            const std::int32_t sector = lv.sidelist[std::size_t(s)].sector;
            if (!watched[std::size_t(sector)]) continue;
            ++balance[key(sector, second ? l.vertexb : l.vertexa)];
            --balance[key(sector, second ? l.vertexa : l.vertexb)];
        }
    }
    for (const auto& [at, count] : balance) {
        if (count == 0) continue;
        const std::int32_t vertex = std::int32_t(at & 0xfffff);
        const vertexs& v = lv.vertexlist[std::size_t(vertex)];
        return "Sector " + std::to_string(at >> 20) + " is not closed at vertex " + std::to_string(vertex) + " (" +
               std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
    }
    return {};
}

std::string check_sector_sides(const Level& lv) {
    std::vector<std::int32_t> all(lv.linelist.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::int32_t(i);
    return check_sector_sides(lv, all);
}

}  // namespace torvek
