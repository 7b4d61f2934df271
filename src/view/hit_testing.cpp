// Picking by position within a box of two pixels, and line and sector search by marked vertices.
#include "view/hit_testing.h"

#include <cstdlib>

namespace torvek {
namespace {

// The box is two pixels each way at any zoom; its height is measured with the horizontal
// divisor too.
bool near(int cx, int cy, int x, int y, const maxes& view) {
    const int reach = 2 * view.xdiv;
    return std::abs(cx - x) < reach && std::abs(cy - y) < reach;
}

// The highest-numbered line that joins a and b, and its number.
const linedefs* joining(const Level& lv, int a, int b, std::int32_t& number) {
    for (std::size_t k = lv.linelist.size(); k-- > 0;) {
        const linedefs& l = lv.linelist[k];
        if ((l.vertexa == a && l.vertexb == b) || (l.vertexa == b && l.vertexb == a)) {
            number = static_cast<std::int32_t>(k);
            return &l;
        }
    }
    return nullptr;
}

int sector_of_side(const Level& lv, int side) {
    if (side < 0) return -1;
    const sidedefs* s = nullptr;
    setlink(lv, s, side);
    return s == nullptr ? -1 : s->sector;
}

}  // namespace

void findact(int& x, int& y, maxes view) {
    x = static_cast<std::int16_t>(static_cast<std::int16_t>((x + view.shiftx) * view.xdiv) + view.xmin);
    y = static_cast<std::int16_t>(static_cast<std::int16_t>((y + view.shifty) * view.ydiv) + view.ymin);
}

int finditem(const EditSession& s, int x, int y, maxes view) {
    const std::vector<things>& list = s.level().thinglist;
    for (std::size_t k = list.size(); k-- > 0;) {
        if (near(list[k].x, list[k].y, x, y, view)) return static_cast<int>(k);
    }
    return -1;
}

int findvertex(const EditSession& s, int x, int y, maxes view) {
    const std::vector<vertexs>& list = s.level().vertexlist;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (near(list[i].x, list[i].y, x, y, view)) return static_cast<int>(i);
    }
    return -1;
}

int findline(const EditSession& s, int a, int b, maxes) {
    const int mode = s.selection.lineselect;
    if (a == -1 || b == -1 || (mode != 0 && mode != 1)) return -1;
    std::int32_t number = -1;
    return joining(s.level(), a, b, number) != nullptr ? number : -1;
}

int findsector1(const EditSession& s, int a, int b, maxes) {
    if (a == -1 || b == -1 || s.selection.lineselect != 2) return -1;
    std::int32_t number = -1;
    const linedefs* l = joining(s.level(), a, b, number);
    return l == nullptr ? -1 : sector_of_side(s.level(), l->sidedef1);
}

int findsector2(const EditSession& s, int a, int b, maxes) {
    if (a == -1 || b == -1 || s.selection.lineselect != 3) return -1;
    std::int32_t number = -1;
    const linedefs* l = joining(s.level(), a, b, number);
    if (l == nullptr) return -1;
    if (l->sidedef2 == -1) return -2;
    return sector_of_side(s.level(), l->sidedef2);
}

}  // namespace torvek
