// Asking on the console which episode and level to edit.
#pragma once

#include "level/wad.h"

namespace torvek {

// Asks "Which episode(1-3) would you like to edit?" and "Which level(1-9) would you like to look
// at?" until the answers name a level the WAD holds, explaining each answer that does not.
// False when the input ends first. episode and level come back counted from 1.
bool chooselevel(const Wad& wad, int& episode, int& level);

}  // namespace torvek
