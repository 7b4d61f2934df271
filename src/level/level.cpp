// The level value's record lookup by number and its list operations.
#include "level/level.h"

#include "platform/system/heap_check.h"

namespace torvek {
namespace {

// A number past the end falls back to the last record: with 5 records, n = 7 gives the address of
// record 4. The pointer goes straight into the vector's storage, so appending to, removing from or
// releasing that list can leave it dangling.
template <class T>
void lookup(const std::vector<T>& list, const T*& p, std::int32_t n) {
    if (n < 0 || list.empty()) {
        p = nullptr;
        return;
    }
    // Negative numbers and the empty list have already returned, so the cast to an unsigned type
    // keeps n's value and size() - 1 cannot wrap around.
    const std::size_t at = static_cast<std::size_t>(n) < list.size() ? static_cast<std::size_t>(n) : list.size() - 1;
    p = &list[at];
}

// Swapping with a temporary gives the storage back, where clear() would keep the capacity. The
// temporary dies at the end of its statement, so the second heap check runs after the memory is
// freed.
template <class T>
void release(std::vector<T>& list) {
    checkmem();
    std::vector<T>().swap(list);
    checkmem();
}

}  // namespace

numbers Level::counts() const {
    numbers n;
    n.numthings = static_cast<std::int32_t>(thinglist.size());
    n.numlines = static_cast<std::int32_t>(linelist.size());
    n.numsidedefs = static_cast<std::int32_t>(sidelist.size());
    n.numvertexs = static_cast<std::int32_t>(vertexlist.size());
    n.numsectors = static_cast<std::int32_t>(sectorlist.size());
    n.numssegs = static_cast<std::int32_t>(seglist.size());
    n.numnodes = static_cast<std::int32_t>(nodelist.size());
    return n;
}

void setlink(const Level& lv, const things*& p, std::int32_t n) {
    lookup(lv.thinglist, p, n);
}
void setlink(const Level& lv, const linedefs*& p, std::int32_t n) {
    lookup(lv.linelist, p, n);
}
void setlink(const Level& lv, const sidedefs*& p, std::int32_t n) {
    lookup(lv.sidelist, p, n);
}
void setlink(const Level& lv, const sectors*& p, std::int32_t n) {
    lookup(lv.sectorlist, p, n);
}
void setlink(const Level& lv, const ssegs*& p, std::int32_t n) {
    lookup(lv.seglist, p, n);
}
// p keeps whatever it held before; unlike the other overloads, this one does not set it to null.
void setlink(const Level&, const vertexs*&, std::int32_t) {}

void resetlink(Level& lv, const things*) {
    release(lv.thinglist);
}
void resetlink(Level& lv, const linedefs*) {
    release(lv.linelist);
}
void resetlink(Level& lv, const sidedefs*) {
    release(lv.sidelist);
}
void resetlink(Level& lv, const sectors*) {
    release(lv.sectorlist);
}
void resetlink(Level& lv, const ssegs*) {
    release(lv.seglist);
}

// Vertices, segments, nodes and the blockmap stay as they are.
void reset_level_lists(Level& lv) {
    checkmem();
    std::vector<things>().swap(lv.thinglist);
    std::vector<linedefs>().swap(lv.linelist);
    std::vector<sidedefs>().swap(lv.sidelist);
    std::vector<sectors>().swap(lv.sectorlist);
    checkmem();
}

std::int32_t append_thing(Level& lv, const things& t) {
    lv.thinglist.push_back(t);
    return static_cast<std::int32_t>(lv.thinglist.size()) - 1;
}

bool remove_thing(Level& lv, std::int32_t n) {
    if (n < 0 || static_cast<std::size_t>(n) >= lv.thinglist.size()) return false;
    // Removing thing 1 of 4 turns things 2 and 3 into 1 and 2, so thing numbers and pointers held
    // from before must be looked up again.
    lv.thinglist.erase(lv.thinglist.begin() + n);
    return true;
}

}  // namespace torvek
