// Highlights are drawn after the map so that they lie over the lines they mark.
#include "editor/selection_drawing.h"

#include "editor/action_commands.h"
#include "editor/selection.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

// A line thickened by copies one pixel beside it, across its steeper direction.
void wide_line(int x1, int y1, int x2, int y2, int width) {
    // Compares the height with the width on screen. Copies shifted along the line's own direction
    // would mostly cover each other, so steep lines are shifted sideways and the others, exact
    // diagonals included, up and down.
    const bool steep = (y2 > y1 ? y2 - y1 : y1 - y2) > (x2 > x1 ? x2 - x1 : x1 - x2);
    // The offsets centre the copies as far as whole pixels allow: width 3 gives -1, 0, 1 and width
    // 2 gives -1, 0.
    for (int k = -(width / 2); k <= (width - 1) / 2; ++k) {
        if (steep) {
            line(x1 + k, y1, x2 + k, y2);
        } else {
            line(x1, y1 + k, x2, y2 + k);
        }
    }
}

void draw_line_of(const Level& lv, const maxes& view, const linedefs& l, int width) {
    const std::size_t vertices = lv.vertexlist.size();
    // A line whose vertex numbers do not fit the list is skipped, so a damaged level can still be
    // drawn.
    if (l.vertexa < 0 || l.vertexb < 0 || std::size_t(l.vertexa) >= vertices || std::size_t(l.vertexb) >= vertices)
        return;
    const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
    const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
    wide_line(screen_x(view, a.x), screen_y(view, a.y), screen_x(view, b.x), screen_y(view, b.y), width);
}

void draw_vertex_mark(const maxes& view, const vertexs& v, int half) {
    const int x = screen_x(view, v.x);
    const int y = screen_y(view, v.y);
    // Fills a square row by row around the vertex: half 3 draws seven rows, each from x - 3 to x +
    // 3.
    for (int k = -half; k <= half; ++k) line(x - half, y + k, x + half, y + k);
}

// Every line with a side facing one of the sectors (ascending numbers in picked).
void draw_sector_lines(const Level& lv, const maxes& view, const MapSelection& sectors, int width) {
    auto faces = [&](std::int16_t side) {
        return side >= 0 && std::size_t(side) < lv.sidelist.size() &&
               is_picked(sectors, lv.sidelist[std::size_t(side)].sector);
    };
    // Joining the two tests with "or" draws a line once even when both its sides face listed
    // sectors.
    for (const linedefs& l : lv.linelist)
        if (faces(l.sidedef1) || faces(l.sidedef2)) draw_line_of(lv, view, l, width);
}

// What width means depends on the mode: half the size of a vertex mark, the thickness of a line,
// and nothing for things, whose two circles have fixed sizes. A negative number turns into a huge
// one when cast to size_t, so the single comparison rejects it too.
void draw_objects(const EditorState& s, const MapSelection& objects, int width) {
    const Level& lv = s.session.level();
    const maxes& view = s.view;
    switch (s.editmode) {
        case EditMode::kVertices:
            for (std::int32_t v : objects.objects)
                if (std::size_t(v) < lv.vertexlist.size()) draw_vertex_mark(view, lv.vertexlist[std::size_t(v)], width);
            break;
        case EditMode::kLines:
            for (std::int32_t l : objects.objects)
                if (std::size_t(l) < lv.linelist.size()) draw_line_of(lv, view, lv.linelist[std::size_t(l)], width);
            break;
        case EditMode::kSectors:
            draw_sector_lines(lv, view, objects, width);
            break;
        case EditMode::kThings:
            for (std::int32_t t : objects.objects) {
                if (std::size_t(t) >= lv.thinglist.size()) continue;
                const things& thing = lv.thinglist[std::size_t(t)];
                circle(screen_x(view, thing.x), screen_y(view, thing.y), 4);
                circle(screen_x(view, thing.x), screen_y(view, thing.y), 5);
            }
            break;
    }
}
// Marks what is tied to the picks by tag: sectors for picked lines, lines for picked sectors. The
// other modes draw nothing here.
void draw_ties(const EditorState& s) {
    const Level& lv = s.session.level();
    if (s.editmode == EditMode::kLines) {
        MapSelection tied;
        // These numbers must arrive ascending, because draw_sector_lines looks them up through the
        // binary search of is_picked.
        for (int n : sectors_tagged_by(lv, s.picked.objects)) tied.objects.push_back(n);
        if (tied.objects.empty()) return;
        setcolor(kTiedColour);
        draw_sector_lines(lv, s.view, tied, 2);
    } else if (s.editmode == EditMode::kSectors) {
        const std::vector<int> tied = lines_tagging(lv, s.picked.objects);
        if (tied.empty()) return;
        setcolor(kTiedColour);
        for (int n : tied) draw_line_of(lv, s.view, lv.linelist[std::size_t(n)], 2);
    }
}

}  // namespace

void draw_picked(const EditorState& s) {
    mhide();
    // Ties go first so that the picks are painted over them: a line both tied and picked ends up
    // in the picked colour.
    draw_ties(s);
    setcolor(kPickedColour);
    draw_objects(s, s.picked, 3);
    // An object already picked is left out, or the hover colour would cover its picked colour.
    // Hovered things get no highlight.
    if (s.editmode != EditMode::kThings && s.hovered >= 0 && !is_picked(s.picked, s.hovered)) {
        setcolor(kHoveredColour);
        draw_objects(s, MapSelection{{s.hovered}}, 2);
    }
    // Puts the drawing colour back to 15, so the highlight colour does not carry over into
    // whatever is drawn next.
    setcolor(15);
    mshow();
}

void draw_rubber_box(const maxes& view, const MapBox& box) {
    mhide();
    setcolor(kBoxColour);
    // The corners are converted from map to screen points, and the four sides close up whichever
    // corner is the greater, so the box needs no ordering here.
    const int x1 = screen_x(view, box.x1), y1 = screen_y(view, box.y1);
    const int x2 = screen_x(view, box.x2), y2 = screen_y(view, box.y2);
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
    setcolor(15);
    mshow();
}

}  // namespace torvek
