// The level the change-file target loads its inputs into, shared with the seed maker so that the
// seeds meant to load whole have exactly its lines, sides and sectors.
#pragma once

#include "level/level.h"

namespace torvek::fuzz {

// A small sound level: four vertices, two lines, three sides, two sectors, one thing.
inline Level changefiletargetlevel() {
    Level lv;
    lv.vertexlist = {{0, 0}, {128, 0}, {128, 128}, {0, 128}};
    linedefs a;
    a.vertexa = 0;
    a.vertexb = 1;
    a.sidedef1 = 0;
    a.sidedef2 = -1;
    linedefs b;
    b.vertexa = 1;
    b.vertexb = 2;
    b.sidedef1 = 1;
    b.sidedef2 = 2;
    lv.linelist = {a, b};
    lv.sidelist.resize(3);
    lv.sidelist[2].sector = 1;
    lv.sectorlist.resize(2);
    lv.thinglist.resize(1);
    lv.thinglist[0].type = 3004;
    return lv;
}

}  // namespace torvek::fuzz
