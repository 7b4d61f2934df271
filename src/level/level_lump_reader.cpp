// Level lump readers: bounded reads of each lump, decoded record by record.
#include "level/level_lump_reader.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/console.h"

namespace torvek {
namespace {

// The bytes of lump k of the group, as many as the file holds of it.
std::vector<std::uint8_t> lumpbytes(const char* fname, const level& group, int k) {
    const object& entry = group.levobjects[k];
    std::vector<std::uint8_t> bytes;
    if (entry.objectlength <= 0 || entry.pointstart < 0) return bytes;
    std::ifstream in(fname, std::ios::binary);
    if (!in) return bytes;
    in.seekg(0, std::ios::end);
    const std::int64_t filesize = static_cast<std::int64_t>(in.tellg());
    const std::int64_t available = std::min<std::int64_t>(entry.objectlength, filesize - entry.pointstart);
    if (available <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(available));
    in.seekg(entry.pointstart);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(available));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

template <class T>
std::int32_t recordcount(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::int32_t>(bytes.size() / disksize<T>());
}

// Decodes every whole record of the lump and puts each in front of its list.
template <class T>
std::int32_t readlist(const std::vector<std::uint8_t>& bytes) {
    const std::int32_t count = recordcount<T>(bytes);
    for (std::int32_t i = 0; i < count; ++i) {
        T* record = new T{};
        decoderecord(bytes.data() + static_cast<std::size_t>(i) * disksize<T>(), disksize<T>(), *record);
        linkfront(record);
    }
    return count;
}

template <class T, class Table>
std::int32_t readtable(const std::vector<std::uint8_t>& bytes, Table& table) {
    const std::int32_t count = recordcount<T>(bytes);
    for (std::int32_t i = 0; i < count; ++i) {
        T record{};
        decoderecord(bytes.data() + static_cast<std::size_t>(i) * disksize<T>(), disksize<T>(), record);
        table[i] = record;
    }
    return count;
}

}  // namespace

std::int32_t readlevelthings(int l, const char* fname, level levelinfo, int showstatus) {
    if (showstatus != 0) {
        consolewriteline("---");
        consolewriteline("Examine level " + std::to_string(l));
    }
    const std::int32_t count = readlist<things>(lumpbytes(fname, levelinfo, kLumpThings));
    if (showstatus != 0) consolewriteline("Number of objects " + std::to_string(count));
    return count;
}

std::int32_t readlevellines(int, const char* fname, level levelinfo) {
    return readlist<linedefs>(lumpbytes(fname, levelinfo, kLumpLinedefs));
}

std::int32_t readlevelsidedefs(int, const char* fname, level levelinfo) {
    return readlist<sidedefs>(lumpbytes(fname, levelinfo, kLumpSidedefs));
}

std::int32_t readlevelsectors(int, const char* fname, level levelinfo) {
    return readlist<sectors>(lumpbytes(fname, levelinfo, kLumpSectors));
}

std::int32_t readlevelvertexs(int, const char* fname, level levelinfo) {
    const std::int32_t count = readtable<vertexs>(lumpbytes(fname, levelinfo, kLumpVertexes), vertex);
    consolewriteline("Number of vertexs: " + std::to_string(count));
    return count;
}

std::int32_t readlevelnodes(int, const char* fname, level levelinfo) {
    const std::int32_t count = readtable<nodes>(lumpbytes(fname, levelinfo, kLumpNodes), node);
    consolewriteline("Number of nodes: " + std::to_string(count));
    return count;
}

// Segments with an offset along their line are reported with that line's length, as a check of
// the level's geometry. The line is looked up among the lines loaded.
std::int32_t readlevelssegs(int, const char* fname, level levelinfo) {
    const std::vector<std::uint8_t> bytes = lumpbytes(fname, levelinfo, kLumpSegs);
    const std::int32_t count = recordcount<ssegs>(bytes);
    for (std::int32_t i = 0; i < count; ++i) {
        auto* record = new ssegs{};
        decoderecord(bytes.data() + static_cast<std::size_t>(i) * disksize<ssegs>(), disksize<ssegs>(), *record);
        if (record->unknownb != 0) {
            linedefs* line = nullptr;
            if (record->linedef >= 0) setlink(line, record->linedef);
            consolewriteline("Check me out");
            consolewriteline(std::to_string(record->unknownb));
            std::int64_t length = 0;
            if (line != nullptr) {
                const vertexs a = vertex[line->vertexa < 0 ? 0 : line->vertexa];
                const vertexs b = vertex[line->vertexb < 0 ? 0 : line->vertexb];
                const std::int32_t dx = b.x - a.x;
                const std::int32_t dy = b.y - a.y;
                length = static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
            }
            consolewriteline(std::to_string(length));
            consolewriteline("--");
        }
        linkfront(record);
    }
    return count;
}

void readlevelblockmap(int, const char* fname, level levelinfo) {
    const std::vector<std::uint8_t> bytes = lumpbytes(fname, levelinfo, kLumpBlockmap);
    blockmaps header{};
    decoderecord(bytes.data(), bytes.size(), header);
    blockmap = header;
}

}  // namespace torvek
