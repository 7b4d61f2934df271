// The PNAMES and TEXTURE1/TEXTURE2 lumps and the flats, read from their bytes. Every count and
// offset is checked against the lump before anything is allocated or read for it; what cannot
// be read is left out and said in one line per lump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

// A texture lump's record: a 22-byte header (name, masked, width, height, an unused column
// directory, the patch count) and 10 bytes per patch (x and y origin, PNAMES index, two unused).
constexpr std::size_t kTextureHeaderBytes = 22;
constexpr std::size_t kTexturePatchBytes = 10;
constexpr std::size_t kFlatSide = 64;
constexpr std::size_t kFlatBytes = kFlatSide * kFlatSide;

// The largest texture composed: 4096 on a side and 4 Mi pixels in all, far past the game's
// largest (skies of 1024 x 128). A damaged record claiming 32767 x 32767 would take a gigabyte.
constexpr int kMostTextureSide = 4096;
constexpr std::int64_t kMostTexturePixels = std::int64_t{4} << 20;

// The patch names in PNAMES order; an empty name where the entry's name is unusable (a control
// byte), so the indices of those after it stay right.
struct PatchNames {
    std::vector<std::string> names;
};

struct TexturePatch {
    std::int16_t originx = 0;
    std::int16_t originy = 0;
    std::int32_t patch = -1;  // PNAMES index; -1 when the record's index lies past PNAMES
};

struct TextureDefinition {
    std::string name;  // upper-cased
    int width = 0;
    int height = 0;
    std::vector<TexturePatch> patches;
    // Why it cannot be composed as it stands (a size out of range, its patch list cut short by
    // the lump's end, a PNAMES index past the list); empty when it can.
    std::string fault;
};

// PNAMES: a 32-bit count, then 8 bytes a name. A count the lump cannot hold is clipped to what it
// holds, and a negative one read as none; problem says so in one line (empty when sound).
PatchNames read_pnames(const std::uint8_t* data, std::size_t size, std::string& problem);

// TEXTURE1 or TEXTURE2 (lumpname, for the message): a 32-bit count, a 32-bit offset for each
// texture, the records at those offsets. A record whose offset or header lies outside the lump,
// or whose name is unusable, is left out; one whose patch list runs past the lump, whose size is
// out of range or that names a patch past patchcount, is kept with its fault set. problem is one
// line naming the first fault and how many there were (empty when sound).
std::vector<TextureDefinition> read_texture_lump(const std::uint8_t* data, std::size_t size, std::size_t patchcount,
                                                 const std::string& lumpname, std::string& problem);

// A flat is 64 x 64 pixels, row by row. Empty when the lump is shorter (a fault the engines would
// read past); a longer lump gives its first 4096 bytes. problem says either (empty when exact).
std::string flat_problem(std::size_t size);

}  // namespace torvek
