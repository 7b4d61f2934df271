/*
 * Sorts the level's lines into square blocks by their bounding boxes, then uses those blocks to
 * find what a ray along an axis meets first. The constructor fits the grid to the vertices and
 * fills it once; after that it is only read. The ray walk goes block by block from its starting
 * point and stops as soon as no later block can hold a nearer meeting.
 */
#include "check/line_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvek::check {

LineIndex::LineIndex(const Level& lv) {
    if (!lv.vertexlist.empty()) {
        std::int32_t minx = lv.vertexlist[0].x, maxx = minx, miny = lv.vertexlist[0].y, maxy = miny;
        for (const vertexs& v : lv.vertexlist) {
            minx = std::min<std::int32_t>(minx, v.x);
            maxx = std::max<std::int32_t>(maxx, v.x);
            miny = std::min<std::int32_t>(miny, v.y);
            maxy = std::max<std::int32_t>(maxy, v.y);
        }
        originx_ = minx;
        originy_ = miny;
        // The extra block takes the vertex on the far edge: a width of 256 gives 256 / 128 + 1 = 3
        // columns, and that vertex falls in column 2.
        columns_ = (maxx - minx) / kBlock + 1;
        rows_ = (maxy - miny) / kBlock + 1;
    }
    cells_.resize(std::size_t(columns_) * std::size_t(rows_));
    spans_.resize(lv.linelist.size());
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const vertexs& a = lv.vertexlist[std::size_t(lv.linelist[i].vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(lv.linelist[i].vertexb)];
        const Span s{column_of(std::min(a.x, b.x)), row_of(std::min(a.y, b.y)), column_of(std::max(a.x, b.x)),
                     row_of(std::max(a.y, b.y))};
        spans_[i] = s;
        // A slanting line is also listed in blocks of its box that it never crosses, so users of a
        // block must still test the line itself.
        for (std::int32_t r = s.r0; r <= s.r1; ++r) {
            for (std::int32_t c = s.c0; c <= s.c1; ++c) {
                cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)].push_back(std::int32_t(i));
            }
        }
    }
}

std::int32_t LineIndex::column_of(double x) const {
    const double c = std::floor((x - originx_) / kBlock);
    // Clamped while still a double, as converting a value out of the integer's range is undefined.
    return std::int32_t(std::clamp(c, 0.0, double(columns_ - 1)));
}

std::int32_t LineIndex::row_of(double y) const {
    const double r = std::floor((y - originy_) / kBlock);
    return std::int32_t(std::clamp(r, 0.0, double(rows_ - 1)));
}

std::int32_t sector_along(const Level& lv, const LineIndex& index, double px, double py, bool horizontal, bool forward,
                          std::int32_t except) {
    const double step = forward ? 1.0 : -1.0;
    // u along the ray, v across it.
    const double pu = horizontal ? px : py, pv = horizontal ? py : px;
    double nearest = std::numeric_limits<double>::infinity();
    std::int32_t seen = -1;
    const std::int32_t lane = horizontal ? index.row_of(py) : index.column_of(px);
    std::int32_t cell = horizontal ? index.column_of(px) : index.row_of(py);
    const std::int32_t cells = horizontal ? index.columns() : index.rows();
    for (; cell >= 0 && cell < cells; cell += forward ? 1 : -1) {
        for (const std::int32_t m : horizontal ? index.lines_at(cell, lane) : index.lines_at(lane, cell)) {
            if (m == except) continue;
            const linedefs& l = lv.linelist[std::size_t(m)];
            const vertexs& p = lv.vertexlist[std::size_t(l.vertexa)];
            const vertexs& q = lv.vertexlist[std::size_t(l.vertexb)];
            const double p_u = horizontal ? p.x : p.y, p_v = horizontal ? p.y : p.x;
            const double q_u = horizontal ? q.x : q.y, q_v = horizontal ? q.y : q.x;
            // Half-open, so a vertex shared by lines spanning 0 to 64 and 64 to 128 counts once at
            // 64. Lines parallel to the ray fail too, which keeps the division below from being by
            // zero.
            if (!((p_v <= pv && pv < q_v) || (q_v <= pv && pv < p_v))) continue;
            const double crossing = p_u + (pv - p_v) * (q_u - p_u) / (q_v - p_v);
            const double t = (crossing - pu) * step;
            if (t <= 0 || t >= nearest) continue;
            nearest = t;
            // The first side is on the right walking from the start vertex to the end.
            const double cross = (double(q.x) - p.x) * (py - p.y) - (double(q.y) - p.y) * (px - p.x);
            // For a line from (0,0) to (0,128) and a point at (10,64), cross is -1280: the point
            // is on the right, so sidedef1 faces it.
            const std::int16_t side = cross <= 0 ? l.sidedef1 : l.sidedef2;
            seen = side < 0 ? -1 : lv.sidelist[std::size_t(side)].sector;
        }
        // A meeting inside the blocks passed is the nearest: farther blocks lie beyond it.
        if (nearest < std::numeric_limits<double>::infinity()) {
            const double hit = pu + nearest * step;
            const std::int32_t hitcell = horizontal ? index.column_of(hit) : index.row_of(hit);
            // A line listed here may meet the ray in a later block, with a nearer line in between.
            // From block 2 with the hit in block 4, the walk goes on.
            if ((hitcell - cell) * (forward ? 1 : -1) <= 0) break;
        }
    }
    return seen;
}

}  // namespace torvek::check
