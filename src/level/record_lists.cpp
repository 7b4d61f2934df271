// List operations over linked records, with an index by lump order so lookups never walk a list.
#include "level/record_lists.h"

#include <algorithm>
#include <vector>

#include "level/level_globals.h"
#include "startup/heap_check.h"

namespace torvek {
namespace {

// The records of one list in lump order (the head last). It is rebuilt from the head whenever
// the head is not the one it was built for, so code that swaps whole lists in and out (the WAD
// writer does) still finds the right records.
template <class T>
struct ListIndex {
    const T* head = nullptr;
    std::vector<T*> bynumber;

    void sync(T* first) {
        if (first == head && (first == nullptr || (!bynumber.empty() && bynumber.back() == first))) return;
        bynumber.clear();
        for (T* p = first; p != nullptr; p = p->next) bynumber.push_back(p);
        std::vector<T*> ordered(bynumber.rbegin(), bynumber.rend());
        bynumber.swap(ordered);
        head = first;
    }
};

template <class T>
ListIndex<T>& indexof() {
    static ListIndex<T> index;
    return index;
}

template <class T>
void lookup(T* first, std::int32_t count, T*& p, std::int32_t n) {
    ListIndex<T>& index = indexof<T>();
    index.sync(first);
    // The record as many steps from the head as count - 1 - n, as a walk would find it.
    const std::int64_t steps = std::max<std::int64_t>(0, static_cast<std::int64_t>(count) - 1 - n);
    const std::int64_t size = static_cast<std::int64_t>(index.bynumber.size());
    p = steps < size ? index.bynumber[static_cast<std::size_t>(size - 1 - steps)] : nullptr;
}

template <class T>
void freerecords(T* p) {
    while (p != nullptr) {
        T* next = p->next;
        delete p;
        p = next;
    }
}

template <class T>
void forget(T*& first) {
    first = nullptr;
    indexof<T>().sync(nullptr);
}

template <class T>
void release(T*& first) {
    checkmem();
    freerecords(first);
    checkmem();
    forget(first);
}

template <class T>
void pushfront(T*& first, T* record) {
    ListIndex<T>& index = indexof<T>();
    index.sync(first);
    record->next = first;
    first = record;
    index.bynumber.push_back(record);
    index.head = record;
}

template <class T>
std::int32_t length(const T* first) {
    std::int32_t n = 0;
    for (const T* p = first; p != nullptr; p = p->next) ++n;
    return n;
}

}  // namespace

void setlink(things*& p, std::int32_t n) { lookup(thingfirst, num.numthings, p, n); }
void setlink(linedefs*& p, std::int32_t n) { lookup(linedeffirst, num.numlines, p, n); }
void setlink(sidedefs*& p, std::int32_t n) { lookup(sidedeffirst, num.numsidedefs, p, n); }
void setlink(sectors*& p, std::int32_t n) { lookup(sectorfirst, num.numsectors, p, n); }
void setlink(ssegs*& p, std::int32_t n) { lookup(ssegfirst, num.numssegs, p, n); }
void setlink(vertexs*&, std::int32_t) {}

void setlink(things*& p, std::int32_t n, std::int32_t count) { lookup(thingfirst, count, p, n); }
void setlink(linedefs*& p, std::int32_t n, std::int32_t count) { lookup(linedeffirst, count, p, n); }
void setlink(sidedefs*& p, std::int32_t n, std::int32_t count) { lookup(sidedeffirst, count, p, n); }
void setlink(sectors*& p, std::int32_t n, std::int32_t count) { lookup(sectorfirst, count, p, n); }
void setlink(ssegs*& p, std::int32_t n, std::int32_t count) { lookup(ssegfirst, count, p, n); }

void resetlink(things*) { release(thingfirst); }
void resetlink(linedefs*) { release(linedeffirst); }
void resetlink(sidedefs*) { release(sidedeffirst); }
void resetlink(sectors*) { release(sectorfirst); }
void resetlink(ssegs*) { release(ssegfirst); }

// One heap walk before and one after for all four lists, rather than two for each.
void resetlevellists() {
    checkmem();
    freerecords(thingfirst);
    freerecords(linedeffirst);
    freerecords(sidedeffirst);
    freerecords(sectorfirst);
    checkmem();
    forget(thingfirst);
    forget(linedeffirst);
    forget(sidedeffirst);
    forget(sectorfirst);
}

void linkfront(things* record) { pushfront(thingfirst, record); }
void linkfront(linedefs* record) { pushfront(linedeffirst, record); }
void linkfront(sidedefs* record) { pushfront(sidedeffirst, record); }
void linkfront(sectors* record) { pushfront(sectorfirst, record); }
void linkfront(ssegs* record) { pushfront(ssegfirst, record); }

bool removething(std::int32_t n) {
    ListIndex<things>& index = indexof<things>();
    index.sync(thingfirst);
    if (n < 0 || n >= static_cast<std::int32_t>(index.bynumber.size())) return false;
    const std::size_t at = static_cast<std::size_t>(n);
    things* victim = index.bynumber[at];
    // The record after it in lump order points at it; the first record in lump order is the
    // tail of the linked list.
    if (at + 1 < index.bynumber.size()) {
        index.bynumber[at + 1]->next = victim->next;
    } else {
        thingfirst = victim->next;
    }
    index.bynumber.erase(index.bynumber.begin() + static_cast<std::ptrdiff_t>(at));
    index.head = thingfirst;
    delete victim;
    return true;
}

std::int32_t listlength(const things* first) { return length(first); }
std::int32_t listlength(const linedefs* first) { return length(first); }
std::int32_t listlength(const sidedefs* first) { return length(first); }
std::int32_t listlength(const sectors* first) { return length(first); }

}  // namespace torvek
