// Steps of the undo history: recording, merging, taking back and making again.
#include "session/edit_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace torvek {
namespace {

template <class T>
bool same_record(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
std::size_t list_bytes(const std::vector<T>& list) {
    return list.size() * sizeof(T);
}

std::size_t lists_bytes(const LevelLists& l) {
    return list_bytes(l.thinglist) + list_bytes(l.linelist) + list_bytes(l.sectorlist) + list_bytes(l.sidelist);
}

template <class T>
bool same_list(const std::vector<T>& x, const std::vector<T>& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), list_bytes(x)) == 0);
}

bool same_lists(const LevelLists& a, const LevelLists& b) {
    return same_list(a.thinglist, b.thinglist) && same_list(a.linelist, b.linelist) &&
           same_list(a.sectorlist, b.sectorlist) && same_list(a.sidelist, b.sidelist);
}

template <class T>
void put(std::vector<T>& list, std::int32_t index, const T& r) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) list[static_cast<std::size_t>(index)] = r;
}

void insert_at(std::vector<things>& list, std::int32_t index, const things& t) {
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), t);
}

void erase_at(std::vector<things>& list, std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) list.erase(list.begin() + index);
}

std::vector<things>& list_of(Level& lv, const things*) {
    return lv.thinglist;
}
std::vector<linedefs>& list_of(Level& lv, const linedefs*) {
    return lv.linelist;
}
std::vector<sectors>& list_of(Level& lv, const sectors*) {
    return lv.sectorlist;
}
std::vector<vertexs>& list_of(Level& lv, const vertexs*) {
    return lv.vertexlist;
}
std::vector<sidedefs>& list_of(Level& lv, const sidedefs*) {
    return lv.sidelist;
}

// Moves the records of indices by (dx, dy) forward, back by it backward. The move was checked
// against the 16-bit range when it was made, and the level is at one end of it when it is applied.
template <class T>
void move_records(std::vector<T>& list, const std::vector<std::int32_t>& indices, std::int32_t dx, std::int32_t dy,
                  bool forward) {
    const std::int32_t sx = forward ? dx : -dx;
    const std::int32_t sy = forward ? dy : -dy;
    for (const std::int32_t i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) continue;
        T& r = list[static_cast<std::size_t>(i)];
        r.x = static_cast<std::int16_t>(r.x + sx);
        r.y = static_cast<std::int16_t>(r.y + sy);
    }
}

template <class T>
ListDifference<T> list_difference(const std::vector<T>& before, const std::vector<T>& after) {
    ListDifference<T> d;
    d.common = std::min(before.size(), after.size());
    // Most of a large list is the same after an edit: blocks are compared whole, and only the
    // records of a block that differs one by one.
    constexpr std::size_t kBlock = 64;
    const auto differing_block = [&](std::size_t from) {
        const std::size_t n = std::min(kBlock, d.common - from);
        return std::memcmp(before.data() + from, after.data() + from, n * sizeof(T)) != 0;
    };
    std::size_t differing = 0;
    for (std::size_t b = 0; b < d.common; b += kBlock) {
        if (!differing_block(b)) continue;
        for (std::size_t i = b; i < std::min(b + kBlock, d.common); ++i)
            differing += same_record(before[i], after[i]) ? 0 : 1;
    }
    d.indices.reserve(differing);
    d.before.reserve(differing);
    d.after.reserve(differing);
    for (std::size_t b = 0; b < d.common && d.indices.size() < differing; b += kBlock) {
        if (!differing_block(b)) continue;
        for (std::size_t i = b; i < std::min(b + kBlock, d.common); ++i) {
            if (same_record(before[i], after[i])) continue;
            d.indices.push_back(static_cast<std::int32_t>(i));
            d.before.push_back(before[i]);
            d.after.push_back(after[i]);
        }
    }
    d.cut.assign(before.begin() + static_cast<std::ptrdiff_t>(d.common), before.end());
    d.added.assign(after.begin() + static_cast<std::ptrdiff_t>(d.common), after.end());
    return d;
}

template <class T>
std::size_t difference_bytes(const ListDifference<T>& d) {
    return d.indices.size() * sizeof(std::int32_t) + list_bytes(d.before) + list_bytes(d.after) + list_bytes(d.cut) +
           list_bytes(d.added);
}

template <class T>
bool difference_empty(const ListDifference<T>& d) {
    return d.indices.empty() && d.cut.empty() && d.added.empty();
}

// The list goes from one side of the difference to the other: the differing records take their
// other value, and the tail is cut to the common part and the other tail put on. A list the
// level no longer has in the length the change saw is left alone rather than written past.
template <class T>
void apply_difference(std::vector<T>& list, const ListDifference<T>& d, bool forward) {
    const std::vector<T>& tail = forward ? d.cut : d.added;
    if (list.size() != d.common + tail.size()) return;
    const std::vector<T>& values = forward ? d.after : d.before;
    for (std::size_t k = 0; k < d.indices.size(); ++k) list[static_cast<std::size_t>(d.indices[k])] = values[k];
    list.resize(d.common);
    const std::vector<T>& put_on = forward ? d.added : d.cut;
    list.insert(list.end(), put_on.begin(), put_on.end());
}

void apply_geometry_change(Level& lv, const GeometryChange& c, bool forward) {
    apply_difference(lv.vertexlist, c.vertexdiff, forward);
    apply_difference(lv.linelist, c.linediff, forward);
    apply_difference(lv.sidelist, c.sidediff, forward);
    apply_difference(lv.sectorlist, c.sectordiff, forward);
}

std::size_t level_bytes(const Level& l) {
    return list_bytes(l.thinglist) + list_bytes(l.linelist) + list_bytes(l.sectorlist) + list_bytes(l.sidelist) +
           list_bytes(l.vertexlist) + list_bytes(l.seglist) + list_bytes(l.nodelist);
}

bool same_level(const Level& a, const Level& b) {
    return same_list(a.thinglist, b.thinglist) && same_list(a.linelist, b.linelist) &&
           same_list(a.sectorlist, b.sectorlist) && same_list(a.sidelist, b.sidelist) &&
           same_list(a.vertexlist, b.vertexlist) && same_list(a.seglist, b.seglist) &&
           same_list(a.nodelist, b.nodelist) && same_record(a.blockmap, b.blockmap);
}

void put_lists(Level& lv, const LevelLists& from) {
    lv.thinglist = from.thinglist;
    lv.linelist = from.linelist;
    lv.sectorlist = from.sectorlist;
    lv.sidelist = from.sidelist;
}

// Whether a change, applied, leaves the level as it was.
struct NothingChanged {
    template <class T>
    bool operator()(const RecordChange<T>& c) const {
        return same_record(c.before, c.after);
    }
    bool operator()(const ThingInserted&) const { return false; }
    bool operator()(const ThingDeleted&) const { return false; }
    bool operator()(const VerticesMoved& c) const { return c.indices.empty() || (c.dx == 0 && c.dy == 0); }
    bool operator()(const ThingsMoved& c) const { return c.indices.empty() || (c.dx == 0 && c.dy == 0); }
    bool operator()(const GeometryChange& c) const {
        return difference_empty(c.vertexdiff) && difference_empty(c.linediff) && difference_empty(c.sidediff) &&
               difference_empty(c.sectordiff);
    }
    bool operator()(const ThingsReplaced& c) const { return same_list(c.before, c.after); }
    bool operator()(const ListsReplaced& c) const { return same_lists(c.before, c.after); }
    bool operator()(const LevelReplaced& c) const { return same_level(c.before, c.after); }
};

// A change applied to a level, forward (redo) or backward (undo).
struct Applied {
    Level& lv;
    bool forward;
    template <class T>
    void operator()(const RecordChange<T>& c) const {
        put(list_of(lv, static_cast<const T*>(nullptr)), c.index, forward ? c.after : c.before);
    }
    void operator()(const ThingInserted& c) const {
        if (forward) {
            insert_at(lv.thinglist, c.index, c.thing);
        } else {
            erase_at(lv.thinglist, c.index);
        }
    }
    void operator()(const ThingDeleted& c) const {
        if (forward) {
            erase_at(lv.thinglist, c.index);
        } else {
            insert_at(lv.thinglist, c.index, c.thing);
        }
    }
    void operator()(const VerticesMoved& c) const { move_records(lv.vertexlist, c.indices, c.dx, c.dy, forward); }
    void operator()(const ThingsMoved& c) const { move_records(lv.thinglist, c.indices, c.dx, c.dy, forward); }
    void operator()(const GeometryChange& c) const { apply_geometry_change(lv, c, forward); }
    void operator()(const ThingsReplaced& c) const { lv.thinglist = forward ? c.after : c.before; }
    void operator()(const ListsReplaced& c) const { put_lists(lv, forward ? c.after : c.before); }
    void operator()(const LevelReplaced& c) const { lv = forward ? c.after : c.before; }
};

// A later value of the same record as the step's last change replaces that change's after.
template <class T>
bool merge_record(LevelChange& last, const LevelChange& next) {
    auto* a = std::get_if<RecordChange<T>>(&last);
    const auto* b = std::get_if<RecordChange<T>>(&next);
    if (a == nullptr || b == nullptr || a->index != b->index) return false;
    a->after = b->after;
    return true;
}

bool is_move(const LevelChange& c) {
    return std::holds_alternative<VerticesMoved>(c) || std::holds_alternative<ThingsMoved>(c);
}

// A later move of the same records adds to a move of the step's last changes: a drag is one
// change however many times the pointer moved. Moves commute (each adds to coordinates), so a
// drag of vertices and things together, one move of each at every pointer step, merges too.
template <class M>
bool merge_move(std::vector<LevelChange>& changes, const LevelChange& next) {
    const auto* b = std::get_if<M>(&next);
    if (b == nullptr) return false;
    for (auto c = changes.rbegin(); c != changes.rend() && is_move(*c); ++c) {
        auto* a = std::get_if<M>(&*c);
        if (a == nullptr || a->indices != b->indices) continue;
        a->dx += b->dx;
        a->dy += b->dy;
        return true;
    }
    return false;
}

}  // namespace

GeometryChange geometry_change(const Level& before, const Level& after) {
    GeometryChange c;
    c.vertexdiff = list_difference(before.vertexlist, after.vertexlist);
    c.linediff = list_difference(before.linelist, after.linelist);
    c.sidediff = list_difference(before.sidelist, after.sidelist);
    c.sectordiff = list_difference(before.sectorlist, after.sectorlist);
    return c;
}

std::size_t change_bytes(const LevelChange& change) {
    std::size_t lists = 0;
    if (const auto* c = std::get_if<ThingsReplaced>(&change)) lists = list_bytes(c->before) + list_bytes(c->after);
    if (const auto* c = std::get_if<ListsReplaced>(&change)) lists = lists_bytes(c->before) + lists_bytes(c->after);
    if (const auto* c = std::get_if<LevelReplaced>(&change)) lists = level_bytes(c->before) + level_bytes(c->after);
    if (const auto* c = std::get_if<VerticesMoved>(&change)) lists = c->indices.size() * sizeof(std::int32_t);
    if (const auto* c = std::get_if<ThingsMoved>(&change)) lists = c->indices.size() * sizeof(std::int32_t);
    if (const auto* c = std::get_if<GeometryChange>(&change))
        lists = difference_bytes(c->vertexdiff) + difference_bytes(c->linediff) + difference_bytes(c->sidediff) +
                difference_bytes(c->sectordiff);
    return sizeof(LevelChange) + lists;
}

bool changes_nothing(const LevelChange& change) {
    return std::visit(NothingChanged{}, change);
}

void apply_change(Level& lv, const LevelChange& change, bool forward) {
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
        if (merge_record<things>(last, change) || merge_record<linedefs>(last, change) ||
            merge_record<sectors>(last, change) || merge_record<vertexs>(last, change) ||
            merge_record<sidedefs>(last, change) || merge_move<VerticesMoved>(changes, change) ||
            merge_move<ThingsMoved>(changes, change))
            return;
    }
    changes.push_back(std::move(change));
}

void EditHistory::begin_step(const std::string& name) {
    if (depth_++ == 0) {
        open_ = EditStep{};
        open_.name = name;
    }
}

void EditHistory::end_step() {
    if (depth_ == 0 || --depth_ != 0) return;
    push(std::move(open_));
    open_ = EditStep{};
}

void EditHistory::abandon_step(Level& lv) {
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
            apply_change(lv, *c, false);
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
        if (!changes_nothing(c)) kept.push_back(std::move(c));
    }
    if (kept.empty()) return;
    step.changes = std::move(kept);
    step.id = nextid_;
    const std::size_t size = step_bytes(step);
    // The step goes in before anything else changes: a push that fails leaves the history whole.
    done_.push_back(std::move(step));
    ++nextid_;
    undone_.clear();
    bytes_ += size;
    trim();
}

void EditHistory::trim() {
    while (done_.size() > kKeptSteps && bytes_ > kKeptBytes) {
        bytes_ -= step_bytes(done_.front());
        done_.pop_front();
    }
}

std::size_t EditHistory::step_bytes(const EditStep& step) {
    std::size_t total = sizeof(EditStep) + step.name.size();
    for (const LevelChange& c : step.changes) total += change_bytes(c);
    return total;
}

bool EditHistory::undo(Level& lv, std::string& name) {
    if (done_.empty()) return false;
    undone_.reserve(undone_.size() + 1);
    EditStep step = std::move(done_.back());
    done_.pop_back();
    bytes_ -= step_bytes(step);
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) apply_change(lv, *c, false);
    name = step.name;
    undone_.push_back(std::move(step));
    return true;
}

bool EditHistory::redo(Level& lv, std::string& name) {
    if (undone_.empty()) return false;
    EditStep step = std::move(undone_.back());
    undone_.pop_back();
    for (const LevelChange& c : step.changes) apply_change(lv, c, true);
    name = step.name;
    bytes_ += step_bytes(step);
    done_.push_back(std::move(step));
    return true;
}

}  // namespace torvek
