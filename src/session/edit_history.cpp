// Steps of the undo history: recording, merging, taking back and making again.
#include "session/edit_history.h"

#include <cstring>
#include <utility>

namespace torvek {
namespace {

template <class T>
bool samerecord(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
std::size_t listbytes(const std::vector<T>& list) {
    return list.size() * sizeof(T);
}

std::size_t listsbytes(const Level& lv) {
    return listbytes(lv.thinglist) + listbytes(lv.linelist) + listbytes(lv.sectorlist) + listbytes(lv.sidelist) +
           listbytes(lv.vertexlist) + listbytes(lv.seglist) + listbytes(lv.nodelist);
}

bool samelists(const Level& a, const Level& b, bool thingsonly) {
    const auto same = [](const auto& x, const auto& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), listbytes(x)) == 0);
    };
    if (thingsonly) return same(a.thinglist, b.thinglist);
    return same(a.thinglist, b.thinglist) && same(a.linelist, b.linelist) && same(a.sectorlist, b.sectorlist) &&
           same(a.sidelist, b.sidelist);
}

bool samelevel(const Level& a, const Level& b) {
    const auto same = [](const auto& x, const auto& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), listbytes(x)) == 0);
    };
    return samelists(a, b, false) && same(a.vertexlist, b.vertexlist) && same(a.seglist, b.seglist) &&
           same(a.nodelist, b.nodelist) && samerecord(a.blockmap, b.blockmap);
}

template <class T>
void put(std::vector<T>& list, std::int32_t index, const T& r) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) list[static_cast<std::size_t>(index)] = r;
}

void insertat(std::vector<things>& list, std::int32_t index, const things& t) {
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), t);
}

void eraseat(std::vector<things>& list, std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) list.erase(list.begin() + index);
}

}  // namespace

std::size_t LevelChange::bytes() const {
    return sizeof(LevelChange) + listsbytes(before) + listsbytes(after);
}

bool LevelChange::changesnothing() const {
    switch (kind) {
        case Kind::kThing: return samerecord(thingbefore, thingafter);
        case Kind::kLine: return samerecord(linebefore, lineafter);
        case Kind::kSector: return samerecord(sectorbefore, sectorafter);
        case Kind::kInsertThing:
        case Kind::kDeleteThing: return false;
        case Kind::kThings: return samelists(before, after, true);
        case Kind::kLists: return samelists(before, after, false);
        case Kind::kLevel: return samelevel(before, after);
    }
    return false;
}

void applychange(Level& lv, const LevelChange& c, bool forward) {
    using Kind = LevelChange::Kind;
    switch (c.kind) {
        case Kind::kThing: put(lv.thinglist, c.index, forward ? c.thingafter : c.thingbefore); break;
        case Kind::kLine: put(lv.linelist, c.index, forward ? c.lineafter : c.linebefore); break;
        case Kind::kSector: put(lv.sectorlist, c.index, forward ? c.sectorafter : c.sectorbefore); break;
        case Kind::kInsertThing:
            if (forward) {
                insertat(lv.thinglist, c.index, c.thingafter);
            } else {
                eraseat(lv.thinglist, c.index);
            }
            break;
        case Kind::kDeleteThing:
            if (forward) {
                eraseat(lv.thinglist, c.index);
            } else {
                insertat(lv.thinglist, c.index, c.thingbefore);
            }
            break;
        case Kind::kThings: lv.thinglist = (forward ? c.after : c.before).thinglist; break;
        case Kind::kLists: {
            const Level& from = forward ? c.after : c.before;
            lv.thinglist = from.thinglist;
            lv.linelist = from.linelist;
            lv.sectorlist = from.sectorlist;
            lv.sidelist = from.sidelist;
            break;
        }
        case Kind::kLevel: lv = forward ? c.after : c.before; break;
    }
}

void EditHistory::record(LevelChange change) {
    if (depth_ == 0) {
        EditStep step;
        step.name = "edit";
        step.changes.push_back(std::move(change));
        push(std::move(step));
        return;
    }
    std::vector<LevelChange>& changes = open_.changes;
    if (!changes.empty()) {
        LevelChange& last = changes.back();
        using Kind = LevelChange::Kind;
        if (last.kind == change.kind && last.index == change.index &&
            (change.kind == Kind::kThing || change.kind == Kind::kLine || change.kind == Kind::kSector)) {
            last.thingafter = change.thingafter;
            last.lineafter = change.lineafter;
            last.sectorafter = change.sectorafter;
            return;
        }
    }
    changes.push_back(std::move(change));
}

void EditHistory::beginstep(const std::string& name) {
    if (depth_++ == 0) {
        open_ = EditStep{};
        open_.name = name;
    }
}

void EditHistory::endstep() {
    if (depth_ == 0 || --depth_ != 0) return;
    push(std::move(open_));
    open_ = EditStep{};
}

void EditHistory::abandonstep(Level& lv) {
    using Kind = LevelChange::Kind;
    for (auto c = open_.changes.rbegin(); c != open_.changes.rend(); ++c) {
        // The step is dropped, so its lists move back instead of being copied; a thing taken out
        // goes back into room the list still has.
        if (c->kind == Kind::kThings) {
            lv.thinglist = std::move(c->before.thinglist);
        } else if (c->kind == Kind::kLists) {
            lv.thinglist = std::move(c->before.thinglist);
            lv.linelist = std::move(c->before.linelist);
            lv.sectorlist = std::move(c->before.sectorlist);
            lv.sidelist = std::move(c->before.sidelist);
        } else if (c->kind == Kind::kLevel) {
            lv = std::move(c->before);
        } else {
            applychange(lv, *c, false);
        }
    }
    open_.changes.clear();
    open_.name.clear();
    depth_ = 0;
}

void EditHistory::push(EditStep step) {
    // A step that changed nothing in the end (a sub-mode left with Esc) is no step.
    std::vector<LevelChange> kept;
    for (LevelChange& c : step.changes) {
        if (!c.changesnothing()) kept.push_back(std::move(c));
    }
    if (kept.empty()) return;
    step.changes = std::move(kept);
    step.id = nextid_;
    const std::size_t size = stepbytes(step);
    // The step goes in before anything else changes: a push that fails leaves the history whole.
    done_.push_back(std::move(step));
    ++nextid_;
    undone_.clear();
    bytes_ += size;
    trim();
}

void EditHistory::trim() {
    while (done_.size() > kKeptSteps && bytes_ > kKeptBytes) {
        bytes_ -= stepbytes(done_.front());
        done_.pop_front();
    }
}

std::size_t EditHistory::stepbytes(const EditStep& step) {
    std::size_t total = sizeof(EditStep) + step.name.size();
    for (const LevelChange& c : step.changes) total += c.bytes();
    return total;
}

bool EditHistory::undo(Level& lv, std::string& name) {
    if (done_.empty()) return false;
    undone_.reserve(undone_.size() + 1);
    EditStep step = std::move(done_.back());
    done_.pop_back();
    bytes_ -= stepbytes(step);
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) applychange(lv, *c, false);
    name = step.name;
    undone_.push_back(std::move(step));
    return true;
}

bool EditHistory::redo(Level& lv, std::string& name) {
    if (undone_.empty()) return false;
    EditStep step = std::move(undone_.back());
    undone_.pop_back();
    for (const LevelChange& c : step.changes) applychange(lv, c, true);
    name = step.name;
    bytes_ += stepbytes(step);
    done_.push_back(std::move(step));
    return true;
}

}  // namespace torvek
