// Setting up the benchmarks: the editor's screen and configuration, and E1M1 of freedoom1.wad.
#pragma once

#include "platform/scripted_backend.h"

namespace torvek {

// Opens the 640 x 480 screen on the scripted backend and loads the shipped configuration and
// identity lists, as the editor has them.
void startbenchscreen(ScriptedBackend& backend);
// Closes the screen and releases the level.
void stopbenchscreen();
// Releases every list of the level and clears the counts.
void clearbenchlevel();
// Loads E1M1 of the installed freedoom1.wad into the tables; false when it is not installed.
bool loadfreedoome1m1();

}  // namespace torvek
