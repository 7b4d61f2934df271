// The edit path of a session: every change to the level passes here.
#include "session/edit_session.h"

#include <utility>

namespace torvek {
namespace {

template <class T>
bool setrecord(std::vector<T>& list, std::int32_t n, const T& r) {
    if (n < 0 || static_cast<std::size_t>(n) >= list.size()) return false;
    list[static_cast<std::size_t>(n)] = r;
    return true;
}

}  // namespace

Game gameoflevel(const ::torvek::level& group) {
    return entryname(group.objectname).compare(0, 3, "MAP") == 0 ? Game::kDoom2 : Game::kDoom;
}

EditSession::EditSession(Settings& settings_, Wad* wad_, Level lv, ::torvek::level group_)
    : settings(settings_), wad(wad_), group(group_), level_(std::move(lv)) {}

std::int32_t EditSession::insertthing(const things& t) {
    // Each edit makes the room it needs and records itself before the level changes, so memory
    // running out leaves the level and its history as they were.
    LevelChange c;
    c.kind = LevelChange::Kind::kInsertThing;
    c.index = static_cast<std::int32_t>(level_.thinglist.size());
    c.thingafter = t;
    level_.thinglist.reserve(level_.thinglist.size() + 1);
    history_.record(std::move(c));
    return appendthing(level_, t);
}

bool EditSession::deletething(std::int32_t n) {
    if (n < 0 || static_cast<std::size_t>(n) >= level_.thinglist.size()) return false;
    LevelChange c;
    c.kind = LevelChange::Kind::kDeleteThing;
    c.index = n;
    c.thingbefore = level_.thinglist[static_cast<std::size_t>(n)];
    history_.record(std::move(c));
    removething(level_, n);
    return true;
}

bool EditSession::setthing(std::int32_t n, const things& r) {
    LevelChange c;
    c.kind = LevelChange::Kind::kThing;
    c.index = n;
    if (n >= 0 && static_cast<std::size_t>(n) < level_.thinglist.size()) c.thingbefore = level_.thinglist[static_cast<std::size_t>(n)];
    if (n < 0 || static_cast<std::size_t>(n) >= level_.thinglist.size()) return false;
    c.thingafter = r;
    history_.record(std::move(c));
    setrecord(level_.thinglist, n, r);
    return true;
}

bool EditSession::setline(std::int32_t n, const linedefs& r) {
    LevelChange c;
    c.kind = LevelChange::Kind::kLine;
    c.index = n;
    if (n >= 0 && static_cast<std::size_t>(n) < level_.linelist.size()) c.linebefore = level_.linelist[static_cast<std::size_t>(n)];
    if (n < 0 || static_cast<std::size_t>(n) >= level_.linelist.size()) return false;
    c.lineafter = r;
    history_.record(std::move(c));
    setrecord(level_.linelist, n, r);
    return true;
}

bool EditSession::setsector(std::int32_t n, const sectors& r) {
    LevelChange c;
    c.kind = LevelChange::Kind::kSector;
    c.index = n;
    if (n >= 0 && static_cast<std::size_t>(n) < level_.sectorlist.size()) c.sectorbefore = level_.sectorlist[static_cast<std::size_t>(n)];
    if (n < 0 || static_cast<std::size_t>(n) >= level_.sectorlist.size()) return false;
    c.sectorafter = r;
    history_.record(std::move(c));
    setrecord(level_.sectorlist, n, r);
    return true;
}

void EditSession::replacethings(std::vector<things> list) {
    LevelChange c;
    c.kind = LevelChange::Kind::kThings;
    c.before.thinglist = level_.thinglist;
    c.after.thinglist = list;
    history_.record(std::move(c));
    resetlink(level_, static_cast<const things*>(nullptr));
    level_.thinglist = std::move(list);
}

void EditSession::replacelevel(Level lv, bool whole) {
    LevelChange c;
    if (whole) {
        c.kind = LevelChange::Kind::kLevel;
        c.before = level_;
        c.after = lv;
        history_.record(std::move(c));
        level_ = std::move(lv);
        return;
    }
    c.kind = LevelChange::Kind::kLists;
    const auto lists = [](const Level& from) {
        Level kept;
        kept.thinglist = from.thinglist;
        kept.linelist = from.linelist;
        kept.sectorlist = from.sectorlist;
        kept.sidelist = from.sidelist;
        return kept;
    };
    c.before = lists(level_);
    c.after = lists(lv);
    history_.record(std::move(c));
    // What the history's lists do not hold (vertices, segments, nodes, the blockmap) cannot be
    // taken back; a change file never brings them, so a load keeps them.
    level_ = std::move(lv);
}

}  // namespace torvek
