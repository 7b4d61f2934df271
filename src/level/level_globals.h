// The process-wide tables of the loaded level and of the WAD it came from.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_records.h"

namespace torvek {

// The sprite range: slots of `objects` holding the S_START and S_END markers.
struct pictures {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t objects = 0;
};

struct saveinformation {
    std::int16_t episode = 0;
    std::int16_t level = 0;
    char description[30] = {};
};
// The header of a change file: episode, level and description.
template <class V>
constexpr void fields(V& v, saveinformation& r) {
    v.i16(r.episode);
    v.i16(r.level);
    v.chars(r.description, sizeof r.description);
}
static_assert(disksize<saveinformation>() == 34);

// List heads; the record read last stands first. Change the lists only through the operations
// of record_lists.h, which keep the lookup by record number in step.
extern things* thingfirst;
extern linedefs* linedeffirst;
extern sidedefs* sidedeffirst;
extern sectors* sectorfirst;
extern ssegs* ssegfirst;
extern vertexs* vertexfirst;  // vertices live in the disk-backed table; this stays null

extern numbers num;
extern blockmaps blockmap;
extern header doomhead;
// Slots 0 to 5: the opening entries (slot 0 the palette); the rest as the WAD's layout puts them
// (see wad_layout.h). Sized to the directory, so every directory a file can hold fits.
extern std::vector<object> objects;
extern episodes episode[3];
extern std::uint32_t episodepoint[3];
extern std::uint8_t palette[768];
extern pictures items;
extern saveinformation saveinfo;
extern int svertex[3];
extern int lineselect;

}  // namespace torvek
