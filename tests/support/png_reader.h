// Reads back the PNG files that the platform writes (8-bit RGB, stored deflate blocks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
};

// False when the file is missing or not a PNG of that kind.
bool readownpng(const std::string& path, RgbImage& image);

}  // namespace torvek
