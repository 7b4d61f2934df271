// Level set-up and clean-up shared by the test fixtures.
#include "support/level_state.h"

#include <fstream>

#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/level_lump_reader.h"
#include "level/record_lists.h"
#include "level/wad_directory_reader.h"

namespace torvek {

void releaselevel() {
    resetlink(static_cast<things*>(nullptr));
    resetlink(static_cast<linedefs*>(nullptr));
    resetlink(static_cast<sidedefs*>(nullptr));
    resetlink(static_cast<sectors*>(nullptr));
    resetlink(static_cast<ssegs*>(nullptr));
    num = numbers{};
}

bool loadfirstlevel(const std::string& path, int showstatus, std::string& problem, level* group) {
    std::ifstream in(path, std::ios::binary);
    problem.clear();
    if (!readdirectory(in, problem)) return false;
    const level g = episode[0].levelinfo[0];
    const char* name = path.c_str();
    num.numthings = readlevelthings(0, name, g, showstatus);
    num.numlines = readlevellines(0, name, g);
    num.numsidedefs = readlevelsidedefs(0, name, g);
    num.numvertexs = readlevelvertexs(0, name, g);
    // The whole vertex table in memory at once, as the editor keeps it for drawing.
    vertex.widen(num.numvertexs);
    num.numsectors = readlevelsectors(0, name, g);
    readlevelblockmap(0, name, g);
    if (group != nullptr) *group = g;
    return true;
}

}  // namespace torvek
