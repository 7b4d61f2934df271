// The edit path of a session: every change to the level passes here.
#include "session/edit_session.h"

#include <algorithm>
#include <utility>

#include "geometry/geometry.h"

namespace torvek {

Game game_of_level(const ::torvek::level& group) {
    return entry_name(group.objectname).compare(0, 3, "MAP") == 0 ? Game::kDoom2 : Game::kDoom;
}

EditSession::EditSession(Settings& settings_, Wad* wad_, Level lv, ::torvek::level group_)
    : settings(settings_), wad(wad_), group(group_), level_(std::move(lv)) {}

DrawingDefaults EditSession::chosen_defaults(DrawingDefaults base) const {
    if (!lasttexture.empty()) base.wall_texture = lasttexture;
    if (!lastfloor.empty()) base.floor_flat = lastfloor;
    if (!lastceiling.empty()) base.ceiling_flat = lastceiling;
    return base;
}

std::int32_t EditSession::insert_thing(const things& t) {
    // Each edit makes the room it needs and records itself before the level changes, so memory
    // running out leaves the level and its history as they were.
    const auto index = static_cast<std::int32_t>(level_.thinglist.size());
    level_.thinglist.reserve(level_.thinglist.size() + 1);
    history_.record(ThingInserted{index, t});
    return append_thing(level_, t);
}

bool EditSession::delete_thing(std::int32_t n) {
    if (n < 0 || static_cast<std::size_t>(n) >= level_.thinglist.size()) return false;
    history_.record(ThingDeleted{n, level_.thinglist[static_cast<std::size_t>(n)]});
    remove_thing(level_, n);
    return true;
}

template <class T>
bool EditSession::set_record(std::vector<T>& list, std::int32_t n, const T& r) {
    if (n < 0 || static_cast<std::size_t>(n) >= list.size()) return false;
    history_.record(RecordChange<T>{n, list[static_cast<std::size_t>(n)], r});
    list[static_cast<std::size_t>(n)] = r;
    return true;
}

bool EditSession::set_thing(std::int32_t n, const things& r) {
    return set_record(level_.thinglist, n, r);
}

bool EditSession::set_line(std::int32_t n, const linedefs& r) {
    return set_record(level_.linelist, n, r);
}

bool EditSession::set_sector(std::int32_t n, const sectors& r) {
    return set_record(level_.sectorlist, n, r);
}

bool EditSession::set_vertex(std::int32_t n, const vertexs& r) {
    return set_record(level_.vertexlist, n, r);
}

bool EditSession::set_side(std::int32_t n, const sidedefs& r) {
    return set_record(level_.sidelist, n, r);
}

namespace {

// The records' numbers ascending and each once, or a problem text when one is not in the list or
// a coordinate moved would leave the 16-bit range.
template <class T>
std::string checked_move(const std::vector<T>& list, const std::vector<std::int32_t>& picked, std::int32_t dx,
                         std::int32_t dy, const char* what, std::vector<std::int32_t>& indices) {
    indices = picked;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const std::int32_t i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size())
            return "There is no " + std::string(what) + " " + std::to_string(i);
        const T& r = list[static_cast<std::size_t>(i)];
        const std::int64_t x = std::int64_t{r.x} + dx;
        const std::int64_t y = std::int64_t{r.y} + dy;
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            return "The move would take " + std::string(what) + " " + std::to_string(i) +
                   " beyond -32768..32767; nothing was moved";
    }
    return {};
}

}  // namespace

template <class Move, class T>
std::string EditSession::move_records(const std::vector<T>& list, const std::vector<std::int32_t>& picked,
                                      std::int32_t dx, std::int32_t dy, const char* what) {
    Move move{{}, dx, dy};
    std::string problem = checked_move(list, picked, dx, dy, what, move.indices);
    if (!problem.empty() || move.indices.empty() || (dx == 0 && dy == 0)) return problem;
    // Recorded first (the history holds a copy), so memory running out leaves the level as it was.
    const LevelChange change{std::move(move)};
    history_.record(change);
    apply_change(level_, change, true);
    return {};
}

std::string EditSession::move_vertices(const std::vector<std::int32_t>& vertices, std::int32_t dx, std::int32_t dy) {
    return move_records<VerticesMoved>(level_.vertexlist, vertices, dx, dy, "vertex");
}

std::string EditSession::move_things(const std::vector<std::int32_t>& picked, std::int32_t dx, std::int32_t dy) {
    return move_records<ThingsMoved>(level_.thinglist, picked, dx, dy, "thing");
}

std::string EditSession::apply_geometry(const Level& after) {
    std::string problem = check_references(after);
    if (problem.empty() && after.sectorlist.size() > std::size_t(kMaxGeometryRecords))
        problem = "The level has " + std::to_string(after.sectorlist.size()) + " sectors, more than 32767";
    if (!problem.empty()) return problem;
    const LevelChange change{geometry_change(level_, after)};
    if (changes_nothing(change)) return {};
    // Room for the longer lists first and the change recorded before the level changes: memory
    // running out leaves both as they were. The lists change in place, so taking the step back
    // (undo, or a command abandoned) needs no new room either.
    level_.vertexlist.reserve(after.vertexlist.size());
    level_.linelist.reserve(after.linelist.size());
    level_.sidelist.reserve(after.sidelist.size());
    level_.sectorlist.reserve(after.sectorlist.size());
    history_.record(change);
    apply_change(level_, change, true);
    return {};
}

void EditSession::replace_things(std::vector<things> list) {
    history_.record(ThingsReplaced{level_.thinglist, list});
    resetlink(level_, static_cast<const things*>(nullptr));
    level_.thinglist = std::move(list);
}

void EditSession::replace_level(Level lv, bool whole) {
    if (whole) {
        history_.record(LevelReplaced{level_, lv});
        level_ = std::move(lv);
        return;
    }
    // The vertices are kept in the step only when they change (a change file that holds them).
    const bool vertices =
        !std::equal(level_.vertexlist.begin(), level_.vertexlist.end(), lv.vertexlist.begin(), lv.vertexlist.end(),
                    [](const vertexs& a, const vertexs& b) { return a.x == b.x && a.y == b.y; });
    const auto lists = [vertices](const Level& from) {
        return LevelLists{from.thinglist, from.linelist, from.sectorlist,
                          from.sidelist,  vertices,      vertices ? from.vertexlist : std::vector<vertexs>{}};
    };
    history_.record(ListsReplaced{lists(level_), lists(lv)});
    // What the history's lists do not hold (segments, nodes, the blockmap) cannot be taken back;
    // a change file never brings them, so a load keeps them.
    level_ = std::move(lv);
}

}  // namespace torvek
