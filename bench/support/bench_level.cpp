// Benchmark set-up shared by the editor's benchmarks.
#include "support/bench_level.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_loader.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"

namespace torvek {

// Vertices on a grid 64 units apart, each line along a cell edge or across a cell, a thing in the
// middle of each of the first 10,000 cells.
Level build_synthetic_level() {
    Level lv;
    const int side = 100;
    lv.vertexlist.resize(static_cast<std::size_t>(side * side));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            lv.vertexlist[static_cast<std::size_t>(j * side + i)] =
                vertexs{static_cast<std::int16_t>(i * 64), static_cast<std::int16_t>(j * 64)};
    for (int k = 0; k < 30000; ++k) {
        linedefs l{};
        // Three lines in a row share a cell. There are 9,900 cell numbers for 10,000 groups of
        // three, so from k = 29,700 on the lines repeat the endpoints of the first hundred cells.
        const int cell = k / 3 % (side * (side - 1));
        // A row has 100 vertices but 99 cells, so one vertex is skipped for each finished row:
        // cell 98 starts at vertex 98, cell 99 at vertex 100.
        const int a = cell + cell / (side - 1);
        l.vertexa = static_cast<std::int16_t>(a);
        l.vertexb = static_cast<std::int16_t>(k % 3 == 0 ? a + 1 : k % 3 == 1 ? a + side : a + side + 1);
        l.type = static_cast<std::int16_t>(k % 40);
        l.sidedef1 = 0;
        l.sidedef2 = -1;
        lv.linelist.push_back(l);
    }
    for (int k = 0; k < 10000; ++k) {
        things t{};
        // The things fill 99 by 99 cells, 9,801 in all, so the last 199 land on the first cells
        // again. Adding 32 puts each in the middle of its 64-unit cell.
        t.x = static_cast<std::int16_t>((k % 99) * 64 + 32);
        t.y = static_cast<std::int16_t>((k / 99 % 99) * 64 + 32);
        t.type = static_cast<std::int16_t>(k % 3 == 0 ? 3004 : k % 3 == 1 ? 2001 : 2014);
        lv.thinglist.push_back(t);
    }
    lv.blockmap = blockmaps{0, 0, 25, 25};
    return lv;
}

// Builds separate square rooms row by row, each with its own four vertices, lines and sides and
// one sector, so no two rooms share a record. Record numbers are 16-bit, which limits kGridRooms:
// 90 gives 32,400 vertices, while 91 would give 33,124, past 32,767.
Level grid_of_rooms(RoomThings occupants) {
    Level lv;
    for (std::int16_t row = 0; row < kGridRooms; ++row) {
        for (std::int16_t column = 0; column < kGridRooms; ++column) {
            const auto x = static_cast<std::int16_t>(column * kGridPitch - 4096);
            const auto y = static_cast<std::int16_t>(row * kGridPitch - 4096);
            // Both numbers are list sizes taken before this room's records are added, so they name
            // its first vertex and its sector.
            const auto base = static_cast<std::int16_t>(lv.vertexlist.size());
            const auto sector = static_cast<std::int16_t>(lv.sectorlist.size());
            lv.vertexlist.insert(lv.vertexlist.end(), {{x, y},
                                                       {x, static_cast<std::int16_t>(y + kGridRoomSize)},
                                                       {static_cast<std::int16_t>(x + kGridRoomSize),
                                                        static_cast<std::int16_t>(y + kGridRoomSize)},
                                                       {static_cast<std::int16_t>(x + kGridRoomSize), y}});
            for (std::int16_t k = 0; k < 4; ++k) {
                // The remainder closes the square: with base 8 the lines run 8-9, 9-10, 10-11 and
                // 11-8. The side number is the list's size now, so the line must be added before
                // its side is.
                lv.linelist.push_back(linedefs{static_cast<std::int16_t>(base + k),
                                               static_cast<std::int16_t>(base + (k + 1) % 4), 1, 0, 0,
                                               static_cast<std::int16_t>(lv.sidelist.size()), -1});
                sidedefs side{};
                // The name fills all eight bytes, leaving no room for a closing zero, so wall3
                // must be read by length.
                std::memcpy(side.wall3, "STARTAN3", 8);
                side.sector = sector;
                lv.sidelist.push_back(side);
            }
            sectors s{};
            s.ceilingalt = 128;
            s.brightness = 160;
            lv.sectorlist.push_back(s);
            // An imp in each room; the first room holds the player instead.
            if (occupants == RoomThings::imps)
                lv.thinglist.push_back(things{static_cast<std::int16_t>(x + kGridRoomSize / 2),
                                              static_cast<std::int16_t>(y + kGridRoomSize / 2), 0,
                                              static_cast<std::int16_t>(row == 0 && column == 0 ? 1 : 3001), 7});
        }
    }
    return lv;
}

// The backend is made active before initgraph opens the screen on it. Only its address is handed
// over, so it must outlive the matching stopbenchscreen call.
void startbenchscreen(ScriptedBackend& backend) {
    set_active_backend(&backend);
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
}

// Undoes startbenchscreen in reverse: the screen is closed while its backend is still the active
// one.
void stopbenchscreen() {
    closegraph();
    set_active_backend(nullptr);
}

void loadbenchsettings(Settings& settings) {
    // The data folder is set before the loaders run, and replaces a value already in the
    // environment.
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    std::ostringstream sink;
    redirect_console(nullptr, &sink);
    loadconfig(settings);
    loadidentify(settings);
    // Called only after loadidentify has filled the settings it reports on.
    settings.identities_changed();
    redirect_console(nullptr, nullptr);
}

// Returns false when the WAD cannot be opened, its directory cannot be read or it has no E1M1. In
// those cases lv and group keep their old values, but wad may already have been filled.
bool loadfreedoome1m1(Wad& wad, Level& lv, level& group) {
    const char* path = "/usr/share/games/doom/freedoom1.wad";
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream sink;
    redirect_console(nullptr, &sink);
    std::string problem;
    bool ok = readdirectory(in, path, wad, problem);
    const LevelSlot* slot = ok ? wad.find_level("E1M1") : nullptr;
    ok = slot != nullptr;
    if (ok) {
        group = slot->group;
        lv = read_level_data(path, group, 0, 0);
    }
    redirect_console(nullptr, nullptr);
    return ok;
}

}  // namespace torvek
