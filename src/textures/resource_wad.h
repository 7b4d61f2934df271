// A WAD the wall textures and flats are read from (the game's IWAD, the edited WAD): its
// directory read whole and checked, its lumps read one at a time, each no longer than a limit.
// Only ever opened for reading.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "level/level_records.h"
#include "level/wad.h"

namespace torvek {

class ResourceWad {
  public:
    // Reads fname's header and directory; false, with problem one line, when it is not a WAD this
    // can read (the same checks as the level reader's: the directory inside the file, no entry
    // past its end, not more entries than the limit).
    bool open(const std::string& fname, std::string& problem);
    const std::string& fname() const { return fname_; }
    bool is_iwad() const { return iwad_; }
    const std::vector<object>& entries() const { return entries_; }

    // Entry k's bytes, at most most of them (a longer lump is cut there, and cut says so); false
    // when the file no longer holds them.
    bool read(std::size_t k, std::int64_t most, std::vector<std::uint8_t>& bytes, bool& cut);

  private:
    std::string fname_;
    bool iwad_ = false;
    std::vector<object> entries_;
    std::unique_ptr<std::ifstream> in_;
};

// The files a level's textures and flats come from, the game's IWAD first and the WAD itself
// last: an IWAD alone, or a PWAD after the first readable IWAD of its game (DOOM II when all its
// levels are MAPxx) among folders, found as the start-up finds the IWAD it borrows from. When no
// IWAD serves, report says so (and names each refused) and only the WAD is read.
std::vector<std::string> resource_files(const Wad& wad, const std::vector<std::string>& folders, std::string& report);

}  // namespace torvek
