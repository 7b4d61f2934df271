// Rewrites a WAD's directory into the registered game's IWAD layout, copying every lump unchanged.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvek {

// Why a WAD could not be rewritten. The message names the entry or field at fault.
class ClassicWadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The lumps that open the registered IWAD, in order, before its first level group.
inline constexpr const char* kClassicOpening[] = {"PLAYPAL", "COLORMAP", "ENDOOM", "DEMO1", "DEMO2", "DEMO3"};
inline constexpr int kClassicOpeningSize = 6;

// The registered IWAD's level groups, E1M1 .. E3M9, follow the opening; each is its marker and ten lumps.
inline constexpr int kClassicEpisodes = 3;
inline constexpr int kClassicLevelGroups = kClassicEpisodes * 9;
inline constexpr int kLevelGroupSize = 11;

// The ten lumps of a level group, in the order they follow the marker.
inline constexpr const char* kLevelLumpNames[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                                  "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// Rewrites the bytes of a WAD into an IWAD laid out as the registered game: the opening lumps, the
// level groups E1M1 .. E3M9, then every other entry in its original order. Each opening lump the
// input lacks becomes an empty lump of that name, and a line saying so is added to notes.
// Throws ClassicWadError when the input is damaged or a level group is missing or incomplete.
std::vector<std::uint8_t> makeclassicwad(const std::vector<std::uint8_t>& input, std::vector<std::string>& notes);

// Reads the WAD at inpath, rewrites it as makeclassicwad does and writes the result to outpath, which
// may be inpath itself. Nothing is written when the input is refused. Throws ClassicWadError.
void makeclassicwadfile(const std::string& inpath, const std::string& outpath, std::vector<std::string>& notes);

}  // namespace torvek
