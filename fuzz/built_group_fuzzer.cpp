// Fuzz target: any bytes as the WAD a node builder wrote, read back as E1M1's and MAP01's group.
// What is accepted must be a level an engine can load: every count agrees with its lump, every
// reference lies inside its list, and the reject has its one right size.
#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_records.h"
#include "nodes/node_builder.h"

using namespace torvek;

namespace {

bool within(std::int32_t n, std::size_t count) {
    return n >= 0 && static_cast<std::size_t>(n) < count;
}

template <class T>
bool fills(const std::vector<std::uint8_t>& lump, const std::vector<T>& list) {
    return lump.size() == list.size() * disk_size<T>();
}

// Nodes' children: a subsector when the top bit is set, else a node.
bool child_within(std::uint16_t child, std::size_t subsectors, const Level& lv) {
    if ((child & 0x8000u) != 0) return (child & 0x7fffu) < subsectors;
    return child < lv.nodelist.size();
}

// A subsector is 4 bytes: its count of segments and its first one.
bool subsectors_within(const std::vector<std::uint8_t>& lump, std::size_t segs) {
    if (lump.size() % 4 != 0) return false;
    for (std::size_t at = 0; at < lump.size(); at += 4) {
        const auto count = static_cast<std::uint16_t>(lump[at] | lump[at + 1] << 8);
        const auto first = static_cast<std::uint16_t>(lump[at + 2] | lump[at + 3] << 8);
        if (std::size_t{first} + count > segs) return false;
    }
    return true;
}

void check(const BuiltGroup& built) {
    const Level& lv = built.level;
    if (!fills(built.lumps[0], lv.thinglist) || !fills(built.lumps[1], lv.linelist) ||
        !fills(built.lumps[2], lv.sidelist) || !fills(built.lumps[3], lv.vertexlist) ||
        !fills(built.lumps[4], lv.seglist) || !fills(built.lumps[7], lv.sectorlist)) {
        __builtin_trap();
    }
    for (const linedefs& l : lv.linelist) {
        if (!within(l.vertexa, lv.vertexlist.size()) || !within(l.vertexb, lv.vertexlist.size())) __builtin_trap();
        if (!within(l.sidedef1, lv.sidelist.size())) __builtin_trap();
        if (l.sidedef2 != -1 && !within(l.sidedef2, lv.sidelist.size())) __builtin_trap();
    }
    for (const sidedefs& s : lv.sidelist) {
        if (!within(s.sector, lv.sectorlist.size())) __builtin_trap();
    }
    for (const ssegs& s : lv.seglist) {
        if (!within(s.vertexa, lv.vertexlist.size()) || !within(s.vertexb, lv.vertexlist.size())) __builtin_trap();
        if (!within(s.linedef, lv.linelist.size())) __builtin_trap();
    }
    if (!subsectors_within(built.lumps[5], lv.seglist.size())) __builtin_trap();
    const std::size_t subsectors = built.lumps[5].size() / 4;
    for (const nodes& n : lv.nodelist) {
        if (!child_within(n.index1, subsectors, lv) || !child_within(n.index2, subsectors, lv)) __builtin_trap();
    }
    const std::size_t sectors = lv.sectorlist.size();
    if (built.lumps[8].size() != (sectors * sectors + 7) / 8) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> wad(data, data + size);
    for (const char* marker : {"E1M1", "MAP01"}) {
        const BuiltGroup built = read_built_group(wad, marker);
        if (built) check(built);
    }
    return 0;
}
