// A WAD read again as it is on disk now, in the order and with the checks of the start-up.
#include "level/wad_reload.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "level/iwad_search.h"
#include "level/wad_directory_reader.h"
#include "level/wad_identity.h"

namespace torvek {

bool reread_wad(const Wad& wad, Wad& fresh, std::string& problem) {
    problem.clear();
    std::ifstream in(wad.fname, std::ios::binary);
    if (!in) {
        problem = "could not open " + wad.fname + ": " + std::strerror(errno);
        return false;
    }
    fresh = Wad{};
    if (!readdirectory(in, wad.fname, fresh, problem)) {
        problem = wad.fname + " is not a WAD TORVEK can read: " + problem;
        return false;
    }
    fresh.readonly = wad.readonly;
    if (!identify_wad(fresh, fresh.loaded, problem)) return false;
    readpalette(in, fresh);
    // The borrowed palette and pictures are found again: the WAD may have gained or lost its own.
    std::string borrowed;
    borrow_pictures(fresh, borrowed);
    return true;
}

}  // namespace torvek
