// The records of a level, the WAD directory and the counts and view, with their on-disk fields.
#pragma once

#include <cstdint>

#include "level/byte_codec.h"

namespace torvek {

// Field lists in on-disk order.

struct things {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t angle = 0;
    std::int16_t type = 0;
    std::int16_t skill = 0;
};
// Each record type has its own overload of this visitor, which hands the members to v one by one.
// It is constexpr so that disk_size can be evaluated in the static asserts below, and r is not
// const so that a visitor may also fill the record. The calls, not the order of the struct
// members, set the byte order of the record.
template <class V>
constexpr void fields(V& v, things& r) {
    v.i16(r.x);
    v.i16(r.y);
    v.i16(r.angle);
    v.i16(r.type);
    v.i16(r.skill);
}

struct linedefs {
    std::int16_t vertexa = 0;
    std::int16_t vertexb = 0;
    std::int16_t clip = 0;
    std::int16_t type = 0;
    std::int16_t trigger = 0;
    std::int16_t sidedef1 = 0;
    std::int16_t sidedef2 = 0;
};
template <class V>
constexpr void fields(V& v, linedefs& r) {
    v.i16(r.vertexa);
    v.i16(r.vertexb);
    v.i16(r.clip);
    v.i16(r.type);
    v.i16(r.trigger);
    v.i16(r.sidedef1);
    v.i16(r.sidedef2);
}

struct sidedefs {
    std::int16_t x = 0;
    std::int16_t y = 0;
    // Eight characters fill the array and leave no room for a terminating NUL, so code that
    // handles such a name has to stop at 8 bytes.
    char wall1[8] = {};
    char wall2[8] = {};
    char wall3[8] = {};
    std::int16_t sector = 0;
};
template <class V>
constexpr void fields(V& v, sidedefs& r) {
    v.i16(r.x);
    v.i16(r.y);
    v.chars(r.wall1, 8);
    v.chars(r.wall2, 8);
    v.chars(r.wall3, 8);
    v.i16(r.sector);
}

// Unlike things, lines, sides, sectors and segments, vertices have no linked list: setlink for
// this type leaves its pointer unchanged.
struct vertexs {
    std::int16_t x = 0;
    std::int16_t y = 0;
};
template <class V>
constexpr void fields(V& v, vertexs& r) {
    v.i16(r.x);
    v.i16(r.y);
}

struct sectors {
    std::int16_t flooralt = 0;
    std::int16_t ceilingalt = 0;
    char floor[8] = {};
    char ceiling[8] = {};
    std::int16_t brightness = 0;
    std::int16_t special = 0;
    std::int16_t trigger = 0;
};
template <class V>
constexpr void fields(V& v, sectors& r) {
    v.i16(r.flooralt);
    v.i16(r.ceilingalt);
    v.chars(r.floor, 8);
    v.chars(r.ceiling, 8);
    v.i16(r.brightness);
    v.i16(r.special);
    v.i16(r.trigger);
}

struct ssegs {
    std::int16_t vertexa = 0;
    std::int16_t vertexb = 0;
    std::int16_t angle = 0;
    std::int16_t linedef = 0;
    // These two stay in the record because they take up space: without them it would shrink from
    // 12 bytes to 8 and the second segment would be read from the wrong offset.
    std::int16_t unknowna = 0;
    std::int16_t unknownb = 0;
};
template <class V>
constexpr void fields(V& v, ssegs& r) {
    v.i16(r.vertexa);
    v.i16(r.vertexb);
    v.i16(r.angle);
    v.i16(r.linedef);
    v.i16(r.unknowna);
    v.i16(r.unknownb);
}

struct nodes {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;
    std::int16_t bounds[8] = {};
    // Unsigned, so a value with the top bit set stays positive: 0x8005 is 32773 here, where an
    // int16_t would give -32763.
    std::uint16_t index1 = 0;
    std::uint16_t index2 = 0;
};
template <class V>
constexpr void fields(V& v, nodes& r) {
    v.i16(r.x);
    v.i16(r.y);
    v.i16(r.x2);
    v.i16(r.y2);
    for (auto& b : r.bounds) v.i16(b);
    v.u16(r.index1);
    v.u16(r.index2);
}

// Only the fixed start of a BLOCKMAP lump. Data of varying length follows it, so dividing the lump
// length by 8 gives no record count.
struct blockmaps {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t columns = 0;
    std::int16_t rows = 0;
};
template <class V>
constexpr void fields(V& v, blockmaps& r) {
    v.i16(r.x);
    v.i16(r.y);
    v.i16(r.columns);
    v.i16(r.rows);
}

// The 12-byte WAD header.
struct header {
    char iden[4] = {};
    std::int32_t entries = 0;
    std::int32_t pointstart = 0;
};
template <class V>
constexpr void fields(V& v, header& r) {
    v.chars(r.iden, 4);
    v.i32(r.entries);
    v.i32(r.pointstart);
}

// One 16-byte directory entry.
struct object {
    std::int32_t pointstart = 0;
    std::int32_t objectlength = 0;
    char nameobject[8] = {};
};
template <class V>
constexpr void fields(V& v, object& r) {
    v.i32(r.pointstart);
    v.i32(r.objectlength);
    v.chars(r.nameobject, 8);
}

// A level group: the marker entry and its ten lumps, THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS,
// SSECTORS, NODES, SECTORS, REJECT, BLOCKMAP.
struct level {
    std::int32_t pointstart = 0;
    std::int32_t objectlength = 0;
    char objectname[8] = {};
    object levobjects[10] = {};
};
template <class V>
constexpr void fields(V& v, level& r) {
    v.i32(r.pointstart);
    v.i32(r.objectlength);
    v.chars(r.objectname, 8);
    // Every entry goes through the field list of object, so the group takes 16 bytes for the
    // marker and 10 * 16 for the lumps, 176 in all.
    for (auto& o : r.levobjects) fields(v, o);
}

// These catch a field that was left out or given the wrong width, but not two fields of equal
// width that were swapped, since the sum stays the same.
static_assert(disk_size<things>() == 10);
static_assert(disk_size<linedefs>() == 14);
static_assert(disk_size<sidedefs>() == 30);
static_assert(disk_size<vertexs>() == 4);
static_assert(disk_size<sectors>() == 26);
static_assert(disk_size<ssegs>() == 12);
static_assert(disk_size<nodes>() == 28);
static_assert(disk_size<blockmaps>() == 8);
static_assert(disk_size<header>() == 12);
static_assert(disk_size<object>() == 16);
static_assert(disk_size<level>() == 176);

// Indexes of the lumps within a level group.
enum LevelLump : int {
    // The values index levobjects and must keep its order: kLumpSectors is 7, so its entry starts
    // 16 + 7 * 16 = 128 bytes into the group.
    kLumpThings = 0,
    kLumpLinedefs = 1,
    kLumpSidedefs = 2,
    kLumpVertexes = 3,
    kLumpSegs = 4,
    kLumpSsectors = 5,
    kLumpNodes = 6,
    kLumpSectors = 7,
    kLumpReject = 8,
    kLumpBlockmap = 9,
};

// Record counts of the loaded level.
struct numbers {
    // setlink turns a record number into steps from the list head with these counts: with 5
    // things, number 1 is 5 - 1 - 1 = 3 steps away. A count that differs from the list length
    // therefore finds the wrong record.
    std::int32_t numthings = 0;
    std::int32_t numlines = 0;
    std::int32_t numsidedefs = 0;
    std::int32_t numvertexs = 0;
    std::int32_t numsectors = 0;
    // resetlevellists keeps the segment list, so this count has to stay with it. At 0, setlink
    // would give the head for number 0 and above.
    std::int32_t numssegs = 0;
    std::int32_t numnodes = 0;
};

// The counts as change files store them, seven signed 32-bit numbers.
template <class V>
constexpr void fields(V& v, numbers& r) {
    v.i32(r.numthings);
    v.i32(r.numlines);
    v.i32(r.numsidedefs);
    v.i32(r.numvertexs);
    v.i32(r.numsectors);
    v.i32(r.numssegs);
    v.i32(r.numnodes);
}
static_assert(disk_size<numbers>() == 28);

// The view: extent, zoom divisors and pan of the map on the screen.
struct maxes {
    std::int16_t xmax = 0;
    std::int16_t ymax = 0;
    std::int16_t xmin = 0;
    std::int16_t ymin = 0;
    std::int16_t xdif = 0;
    std::int16_t ydif = 0;
    std::int16_t xdiv = 0;
    std::int16_t ydiv = 0;
    std::int16_t shiftx = 0;
    std::int16_t shifty = 0;
};

}  // namespace torvek
