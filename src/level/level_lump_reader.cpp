// Level lump readers: bounded reads of each lump, decoded record by record.
#include "level/level_lump_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "level/wad_bounds.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

// The bytes of lump k of the group, as many as the file holds of it and at most most bytes: the
// limit is what a lump of its kind can need, so a length the file only seems to hold (a sparse
// file of gigabytes) is never allocated.
std::vector<std::uint8_t> lump_bytes(const char* fname, const level& group, int k, std::int64_t most) {
    const object& entry = group.levobjects[k];
    std::vector<std::uint8_t> bytes;
    if (entry.objectlength <= 0 || entry.pointstart < 0) return bytes;
    std::ifstream in(fname, std::ios::binary);
    if (!in) return bytes;
    in.seekg(0, std::ios::end);
    const std::int64_t file_size = static_cast<std::int64_t>(in.tellg());
    const std::int64_t available = std::min<std::int64_t>({entry.objectlength, file_size - entry.pointstart, most});
    if (available <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(available));
    in.seekg(entry.pointstart);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(available));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// The bytes of a lump of records: no more than its kind's limit of them.
template <class T>
std::vector<std::uint8_t> record_bytes(const char* fname, const level& group, int k) {
    return lump_bytes(fname, group, k,
                      static_cast<std::int64_t>(most_records(k)) * static_cast<std::int64_t>(disk_size<T>()));
}

// The test read says so when a node lump holds more records than are read of it (an extended
// node lump of a node builder is not made of records of this size).
template <class T>
void note_capped(const level& group, int k, const char* records) {
    if (group.levobjects[k].objectlength / static_cast<std::int64_t>(disk_size<T>()) > most_records(k)) {
        console_write_line("Only the first " + std::to_string(most_records(k)) + " " + records + " are read");
    }
}

template <class T>
std::int32_t record_count(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::int32_t>(bytes.size() / disk_size<T>());
}

// Decodes every whole record of the lump into list, in lump order.
template <class T>
std::int32_t read_list(const std::vector<std::uint8_t>& bytes, std::vector<T>& list) {
    const std::int32_t count = record_count<T>(bytes);
    list.assign(static_cast<std::size_t>(count), T{});
    for (std::int32_t i = 0; i < count; ++i) {
        decode_record(bytes.data() + static_cast<std::size_t>(i) * disk_size<T>(), disk_size<T>(),
                      list[static_cast<std::size_t>(i)]);
    }
    return count;
}

}  // namespace

std::int32_t readlevelthings(Level& lv, int l, const char* fname, const level& levelinfo, int showstatus) {
    if (showstatus != 0) {
        console_write_line("---");
        console_write_line("Examine level " + std::to_string(l));
    }
    const std::int32_t count = read_list(record_bytes<things>(fname, levelinfo, kLumpThings), lv.thinglist);
    if (showstatus != 0) console_write_line("Number of objects " + std::to_string(count));
    return count;
}

std::int32_t readlevellines(Level& lv, int, const char* fname, const level& levelinfo) {
    return read_list(record_bytes<linedefs>(fname, levelinfo, kLumpLinedefs), lv.linelist);
}

std::int32_t readlevelsidedefs(Level& lv, int, const char* fname, const level& levelinfo) {
    return read_list(record_bytes<sidedefs>(fname, levelinfo, kLumpSidedefs), lv.sidelist);
}

std::int32_t readlevelsectors(Level& lv, int, const char* fname, const level& levelinfo) {
    return read_list(record_bytes<sectors>(fname, levelinfo, kLumpSectors), lv.sectorlist);
}

// In one pass into memory: drawing and picking reach every vertex, often at random.
std::int32_t readlevelvertexs(Level& lv, int, const char* fname, const level& levelinfo) {
    const std::int32_t count = read_list(record_bytes<vertexs>(fname, levelinfo, kLumpVertexes), lv.vertexlist);
    console_write_line("Number of vertexs: " + std::to_string(count));
    return count;
}

bool read_vertex_lump(const char* fname, const level& levelinfo, std::vector<vertexs>& out) {
    const object& entry = levelinfo.levobjects[kLumpVertexes];
    if (entry.objectlength <= 0) {
        out.clear();
        return true;
    }
    const std::vector<std::uint8_t> bytes = record_bytes<vertexs>(fname, levelinfo, kLumpVertexes);
    // A lump of more vertices than a level numbers is read no further, as the load reads it.
    const std::int64_t most = static_cast<std::int64_t>(most_records(kLumpVertexes)) * disk_size<vertexs>();
    if (static_cast<std::int64_t>(bytes.size()) != std::min<std::int64_t>(entry.objectlength, most)) return false;
    read_list(bytes, out);
    return true;
}

std::int32_t readlevelnodes(Level& lv, int, const char* fname, const level& levelinfo) {
    const std::int32_t count = read_list(record_bytes<nodes>(fname, levelinfo, kLumpNodes), lv.nodelist);
    note_capped<nodes>(levelinfo, kLumpNodes, "nodes");
    console_write_line("Number of nodes: " + std::to_string(count));
    return count;
}

// Segments with an offset along their line are reported with that line's length, as a check of
// the level's geometry. The line is looked up among the lines loaded.
std::int32_t readlevelssegs(Level& lv, int, const char* fname, const level& levelinfo) {
    const std::int32_t count = read_list(record_bytes<ssegs>(fname, levelinfo, kLumpSegs), lv.seglist);
    note_capped<ssegs>(levelinfo, kLumpSegs, "segments");
    for (const ssegs& record : lv.seglist) {
        if (record.unknownb == 0) continue;
        const linedefs* line = nullptr;
        if (record.linedef >= 0) setlink(lv, line, record.linedef);
        console_write_line("Check me out");
        console_write_line(std::to_string(record.unknownb));
        std::int64_t length = 0;
        if (line != nullptr) {
            const auto at = [&](int v) {
                return v >= 0 && static_cast<std::size_t>(v) < lv.vertexlist.size()
                           ? lv.vertexlist[static_cast<std::size_t>(v)]
                           : vertexs{};
            };
            const vertexs a = at(line->vertexa);
            const vertexs b = at(line->vertexb);
            const std::int32_t dx = b.x - a.x;
            const std::int32_t dy = b.y - a.y;
            length = static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        }
        console_write_line(std::to_string(length));
        console_write_line("--");
    }
    return count;
}

void readlevelblockmap(Level& lv, int, const char* fname, const level& levelinfo) {
    const std::vector<std::uint8_t> bytes = lump_bytes(fname, levelinfo, kLumpBlockmap, disk_size<blockmaps>());
    blockmaps header{};
    decode_record(bytes.data(), bytes.size(), header);
    lv.blockmap = header;
}

blockmaps blockmap_of_vertices(const std::vector<vertexs>& vertices) {
    if (vertices.empty()) return {};
    int minx = vertices[0].x, maxx = minx, miny = vertices[0].y, maxy = miny;
    for (const vertexs& v : vertices) {
        minx = std::min<int>(minx, v.x);
        maxx = std::max<int>(maxx, v.x);
        miny = std::min<int>(miny, v.y);
        maxy = std::max<int>(maxy, v.y);
    }
    blockmaps b;
    b.x = static_cast<std::int16_t>(minx - 8);
    b.y = static_cast<std::int16_t>(miny - 8);
    b.columns = static_cast<std::int16_t>((maxx - b.x) / 128 + 1);
    b.rows = static_cast<std::int16_t>((maxy - b.y) / 128 + 1);
    return b;
}

Level read_level_data(const char* fname, const level& levelinfo, int l, int showstatus, bool withvertices) {
    Level lv;
    readlevelthings(lv, l, fname, levelinfo, showstatus);
    readlevellines(lv, l, fname, levelinfo);
    readlevelsidedefs(lv, l, fname, levelinfo);
    if (withvertices) readlevelvertexs(lv, l, fname, levelinfo);
    readlevelsectors(lv, l, fname, levelinfo);
    readlevelblockmap(lv, l, fname, levelinfo);
    // A level without a blockmap yet (fresh from a map tool) is viewed over its vertices.
    if (levelinfo.levobjects[kLumpBlockmap].objectlength < static_cast<std::int32_t>(disk_size<blockmaps>())) {
        lv.blockmap = blockmap_of_vertices(lv.vertexlist);
    }
    return lv;
}

}  // namespace torvek
