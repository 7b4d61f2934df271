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
    modified_ = true;
    return appendthing(level_, t);
}

bool EditSession::deletething(std::int32_t n) {
    const bool removed = removething(level_, n);
    modified_ = modified_ || removed;
    return removed;
}

bool EditSession::setthing(std::int32_t n, const things& r) {
    const bool set = setrecord(level_.thinglist, n, r);
    modified_ = modified_ || set;
    return set;
}

bool EditSession::setline(std::int32_t n, const linedefs& r) {
    const bool set = setrecord(level_.linelist, n, r);
    modified_ = modified_ || set;
    return set;
}

bool EditSession::setsector(std::int32_t n, const sectors& r) {
    const bool set = setrecord(level_.sectorlist, n, r);
    modified_ = modified_ || set;
    return set;
}

void EditSession::replacethings(std::vector<things> list) {
    resetlink(level_, static_cast<const things*>(nullptr));
    level_.thinglist = std::move(list);
    modified_ = true;
}

void EditSession::replacelevel(Level lv) {
    level_ = std::move(lv);
    modified_ = true;
}

}  // namespace torvek
