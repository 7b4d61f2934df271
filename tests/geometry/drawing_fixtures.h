// What the drawing and clipboard tests share: the checks every drawn level must pass, and
// freedoom1.wad's E1M1 read as the editor reads it.
#pragma once

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "geometry/plane.h"
#include "geometry/sector_check.h"
#include "geometry_fixtures.h"
#include "level/level_lump_reader.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"

namespace torvek::geometry_fixtures {

inline constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";

// E1M1 of freedoom1.wad; empty when the WAD is not installed.
inline Level freedoom_e1m1() {
    std::ostringstream report;
    redirect_console(nullptr, &report);
    Wad wad;
    std::string problem;
    bool read = false;
    {
        std::ifstream in(kFreedoom1, std::ios::binary);
        read = in && readdirectory(in, kFreedoom1, wad, problem);
    }
    const LevelSlot* slot = read ? wad.find_level("E1M1") : nullptr;
    Level lv = slot != nullptr ? read_level_data(kFreedoom1, slot->group, slot->map - 1, 0) : Level{};
    redirect_console(nullptr, nullptr);
    return lv;
}

// Two lines of the level meeting away from an end they share; empty when none do.
inline std::string crossing_lines(const Level& lv) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        const auto a = plane::of(lv.vertexlist[std::size_t(l.vertexa)]);
        const auto b = plane::of(lv.vertexlist[std::size_t(l.vertexb)]);
        for (std::size_t j = i + 1; j < lv.linelist.size(); ++j) {
            const linedefs& o = lv.linelist[j];
            if (plane::segments_meet(a, b, plane::of(lv.vertexlist[std::size_t(o.vertexa)]),
                                     plane::of(lv.vertexlist[std::size_t(o.vertexb)])))
                return "lines " + std::to_string(i) + " and " + std::to_string(j) + " meet";
        }
    }
    return {};
}

// Everything a drawn level must be: sound references and flags, no crossing lines, every
// sector's sides closed and facing it.
inline std::string drawn_level_fault(const Level& lv) {
    if (std::string p = unsound(lv); !p.empty()) return p;
    if (std::string p = crossing_lines(lv); !p.empty()) return p;
    return check_sector_sides(lv);
}

inline std::string texture(const char (&name)[8]) {
    return std::string(name, strnlen(name, 8));
}

}  // namespace torvek::geometry_fixtures
