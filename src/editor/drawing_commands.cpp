// The drawing commands poll the keys and the pointer themselves, as a drag does, and draw the
// map again only when what shows changed: the chain so far, and the line to the pointer.
#include "editor/drawing_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "editor/editor_screen.h"
#include "editor/geometry_commands.h"
#include "editor/map_pointer.h"
#include "editor/selection_drawing.h"
#include "editor/window_title.h"
#include "geometry/plane.h"
#include "platform/screen/backend.h"
#include "platform/screen/key_codes.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "view/hit_testing.h"
#include "view/map_transform.h"
#include "view/object_picking.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// The largest radius a polygon may be given: a polygon across the whole map still fits.
constexpr int kLargestRadius = 16384;

// Uses the grid alone and ignores vertices and lines, unlike corner_at. When snap_to_grid gives no
// point the unsnapped one is returned, so callers get a usable point either way.
MapPoint snapped(const EditorState& s, std::int32_t x, std::int32_t y) {
    if (!s.grid.snap) return MapPoint{x, y};
    const SnappedPoint p = snap_to_grid(x, y, s.grid.step);
    return p ? MapPoint{p.x, p.y} : MapPoint{x, y};
}

// A point of the line exactly on it, nearest (x, y): the grid point (gx, gy) when it lies on
// the line, else the whole-unit point of the line nearest the pointer's foot on it. A line
// without such a point inside it gives its nearer end.
MapPoint point_on_line(const vertexs& a, const vertexs& b, std::int32_t x, std::int32_t y, MapPoint grid) {
    const plane::Point pa{a.x, a.y}, pb{b.x, b.y};
    // Strictly inside leaves out both ends, so a grid point on an end goes through the steps below
    // instead.
    if (plane::strictly_inside(pa, pb, plane::Point{grid.x, grid.y})) return grid;
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    // The gcd counts the equal whole-unit steps along the line: from (0, 0) to (96, 64) it is 32,
    // each step (3, 2). Inside the line, only the points where two steps meet have whole
    // coordinates.
    const std::int64_t steps = std::gcd(std::llabs(dx), std::llabs(dy));
    const double length2 = double(dx * dx + dy * dy);
    // The pointer's foot as a fraction of the line: 0 at a, 1 at b, outside that range past an
    // end. A line of no length would divide by zero, so it takes 0 and gives a.
    const double t = length2 > 0 ? (double(x - a.x) * double(dx) + double(y - a.y) * double(dy)) / length2 : 0;
    if (steps <= 1) return t < 0.5 ? MapPoint{a.x, a.y} : MapPoint{b.x, b.y};
    std::int64_t k = std::llround(t * double(steps));
    // Keeps the corner off both ends, so the line can be split there. For the line above and the
    // pointer at (50, 30), t is about 0.505, k is 16 and the corner is (48, 32).
    k = std::clamp<std::int64_t>(k, 1, steps - 1);
    return MapPoint{std::int32_t(a.x + k * (dx / steps)), std::int32_t(a.y + k * (dy / steps))};
}

void draw_lines(const maxes& view, const std::vector<MapPoint>& points) {
    mhide();
    setcolor(kBoxColour);
    // Comparing k + 1 with the size, not k with size() - 1, keeps an empty list from wrapping to a
    // huge count; a single point draws nothing.
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        line(screen_x(view, points[k].x), screen_y(view, points[k].y), screen_x(view, points[k + 1].x),
             screen_y(view, points[k + 1].y));
    setcolor(15);
    mshow();
}

std::string point_text(MapPoint p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Leaves the state as a command that followed the button to its release: the loop must not see
// the last press again as a new one.
void end_of_pointer_command(EditorState& s) {
    s.leftheld = (s.mpressed & kButtonLeft) != 0;
    s.drawflag = 1;
}

// New sides and sectors get the texture and flats chosen last in the browsers, else torvek.cfg's.
void take_chain(EditorState& s, const std::string& name, const std::vector<MapPoint>& corners) {
    // The drawing commands reach the level only here. Until then the corners are local to the
    // command, so leaving early has no edit to take back.
    take_geometry_edit(
        s, name,
        draw_chain(s.session.level(), corners, s.session.chosen_defaults(drawing_defaults(s.session.settings))));
}

// Waits for a left press; false when Esc, a right click or a closing window came first.
bool wait_for_left_press(EditorState& s, const std::string& prompt) {
    showstatus(prompt);
    // A button already down on entry does not count as the press: it has to be seen released
    // first.
    bool held = (s.mpressed & kButtonLeft) != 0;
    for (;;) {
        const int key = poll_key();
        if (key == kKeyEscape || key == 'q') return false;
        poll_pointer(s);
        if ((s.mpressed & kButtonRight) != 0) return false;
        const bool left = (s.mpressed & kButtonLeft) != 0;
        if (left && !held) return true;
        held = left;
    }
}

}  // namespace

DrawingDefaults drawing_defaults(const Settings& settings) {
    const configs& c = settings.config;
    DrawingDefaults d;
    d.floor = static_cast<std::int16_t>(c.newfloor);
    d.ceiling = static_cast<std::int16_t>(c.newceiling);
    d.light = static_cast<std::int16_t>(c.newlight);
    d.floor_flat = c.newfloorflat;
    d.ceiling_flat = c.newceilingflat;
    d.wall_texture = c.newwall;
    return d;
}

// The vertex is tried before the line because a vertex is also the end of its lines: the other way
// round, a click on it could give a point just inside a line and split that line beside the
// vertex.
CornerPoint corner_at(const EditorState& s, std::int32_t x, std::int32_t y) {
    const Level& lv = s.session.level();
    const std::int32_t reach = pick_reach(s.view);
    if (const std::int32_t v = nearest_vertex(lv, x, y, reach); v >= 0) {
        const vertexs& p = lv.vertexlist[std::size_t(v)];
        return CornerPoint{MapPoint{p.x, p.y}, true};
    }
    // Worked out before the line is looked for, since point_on_line prefers this point when the
    // line passes through it.
    const MapPoint grid = snapped(s, x, y);
    if (const std::int32_t l = nearest_line(lv, x, y, reach); l >= 0) {
        const linedefs& line = lv.linelist[std::size_t(l)];
        return CornerPoint{point_on_line(lv.vertexlist[std::size_t(line.vertexa)],
                                         lv.vertexlist[std::size_t(line.vertexb)], x, y, grid),
                           true};
    }
    return CornerPoint{grid, false};
}

void draw_chain_command(EditorState& s) {
    poll_pointer(s);
    // The command starts with one corner already placed, under the pointer, so the list is never
    // empty at the top of the loop.
    std::vector<MapPoint> corners{corner_at(s, map_x(s), map_y(s)).point};
    ModeInTitle title(s, "draw");
    bool held = (s.mpressed & kButtonLeft) != 0;
    bool drawing = true, done = false, shown = false;
    MapPoint pointer = corners.front();
    while (!done) {
        const int key = poll_key();
        poll_pointer(s);
        const bool left = (s.mpressed & kButtonLeft) != 0;
        const bool press = left && !held;
        held = left;
        CornerPoint here = corner_at(s, map_x(s), map_y(s));
        // The first corner is picked as a vertex is: within a few pixels the loop closes on it.
        const std::int64_t fx = corners.front().x - map_x(s), fy = corners.front().y - map_y(s);
        const std::int64_t reach = pick_reach(s.view);
        // Overrides what corner_at found, as the first corner is not in the level yet and cannot
        // be met there as a vertex. Squares are compared to spare a root: with a reach of 8, an
        // offset of (5, 6) gives 61 against 64 and closes.
        if (corners.size() >= 2 && fx * fx + fy * fy <= reach * reach) here = CornerPoint{corners.front(), true};
        bool changed = !(here.point == pointer);
        pointer = here.point;
        if (key == kKeyEscape || key == 'q') {
            // Esc keeps the lines placed so far and drops the one to the pointer; a lone corner
            // makes no line, so nothing is drawn.
            drawing = corners.size() >= 2;
            done = true;
        } else if (key == kKeyBackspace) {
            corners.pop_back();
            drawing = !corners.empty();
            done = corners.empty();
            // The pointer may not have moved, so the redraw has to be asked for here.
            changed = true;
        } else if ((key == 'o' || key == 'O' || press) && !(here.point == corners.back())) {
            // A corner equal to the last one never gets here, which keeps lines of no length out
            // of the chain.
            corners.push_back(here.point);
            // Counted after the push: A, B, C and a click on A leave four entries, the first
            // corner standing at both ends.
            const bool closed = corners.size() >= 3 && here.point == corners.front();
            // Only a click ends the chain on a vertex or line; 'o' there adds the corner and goes
            // on.
            done = closed || (press && here.on_object);
            changed = true;
        }
        if (done || (shown && !changed)) continue;
        shown = true;
        redraw(s);
        std::vector<MapPoint> rubber = corners;
        // Added to a copy, so the pointer's place is shown but does not become a corner.
        rubber.push_back(pointer);
        draw_lines(s.view, rubber);
        showstatus("Drawing " + std::to_string(corners.size()) + (corners.size() == 1 ? " corner" : " corners") +
                   ", next at " + point_text(pointer) +
                   ": click on a vertex, a line or the first corner ends it, Backspace takes back, Esc ends");
    }
    end_of_pointer_command(s);
    if (!drawing) {
        s.message = "Nothing drawn";
        return;
    }
    // At least two corners are left here, and n corners make n - 1 lines.
    take_chain(s, "drawing of " + std::to_string(corners.size() - 1) + (corners.size() == 2 ? " line" : " lines"),
               corners);
}

void draw_rectangle_command(EditorState& s) {
    ModeInTitle title(s, "rectangle");
    if (!wait_for_left_press(s, "Rectangle: drag from one corner to the opposite one; Esc leaves")) {
        end_of_pointer_command(s);
        s.message = "Nothing drawn";
        return;
    }
    // The press was polled by wait_for_left_press, so the pointer still stands where the button
    // went down.
    const MapPoint first = snapped(s, map_x(s), map_y(s));
    MapPoint second = first;
    bool shown = false;
    while ((s.mpressed & kButtonLeft) != 0) {
        poll_pointer(s);
        const MapPoint now = snapped(s, map_x(s), map_y(s));
        if (shown && now == second) continue;
        shown = true;
        second = now;
        redraw(s);
        const ShapeCorners shape = rectangle_chain(first.x, first.y, second.x, second.y);
        // While the two points give no rectangle, the plain line between them shows the drag.
        draw_lines(s.view, shape ? shape.corners : std::vector<MapPoint>{first, second});
        showstatus("Rectangle " + point_text(first) + " to " + point_text(second));
    }
    end_of_pointer_command(s);
    // The poll that sees the release also sets the second corner, so the shape is worked out again
    // from the final pair.
    const ShapeCorners shape = rectangle_chain(first.x, first.y, second.x, second.y);
    if (!shape) {
        s.message = shape.problem;
        return;
    }
    take_chain(s, "rectangle", shape.corners);
}

void draw_polygon_command(EditorState& s) {
    poll_pointer(s);
    // Fixed before the questions, so moving the pointer while typing does not shift the polygon.
    const MapPoint centre = snapped(s, map_x(s), map_y(s));
    ModeInTitle title(s, "polygon");
    s.drawflag = 1;
    int sides = 0;
    if (ask_number("Sides of the polygon about " + point_text(centre) + " (3-64): ", 3, 3, 64, sides) !=
        TypedNumber::kNumber) {
        s.message = "Nothing drawn";
        return;
    }
    int radius = 0;
    const TypedNumber typed = ask_number("Radius (1-" + std::to_string(kLargestRadius) + ", empty to drag it): ", 6, 1,
                                         kLargestRadius, radius);
    if (typed == TypedNumber::kCancelled) {
        s.message = "Nothing drawn";
        return;
    }
    if (typed == TypedNumber::kEmpty) {
        if (!wait_for_left_press(s, "Polygon: drag from the centre out to a corner; Esc leaves")) {
            end_of_pointer_command(s);
            s.message = "Nothing drawn";
            return;
        }
        bool shown = false;
        while ((s.mpressed & kButtonLeft) != 0) {
            poll_pointer(s);
            const MapPoint at = snapped(s, map_x(s), map_y(s));
            const double dx = at.x - centre.x, dy = at.y - centre.y;
            const int now = int(std::min<double>(std::lround(std::sqrt(dx * dx + dy * dy)), kLargestRadius));
            // Without shown, a drag starting at radius 0 would equal the initial radius and draw
            // nothing at first.
            if (shown && now == radius) continue;
            shown = true;
            radius = now;
            redraw(s);
            const ShapeCorners shape = polygon_chain(centre.x, centre.y, radius, sides);
            if (shape) draw_lines(s.view, shape.corners);
            showstatus("Polygon of " + std::to_string(sides) + " sides, radius " + std::to_string(radius));
        }
        end_of_pointer_command(s);
    }
    // Typed and dragged radii meet here. A refused shape leaves the level alone and shows its
    // reason.
    const ShapeCorners shape = polygon_chain(centre.x, centre.y, radius, sides);
    if (!shape) {
        s.message = shape.problem;
        return;
    }
    take_chain(s, "polygon of " + std::to_string(sides) + " sides", shape.corners);
}

}  // namespace torvek
