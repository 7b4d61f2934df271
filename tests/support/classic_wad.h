// freedoom1.wad rewritten into the registered game's IWAD layout, made once per test run.
#pragma once

#include <string>

namespace torvek {

// Where the freedoom package installs the first Freedoom IWAD.
inline constexpr const char* kFreedoomWadPath = "/usr/share/games/doom/freedoom1.wad";

// The path of freedoom1.wad rewritten by the same conversion as the make_classic_wad tool: PLAYPAL,
// COLORMAP, ENDOOM, DEMO1-3, the level groups E1M1 .. E3M9, then every other lump. It is made on the
// first call, in a temp folder removed when the test program ends. Empty when freedoom1.wad is not
// installed, so a test can skip:
//   const std::string wad = classicwadpath();
//   if (wad.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
// Throws std::runtime_error when freedoom1.wad is there but cannot be rewritten; the next call tries again.
std::string classicwadpath();

}  // namespace torvek
