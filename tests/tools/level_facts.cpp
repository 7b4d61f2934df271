// What a window test needs to know of a level in a saved WAD, without a second reader of its own:
//   level_facts WAD MARKER                  prints the record counts of the level
//   level_facts WAD MARKER same OTHERWAD    exits 1 unless THINGS, LINEDEFS, SIDEDEFS, VERTEXES and
//                                           SECTORS hold the same bytes in both WADs
//   level_facts WAD MARKER vertex X Y ...   prints "present" or "absent" for each point
//   level_facts WAD MARKER side X1 Y1 X2 Y2 prints the first side of the line from (X1, Y1) to
//                                           (X2, Y2): "x y upper lower middle", or "none"
//   level_facts WAD MARKER name NAME        prints how many sides and sectors use the name
//   level_facts WAD MARKER from X Y         prints each line starting at (X, Y): "X2 Y2 two-sided"
//   level_facts WAD MARKER line X1 Y1 X2 Y2 prints the line from (X1, Y1) to (X2, Y2): "special tag
//                                           fronttag backtag front back flags" (the tags of its sectors,
//                                           -1 without; front and back as floor/ceiling, "-" without), or
//                                           "none"
//   level_facts WAD MARKER things TYPE      prints "x y angle" of each thing of TYPE
//   level_facts WAD MARKER tagged TAG       prints "special floor/ceiling" of each sector of tag TAG
// The WAD is read by the editor's own directory and lump readers, so a WAD they refuse fails here;
// their report comes first, and each line of the answer starts with "level_facts: ".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "level/byte_codec.h"
#include "level/level_lump_reader.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"

namespace {

using namespace torvek;

bool load(const std::string& path, const std::string& marker, Level& lv) {
    std::ifstream in(path, std::ios::binary);
    Wad wad;
    std::string problem;
    if (!in || !readdirectory(in, path, wad, problem)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.empty() ? "cannot be read" : problem.c_str());
        return false;
    }
    const LevelSlot* slot = wad.find_level(marker);
    if (slot == nullptr) {
        std::fprintf(stderr, "%s: no level %s\n", path.c_str(), marker.c_str());
        return false;
    }
    lv = read_level_data(path.c_str(), slot->group, 0, 0);
    return true;
}

template <class T>
bool same_records(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint8_t x[disk_size<T>()], y[disk_size<T>()];
        encode_record(a[i], x);
        encode_record(b[i], y);
        if (!std::equal(x, x + sizeof x, y)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: level_facts WAD MARKER [same OTHERWAD | vertex X Y ...]\n");
        return 2;
    }
    Level lv;
    if (!load(argv[1], argv[2], lv)) return 2;
    if (argc == 3) {
        std::printf("level_facts: things %zu lines %zu sides %zu vertices %zu sectors %zu\n", lv.thinglist.size(),
                    lv.linelist.size(), lv.sidelist.size(), lv.vertexlist.size(), lv.sectorlist.size());
        return 0;
    }
    const std::string what = argv[3];
    if (what == "same" && argc == 5) {
        Level other;
        if (!load(argv[4], argv[2], other)) return 2;
        int status = 0;
        const auto report = [&](bool same, const char* lump) {
            if (!same) {
                std::printf("level_facts: %s differs\n", lump);
                status = 1;
            }
        };
        report(same_records(lv.thinglist, other.thinglist), "THINGS");
        report(same_records(lv.linelist, other.linelist), "LINEDEFS");
        report(same_records(lv.sidelist, other.sidelist), "SIDEDEFS");
        report(same_records(lv.vertexlist, other.vertexlist), "VERTEXES");
        report(same_records(lv.sectorlist, other.sectorlist), "SECTORS");
        return status;
    }
    if (what == "vertex" && argc >= 6 && (argc - 4) % 2 == 0) {
        for (int i = 4; i + 1 < argc; i += 2) {
            const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
            bool present = false;
            for (const vertexs& v : lv.vertexlist) present = present || (v.x == x && v.y == y);
            std::printf("level_facts: %d %d %s\n", x, y, present ? "present" : "absent");
        }
        return 0;
    }
    const auto field = [](const char(&name)[8]) { return std::string(name, strnlen(name, 8)); };
    const auto at = [&](int v, int x, int y) {
        return v >= 0 && static_cast<std::size_t>(v) < lv.vertexlist.size() && lv.vertexlist[v].x == x &&
               lv.vertexlist[v].y == y;
    };
    if (what == "side" && argc == 8) {
        const int x1 = std::atoi(argv[4]), y1 = std::atoi(argv[5]), x2 = std::atoi(argv[6]), y2 = std::atoi(argv[7]);
        for (const linedefs& l : lv.linelist) {
            if (!at(l.vertexa, x1, y1) || !at(l.vertexb, x2, y2) || l.sidedef1 < 0 ||
                static_cast<std::size_t>(l.sidedef1) >= lv.sidelist.size())
                continue;
            const sidedefs& s = lv.sidelist[static_cast<std::size_t>(l.sidedef1)];
            std::printf("level_facts: %d %d %s %s %s\n", s.x, s.y, field(s.wall1).c_str(), field(s.wall2).c_str(),
                        field(s.wall3).c_str());
            return 0;
        }
        std::printf("level_facts: none\n");
        return 0;
    }
    if (what == "line" && argc == 8) {
        const int x1 = std::atoi(argv[4]), y1 = std::atoi(argv[5]), x2 = std::atoi(argv[6]), y2 = std::atoi(argv[7]);
        const auto sectortag = [&](int side) {
            if (side < 0 || static_cast<std::size_t>(side) >= lv.sidelist.size()) return -1;
            const int sector = lv.sidelist[static_cast<std::size_t>(side)].sector;
            if (sector < 0 || static_cast<std::size_t>(sector) >= lv.sectorlist.size()) return -1;
            return static_cast<int>(lv.sectorlist[static_cast<std::size_t>(sector)].trigger);
        };
        const auto heights = [&](int side) {
            if (side < 0 || static_cast<std::size_t>(side) >= lv.sidelist.size()) return std::string("-");
            const int sector = lv.sidelist[static_cast<std::size_t>(side)].sector;
            if (sector < 0 || static_cast<std::size_t>(sector) >= lv.sectorlist.size()) return std::string("-");
            const auto& r = lv.sectorlist[static_cast<std::size_t>(sector)];
            return std::to_string(r.flooralt) + "/" + std::to_string(r.ceilingalt);
        };
        for (const linedefs& l : lv.linelist) {
            if (!at(l.vertexa, x1, y1) || !at(l.vertexb, x2, y2)) continue;
            std::printf("level_facts: %d %d %d %d %s %s %d\n", static_cast<int>(l.type), static_cast<int>(l.trigger),
                        sectortag(l.sidedef1), sectortag(l.sidedef2), heights(l.sidedef1).c_str(),
                        heights(l.sidedef2).c_str(), static_cast<std::uint16_t>(l.clip));
            return 0;
        }
        std::printf("level_facts: none\n");
        return 0;
    }
    if (what == "name" && argc == 5) {
        const std::string name = argv[4];
        std::size_t sides = 0, sectors = 0;
        for (const sidedefs& s : lv.sidelist)
            sides += field(s.wall1) == name || field(s.wall2) == name || field(s.wall3) == name ? 1 : 0;
        for (const auto& s : lv.sectorlist) sectors += field(s.floor) == name || field(s.ceiling) == name ? 1 : 0;
        std::printf("level_facts: sides %zu sectors %zu\n", sides, sectors);
        return 0;
    }
    if (what == "from" && argc == 6) {
        const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
        for (const linedefs& l : lv.linelist) {
            if (!at(l.vertexa, x, y) || l.vertexb < 0 || static_cast<std::size_t>(l.vertexb) >= lv.vertexlist.size())
                continue;
            std::printf("level_facts: %d %d %d\n", lv.vertexlist[l.vertexb].x, lv.vertexlist[l.vertexb].y,
                        l.sidedef2 >= 0 ? 1 : 0);
        }
        return 0;
    }
    if (what == "things" && argc == 5) {
        const int type = std::atoi(argv[4]);
        for (const things& t : lv.thinglist)
            if (t.type == type) std::printf("level_facts: %d %d %d\n", t.x, t.y, t.angle);
        return 0;
    }
    if (what == "tagged" && argc == 5) {
        const int tag = std::atoi(argv[4]);
        for (const auto& r : lv.sectorlist)
            if (r.trigger == tag)
                std::printf("level_facts: %d %d/%d\n", static_cast<std::uint16_t>(r.special), r.flooralt, r.ceilingalt);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: level_facts WAD MARKER [same OTHERWAD | vertex X Y ... | side X1 Y1 X2 Y2 | name NAME | from "
                 "X Y | line X1 Y1 X2 Y2 | things TYPE | tagged TAG]\n");
    return 2;
}
