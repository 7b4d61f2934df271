// Builds wall patches, PNAMES, TEXTURE and flat lumps for the tests, field by field, apart from
// the readers under test. A picture is drawn as text: one string a row, '.' where no post covers
// and any other character a pixel of that byte's value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

using Bytes = std::vector<std::uint8_t>;

// A patch of rows.size() rows and rows[0].size() columns; each column's runs of pixels are posts.
Bytes patch_lump(const std::vector<std::string>& rows);

Bytes pnames_lump(const std::vector<std::string>& names);

struct PatchUse {
    int x = 0;
    int y = 0;
    int index = 0;  // into PNAMES
};

struct TextureSpec {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<PatchUse> patches;
};

// The count, the offsets, then each texture's record (names padded to 8 bytes with NULs).
Bytes texture_lump(const std::vector<TextureSpec>& textures);

// A flat of size bytes, every pixel value.
Bytes flat_lump(std::uint8_t value, std::size_t size = 4096);

// A composed picture as text, in the notation of patch_lump.
struct Picture;
std::vector<std::string> picture_rows(const Picture& picture);

void put16(Bytes& out, int v);
void put32(Bytes& out, std::int64_t v);

}  // namespace torvek
