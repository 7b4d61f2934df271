// The view arithmetic of panning and zooming, in 16-bit values, and the two vertex marks.
#include "editor/view_controls.h"

#include <algorithm>
#include <cstdint>

namespace torvek {
namespace {

// Zooming out has no bound of its own; the divisors stop where 16 bits end instead of wrapping
// round to a negative zoom.
constexpr int kMaxDivisor = 32767;

std::int16_t clamp_divisor(int v) {
    return static_cast<std::int16_t>(std::min(v, kMaxDivisor));
}

// The map offset (from the view's minimum) at the middle of the pixels that pixel + shift lands
// on with divisor div. Division truncates toward zero, so the pixel cell at 0 spans both signs.
long cell_middle(int pixel, int shift, int div) {
    const long cell = static_cast<long>(pixel) + shift;
    const long half = (div - 1) / 2;
    if (cell > 0) return cell * div + half;
    if (cell < 0) return cell * div - half;
    return 0;
}

// The shift that puts the map offset on the pixel again with the new divisor, as far as 16 bits
// reach: past them the point drifts instead of the view wrapping round.
std::int16_t keep_under(int pixel, int shift, int olddiv, int newdiv) {
    if (olddiv == newdiv) return static_cast<std::int16_t>(shift);
    const long wanted = cell_middle(pixel, shift, olddiv) / newdiv - pixel;
    return static_cast<std::int16_t>(std::clamp<long>(wanted, INT16_MIN, INT16_MAX));
}

}  // namespace

void pan(EditorState& s) {
    s.view.shiftx = static_cast<std::int16_t>(s.view.shiftx + s.previousx - s.mx);
    s.view.shifty = static_cast<std::int16_t>(s.view.shifty + s.previousy - s.my);
    s.previousx = s.mx;
    s.previousy = s.my;
    s.drawflag = 1;
}

void drag_zoom(EditorState& s) {
    const int d = s.previousy - s.my;
    const std::int16_t oldx = s.view.xdiv;
    const std::int16_t oldy = s.view.ydiv;
    s.view.xdiv = clamp_divisor(s.view.xdiv - d);
    s.view.ydiv = clamp_divisor(s.view.ydiv - d);
    if (s.view.xdiv < 1 || s.view.ydiv < 1) {
        s.view.xdiv = oldx;
        s.view.ydiv = oldy;
    }
    s.previousx = s.mx;
    s.previousy = s.my;
    s.drawflag = 1;
}

void zoom_in(EditorState& s) {
    s.view.xdiv = static_cast<std::int16_t>(std::max(1, s.view.xdiv - 1));
    s.view.ydiv = static_cast<std::int16_t>(std::max(1, s.view.ydiv - 1));
    s.drawflag = 1;
}

void zoom_out(EditorState& s) {
    s.view.xdiv = clamp_divisor(s.view.xdiv + 1);
    s.view.ydiv = clamp_divisor(s.view.ydiv + 1);
    s.drawflag = 1;
}

void wheel_zoom(EditorState& s, int clicks) {
    for (; clicks != 0; clicks += clicks > 0 ? -1 : 1) {
        const maxes old = s.view;
        if (clicks > 0) {
            zoom_in(s);
        } else {
            zoom_out(s);
        }
        s.view.shiftx = keep_under(s.mx, old.shiftx, old.xdiv, s.view.xdiv);
        s.view.shifty = keep_under(s.my, old.shifty, old.ydiv, s.view.ydiv);
    }
}

namespace {

// The map area fit_level fills: the screen below the status line's 21 rows, less a margin that
// keeps the dots and vertex marks at the edges whole.
constexpr int kFitMargin = 8;
constexpr int kFitLeft = kFitMargin;
constexpr int kFitRight = 639 - kFitMargin;
constexpr int kFitTop = 21 + kFitMargin;
constexpr int kFitBottom = 479 - kFitMargin;

struct Extent {
    long lowx = 0, highx = 0, lowy = 0, highy = 0;
    bool any = false;
    void add(long x, long y) {
        if (!any) {
            lowx = highx = x;
            lowy = highy = y;
            any = true;
            return;
        }
        lowx = std::min(lowx, x);
        highx = std::max(highx, x);
        lowy = std::min(lowy, y);
        highy = std::max(highy, y);
    }
};

// The divisor at which span map units take at most pixels - 2 pixels: the transform truncates
// toward zero, so a span across the view's origin can take one pixel more than span / divisor.
long fit_divisor(long span, int pixels) {
    const long room = pixels - 2;
    return std::max(1L, (span + room - 1) / room);
}

}  // namespace

void fit_level(EditorState& s) {
    const Level& level = s.session.level();
    Extent e;
    for (const vertexs& v : level.vertexlist) e.add(v.x, v.y);
    for (const things& t : level.thinglist) e.add(t.x, t.y);
    if (!e.any) return;
    long div = std::max(fit_divisor(e.highx - e.lowx, kFitRight - kFitLeft),
                        fit_divisor(e.highy - e.lowy, kFitBottom - kFitTop));
    // The middle of the extent goes to the middle of the area: screen x = (x - xmin) / div -
    // shiftx, and the row is 480 - ((y - ymin) / div - shifty).
    const long middlex = (e.lowx + e.highx) / 2 - s.view.xmin;
    const long middley = (e.lowy + e.highy) / 2 - s.view.ymin;
    long wantedx = 0;
    long wantedy = 0;
    // A level far from the view's origin (a blockmap that does not match it) needs a pan past
    // 16 bits at that zoom: it is then shown smaller, as far out as the pan reaches.
    for (;; ++div) {
        wantedx = middlex / div - (kFitLeft + kFitRight) / 2;
        wantedy = middley / div - (480 - (kFitTop + kFitBottom) / 2);
        const bool reach = wantedx >= INT16_MIN && wantedx <= INT16_MAX && wantedy >= INT16_MIN && wantedy <= INT16_MAX;
        if (reach || div >= kMaxDivisor) break;
    }
    div = std::min<long>(div, kMaxDivisor);
    s.view.xdiv = s.view.ydiv = static_cast<std::int16_t>(div);
    s.view.shiftx = static_cast<std::int16_t>(std::clamp<long>(wantedx, INT16_MIN, INT16_MAX));
    s.view.shifty = static_cast<std::int16_t>(std::clamp<long>(wantedy, INT16_MIN, INT16_MAX));
    s.drawflag = 1;
}

void select_vertex(EditorState& s, int v) {
    int* svertex = s.session.selection.svertex;
    int free = -1;
    for (int slot = 0; svertex[slot] != -2; ++slot) {
        if (svertex[slot] == v) {
            svertex[slot] = -1;
            s.drawflag = 1;
            return;
        }
        if (svertex[slot] == -1) free = slot;
    }
    if (free >= 0) svertex[free] = v;
    s.drawflag = 1;
}

}  // namespace torvek
