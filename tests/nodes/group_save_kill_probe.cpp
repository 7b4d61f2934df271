// The editor's save of a level whose geometry changed, as a program of its own for the kill
// test: "save WAD" opens the WAD's first level, moves a vertex and splits a line (so the group
// grows and zdbsp builds its nodes) and saves it; "recover WAD" does what the start-up does
// with a journal a killed save left. Exits 0 when that succeeded, 1 with the problem otherwise.
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "config/configuration_tables.h"
#include "geometry/geometry.h"
#include "level/level_lump_reader.h"
#include "level/save_journal.h"
#include "level/wad_directory_reader.h"
#include "nodes/level_save.h"
#include "platform/services/console.h"
#include "session/edit_session.h"

using namespace torvek;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[1], path = argv[2];
    std::string problem;
    if (mode == "recover") {
        const bool done = recover_interrupted_save(path, problem);
        std::cout << problem << "\n";
        return done ? 0 : 1;
    }
    if (mode != "save") return 2;
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    Wad wad;
    std::ifstream in(path, std::ios::binary);
    if (!readdirectory(in, path, wad, problem) || wad.levels.empty()) return std::cerr << problem << "\n", 1;
    in.close();
    level group = wad.levels.front().group;
    Level lv = read_level_data(path.c_str(), group, 0, 0);
    redirect_console(nullptr, nullptr);
    vertexs& v = lv.vertexlist[lv.linelist[0].vertexa];
    v.x = static_cast<std::int16_t>(v.x + 8);
    const vertexs a = lv.vertexlist[lv.linelist[1].vertexa], b = lv.vertexlist[lv.linelist[1].vertexb];
    const GeometryResult split = split_line(lv, 1, (a.x + b.x) / 2, (a.y + b.y) / 2);
    if (!split) return std::cerr << split.problem << "\n", 1;
    Settings settings;
    EditSession session(settings, &wad, split.level, group);
    if (!save_level_with_nodes(wad, session.level(), session.group, session.nodememory, problem))
        return std::cerr << problem << "\n", 1;
    return 0;
}
