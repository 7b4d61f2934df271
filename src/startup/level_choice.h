// Asking on the console which level to edit.
#pragma once

#include "level/wad.h"

namespace torvek {

// Asks for the level until the answers name one the WAD holds, explaining each answer that does
// not. A WAD of ExMy levels is asked "Which episode(1-3) would you like to edit?" (on other WADs
// than the registered IWAD's layout, the range of episodes it holds) and "Which level(1-9) would
// you like to look at?"; a WAD of MAPxx levels only "Which map(1-32) would you like to edit?",
// with the range of maps it holds. False when the input ends first.
bool choose_level(const Wad& wad, const LevelSlot*& chosen);

}  // namespace torvek
