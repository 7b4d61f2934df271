// Picking by mode, and the picked set kept ascending without repeats, so that membership is a
// binary search and commands can walk it from the highest number down.
#include "editor/selection.h"

#include <algorithm>

#include "view/hit_testing.h"
#include "view/object_picking.h"
#include "view/status_line.h"

namespace torvek {

// Which finder runs depends on the mode. Vertices and lines share the reach that pick_reach works
// out from the view, while sectors and things have no such limit passed in. A result of -1 means
// nothing is there, and pick_only, toggle_picked and describe_in_mode all accept that value.
std::int32_t object_at(const EditSession& session, EditMode mode, int x, int y, const maxes& view) {
    const Level& lv = session.level();
    switch (mode) {
        case EditMode::kVertices:
            return nearest_vertex(lv, x, y, pick_reach(view));
        case EditMode::kLines:
            return nearest_line(lv, x, y, pick_reach(view));
        case EditMode::kSectors:
            // Point in sector reads every reference: a damaged level picks no sector.
            return check_references(lv).empty() ? point_in_sector(lv, x, y) : -1;
        case EditMode::kThings:
            return finditem(session, x, y, view);
    }
    return -1;
}

// A binary search, so it gives right answers only while objects is ascending; code that fills a
// MapSelection by hand has to keep that order.
bool is_picked(const MapSelection& picked, std::int32_t object) {
    return std::binary_search(picked.objects.begin(), picked.objects.end(), object);
}

// The clear comes before the test, so a pick on empty space, with object -1, empties the set
// instead of leaving the old picks.
void pick_only(MapSelection& picked, std::int32_t object) {
    picked.objects.clear();
    if (object >= 0) picked.objects.push_back(object);
}

void toggle_picked(MapSelection& picked, std::int32_t object) {
    if (object < 0) return;
    std::vector<std::int32_t>& list = picked.objects;
    // The one search serves both outcomes: at is the object itself if picked, otherwise the place
    // where inserting keeps the order. With 2, 5, 9 picked, toggling 5 leaves 2, 9, while toggling
    // 7 stops at 9 and gives 2, 5, 7, 9.
    const auto at = std::lower_bound(list.begin(), list.end(), object);
    if (at != list.end() && *at == object) {
        list.erase(at);
    } else {
        list.insert(at, object);
    }
}

std::vector<std::int32_t> objects_of_mode(const Level& level, EditMode mode, const MapBox& box) {
    BoxContents held = objects_in_box(level, box);
    switch (mode) {
        case EditMode::kVertices:
            // A member of a local is not moved out by a plain return, so std::move spares copying
            // the list; held is not used again.
            return std::move(held.vertices);
        case EditMode::kLines:
            return std::move(held.lines);
        case EditMode::kSectors:
            return std::move(held.sectors);
        case EditMode::kThings:
            return std::move(held.things);
    }
    return {};
}

std::vector<std::int32_t> vertices_of_picked(const Level& level, EditMode mode, const MapSelection& picked) {
    const std::size_t vertices = level.vertexlist.size();
    std::vector<bool> moved(vertices);
    auto take_line = [&](const linedefs& l) {
        for (std::int16_t v : {l.vertexa, l.vertexb})
            if (v >= 0 && std::size_t(v) < vertices) moved[std::size_t(v)] = true;
    };
    if (mode == EditMode::kVertices) {
        for (std::int32_t v : picked.objects)
            if (v >= 0 && std::size_t(v) < vertices) moved[std::size_t(v)] = true;
    } else if (mode == EditMode::kLines) {
        for (std::int32_t l : picked.objects)
            if (l >= 0 && std::size_t(l) < level.linelist.size()) take_line(level.linelist[std::size_t(l)]);
    } else if (mode == EditMode::kSectors) {
        // A negative side number means the line has no such side. The range check also keeps a
        // damaged sidedef number from reading past sidelist.
        auto faces_picked = [&](std::int16_t side) {
            return side >= 0 && std::size_t(side) < level.sidelist.size() &&
                   is_picked(picked, level.sidelist[std::size_t(side)].sector);
        };
        for (const linedefs& l : level.linelist)
            if (faces_picked(l.sidedef1) || faces_picked(l.sidedef2)) take_line(l);
    }
    std::vector<std::int32_t> list;
    for (std::size_t v = 0; v < vertices; ++v)
        if (moved[v]) list.push_back(static_cast<std::int32_t>(v));
    return list;
}

std::size_t records_of_mode(const Level& level, EditMode mode) {
    switch (mode) {
        case EditMode::kVertices:
            return level.vertexlist.size();
        case EditMode::kLines:
            return level.linelist.size();
        case EditMode::kSectors:
            return level.sectorlist.size();
        case EditMode::kThings:
            return level.thinglist.size();
    }
    return 0;
}

void drop_vanished_picks(EditorState& s) {
    // A different count means the numbers may name other objects, so all picks go and the new
    // count becomes the one to compare with next time.
    const std::size_t count = records_of_mode(s.session.level(), s.editmode);
    if (count != s.pickedrecords) {
        s.picked.objects.clear();
        s.pickedrecords = count;
    }
    // Never a number past the list, whatever changed it.
    std::vector<std::int32_t>& list = s.picked.objects;
    // The list is ascending, so everything from the first number not below count is cut in one go:
    // with count 10, the picks 3, 9, 10, 12 become 3, 9.
    list.erase(std::lower_bound(list.begin(), list.end(), static_cast<std::int32_t>(count)), list.end());
}

// Takes the level's present count as the expected one, so call it after the records have changed
// and before the next drop_vanished_picks, which then finds no difference and keeps the picks.
void picks_still_right(EditorState& s) {
    s.pickedrecords = records_of_mode(s.session.level(), s.editmode);
}

std::string picked_count_text(EditMode mode, std::size_t count) {
    if (count == 0) return {};
    const bool one = count == 1;
    const char* kind = mode == EditMode::kVertices  ? (one ? "vertex" : "vertices")
                       : mode == EditMode::kLines   ? (one ? "line" : "lines")
                       : mode == EditMode::kSectors ? (one ? "sector" : "sectors")
                                                    : (one ? "thing" : "things");
    return std::to_string(count) + " " + kind + " selected";
}

std::string describe_in_mode(const EditorState& s, std::int32_t object) {
    const Level& lv = s.session.level();
    std::string text;
    switch (s.editmode) {
        case EditMode::kThings:
            // The things mode describes what lies at the pointer's position and does not use
            // object.
            text = describe_position(s.session, s.actx, s.acty, s.view);
            break;
        case EditMode::kVertices:
            text = "Pos X,Y:" + std::to_string(s.actx) + "," + std::to_string(s.acty);
            if (object >= 0) text += "   Vertex: " + std::to_string(object);
            break;
        case EditMode::kLines:
            text = "Pos X,Y:" + std::to_string(s.actx) + "," + std::to_string(s.acty) +
                   line_description(lv, object, s.session.textures.get()) + line_action_description(s.session, object);
            break;
        case EditMode::kSectors:
            text = "Pos X,Y:" + std::to_string(s.actx) + "," + std::to_string(s.acty) +
                   sector_description(lv, object, s.session.textures.get()) + sector_tag_description(s.session, object);
            break;
    }
    // The count is added after the switch so that every mode gets it; with nothing picked the text
    // is empty and no trailing gap is left.
    if (const std::string count = picked_count_text(s.editmode, s.picked.objects.size()); !count.empty())
        text += "   " + count;
    return text;
}

void empty_selection(EditorState& s) {
    // Returning early when nothing is picked avoids a needless redraw of the map.
    if (s.picked.objects.empty()) return;
    s.picked.objects.clear();
    s.drawflag = 1;
}

}  // namespace torvek
