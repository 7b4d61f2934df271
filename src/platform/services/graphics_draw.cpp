// Drawing state and shapes: pixels, lines, circles, filled discs and polygons, clipped to the screen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/screen/indexed_screen.h"
#include "platform/services/graphics.h"
#include "platform/services/graphics_state.h"

namespace torvek {
namespace {

bool drawing() {
    return getgraphmode() != -1;
}

int fill_color() {
    const GraphicsState& g = graphics_state();
    return g.fillpattern == kEmptyFill ? 0 : g.fill_color;
}

// Rasterises the segment one pixel per step along its major axis; the minor coordinate is the
// exact one rounded half away from the start: offset(t) = (2 minor t + major) / (2 major). Only
// the steps whose pixel lies on the screen are walked, so a segment thousands of pixels long, or
// one that misses the screen, costs no more than the pixels it shows.
void draw_segment(int x1, int y1, int x2, int y2, int color) {
    IndexedScreen& screen = current_screen();
    // Most of a zoomed-in map lies beside the screen: such segments are passed over at once.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= screen.width() && x2 >= screen.width()) ||
        (y1 >= screen.height() && y2 >= screen.height())) {
        return;
    }
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx == 0 && ady == 0) {
        screen.plot(x1, y1, color);
        return;
    }
    const bool xmajor = adx >= ady;
    const std::int64_t major = xmajor ? adx : ady;
    const std::int64_t minor = xmajor ? ady : adx;
    const std::int64_t majorstart = xmajor ? x1 : y1;
    const std::int64_t minorstart = xmajor ? y1 : x1;
    const std::int64_t majorstep = (xmajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorstep = (xmajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t majorlimit = (xmajor ? screen.width() : screen.height()) - 1;
    const std::int64_t minorlimit = (xmajor ? screen.height() : screen.width()) - 1;

    // Steps whose major coordinate majorstart + majorstep * t lies on the screen.
    std::int64_t tfirst = 0;
    std::int64_t tlast = major;
    // A segment with both ends on the screen (most of a map's lines) needs no clipping.
    if (!screen.inside(x1, y1) || !screen.inside(x2, y2)) {
        if (majorstep > 0) {
            tfirst = std::max(tfirst, -majorstart);
            tlast = std::min(tlast, majorlimit - majorstart);
        } else {
            tfirst = std::max(tfirst, majorstart - majorlimit);
            tlast = std::min(tlast, majorstart);
        }
        // The offset grows with t, so the steps whose minor coordinate is on the screen form one
        // run: its offsets lie between lo and hi.
        const auto offset = [&](std::int64_t t) { return (2 * minor * t + major) / (2 * major); };
        const std::int64_t lo = minorstep > 0 ? -minorstart : minorstart - minorlimit;
        const std::int64_t hi = minorstep > 0 ? minorlimit - minorstart : minorstart;
        if (tfirst > tlast || offset(tfirst) > hi || offset(tlast) < lo) return;
        const bool inside = offset(tfirst) >= lo && offset(tlast) <= hi;  // no search needed
        std::int64_t a = tfirst, b = inside ? tfirst : tlast;             // first t with offset(t) >= lo
        while (a < b) {
            const std::int64_t m = a + (b - a) / 2;
            if (offset(m) >= lo)
                b = m;
            else
                a = m + 1;
        }
        tfirst = a;
        a = inside ? tlast : tfirst;
        b = tlast;  // last t with offset(t) <= hi
        while (a < b) {
            const std::int64_t m = a + (b - a + 1) / 2;
            if (offset(m) <= hi)
                a = m;
            else
                b = m - 1;
        }
        tlast = a;
    }

    const std::int64_t denominator = 2 * major;
    std::int64_t numerator = 2 * minor * tfirst + major;
    std::int64_t off = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // Clipping leaves only pixels on the screen, so they are written straight into it: the pointer
    // moves one step along the major axis per pixel and one along the minor axis whenever the
    // offset grows. It is moved only between pixels, so it never leaves the screen.
    const std::int64_t majorpos = majorstart + majorstep * tfirst;
    const std::int64_t minorpos = minorstart + minorstep * off;
    const std::ptrdiff_t width = screen.width();
    const std::ptrdiff_t alongmajor = static_cast<std::ptrdiff_t>(xmajor ? majorstep : majorstep * width);
    const std::ptrdiff_t alongminor = static_cast<std::ptrdiff_t>(xmajor ? minorstep * width : minorstep);
    std::uint8_t* pixel =
        xmajor ? screen.row(static_cast<int>(minorpos)) + majorpos : screen.row(static_cast<int>(majorpos)) + minorpos;
    const auto ink = static_cast<std::uint8_t>(color & (screen.colors() - 1));
    const std::int64_t growth = 2 * minor;
    *pixel = ink;
    for (std::int64_t n = tlast - tfirst; n > 0; --n) {
        pixel += alongmajor;
        remainder += growth;
        if (remainder >= denominator) {
            remainder -= denominator;
            pixel += alongminor;
        }
        *pixel = ink;
    }
    screen.touch();
}

// The points of a midpoint circle in the first octant: (x, y) with x <= y. Things are drawn as
// discs of one radius by the thousand, so the points of recent radii are kept.
const std::vector<std::pair<int, int>>& octant(int radius) {
    static std::vector<std::vector<std::pair<int, int>>> cache(64);
    static std::vector<std::pair<int, int>> large;
    const bool cached = radius < static_cast<int>(cache.size());
    std::vector<std::pair<int, int>>& points = cached ? cache[static_cast<std::size_t>(radius)] : large;
    if (cached && !points.empty()) return points;
    points.clear();
    int x = 0;
    int y = radius;
    int d = 1 - radius;
    while (x <= y) {
        points.emplace_back(x, y);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    return points;
}

// Coordinates far off the screen are pulled in to a range where arithmetic cannot overflow
// and the shape still misses the screen.
int tame(int v) {
    return std::clamp(v, -100000, 100000);
}

}  // namespace

void setcolor(int color) {
    graphics_state().color = color;
}
int get_color() {
    return graphics_state().color;
}

void setfillstyle(int pattern, int color) {
    GraphicsState& g = graphics_state();
    g.fillpattern = pattern;
    g.fill_color = color;
}

void moveto(int x, int y) {
    GraphicsState& g = graphics_state();
    g.cpx = x;
    g.cpy = y;
}
int getx() {
    return graphics_state().cpx;
}
int gety() {
    return graphics_state().cpy;
}

void putpixel(int x, int y, int color) {
    if (drawing()) current_screen().plot(x, y, color);
}

int get_pixel(int x, int y) {
    return current_screen().pixel(x, y);
}

void line(int x1, int y1, int x2, int y2) {
    if (drawing()) draw_segment(x1, y1, x2, y2, graphics_state().color);
}

// True when the square of half-width r around (x, y) misses the screen entirely.
static bool beside_screen(const IndexedScreen& screen, int x, int y, int r) {
    return x + r < 0 || y + r < 0 || x - r >= screen.width() || y - r >= screen.height();
}

void circle(int x, int y, int radius) {
    if (!drawing() || radius < 0) return;
    IndexedScreen& screen = current_screen();
    x = tame(x);
    y = tame(y);
    radius = std::min(radius, 100000);
    if (beside_screen(screen, x, y, radius)) return;
    const int color = graphics_state().color;
    for (const auto& [a, b] : octant(radius)) {
        const int xs[8] = {a, -a, a, -a, b, -b, b, -b};
        const int ys[8] = {b, b, -b, -b, a, a, -a, -a};
        for (int i = 0; i < 8; ++i) screen.plot(x + xs[i], y + ys[i], color);
    }
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (!drawing() || xradius < 0 || yradius < 0) return;
    IndexedScreen& screen = current_screen();
    x = tame(x);
    y = tame(y);
    xradius = std::min(xradius, 100000);
    yradius = std::min(yradius, 100000);
    if (beside_screen(screen, x, y, std::max(xradius, yradius))) return;
    const int fill = fill_color();
    const int outline = graphics_state().color;
    if (xradius == yradius) {
        // Each row is filled out to the circle's own outline, then the outline is drawn over it.
        // Things are drawn as small discs by the thousand: their rows fit on the stack.
        int small[64] = {};
        std::vector<int> large;
        int* halfwidth = small;
        if (xradius >= 64) {
            large.assign(static_cast<std::size_t>(xradius) + 1, 0);
            halfwidth = large.data();
        }
        for (const auto& [a, b] : octant(xradius)) {
            halfwidth[b] = std::max(halfwidth[b], a);
            halfwidth[a] = std::max(halfwidth[a], b);
        }
        for (int row = 0; row <= xradius; ++row) {
            const int w = halfwidth[row];
            screen.span(x - w, x + w, y - row, fill);
            screen.span(x - w, x + w, y + row, fill);
        }
        const int saved = graphics_state().color;
        setcolor(outline);
        circle(x, y, xradius);
        setcolor(saved);
        return;
    }
    // Unequal radii: rows of the ellipse x^2/a^2 + y^2/b^2 <= 1, with the row ends in the
    // outline colour.
    for (int row = -yradius; row <= yradius; ++row) {
        const double t = yradius == 0 ? 0.0 : static_cast<double>(row) / yradius;
        const int w = static_cast<int>(xradius * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5);
        screen.span(x - w, x + w, y + row, fill);
        screen.plot(x - w, y + row, outline);
        screen.plot(x + w, y + row, outline);
    }
}

void fillpoly(int n, const int* points) {
    if (!drawing() || n < 2) return;
    IndexedScreen& screen = current_screen();
    std::vector<std::int64_t> xs(static_cast<std::size_t>(n));
    std::vector<std::int64_t> ys(static_cast<std::size_t>(n));
    std::int64_t top = INT64_MAX;
    std::int64_t bottom = INT64_MIN;
    for (int i = 0; i < n; ++i) {
        xs[static_cast<std::size_t>(i)] = points[2 * i];
        ys[static_cast<std::size_t>(i)] = points[2 * i + 1];
        top = std::min(top, ys[static_cast<std::size_t>(i)]);
        bottom = std::max(bottom, ys[static_cast<std::size_t>(i)]);
    }
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, screen.height() - 1);
    const int fill = fill_color();
    std::vector<std::int64_t> crossings;
    // Even-odd fill of the rows on the screen: an edge counts for rows from its upper end up to
    // but not including its lower end, so shared corners are counted once.
    for (std::int64_t row = top; row <= bottom; ++row) {
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const std::size_t a = static_cast<std::size_t>(i);
            const std::size_t b = static_cast<std::size_t>((i + 1) % n);
            std::int64_t xa = xs[a], ya = ys[a], xb = xs[b], yb = ys[b];
            if (ya == yb) continue;
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            if (row < ya || row >= yb) continue;
            // x where the edge meets the row, rounded to the nearest pixel.
            const std::int64_t num = (xb - xa) * (row - ya);
            const std::int64_t den = yb - ya;
            const std::int64_t q = num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
            crossings.push_back(xa + q);
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const std::int64_t l = std::clamp<std::int64_t>(crossings[k], -1, screen.width());
            const std::int64_t r = std::clamp<std::int64_t>(crossings[k + 1], -1, screen.width());
            screen.span(static_cast<int>(l), static_cast<int>(r), static_cast<int>(row), fill);
        }
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        line(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1]);
    }
}

void clearviewport() {
    if (!drawing()) return;
    current_screen().fill(0);
    moveto(0, 0);
}

void getviewsettings(viewporttype* view) {
    const IndexedScreen& screen = current_screen();
    *view = {0, 0, screen.width() - 1, screen.height() - 1, 1};
}

}  // namespace torvek
