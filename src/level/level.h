// One level as a value: its records in lump order, where a record's number is its place.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_records.h"

namespace torvek {

// Every count is the size of its sequence, so no count can fall out of step with its records.
// Segments and nodes are only read by the test read of a level; the editor never changes them.
struct Level {
    std::vector<things> thinglist;
    std::vector<linedefs> linelist;
    std::vector<sidedefs> sidelist;
    std::vector<vertexs> vertexlist;
    std::vector<sectors> sectorlist;
    std::vector<ssegs> seglist;
    std::vector<nodes> nodelist;
    blockmaps blockmap{};

    numbers counts() const;
};

// Sets p to the record with number n: n = count - 1 is the last, 0 the first, anything above
// count - 1 the last as well; a negative number, or any number in an empty sequence, gives null.
void setlink(const Level& lv, const things*& p, std::int32_t n);
void setlink(const Level& lv, const linedefs*& p, std::int32_t n);
void setlink(const Level& lv, const sidedefs*& p, std::int32_t n);
void setlink(const Level& lv, const sectors*& p, std::int32_t n);
void setlink(const Level& lv, const ssegs*& p, std::int32_t n);
// Vertices are reached by their number in vertexlist: this does nothing.
void setlink(const Level& lv, const vertexs*& p, std::int32_t n);

// Empties one sequence of the level; the heap is checked before and after. The pointer only
// selects the sequence.
void resetlink(Level& lv, const things*);
void resetlink(Level& lv, const linedefs*);
void resetlink(Level& lv, const sidedefs*);
void resetlink(Level& lv, const sectors*);
void resetlink(Level& lv, const ssegs*);
// Empties things, lines, sides and sectors, checking the heap once before and once after.
void reset_level_lists(Level& lv);

// The thing becomes the last in lump order; its number is returned.
std::int32_t append_thing(Level& lv, const things& t);
// Takes out thing n (0 to count - 1); the things after it move down one number. False when
// there is no such thing.
bool remove_thing(Level& lv, std::int32_t n);

}  // namespace torvek
