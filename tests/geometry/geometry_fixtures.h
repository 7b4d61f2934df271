// Small levels the geometry tests edit, and the checks every edited level must pass.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "level/byte_codec.h"
#include "level/level.h"

namespace torvek::geometry_fixtures {

inline void name_into(char (&field)[8], const char* name) {
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<std::size_t>(8, std::strlen(name)));
}

inline sidedefs side(std::int16_t sector, const char* upper, const char* lower, const char* middle,
                     std::int16_t xoffset = 0) {
    sidedefs s{};
    s.x = xoffset;
    s.sector = sector;
    name_into(s.wall1, upper);
    name_into(s.wall2, lower);
    name_into(s.wall3, middle);
    return s;
}

inline sectors sector(std::int16_t floor, std::int16_t ceiling, std::int16_t tag) {
    sectors s{};
    s.flooralt = floor;
    s.ceilingalt = ceiling;
    name_into(s.floor, "FLOOR4_8");
    name_into(s.ceiling, "CEIL3_5");
    s.brightness = 160;
    s.trigger = tag;
    return s;
}

// A 128-unit square room, its lines clockwise so each first side faces in: 0 (0,0), 1 (0,128),
// 2 (128,128), 3 (128,0); line n runs from vertex n to vertex n + 1 with side n.
inline Level square_room() {
    Level lv;
    lv.vertexlist = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
    for (std::int16_t i = 0; i < 4; ++i) {
        lv.linelist.push_back(linedefs{i, static_cast<std::int16_t>((i + 1) % 4), 1, 0, 0, i, -1});
        lv.sidelist.push_back(side(0, "-", "-", "STARTAN3", static_cast<std::int16_t>(i * 3)));
    }
    lv.linelist[1].type = 11;  // a switch with a tag: both halves of a split keep them
    lv.linelist[1].trigger = 7;
    lv.sectorlist.push_back(sector(0, 128, 0));
    lv.thinglist.push_back(things{64, 64, 90, 1, 7});
    return lv;
}

// Room A (0..128) and room B (128..256) joined by the two-sided line 2 (vertex 2 to 3, first
// side 2 in A, second side 3 in B, offsets 5 and 7); B is a step up with a lower ceiling.
inline Level two_rooms() {
    Level lv;
    lv.vertexlist = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}};
    lv.linelist = {
        {0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 4, 1, 3, 2, 3},  {3, 0, 1, 0, 0, 4, -1},
        {2, 4, 1, 0, 0, 5, -1}, {4, 5, 1, 0, 0, 6, -1}, {5, 3, 1, 0, 0, 7, -1},
    };
    lv.sidelist = {side(0, "-", "-", "STARTAN3"), side(0, "-", "-", "STARTAN3"), side(0, "BROWN1", "STEP1", "-", 5),
                   side(1, "-", "-", "-", 7),     side(0, "-", "-", "STARTAN3"), side(1, "-", "-", "BROWN96"),
                   side(1, "-", "-", "BROWN96"),  side(1, "-", "-", "BROWN96")};
    lv.sectorlist = {sector(0, 128, 0), sector(16, 112, 3)};
    lv.thinglist = {things{64, 64, 0, 1, 7}, things{192, 64, 0, 2011, 7}};
    return lv;
}

template <class T>
std::vector<std::uint8_t> bytes_of(const std::vector<T>& list) {
    std::vector<std::uint8_t> out(list.size() * disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], out.data() + i * disk_size<T>());
    return out;
}

// The first difference between two levels' records, or an empty text.
inline std::string level_difference(const Level& a, const Level& b) {
    auto compare = [](const auto& x, const auto& y, const char* kind) -> std::string {
        if (x.size() != y.size())
            return std::string(kind) + ": " + std::to_string(x.size()) + " against " + std::to_string(y.size());
        const auto bx = bytes_of(x), by = bytes_of(y);
        const std::size_t size = bx.size() / (x.empty() ? 1 : x.size());
        for (std::size_t i = 0; i < bx.size(); ++i)
            if (bx[i] != by[i]) return std::string(kind) + " " + std::to_string(i / size) + " differs";
        return {};
    };
    for (std::string d : {compare(a.vertexlist, b.vertexlist, "vertex"), compare(a.linelist, b.linelist, "line"),
                          compare(a.sidelist, b.sidelist, "side"), compare(a.sectorlist, b.sectorlist, "sector"),
                          compare(a.thinglist, b.thinglist, "thing")})
        if (!d.empty()) return d;
    return {};
}

// What every edit must leave: references within their lists, no zero-length line, the two-sided
// flag as the sides say, and a middle texture on every one-sided line. Empty when sound.
inline std::string unsound(const Level& lv, bool middle_textures = true) {
    if (std::string p = check_references(lv); !p.empty()) return p;
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        const std::string name = "line " + std::to_string(i);
        if (a.x == b.x && a.y == b.y) return name + " has no length";
        if (((l.clip & kTwoSidedFlag) != 0) != (l.sidedef2 >= 0)) return name + ": the two-sided flag disagrees";
        const char* middle = lv.sidelist[std::size_t(l.sidedef1)].wall3;
        if (middle_textures && l.sidedef2 < 0 && (middle[0] == 0 || (middle[0] == '-' && middle[1] == 0)))
            return name + " has one side and no middle texture";
    }
    return {};
}

}  // namespace torvek::geometry_fixtures
