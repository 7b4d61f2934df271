// The WAD header and directory: validation, the positional or by-name layout, the console report.
#include "level/wad_directory_reader.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <vector>

#include "level/wad_bounds.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

const char* const kLumpNames[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                    "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

constexpr int kOpening = 6;
constexpr int kGroupEntries = 11;
constexpr int kGroupsEnd = kOpening + 27 * kGroupEntries;  // 303

std::string number(std::int64_t v) {
    return std::to_string(v);
}

void line(const std::string& text) {
    console_write_line(text);
}

bool named_as(const object& o, const char* name) {
    return entry_name(o.nameobject) == name;
}

// A level marker's name, ExMy (x and y from 1 to 9) or MAPxx (xx from 01 to 99), as episode and
// map; false for any other name.
bool marker_name(const std::string& name, int& episode, int& map) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.size() == 4 && name[0] == 'E' && name[2] == 'M' && digit(name[1]) && digit(name[3]) && name[1] != '0' &&
        name[3] != '0') {
        episode = name[1] - '0';
        map = name[3] - '0';
        return true;
    }
    if (name.size() == 5 && name.compare(0, 3, "MAP") == 0 && digit(name[3]) && digit(name[4])) {
        episode = 0;
        map = 10 * (name[3] - '0') + (name[4] - '0');
        return map != 0;
    }
    return false;
}

// The ten lumps of a level group after the marker at index at, in their order.
bool lumps_follow(const std::vector<object>& dir, std::size_t at) {
    if (at + kGroupEntries > dir.size()) return false;
    for (int k = 0; k < 10; ++k) {
        if (!named_as(dir[at + 1 + static_cast<std::size_t>(k)], kLumpNames[k])) return false;
    }
    return true;
}

bool group_at(const std::vector<object>& dir, std::size_t at, int e, int l) {
    return at < dir.size() && named_as(dir[at], level_name(e, l).c_str()) && lumps_follow(dir, at);
}

// The lumps that make a level editable; the node lumps (SEGS, SSECTORS, NODES), REJECT and
// BLOCKMAP are built by node builders and may be missing from a level fresh from a map tool.
constexpr int kNeededLumps[] = {kLumpThings, kLumpLinedefs, kLumpSidedefs, kLumpVertexes, kLumpSectors};

int lump_index(const object& o) {
    for (int k = 0; k < 10; ++k) {
        if (named_as(o, kLumpNames[k])) return k;
    }
    return -1;
}

// The lumps after a marker at index at, as many as follow it with level lump names (each once),
// in the group's slots; the directory index of each in entries (-1 where it is missing).
level group_record(const std::vector<object>& dir, std::size_t at, int (&entries)[10]) {
    level g;
    g.pointstart = dir[at].pointstart;
    g.objectlength = dir[at].objectlength;
    std::memcpy(g.objectname, dir[at].nameobject, 8);
    for (int& e : entries) e = -1;
    for (std::size_t i = at + 1; i < dir.size(); ++i) {
        const int k = lump_index(dir[i]);
        if (k < 0 || entries[k] >= 0) break;
        entries[k] = static_cast<int>(i);
        g.levobjects[k] = dir[i];
    }
    return g;
}

// The names of the needed lumps a group lacks, "SECTORS" or "VERTEXES and SECTORS"; empty when
// it has them all.
std::string missing_lumps(const int (&entries)[10]) {
    std::vector<std::string> missing;
    for (int k : kNeededLumps) {
        if (entries[k] < 0) missing.push_back(kLumpNames[k]);
    }
    std::string text;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    }
    return text;
}

// Every level group with the lumps a level needs, the first of each name: ExMy by episode and
// map, then MAPxx by map. The first marker that lacks some of them is told in incomplete; each
// group whose lumps hold more records than a level can have is left out, and told in oversized.
std::vector<LevelSlot> find_levels(const std::vector<object>& dir, std::string& incomplete,
                                   std::vector<std::string>& oversized) {
    std::vector<LevelSlot> found;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        LevelSlot slot;
        slot.name = entry_name(dir[i].nameobject);
        if (!marker_name(slot.name, slot.episode, slot.map)) continue;
        if (std::any_of(found.begin(), found.end(), [&](const LevelSlot& f) { return f.name == slot.name; })) continue;
        slot.entry = static_cast<int>(i);
        slot.group = group_record(dir, i, slot.lumpentry);
        if (const std::string missing = missing_lumps(slot.lumpentry); !missing.empty()) {
            if (incomplete.empty()) incomplete = slot.name + " lacks " + missing;
            continue;
        }
        if (const std::string toolarge = level_lump_problem(slot.group); !toolarge.empty()) {
            oversized.push_back(slot.name + " is left out: " + toolarge);
            continue;
        }
        found.push_back(slot);
    }
    std::stable_sort(found.begin(), found.end(), [](const LevelSlot& a, const LevelSlot& b) {
        const int ka = a.episode == 0 ? 100 : a.episode;
        const int kb = b.episode == 0 ? 100 : b.episode;
        return ka != kb ? ka < kb : a.map < b.map;
    });
    return found;
}

bool read_all(std::istream& in, std::int64_t at, std::size_t size, std::vector<std::uint8_t>& out) {
    out.assign(size, 0);
    in.clear();
    in.seekg(at);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

void report_opening(const std::vector<object>& slots) {
    line("------");
    line("Standard opening");
    for (int i = 0; i < kOpening; ++i) {
        const object& o = slots[static_cast<std::size_t>(i)];
        line("----");
        line("Object " + number(i));
        line("Start of object at " + number(o.pointstart));
        line("Length of object is " + number(o.objectlength));
        line("Name of object is " + entry_name(o.nameobject));
    }
}

// The report lines of the markers the scan looks for; S_START and S_END set the sprite range.
void scan_entry(const object& o, std::int32_t slot, pictures& sprites) {
    const std::string name = entry_name(o.nameobject);
    if (name == "TEXTURE1") line("Texture 1 start");
    if (name == "TEXTURE2") line("Texture 2 start");
    if (name == "S_START") {
        line("Beginning of item pictures");
        sprites.start = slot;
    }
    if (name == "S_END") {
        line("End of item pictures");
        sprites.end = slot;
        sprites.objects = sprites.end - sprites.start;
    }
}

// The levels of one kind as the report lists them: "E1M1 E1M2", or "none".
std::string levels_of(const std::vector<LevelSlot>& levels, int episode) {
    std::string found;
    for (const LevelSlot& slot : levels) {
        if (slot.episode == episode) found += (found.empty() ? "" : " ") + slot.name;
    }
    return found.empty() ? std::string("none") : found;
}

}  // namespace

bool readdirectory(std::istream& in, const std::string& fname, Wad& wad, std::string& problem) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::int64_t file_size = static_cast<std::int64_t>(in.tellg());
    line("Read Header: ");
    std::vector<std::uint8_t> bytes;
    if (file_size < 12 || !read_all(in, 0, 12, bytes)) {
        problem = "the file is " + number(std::max<std::int64_t>(file_size, 0)) +
                  " bytes long, too short for the 12-byte WAD header";
        return false;
    }
    header head;
    decode_record(bytes.data(), bytes.size(), head);
    line("Number of entries " + number(head.entries));
    line("First entry at " + number(head.pointstart));
    if (std::string bounds = directory_problem(head, file_size); !bounds.empty()) {
        problem = std::move(bounds);
        return false;
    }
    std::vector<object> dir;
    if (!read_entries(in, head, file_size, dir, problem, [](const object& o) { return entry_name(o.nameobject); })) {
        return false;
    }

    // The registered layout only when all 27 groups stand at their places.
    bool positional = dir.size() >= static_cast<std::size_t>(kGroupsEnd);
    for (int g = 0; g < 27 && positional; ++g) {
        positional = group_at(dir, static_cast<std::size_t>(kOpening + kGroupEntries * g), g / 9 + 1, g % 9 + 1);
    }
    std::string incomplete;
    std::vector<std::string> oversized;
    std::vector<LevelSlot> levels = find_levels(dir, incomplete, oversized);
    if (levels.empty()) {
        problem =
            "it holds no level (a marker such as E1M1 or MAP01 followed by THINGS, LINEDEFS, SIDEDEFS, "
            "VERTEXES and SECTORS)";
        if (!oversized.empty()) {
            problem += ": " + oversized.front();
        } else if (!incomplete.empty()) {
            problem += ": " + incomplete;
        }
        return false;
    }

    // Everything checked: the report, and the WAD object built whole.
    Wad read;
    read.fname = fname;
    read.doomhead = head;
    read.positional = positional;
    read.levels = std::move(levels);
    if (positional) {
        read.objects.assign(std::max<std::size_t>(2500, dir.size()), object{});
        std::copy(dir.begin(), dir.begin() + kOpening, read.objects.begin());
        report_opening(read.objects);
        for (int e = 0; e < 3; ++e) {
            line("---");
            line("Episode " + number(e));
        }
        for (std::int32_t i = kOpening; i < head.entries - 297; ++i) {
            read.objects[static_cast<std::size_t>(i)] = dir[static_cast<std::size_t>(i) + 297];
            scan_entry(read.objects[static_cast<std::size_t>(i)], i, read.items);
        }
    } else {
        auto playpal = std::find_if(dir.begin(), dir.end(), [](const object& o) { return named_as(o, "PLAYPAL"); });
        const object palette = playpal != dir.end() ? *playpal : object{};
        // The directory becomes the slots themselves: a copy beside it would double its memory.
        const std::size_t entries = dir.size();
        read.objects = std::move(dir);
        read.objects.resize(std::max<std::size_t>(2500, entries), object{});
        read.objects[0] = palette;
        report_opening(read.objects);
        int lastepisode = 3;
        for (const LevelSlot& slot : read.levels) lastepisode = std::max(lastepisode, slot.episode);
        for (int e = 1; e <= lastepisode; ++e) {
            line("---");
            line("Episode " + number(e - 1));
            line("Levels found by name: " + levels_of(read.levels, e));
        }
        if (std::any_of(read.levels.begin(), read.levels.end(), [](const LevelSlot& s) { return s.episode == 0; })) {
            line("---");
            line("Maps found by name: " + levels_of(read.levels, 0));
        }
        for (std::size_t i = 1; i < entries; ++i) scan_entry(read.objects[i], static_cast<std::int32_t>(i), read.items);
    }
    for (const std::string& text : oversized) line(text);
    wad = std::move(read);
    return true;
}

bool readpalette(std::istream& in, Wad& wad) {
    const object& entry = wad.objects[0];
    if (entry.objectlength < 768) return false;
    std::vector<std::uint8_t> bytes;
    if (!read_all(in, entry.pointstart, 768, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), wad.palette);
    return true;
}

}  // namespace torvek
