/*
 * Turns the current selection into a list of line or sector numbers. In the matching mode the
 * numbers come from the picked objects; in the things mode at most one is found by hit testing
 * from the first two svertex marks. Other modes give an empty list.
 */
#include "editor/chosen_objects.h"

#include <cstdint>

#include "view/hit_testing.h"

namespace torvek {

std::vector<int> chosen_lines(const EditorState& s) {
    const Level& lv = s.session.level();
    std::vector<int> list;
    if (s.editmode == EditMode::kLines) {
        // Picks outside the level's list are dropped, so callers can index linelist with the
        // result.
        for (const std::int32_t n : s.picked.objects)
            if (n >= 0 && static_cast<std::size_t>(n) < lv.linelist.size()) list.push_back(n);
    } else if (s.editmode == EditMode::kThings) {
        const int* svertex = s.session.selection.svertex;
        if (const int l = findline(s.session, svertex[0], svertex[1], s.view); l >= 0) list.push_back(l);
    }
    return list;
}

std::vector<int> chosen_sectors_of(const EditorState& s) {
    const Level& lv = s.session.level();
    std::vector<int> list;
    if (s.editmode == EditMode::kSectors) {
        for (const std::int32_t n : s.picked.objects)
            if (n >= 0 && static_cast<std::size_t>(n) < lv.sectorlist.size()) list.push_back(n);
    } else if (s.editmode == EditMode::kThings) {
        const int* svertex = s.session.selection.svertex;
        int number = findsector1(s.session, svertex[0], svertex[1], s.view);
        // The second search runs only when the first finds no sector.
        if (number < 0) number = findsector2(s.session, svertex[0], svertex[1], s.view);
        if (number >= 0 && static_cast<std::size_t>(number) < lv.sectorlist.size()) list.push_back(number);
    }
    return list;
}

}  // namespace torvek
