// A composed wall texture or flat: 8-bit pixels in the game's palette, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvek {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height palette indices, row y at y * width
    // 1 where a patch covered the pixel, 0 where the texture is see-through; empty for a picture
    // covered everywhere (a flat).
    std::vector<std::uint8_t> covered;
    // Drawn in place of a texture or flat that could not be read (a missing or damaged patch, a
    // damaged record or lump): a checker of two colours, the fault named in the report.
    bool placeholder = false;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool opaque(int x, int y) const { return covered.empty() || covered[static_cast<std::size_t>(y) * width + x] != 0; }
    std::size_t memory_bytes() const { return pixels.capacity() + covered.capacity() + sizeof(Picture); }
};

}  // namespace torvek
