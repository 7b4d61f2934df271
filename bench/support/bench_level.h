// Setting up the benchmarks: the editor's screen and configuration, and E1M1 of freedoom1.wad.
#pragma once

#include "config/configuration_tables.h"
#include "level/level.h"
#include "level/wad.h"
#include "testing/scripted_backend.h"

namespace torvek {

// A grid of rooms: 100 x 100 vertices, 30,000 lines and 10,000 things, so that at the start
// zoom a fair part of the level is on the screen.
Level build_synthetic_level();
// A grid of square rooms: kGridRooms x kGridRooms rooms of kGridRoomSize units, kGridPitch apart,
// the first at (-4096, -4096); each room a sector of four one-sided lines. With imps, an imp stands
// in the middle of each room, the player in the first room instead.
constexpr std::int16_t kGridRooms = 87;
constexpr std::int16_t kGridPitch = 96;
constexpr std::int16_t kGridRoomSize = 64;
enum class RoomThings { none, imps };
Level grid_of_rooms(RoomThings occupants);
// Opens the 640 x 480 screen on the scripted backend.
void startbenchscreen(ScriptedBackend& backend);
// Closes the screen.
void stopbenchscreen();
// Loads the shipped configuration and identity lists into settings, as the editor has them.
void loadbenchsettings(Settings& settings);
// Reads the installed freedoom1.wad's directory into wad and its E1M1 into lv, as the editor loads
// a level at start; false when it is not installed.
bool loadfreedoome1m1(Wad& wad, Level& lv, level& group);

}  // namespace torvek
