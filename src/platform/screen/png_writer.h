// Writes a true-colour picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

// PNG bytes of width x height pixels 0xAARRGGBB (alpha ignored), stored without compression.
std::vector<std::uint8_t> encode_png(const std::uint32_t* pixels, int width, int height);
// False when the file cannot be written.
bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height);

// Writes the screen as a user sees it, pointer included.
bool save_screenshot(const std::string& path);

}  // namespace torvek
