// The edit path of a session: every change to the level passes here.
#include "session/edit_session.h"

#include <algorithm>
#include <utility>

namespace torvek {

Game game_of_level(const ::torvek::level& group) {
    return entry_name(group.objectname).compare(0, 3, "MAP") == 0 ? Game::kDoom2 : Game::kDoom;
}

EditSession::EditSession(Settings& settings_, Wad* wad_, Level lv, ::torvek::level group_)
    : settings(settings_), wad(wad_), group(group_), level_(std::move(lv)) {}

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
