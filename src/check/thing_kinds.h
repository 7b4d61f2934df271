// The thing types the two games know, with the size and the solidity their engines give them:
// a table of its own, so the check needs no identity list in the folder.
#pragma once

#include <cstdint>

namespace torvek::check {

enum class Body {
    kPlayer,    // player starts 1 to 4
    kMonster,   // moves and blocks
    kSolid,     // stands and blocks (columns, trees, barrels, hanging bodies)
    kPassable,  // pick-ups, gore, lights one walks through
    kMarker,    // deathmatch starts, teleport landings, spawn spots: no body at all
};

struct ThingKind {
    std::int16_t type;
    std::int16_t radius;
    Body body;
    bool doom2only;
};

// The kind of a type, or null for one neither game knows.
const ThingKind* thing_kind(std::int32_t type);

}  // namespace torvek::check
