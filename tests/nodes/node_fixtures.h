// What the node builder's and the level save's tests share: the builder found on PATH as the
// editor finds it, and a level read back as the editor reads it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "level/level.h"
#include "level/level_lump_reader.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "nodes/node_builder.h"
#include "platform/services/console.h"
#include "platform/system/command_words.h"

namespace torvek::node_fixtures {

// The node builder setting names (nullptr: the editor's default, zdbsp), looked for on PATH.
inline NodeBuilderChoice builder_on_path(const char* setting = nullptr) {
    const char* path = std::getenv("PATH");
    return choose_node_builder(setting, program_folders(path != nullptr ? path : ""));
}

// The level of marker as the editor reads it from path, or an empty level when the WAD or the
// level is missing.
inline Level read_level(const std::string& path, const std::string& marker) {
    Wad wad;
    std::string problem;
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    std::ifstream in(path, std::ios::binary);
    Level lv;
    if (readdirectory(in, path, wad, problem)) {
        if (const LevelSlot* slot = wad.find_level(marker)) lv = read_level_data(path.c_str(), slot->group, 0, 0);
    }
    redirect_console(nullptr, nullptr);
    return lv;
}

}  // namespace torvek::node_fixtures
