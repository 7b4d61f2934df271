// `torvek --check WAD [LEVEL ...]`: the map check of a WAD's levels from the terminal, with no
// display, no pointer and no configuration file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace torvek {

// The exit statuses: no error found, an error found, the WAD or a level named could not be read.
constexpr int kCheckClean = 0;
constexpr int kCheckErrors = 1;
constexpr int kCheckUnreadable = 2;

// Whether the command line asks for the check ("--check" before any "--").
bool asks_for_check(int argc, char** argv);

// args are the words after the program's name. Problems go to out (one line each, or JSON with
// --json), what stopped the check to err.
int run_map_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace torvek
