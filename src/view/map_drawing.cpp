// Things and lines on the map screen, in record-number order.
#include "view/map_drawing.h"

#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "view/map_transform.h"

namespace torvek {
int checkthingexist(const Settings& settings, int type) {
    return settings.row_of(type);
}

void draw_help_label() {
    static const char kLabel[] = "Press ? for help";
    settextstyle(kSmallFont, 0, 5);
    const int left = 5;
    const int top = 460;
    // The small font draws one pixel in from the position, and its glyphs end a pixel short of
    // the advance and the height.
    const int right = left + text_width(kLabel) + 1;
    const int bottom = top + text_height(kLabel) + 1;
    const int ground[] = {left - 1, top - 1, right, top - 1, right, bottom, left - 1, bottom};
    setfillstyle(kSolidFill, 0);
    setcolor(0);
    fillpoly(4, ground);
    setcolor(15);
    moveto(left, top);
    outtext(kLabel);
}

int findcolor(const Settings& settings, int classletter) {
    const configs& config = settings.config;
    int color = 15;
    for (int i = 0; i < 20 && config.defaultcolor[i][0] != 0; ++i) {
        if (config.defaultcolor[i][0] == classletter) color = config.defaultcolor[i][1];
    }
    return color;
}

int findwallcolor(const Settings& settings, int linetype) {
    const configs& config = settings.config;
    int color = 15;
    for (int i = 0; i < 20 && config.defaultwallcolor[i][0] != -1; ++i) {
        if (config.defaultwallcolor[i][0] == linetype) color = config.defaultwallcolor[i][1];
    }
    return color;
}

void drawthings(const EditSession& s, maxes view, int clearfirst) {
    mhide();
    if (clearfirst != 0) clearviewport();
    const Settings& settings = s.settings;
    int lasttype = -1;
    int color = 15;
    const std::vector<things>& list = s.level().thinglist;
    // From the last record to the first, the order the map has always been drawn in, so that
    // overlapping dots and lines come out the same.
    for (std::size_t k = list.size(); k-- > 0;) {
        const things* t = &list[k];
        const int x = screen_x(view, t->x);
        const int y = screen_y(view, t->y);
        if (t->type != lasttype) {  // neighbouring things often share a type
            lasttype = t->type;
            const int row = checkthingexist(settings, lasttype);
            color = row < 0 ? 15 : findcolor(settings, settings.identify[row].type);
        }
        setcolor(color);
        setfillstyle(kSolidFill, color);
        if (settings.config.dotsize == 0) {
            putpixel(x, y, color);
        } else {
            fillellipse(x, y, settings.config.dotsize, settings.config.dotsize);
        }
    }
    mshow();
}

void drawlines(const EditSession& s, maxes view, int clearfirst) {
    mhide();
    if (clearfirst != 0) clearviewport();
    int lasttype = -1;
    int color = 15;
    const std::vector<linedefs>& list = s.level().linelist;
    const std::vector<vertexs>& vertices = s.level().vertexlist;
    const std::int32_t numvertexs = static_cast<std::int32_t>(vertices.size());
    for (std::size_t k = list.size(); k-- > 0;) {
        const linedefs* l = &list[k];
        // A damaged level may name vertices it does not have; such a line cannot be drawn.
        if (l->vertexa < 0 || l->vertexb < 0 || l->vertexa >= numvertexs || l->vertexb >= numvertexs) continue;
        const vertexs a = vertices[static_cast<std::size_t>(l->vertexa)];
        const vertexs b = vertices[static_cast<std::size_t>(l->vertexb)];
        // Neighbouring lines mostly share a type: look its colour up only when it changes.
        if (l->type != lasttype) {
            lasttype = l->type;
            color = findwallcolor(s.settings, lasttype);
        }
        setcolor(color);
        line(screen_x(view, a.x), screen_y(view, a.y), screen_x(view, b.x), screen_y(view, b.y));
    }
    mshow();
}

}  // namespace torvek
