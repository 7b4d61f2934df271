// Small built levels for the map check: two rooms side by side that pass every check, and the
// records to add to them.
#pragma once

#include <cstring>
#include <string>

#include "level/level.h"

namespace torvek::check_fixtures {

inline void name8(char (&field)[8], const std::string& name) {
    std::memset(field, 0, 8);
    std::memcpy(field, name.data(), std::min<std::size_t>(8, name.size()));
}

inline sidedefs side(std::int16_t sector, const std::string& middle = "STARTAN3") {
    sidedefs s;
    name8(s.wall1, "-");
    name8(s.wall2, "-");
    name8(s.wall3, middle);
    s.sector = sector;
    return s;
}

inline std::int16_t add_vertex(Level& lv, std::int16_t x, std::int16_t y) {
    lv.vertexlist.push_back({x, y});
    return std::int16_t(lv.vertexlist.size() - 1);
}

// A one-sided line from a to b, its side (on the right going a to b) facing sector.
inline std::int32_t add_wall(Level& lv, std::int16_t a, std::int16_t b, std::int16_t sector, std::int16_t type = 0) {
    lv.sidelist.push_back(side(sector));
    linedefs l;
    l.vertexa = a;
    l.vertexb = b;
    l.clip = 1;
    l.type = type;
    l.sidedef1 = std::int16_t(lv.sidelist.size() - 1);
    l.sidedef2 = -1;
    lv.linelist.push_back(l);
    return std::int32_t(lv.linelist.size() - 1);
}

// A two-sided line from a to b: its first side faces front (on the right), its second back.
inline std::int32_t add_opening(Level& lv, std::int16_t a, std::int16_t b, std::int16_t front, std::int16_t back) {
    lv.sidelist.push_back(side(front, "-"));
    lv.sidelist.push_back(side(back, "-"));
    linedefs l;
    l.vertexa = a;
    l.vertexb = b;
    l.clip = 4;
    l.sidedef1 = std::int16_t(lv.sidelist.size() - 2);
    l.sidedef2 = std::int16_t(lv.sidelist.size() - 1);
    lv.linelist.push_back(l);
    return std::int32_t(lv.linelist.size() - 1);
}

inline sectors room_sector() {
    sectors s;
    s.flooralt = 0;
    s.ceilingalt = 128;
    name8(s.floor, "FLOOR4_8");
    name8(s.ceiling, "CEIL3_5");
    s.brightness = 160;
    return s;
}

// Room A is (0, 0) to (256, height), room B (256, 0) to (256 + width, height); the line between
// them (line 3, vertices 1 to 4) is two-sided. A player 1 start stands in A; the south wall of B
// (line 4) is an exit switch.
inline Level two_rooms(std::int16_t width = 256, std::int16_t height = 256) {
    Level lv;
    const std::int16_t v0 = add_vertex(lv, 0, 0), v1 = add_vertex(lv, 256, 0), v2 = add_vertex(lv, 0, height);
    const std::int16_t v3 = add_vertex(lv, 256, height), v4 = add_vertex(lv, std::int16_t(256 + width), 0);
    const std::int16_t v5 = add_vertex(lv, std::int16_t(256 + width), height);
    lv.sectorlist = {room_sector(), room_sector()};
    // Clockwise about each room, so the first sides face in.
    add_wall(lv, v0, v2, 0);        // 0 west of A
    add_wall(lv, v2, v3, 0);        // 1 north of A
    add_wall(lv, v1, v0, 0);        // 2 south of A
    add_opening(lv, v3, v1, 0, 1);  // 3 between: going south, A is on the right
    add_wall(lv, v4, v1, 1, 11);    // 4 south of B, the exit
    add_wall(lv, v3, v5, 1);        // 5 north of B
    add_wall(lv, v5, v4, 1);        // 6 east of B
    lv.thinglist.push_back({64, 64, 90, 1, 7});
    return lv;
}

}  // namespace torvek::check_fixtures
