// Benchmark set-up shared by the editor's benchmarks.
#include "support/bench_level.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_loader.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"

namespace torvek {

void startbenchscreen(ScriptedBackend& backend) {
    set_active_backend(&backend);
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
}

void stopbenchscreen() {
    closegraph();
    set_active_backend(nullptr);
}

void loadbenchsettings(Settings& settings) {
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    std::ostringstream sink;
    redirect_console(nullptr, &sink);
    loadconfig(settings);
    loadidentify(settings);
    settings.identities_changed();
    redirect_console(nullptr, nullptr);
}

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
