// The editor's screen: the whole map redrawn, and the pointer shape and status refreshed.
#include "editor/editor_screen.h"

#include "editor/mode_commands.h"
#include "editor/selection.h"
#include "editor/selection_drawing.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "platform/system/heap_check.h"
#include "view/grid_lines.h"
#include "view/hit_testing.h"
#include "view/map_drawing.h"
#include "view/map_transform.h"
#include "view/status_line.h"
#include "view/texture_marks.h"

namespace torvek {
namespace {

// Light red, which no line kind of torvek.cfg's shipped colours uses.
constexpr int kLackingColour = 12;

void draw_lacking_lines(const EditorState& s) {
    const Level& lv = s.session.level();
    setcolor(kLackingColour);
    for (std::size_t n = 0; n < lv.linelist.size(); ++n) {
        if (!line_lacks_texture(lv, s.session.textures.get(), static_cast<int>(n))) continue;
        const linedefs& l = lv.linelist[n];
        if (l.vertexa < 0 || l.vertexb < 0 || static_cast<std::size_t>(l.vertexa) >= lv.vertexlist.size() ||
            static_cast<std::size_t>(l.vertexb) >= lv.vertexlist.size())
            continue;
        const vertexs a = lv.vertexlist[static_cast<std::size_t>(l.vertexa)];
        const vertexs b = lv.vertexlist[static_cast<std::size_t>(l.vertexb)];
        line(screen_x(s.view, a.x), screen_y(s.view, a.y), screen_x(s.view, b.x), screen_y(s.view, b.y));
    }
}

}  // namespace

void redraw(EditorState& s) {
    mhide();
    // An undo, a redo or a load may have taken records away that were picked.
    drop_vanished_picks(s);
    clearviewport();
    if (grid_shown(s)) drawgrid(s.view, s.grid.step);
    drawthings(s.session, s.view, 0);
    drawlines(s.session, s.view, 0);
    if (s.tintmissing) draw_lacking_lines(s);
    setcolor(14);
    const int* svertex = s.session.selection.svertex;
    const std::vector<vertexs>& vertices = s.session.level().vertexlist;
    // The marked vertices belong to the things mode (F9's line and sector); the other modes
    // keep them for it without showing them.
    for (int slot = 0; s.editmode == EditMode::kThings && svertex[slot] != -2; ++slot) {
        if (svertex[slot] < 0 || static_cast<std::size_t>(svertex[slot]) >= vertices.size()) continue;
        const vertexs v = vertices[static_cast<std::size_t>(svertex[slot])];
        circle(screen_x(s.view, v.x), screen_y(s.view, v.y), 2);
    }
    draw_picked(s);
    setcolor(15);
    showstatus("Press ? for help");
    if (!s.message.empty()) {
        writestatus(s.message);
        s.message.clear();
    } else if (s.editmode != EditMode::kThings) {
        // Outside the things mode the map is drawn again as the pointer passes from object to
        // object: the status line describes the one under it again at once.
        s.oldmx = 0xFFFF;
    }
    draw_help_label();
    s.drawflag = 0;
    mshow();
}

void refresh(EditorState& s) {
    if (s.mx == s.oldmx && s.my == s.oldmy && s.ch == 13) return;
    checkmem();
    s.oldmx = s.mx;
    s.oldmy = s.my;
    s.previousx = s.mx;
    s.previousy = s.my;
    if (s.editmode != EditMode::kThings) {
        // The object under the pointer is drawn highlighted: the map is drawn again when it changes.
        const std::int32_t object = object_at(s.session, s.editmode, s.actx, s.acty, s.view);
        if (object != s.hovered) {
            s.hovered = object;
            s.drawflag = 1;
        }
        mgcursor(object >= 0 ? mousevertex : mousearrow, 1, 1);
        showstatus(describe_in_mode(s, object));
        return;
    }
    // One search serves both the pointer's shape and the status line: this runs at every motion.
    const int item = finditem(s.session, s.actx, s.acty, s.view);
    const things* thing = nullptr;
    if (item >= 0) setlink(s.session.level(), thing, item);
    const int vertexnumber = thing == nullptr ? findvertex(s.session, s.actx, s.acty, s.view) : -1;
    if (item >= 0) {
        mgcursor(mouseitem, 1, 1);
    } else if (vertexnumber >= 0) {
        mgcursor(mousevertex, 1, 1);
    } else {
        mgcursor(mousearrow, 1, 1);
    }
    std::string text = describe_position(s.session, s.actx, s.acty, s.view, thing, vertexnumber);
    if (const std::string count = picked_count_text(s.editmode, s.picked.objects.size()); !count.empty())
        text += "   " + count;
    showstatus(text);
}

}  // namespace torvek
