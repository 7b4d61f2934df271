// The thing, line, side, sector and segment lists: lookup by record number, insertion, release.
#pragma once

#include <cstdint>

#include "level/level_records.h"

namespace torvek {

// Sets p to the record with lump-order number n of the list, counting with the list's count in
// `num`: n = count - 1 is the head, 0 the record read first, anything above count - 1 the head.
// A number that would lead past the end of the list gives null. Each call costs the same
// whatever the list's length.
void setlink(things*& p, std::int32_t n);
void setlink(linedefs*& p, std::int32_t n);
void setlink(sidedefs*& p, std::int32_t n);
void setlink(sectors*& p, std::int32_t n);
void setlink(ssegs*& p, std::int32_t n);
// Vertices are reached by indexing the vertex table: this does nothing.
void setlink(vertexs*& p, std::int32_t n);
// The same lookup counting with count instead, for a caller whose count is not (yet) the one in
// `num`; `num` is neither read nor changed.
void setlink(things*& p, std::int32_t n, std::int32_t count);
void setlink(linedefs*& p, std::int32_t n, std::int32_t count);
void setlink(sidedefs*& p, std::int32_t n, std::int32_t count);
void setlink(sectors*& p, std::int32_t n, std::int32_t count);
void setlink(ssegs*& p, std::int32_t n, std::int32_t count);

// Frees every record of the list and sets its head to null; the heap is checked before and
// after. The argument only selects the list. Counts in `num` are left to the caller.
void resetlink(things*);
void resetlink(linedefs*);
void resetlink(sidedefs*);
void resetlink(sectors*);
void resetlink(ssegs*);
// Frees the thing, line, side and sector lists (segments are left alone) and sets their heads to
// null, checking the heap once before and once after.
void resetlevellists();

// Puts a record in front of its list: it becomes the head and takes the highest number.
void linkfront(things* record);
void linkfront(linedefs* record);
void linkfront(sidedefs* record);
void linkfront(sectors* record);
void linkfront(ssegs* record);

// Takes the thing with lump-order number n (0 to length - 1) out of the list and frees it; the
// things after it in lump order move down one number. False when there is no such thing.
bool removething(std::int32_t n);

// Number of records in the list, counted from its head.
std::int32_t listlength(const things*);
std::int32_t listlength(const linedefs*);
std::int32_t listlength(const sidedefs*);
std::int32_t listlength(const sectors*);

}  // namespace torvek
