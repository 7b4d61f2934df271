// Finding the configuration and list files: the current folder first, then the installed defaults.
#pragma once

#include <initializer_list>
#include <string>

namespace torvek {

// The path to open for one of the four text files: the name itself when the current folder has
// it, else the installed default, else the name itself, so that opening it fails as usual. The
// defaults are in share/torvek beside the program's own folder, or in the folder that the
// environment variable TORVEK_DATA_DIR names instead.
std::string data_file_path(const std::string& name);

// The same for a file that has had other names: names holds the current name first, then the
// older ones. Each place is searched for every name before the next place, so a folder's own
// file under an older name still comes before the installed default; within a place the
// earlier name wins. When none is found, the current name.
std::string data_file_path(std::initializer_list<std::string> names);

}  // namespace torvek
