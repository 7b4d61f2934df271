// freedoom1.wad rewritten into the registered game's IWAD layout, made once per test run.
#include "support/classic_wad.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "support/wad_builder.h"

// The tool and the tests must make the same file, so the tests compile the tool's conversion
// here rather than a second copy of it; this keeps the test build's source globs as they are.
#include "../../tools/classic_wad_conversion.cpp"

namespace torvek {

std::string classicwadpath() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(kFreedoomWadPath, error)) return {};
    // Held until the program ends, when its destructor removes the rewritten WAD with the folder.
    static std::unique_ptr<TempFolder> folder;
    static std::string path;
    if (path.empty()) {
        if (!folder) folder = std::make_unique<TempFolder>();
        const std::string target = folder->file("classic.wad");
        std::vector<std::string> notes;  // a missing opening lump stands in empty, which tests see in the file
        makeclassicwadfile(kFreedoomWadPath, target, notes);
        path = target;
    }
    return path;
}

}  // namespace torvek
