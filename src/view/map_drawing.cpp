// Things and lines on the map screen, walked from their list heads.
#include "view/map_drawing.h"

#include <array>

#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "startup/configuration_tables.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

// Remembers the row found for each thing type, so a redraw of thousands of things does not scan
// the identity table for each. A remembered row is used only while it still names that type.
std::array<std::int16_t, 65536>& rowcache() {
    static std::array<std::int16_t, 65536> cache = [] {
        std::array<std::int16_t, 65536> c{};
        c.fill(-1);
        return c;
    }();
    return cache;
}

}  // namespace

void identitieschanged() { rowcache().fill(-1); }

int checkthingexist(int type) {
    if (type == 0) return -1;
    std::int16_t& cached = rowcache()[static_cast<std::uint16_t>(type)];
    if (cached >= 0 && identify[cached].num == type) return cached;
    for (int row = 0; row < kIdentifyRows; ++row) {
        if (identify[row].num == type) {
            cached = static_cast<std::int16_t>(row);
            return row;
        }
    }
    return -1;
}

int findcolor(int classletter) {
    int color = 15;
    for (int i = 0; i < 20 && config.defaultcolor[i][0] != 0; ++i) {
        if (config.defaultcolor[i][0] == classletter) color = config.defaultcolor[i][1];
    }
    return color;
}

int findwallcolor(int linetype) {
    int color = 15;
    for (int i = 0; i < 20 && config.defaultwallcolor[i][0] != -1; ++i) {
        if (config.defaultwallcolor[i][0] == linetype) color = config.defaultwallcolor[i][1];
    }
    return color;
}

void drawthings(maxes view, numbers counts, int clearfirst) {
    mhide();
    if (clearfirst != 0) clearviewport();
    const things* t = thingfirst;
    int lasttype = -1;
    int color = 15;
    for (std::int32_t i = 0; i < counts.numthings && t != nullptr; ++i, t = t->next) {
        const int x = screenx(view, t->x);
        const int y = screeny(view, t->y);
        if (t->type != lasttype) {  // neighbouring things often share a type
            lasttype = t->type;
            const int row = checkthingexist(lasttype);
            color = row < 0 ? 15 : findcolor(identify[row].type);
        }
        setcolor(color);
        setfillstyle(kSolidFill, color);
        if (config.dotsize == 0) {
            putpixel(x, y, color);
        } else {
            fillellipse(x, y, config.dotsize, config.dotsize);
        }
    }
    mshow();
}

void drawlines(maxes view, numbers counts, int clearfirst) {
    mhide();
    if (clearfirst != 0) clearviewport();
    const linedefs* l = linedeffirst;
    int lasttype = -1;
    int color = 15;
    for (std::int32_t i = 0; i < counts.numlines && l != nullptr; ++i, l = l->next) {
        // A damaged level may name vertices it does not have; such a line cannot be drawn.
        if (l->vertexa < 0 || l->vertexb < 0 || l->vertexa >= counts.numvertexs ||
            l->vertexb >= counts.numvertexs) {
            continue;
        }
        const vertexs a = vertex[l->vertexa];
        const vertexs b = vertex[l->vertexb];
        // Neighbouring lines mostly share a type: look its colour up only when it changes.
        if (l->type != lasttype) {
            lasttype = l->type;
            color = findwallcolor(lasttype);
        }
        setcolor(color);
        line(screenx(view, a.x), screeny(view, a.y), screenx(view, b.x), screeny(view, b.y));
    }
    mshow();
}

}  // namespace torvek
