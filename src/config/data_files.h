// Finding the configuration and list files: the current folder first, then the installed defaults.
#pragma once

#include <string>

namespace torvek {

// The path to open for one of the four text files: the name itself when the current folder has
// it, else the installed default, else the name itself, so that opening it fails as usual. The
// defaults are in share/torvek beside the program's own folder, or in the folder that the
// environment variable TORVEK_DATA_DIR names instead.
std::string datafilepath(const std::string& name);

}  // namespace torvek
