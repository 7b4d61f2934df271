// Writes a true-colour picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

// PNG bytes of width x height pixels 0xAARRGGBB (alpha ignored), stored without compression.
std::vector<std::uint8_t> encodepng(const std::uint32_t* pixels, int width, int height);
// False when the file cannot be written.
bool writepng(const std::string& path, const std::uint32_t* pixels, int width, int height);

// Writes the screen as a user sees it, pointer included.
bool savescreenshot(const std::string& path);

}  // namespace torvek
