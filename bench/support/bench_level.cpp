// Benchmark set-up shared by the editor's benchmarks.
#include "support/bench_level.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/level_lump_reader.h"
#include "level/record_lists.h"
#include "level/wad_directory_reader.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "startup/config_loader.h"
#include "view/map_drawing.h"

namespace torvek {

void startbenchscreen(ScriptedBackend& backend) {
    setactivebackend(&backend);
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    std::ostringstream sink;
    redirectconsole(nullptr, &sink);
    loadconfig();
    loadidentify();
    identitieschanged();
    redirectconsole(nullptr, nullptr);
}

void clearbenchlevel() {
    resetlink(static_cast<things*>(nullptr));
    resetlink(static_cast<linedefs*>(nullptr));
    resetlink(static_cast<sidedefs*>(nullptr));
    resetlink(static_cast<sectors*>(nullptr));
    num = numbers{};
}

void stopbenchscreen() {
    clearbenchlevel();
    closegraph();
    setactivebackend(nullptr);
}

bool loadfreedoome1m1() {
    clearbenchlevel();
    const char* path = "/usr/share/games/doom/freedoom1.wad";
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream sink;
    redirectconsole(nullptr, &sink);
    std::string problem;
    const bool ok = readdirectory(in, problem);
    if (ok) {
        const level g = episode[0].levelinfo[0];
        num.numthings = readlevelthings(0, path, g, 0);
        num.numlines = readlevellines(0, path, g);
        num.numsidedefs = readlevelsidedefs(0, path, g);
        num.numvertexs = readlevelvertexs(0, path, g);
        num.numsectors = readlevelsectors(0, path, g);
        readlevelblockmap(0, path, g);
        vertex.widen(num.numvertexs);
    }
    redirectconsole(nullptr, nullptr);
    return ok;
}

}  // namespace torvek
