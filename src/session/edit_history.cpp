// Steps of the undo history: recording, merging, taking back and making again.
#include "session/edit_history.h"

#include <algorithm>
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

std::size_t listsbytes(const LevelLists& l) {
    return listbytes(l.thinglist) + listbytes(l.linelist) + listbytes(l.sectorlist) + listbytes(l.sidelist);
}

template <class T>
bool samelist(const std::vector<T>& x, const std::vector<T>& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), listbytes(x)) == 0);
}

bool samelists(const LevelLists& a, const LevelLists& b) {
    return samelist(a.thinglist, b.thinglist) && samelist(a.linelist, b.linelist) &&
           samelist(a.sectorlist, b.sectorlist) && samelist(a.sidelist, b.sidelist);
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

std::vector<things>& listof(Level& lv, const things*) {
    return lv.thinglist;
}
std::vector<linedefs>& listof(Level& lv, const linedefs*) {
    return lv.linelist;
}
std::vector<sectors>& listof(Level& lv, const sectors*) {
    return lv.sectorlist;
}

std::size_t levelbytes(const Level& l) {
    return listbytes(l.thinglist) + listbytes(l.linelist) + listbytes(l.sectorlist) + listbytes(l.sidelist) +
           listbytes(l.vertexlist) + listbytes(l.seglist) + listbytes(l.nodelist);
}

bool samelevel(const Level& a, const Level& b) {
    return samelist(a.thinglist, b.thinglist) && samelist(a.linelist, b.linelist) &&
           samelist(a.sectorlist, b.sectorlist) && samelist(a.sidelist, b.sidelist) &&
           samelist(a.vertexlist, b.vertexlist) && samelist(a.seglist, b.seglist) && samelist(a.nodelist, b.nodelist) &&
           samerecord(a.blockmap, b.blockmap);
}

void putlists(Level& lv, const LevelLists& from) {
    lv.thinglist = from.thinglist;
    lv.linelist = from.linelist;
    lv.sectorlist = from.sectorlist;
    lv.sidelist = from.sidelist;
}

// Whether a change, applied, leaves the level as it was.
struct NothingChanged {
    template <class T>
    bool operator()(const RecordChange<T>& c) const {
        return samerecord(c.before, c.after);
    }
    bool operator()(const ThingInserted&) const { return false; }
    bool operator()(const ThingDeleted&) const { return false; }
    bool operator()(const ThingsReplaced& c) const { return samelist(c.before, c.after); }
    bool operator()(const ListsReplaced& c) const { return samelists(c.before, c.after); }
    bool operator()(const LevelReplaced& c) const { return samelevel(c.before, c.after); }
};

// A change applied to a level, forward (redo) or backward (undo).
struct Applied {
    Level& lv;
    bool forward;
    template <class T>
    void operator()(const RecordChange<T>& c) const {
        put(listof(lv, static_cast<const T*>(nullptr)), c.index, forward ? c.after : c.before);
    }
    void operator()(const ThingInserted& c) const {
        if (forward) {
            insertat(lv.thinglist, c.index, c.thing);
        } else {
            eraseat(lv.thinglist, c.index);
        }
    }
    void operator()(const ThingDeleted& c) const {
        if (forward) {
            eraseat(lv.thinglist, c.index);
        } else {
            insertat(lv.thinglist, c.index, c.thing);
        }
    }
    void operator()(const ThingsReplaced& c) const { lv.thinglist = forward ? c.after : c.before; }
    void operator()(const ListsReplaced& c) const { putlists(lv, forward ? c.after : c.before); }
    void operator()(const LevelReplaced& c) const { lv = forward ? c.after : c.before; }
};

// A later value of the same record as the step's last change replaces that change's after.
template <class T>
bool mergerecord(LevelChange& last, const LevelChange& next) {
    auto* a = std::get_if<RecordChange<T>>(&last);
    const auto* b = std::get_if<RecordChange<T>>(&next);
    if (a == nullptr || b == nullptr || a->index != b->index) return false;
    a->after = b->after;
    return true;
}

}  // namespace

std::size_t changebytes(const LevelChange& change) {
    std::size_t lists = 0;
    if (const auto* c = std::get_if<ThingsReplaced>(&change)) lists = listbytes(c->before) + listbytes(c->after);
    if (const auto* c = std::get_if<ListsReplaced>(&change)) lists = listsbytes(c->before) + listsbytes(c->after);
    if (const auto* c = std::get_if<LevelReplaced>(&change)) lists = levelbytes(c->before) + levelbytes(c->after);
    return sizeof(LevelChange) + lists;
}

bool changesnothing(const LevelChange& change) {
    return std::visit(NothingChanged{}, change);
}

void applychange(Level& lv, const LevelChange& change, bool forward) {
    std::visit(Applied{lv, forward}, change);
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
        if (mergerecord<things>(last, change) || mergerecord<linedefs>(last, change) ||
            mergerecord<sectors>(last, change))
            return;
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
    for (auto c = open_.changes.rbegin(); c != open_.changes.rend(); ++c) {
        // The step is dropped, so its lists move back instead of being copied; a thing taken out
        // goes back into room the list still has.
        if (auto* t = std::get_if<ThingsReplaced>(&*c)) {
            lv.thinglist = std::move(t->before);
        } else if (auto* l = std::get_if<ListsReplaced>(&*c)) {
            lv.thinglist = std::move(l->before.thinglist);
            lv.linelist = std::move(l->before.linelist);
            lv.sectorlist = std::move(l->before.sectorlist);
            lv.sidelist = std::move(l->before.sidelist);
        } else if (auto* w = std::get_if<LevelReplaced>(&*c)) {
            lv = std::move(w->before);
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
        if (!changesnothing(c)) kept.push_back(std::move(c));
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
    for (const LevelChange& c : step.changes) total += changebytes(c);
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
