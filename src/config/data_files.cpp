// Locating the text files of the configuration.
#include "config/data_files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace torvek {

std::string datafilepath(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(name, ec)) return name;
    if (const char* dir = std::getenv("TORVEK_DATA_DIR"); dir != nullptr && *dir != '\0') {
        const fs::path p = fs::path(dir) / name;
        return fs::is_regular_file(p, ec) ? p.string() : name;
    }
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path p = self.parent_path().parent_path() / "share" / "torvek" / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return name;
}

}  // namespace torvek
