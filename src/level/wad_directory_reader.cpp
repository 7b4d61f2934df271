// The WAD header and directory: validation, the positional or by-name layout, the console report.
#include "level/wad_directory_reader.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <vector>

#include "level/level_globals.h"
#include "level/wad_layout.h"
#include "platform/console.h"

namespace torvek {

WadLayout wadlayout;

namespace {

const char* const kLumpNames[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                    "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};

constexpr int kOpening = 6;
constexpr int kGroupEntries = 11;
constexpr int kGroupsEnd = kOpening + 27 * kGroupEntries;  // 303

std::string number(std::int64_t v) { return std::to_string(v); }

void line(const std::string& text) { consolewriteline(text); }

bool namedas(const object& o, const char* name) { return entryname(o.nameobject) == name; }

// A group of eleven entries from index at: the marker named E<e>M<l>, then the ten lumps.
bool groupat(const std::vector<object>& dir, std::size_t at, int e, int l) {
    if (at + kGroupEntries > dir.size()) return false;
    if (!namedas(dir[at], levelname(e, l).c_str())) return false;
    for (int k = 0; k < 10; ++k) {
        if (!namedas(dir[at + 1 + static_cast<std::size_t>(k)], kLumpNames[k])) return false;
    }
    return true;
}

level grouprecord(const std::vector<object>& dir, std::size_t at) {
    level g;
    g.pointstart = dir[at].pointstart;
    g.objectlength = dir[at].objectlength;
    std::memcpy(g.objectname, dir[at].nameobject, 8);
    for (std::size_t k = 0; k < 10; ++k) g.levobjects[k] = dir[at + 1 + k];
    return g;
}

bool readall(std::istream& in, std::int64_t at, std::size_t size, std::vector<std::uint8_t>& out) {
    out.assign(size, 0);
    in.clear();
    in.seekg(at);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

void reportopening(const std::vector<object>& slots) {
    line("------");
    line("Standard opening");
    for (int i = 0; i < kOpening; ++i) {
        const object& o = slots[static_cast<std::size_t>(i)];
        line("----");
        line("Object " + number(i));
        line("Start of object at " + number(o.pointstart));
        line("Length of object is " + number(o.objectlength));
        line("Name of object is " + entryname(o.nameobject));
    }
}

// The report lines of the markers the scan looks for; S_START and S_END set the sprite range.
void scanentry(const object& o, std::int32_t slot, pictures& sprites) {
    const std::string name = entryname(o.nameobject);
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

}  // namespace

bool levelpresent(int e, int l) {
    return e >= 0 && e < 3 && l >= 0 && l < 9 && wadlayout.groupentry[e][l] >= 0;
}

std::string levelname(int e, int l) {
    return "E" + std::to_string(e + 1) + "M" + std::to_string(l + 1);
}

std::string entryname(const char* name8) {
    std::size_t n = 0;
    while (n < 8 && name8[n] != '\0') ++n;
    return std::string(name8, n);
}

bool readdirectory(std::istream& in, std::string& problem) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::int64_t filesize = static_cast<std::int64_t>(in.tellg());
    line("Read Header: ");
    std::vector<std::uint8_t> bytes;
    if (filesize < 12 || !readall(in, 0, 12, bytes)) {
        problem = "the file is " + number(std::max<std::int64_t>(filesize, 0)) +
                  " bytes long, too short for the 12-byte WAD header";
        return false;
    }
    header head;
    decoderecord(bytes.data(), bytes.size(), head);
    line("Number of entries " + number(head.entries));
    line("First entry at " + number(head.pointstart));
    if (head.entries < 0) {
        problem = "the header gives a negative number of directory entries (" + number(head.entries) + ")";
        return false;
    }
    const std::int64_t dirend = static_cast<std::int64_t>(head.pointstart) + 16 * static_cast<std::int64_t>(head.entries);
    if (head.pointstart < 0 || dirend > filesize) {
        problem = "its directory of " + number(head.entries) + " entries at offset " +
                  number(head.pointstart) + " runs past the end of the file (" + number(filesize) + " bytes)";
        return false;
    }
    if (!readall(in, head.pointstart, static_cast<std::size_t>(16 * static_cast<std::int64_t>(head.entries)), bytes)) {
        problem = "its directory could not be read";
        return false;
    }
    std::vector<object> dir(static_cast<std::size_t>(head.entries));
    for (std::size_t i = 0; i < dir.size(); ++i) {
        decoderecord(bytes.data() + 16 * i, 16, dir[i]);
        const object& o = dir[i];
        if (o.pointstart < 0 || o.objectlength < 0 ||
            static_cast<std::int64_t>(o.pointstart) + o.objectlength > filesize) {
            problem = "directory entry " + number(static_cast<std::int64_t>(i)) + " (" + entryname(o.nameobject) +
                      ") lies outside the file: offset " + number(o.pointstart) + ", length " +
                      number(o.objectlength) + ", file " + number(filesize) + " bytes";
            return false;
        }
    }

    // Which layout: the registered one only when all 27 groups stand at their places.
    WadLayout layout;
    layout.positional = dir.size() >= static_cast<std::size_t>(kGroupsEnd);
    for (int g = 0; g < 27 && layout.positional; ++g) {
        layout.positional = groupat(dir, static_cast<std::size_t>(kOpening + kGroupEntries * g), g / 9, g % 9);
    }
    bool anylevel = false;
    for (int e = 0; e < 3; ++e) {
        for (int l = 0; l < 9; ++l) {
            layout.groupentry[e][l] = -1;
            if (layout.positional) {
                layout.groupentry[e][l] = kOpening + kGroupEntries * (9 * e + l);
            } else {
                for (std::size_t i = 0; i < dir.size(); ++i) {
                    if (groupat(dir, i, e, l)) {
                        layout.groupentry[e][l] = static_cast<int>(i);
                        break;
                    }
                }
            }
            anylevel = anylevel || layout.groupentry[e][l] >= 0;
        }
    }
    if (!anylevel) {
        problem = "it holds no complete level from E1M1 to E3M9 (a marker followed by THINGS, LINEDEFS, "
                  "SIDEDEFS, VERTEXES, SEGS, SSECTORS, NODES, SECTORS, REJECT and BLOCKMAP)";
        return false;
    }

    // Everything checked: from here on the tables are replaced.
    doomhead = head;
    pictures sprites;
    episodes groups[3];
    std::uint32_t points[3] = {};
    std::vector<object> slots;
    if (layout.positional) {
        slots.assign(std::max<std::size_t>(2500, dir.size()), object{});
        std::copy(dir.begin(), dir.begin() + kOpening, slots.begin());
        reportopening(slots);
        for (int e = 0; e < 3; ++e) {
            line("---");
            line("Episode " + number(e));
            const std::size_t first = static_cast<std::size_t>(kOpening + 99 * e);
            points[e] = static_cast<std::uint32_t>(head.pointstart + 16 * static_cast<std::int64_t>(first));
            for (int l = 0; l < 9; ++l) groups[e].levelinfo[l] = grouprecord(dir, first + static_cast<std::size_t>(11 * l));
        }
        for (std::int32_t i = kOpening; i < head.entries - 297; ++i) {
            slots[static_cast<std::size_t>(i)] = dir[static_cast<std::size_t>(i) + 297];
            scanentry(slots[static_cast<std::size_t>(i)], i, sprites);
        }
    } else {
        slots.assign(std::max<std::size_t>(2500, dir.size()), object{});
        std::copy(dir.begin(), dir.end(), slots.begin());
        auto playpal = std::find_if(dir.begin(), dir.end(), [](const object& o) { return namedas(o, "PLAYPAL"); });
        slots[0] = playpal != dir.end() ? *playpal : object{};
        reportopening(slots);
        for (int e = 0; e < 3; ++e) {
            line("---");
            line("Episode " + number(e));
            std::string found;
            for (int l = 0; l < 9; ++l) {
                const int at = layout.groupentry[e][l];
                if (at < 0) continue;
                groups[e].levelinfo[l] = grouprecord(dir, static_cast<std::size_t>(at));
                if (points[e] == 0) points[e] = static_cast<std::uint32_t>(head.pointstart + 16 * static_cast<std::int64_t>(at));
                found += (found.empty() ? "" : " ") + levelname(e, l);
            }
            line("Levels found by name: " + (found.empty() ? std::string("none") : found));
        }
        for (std::size_t i = 1; i < dir.size(); ++i) scanentry(slots[i], static_cast<std::int32_t>(i), sprites);
    }
    objects.swap(slots);
    for (int e = 0; e < 3; ++e) {
        episode[e] = groups[e];
        episodepoint[e] = points[e];
    }
    items = sprites;
    wadlayout = layout;
    return true;
}

bool readpalette(std::istream& in) {
    const object& entry = objects[0];
    if (entry.objectlength < 768) return false;
    std::vector<std::uint8_t> bytes;
    if (!readall(in, entry.pointstart, 768, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), palette);
    return true;
}

}  // namespace torvek
