// Drags poll the pointer until the button is released, as the thing move always has: the map is
// drawn again at each motion with the objects where they are now.
#include "editor/drag.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "editor/editor_screen.h"
#include "editor/geometry_commands.h"
#include "editor/map_pointer.h"
#include "editor/selection.h"
#include "editor/selection_drawing.h"
#include "geometry/geometry.h"
#include "platform/screen/backend.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/services/mouse.h"
#include "session/step_scope.h"
#include "view/hit_testing.h"
#include "view/object_picking.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// A press becomes a drag once the pointer is this many pixels away from where it went down:
// a hand's click moves the pointer a pixel or two.
constexpr int kDragPixels = 3;

bool moved_away(const EditorState& s, int pressmx, int pressmy) {
    return std::abs(s.mx - pressmx) >= kDragPixels || std::abs(s.my - pressmy) >= kDragPixels;
}

std::string moved_name(EditMode mode, std::size_t count) {
    const bool one = count == 1;
    const char* kind = mode == EditMode::kThings ? (one ? "thing" : "things") : (one ? "vertex" : "vertices");
    return std::to_string(count) + " " + kind;
}

// Holds the left button's loop until the release, for a press that does nothing more.
void wait_for_left_release(EditorState& s) {
    while ((s.mpressed & kButtonLeft) != 0) poll_pointer(s);
}

// Where the grabbed object is: the vertex itself, a line's first vertex, or for a sector the
// moved vertex nearest the press.
vertexs grabbed_point(const Level& lv, EditMode mode, std::int32_t object, const std::vector<std::int32_t>& moved,
                      std::int32_t x, std::int32_t y) {
    if (mode == EditMode::kVertices) return lv.vertexlist[std::size_t(object)];
    if (mode == EditMode::kLines) return lv.vertexlist[std::size_t(lv.linelist[std::size_t(object)].vertexa)];
    vertexs best{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    std::int64_t bestdistance = -1;
    for (std::int32_t v : moved) {
        const vertexs& p = lv.vertexlist[std::size_t(v)];
        const std::int64_t dx = p.x - x, dy = p.y - y;
        if (bestdistance < 0 || dx * dx + dy * dy < bestdistance) {
            bestdistance = dx * dx + dy * dy;
            best = p;
        }
    }
    return best;
}

// The picked objects move with the pointer until the release, as one undo step.
void drag_selection(EditorState& s, std::int32_t grabbed, int pressmx, int pressmy) {
    const Level& lv = s.session.level();
    const bool things = s.editmode == EditMode::kThings;
    std::vector<std::int32_t> vertices =
        things ? std::vector<std::int32_t>{} : vertices_of_picked(lv, s.editmode, s.picked);
    const std::int32_t pressx = map_x(s), pressy = map_y(s);
    vertexs point{};
    if (things) {
        point = vertexs{lv.thinglist[std::size_t(grabbed)].x, lv.thinglist[std::size_t(grabbed)].y};
    } else {
        if (vertices.empty()) return wait_for_left_release(s);
        point = grabbed_point(lv, s.editmode, grabbed, vertices, pressx, pressy);
    }
    const std::size_t count = things ? s.picked.objects.size() : vertices.size();
    StepScope step(s.session, "move of " + moved_name(s.editmode, count));
    SelectionMove move(s, vertices, things ? s.picked.objects : std::vector<std::int32_t>{}, point.x, point.y, pressx,
                       pressy);
    mgcursor(mousemove, 1, 1);
    const int button = things ? kButtonRight : kButtonLeft;
    std::string problem;
    bool started = things;  // a right drag in the things mode moves from the first motion, as a thing's move does
    while ((s.mpressed & button) != 0) {
        poll_pointer(s);
        if (!started && !moved_away(s, pressmx, pressmy)) continue;
        started = true;
        problem = move.follow(map_x(s), map_y(s));
        redraw(s);
        showstatus(problem.empty() ? "New Position X,Y: " + std::to_string(move.grabbed_x()) + "," +
                                         std::to_string(move.grabbed_y())
                                   : problem);
    }
    // A press released where it went down was a click: the object alone is picked.
    if (!started) {
        pick_only(s.picked, grabbed);
        problem.clear();
    }
    // A vertex dropped onto another joins it, in the same step as the move.
    if (started && s.editmode == EditMode::kVertices) {
        if (const std::string merged = merge_dropped_vertices(s, move.vertices(), grabbed); !merged.empty())
            problem = merged;
    }
    if (!problem.empty()) s.message = problem;
    s.drawflag = 1;
    mgcursor(mousearrow, 1, 1);
}

// A box from the press to the pointer until the release; then the mode's objects in it are
// picked in place of those picked before.
// A box picks what it holds of the mode's kind; with add (Shift held at the press) that joins
// what is picked already, and a press without a drag leaves the selection as it was.
void box_select(EditorState& s, int pressmx, int pressmy, bool add) {
    const std::int32_t pressx = map_x(s), pressy = map_y(s);
    bool started = false;
    MapBox box{pressx, pressy, pressx, pressy};
    while ((s.mpressed & kButtonLeft) != 0) {
        poll_pointer(s);
        if (!started && !moved_away(s, pressmx, pressmy)) continue;
        started = true;
        box.x2 = map_x(s);
        box.y2 = map_y(s);
        redraw(s);
        draw_rubber_box(s.view, box);
    }
    if (!started) {
        if (!add) empty_selection(s);
        s.drawflag = 1;
        return;
    }
    std::vector<std::int32_t> held = objects_of_mode(s.session.level(), s.editmode, box);
    if (add) {
        std::vector<std::int32_t> joined;
        std::set_union(s.picked.objects.begin(), s.picked.objects.end(), held.begin(), held.end(),
                       std::back_inserter(joined));
        held = std::move(joined);
    }
    s.picked.objects = std::move(held);
    s.message = picked_count_text(s.editmode, s.picked.objects.size());
    if (s.message.empty()) s.message = "Nothing selected";
    s.drawflag = 1;
}

void nudge(EditorState& s, int dx, int dy) {
    drop_vanished_picks(s);
    if (s.picked.objects.empty()) return;
    const std::int32_t step = s.grid.snap ? s.grid.step : 1;
    const bool things = s.editmode == EditMode::kThings;
    const std::vector<std::int32_t> vertices =
        things ? std::vector<std::int32_t>{} : vertices_of_picked(s.session.level(), s.editmode, s.picked);
    const std::size_t count = things ? s.picked.objects.size() : vertices.size();
    if (count == 0) return;
    StepScope scope(s.session, "nudge of " + moved_name(s.editmode, count));
    const std::string problem = things ? s.session.move_things(s.picked.objects, dx * step, dy * step)
                                       : s.session.move_vertices(vertices, dx * step, dy * step);
    s.message = problem.empty() ? "Moved " + moved_name(s.editmode, count) : problem;
    s.drawflag = 1;
}

}  // namespace

SelectionMove::SelectionMove(EditorState& s, std::vector<std::int32_t> vertices, std::vector<std::int32_t> things,
                             std::int32_t grabbedx, std::int32_t grabbedy, std::int32_t pressx, std::int32_t pressy)
    : s_(s),
      vertices_(std::move(vertices)),
      things_(std::move(things)),
      startx_(grabbedx),
      starty_(grabbedy),
      pressx_(pressx),
      pressy_(pressy),
      nowx_(grabbedx),
      nowy_(grabbedy) {}

std::string SelectionMove::follow(std::int32_t x, std::int32_t y) {
    std::int32_t tox = startx_ + (x - pressx_);
    std::int32_t toy = starty_ + (y - pressy_);
    if (s_.grid.snap) {
        const SnappedPoint snapped = snap_to_grid(tox, toy, s_.grid.step);
        if (!snapped) return snapped.problem;
        tox = snapped.x;
        toy = snapped.y;
    }
    const std::int32_t dx = tox - nowx_, dy = toy - nowy_;
    if (dx == 0 && dy == 0) return {};
    std::string problem =
        things_.empty() ? s_.session.move_vertices(vertices_, dx, dy) : s_.session.move_things(things_, dx, dy);
    if (!problem.empty()) return problem;
    nowx_ = tox;
    nowy_ = toy;
    return {};
}

void left_press_in_mode(EditorState& s) {
    const int pressmx = s.mx, pressmy = s.my;
    drop_vanished_picks(s);
    const std::int32_t object = object_at(s.session, s.editmode, s.actx, s.acty, s.view);
    if (mpress_shifted()) {
        if (object < 0) return box_select(s, pressmx, pressmy, true);
        toggle_picked(s.picked, object);
        s.drawflag = 1;
        wait_for_left_release(s);
        return;
    }
    if (object < 0) return box_select(s, pressmx, pressmy, false);
    if (!is_picked(s.picked, object)) pick_only(s.picked, object);
    s.drawflag = 1;
    drag_selection(s, object, pressmx, pressmy);
}

void box_from_empty_place(EditorState& s) {
    box_select(s, s.mx, s.my, mpress_shifted());
}

void drag_picked_things(EditorState& s) {
    const int thing = finditem(s.session, s.actx, s.acty, s.view);
    if (thing < 0 || !is_picked(s.picked, thing)) return;
    drag_selection(s, thing, s.mx, s.my);
}

void nudge_left(EditorState& s) {
    nudge(s, -1, 0);
}
void nudge_right(EditorState& s) {
    nudge(s, 1, 0);
}
void nudge_up(EditorState& s) {
    nudge(s, 0, 1);
}
void nudge_down(EditorState& s) {
    nudge(s, 0, -1);
}

}  // namespace torvek
