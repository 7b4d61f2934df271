// Locating the text files of the configuration.
#include "config/data_files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace torvek {
namespace {

namespace fs = std::filesystem;

// The places a data file is looked for, in order: the current folder, then the installed
// defaults (the folder TORVEK_DATA_DIR names, or else share/torvek beside the program's folder).
std::vector<fs::path> data_places() {
    std::vector<fs::path> places{fs::path()};
    if (const char* dir = std::getenv("TORVEK_DATA_DIR"); dir != nullptr && *dir != '\0') {
        places.emplace_back(dir);
        return places;
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back(self.parent_path().parent_path() / "share" / "torvek");
    return places;
}

}  // namespace

std::string data_file_path(const std::string& name) {
    return data_file_path(std::initializer_list<std::string>{name});
}

std::string data_file_path(std::initializer_list<std::string> names) {
    std::error_code ec;
    for (const fs::path& place : data_places()) {
        for (const std::string& name : names) {
            const fs::path p = place / name;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return names.size() == 0 ? std::string() : *names.begin();
}

}  // namespace torvek
