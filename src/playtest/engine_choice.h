// Which DOOM engine plays a level: the command the user set in TORVEK_ENGINE, or the first
// installed of the engines DOOM modders use.
#pragma once

#include <string>
#include <vector>

#include "platform/system/command_words.h"

namespace torvek {

// The engines looked for when TORVEK_ENGINE is not set, in the order they are tried.
const std::vector<std::string>& known_engines();

// The engine chosen: the file to run, the name to show ("chocolate-doom"), and the words the
// user appended to TORVEK_ENGINE, to be passed after the level's switches. An empty program
// means none could be chosen, and problem says why.
struct EngineChoice {
    std::string program;
    std::string name;
    std::vector<std::string> extra;
    std::string problem;
};

// setting is TORVEK_ENGINE's value, or null when it is not set; a setting of blanks only counts
// as not set. Programs are looked for in folders. Without a setting the first of known_engines
// found in any folder is taken: the order of the engines counts before the order of the folders.
EngineChoice choose_engine(const char* setting, const std::vector<std::string>& folders);
// The same from the process's environment: TORVEK_ENGINE, and program_folders of PATH.
EngineChoice choose_engine();

}  // namespace torvek
