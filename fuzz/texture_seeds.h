// Starting inputs for the readers of wall textures and flats, taken from real IWADs: their PNAMES
// and TEXTURE lumps whole, wall patches of every size, and small WADs of a few textures with the
// patches they use and a few flats, in F_START and in FF_START ranges.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace torvek::seeds {

// False, having said why, when a reader refuses or faults a seed it made.
bool textureseeds(const std::vector<std::string>& wads, const std::filesystem::path& out);

}  // namespace torvek::seeds
