// Picking by position within a box of two pixels, and line and sector search by marked vertices.
#include "view/hit_testing.h"

#include <cstdlib>

#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/record_lists.h"

namespace torvek {
namespace {

// The box is two pixels each way at any zoom; its height is measured with the horizontal
// divisor too.
bool near(int cx, int cy, int x, int y, const maxes& view) {
    const int reach = 2 * view.xdiv;
    return std::abs(cx - x) < reach && std::abs(cy - y) < reach;
}

// The first line from the head of the list that joins a and b, and its number.
const linedefs* joining(int a, int b, std::int32_t& number) {
    const linedefs* l = linedeffirst;
    for (std::int32_t k = 0; k < num.numlines && l != nullptr; ++k, l = l->next) {
        if ((l->vertexa == a && l->vertexb == b) || (l->vertexa == b && l->vertexb == a)) {
            number = num.numlines - k - 1;
            return l;
        }
    }
    return nullptr;
}

int sectorofside(int side) {
    if (side < 0) return -1;
    sidedefs* s = nullptr;
    setlink(s, side);
    return s == nullptr ? -1 : s->sector;
}

}  // namespace

void findact(int& x, int& y, maxes view) {
    x = static_cast<std::int16_t>(static_cast<std::int16_t>((x + view.shiftx) * view.xdiv) + view.xmin);
    y = static_cast<std::int16_t>(static_cast<std::int16_t>((y + view.shifty) * view.ydiv) + view.ymin);
}

int finditem(int x, int y, maxes view) {
    std::int32_t number = num.numthings - 1;
    for (const things* t = thingfirst; t != nullptr && number >= 0; t = t->next, --number) {
        if (near(t->x, t->y, x, y, view)) return number;
    }
    return -1;
}

int findvertex(int x, int y, maxes view) {
    for (std::int32_t i = 0; i < num.numvertexs; ++i) {
        const vertexs& v = vertex[i];
        if (near(v.x, v.y, x, y, view)) return i;
    }
    return -1;
}

int findline(int a, int b, maxes) {
    if (a == -1 || b == -1 || (lineselect != 0 && lineselect != 1)) return -1;
    std::int32_t number = -1;
    return joining(a, b, number) != nullptr ? number : -1;
}

int findsector1(int a, int b, maxes) {
    if (a == -1 || b == -1 || lineselect != 2) return -1;
    std::int32_t number = -1;
    const linedefs* l = joining(a, b, number);
    return l == nullptr ? -1 : sectorofside(l->sidedef1);
}

int findsector2(int a, int b, maxes) {
    if (a == -1 || b == -1 || lineselect != 3) return -1;
    std::int32_t number = -1;
    const linedefs* l = joining(a, b, number);
    if (l == nullptr) return -1;
    if (l->sidedef2 == -1) return -2;
    return sectorofside(l->sidedef2);
}

}  // namespace torvek
