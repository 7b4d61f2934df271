// Storage of the level and WAD tables; all start zero-filled.
#include "level/level_globals.h"

namespace torvek {

things* thingfirst = nullptr;
linedefs* linedeffirst = nullptr;
sidedefs* sidedeffirst = nullptr;
sectors* sectorfirst = nullptr;
ssegs* ssegfirst = nullptr;
vertexs* vertexfirst = nullptr;

numbers num;
blockmaps blockmap;
header doomhead;
std::vector<object> objects(2500);
episodes episode[3];
std::uint32_t episodepoint[3] = {};
std::uint8_t palette[768] = {};
pictures items;
saveinformation saveinfo;
int svertex[3] = {-1, -1, -2};
int lineselect = 0;

}  // namespace torvek
