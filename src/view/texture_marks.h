// Which textures a wall needs, and the marks the status line and the map give a wall texture or a
// flat the game lacks: "?" after a name the resources do not have, "-" for a texture a wall needs
// and has not got.
#pragma once

#include <string>

#include "level/level.h"
#include "textures/texture_resources.h"

namespace torvek {

// A side's three textures: wall1 is the upper part, wall2 the lower, wall3 the middle.
enum class WallPart { kUpper, kMiddle, kLower };

// The name held in an 8-character field, without its padding; empty for none or for "-".
std::string texture_field(const char (&name)[8]);

// Whether the first (or second) side of line needs a texture for part: the middle of a one-sided
// line; an upper part where the sector behind has the lower ceiling (unless both are sky), a
// lower part where it has the higher floor. False for a side or line the level lacks.
bool part_needed(const Level& lv, int line, bool first, WallPart part);

// The name as shown: "STARTAN3", "STARTAN9?" when resources are given, hold textures (flats) and
// lack it, "-" when it is empty and needed, empty when it is empty and not needed.
std::string texture_mark(const TextureResources* resources, const char (&name)[8], bool needed);
std::string flat_mark(const TextureResources* resources, const char (&name)[8]);

// The side's upper and lower parts where there is something to say: "  Up:BIGDOOR2  Lo:-".
std::string side_parts_text(const Level& lv, const TextureResources* resources, int line, bool first);
// The sector's flats: "  Flats:FLOOR4_8/CEIL3_5" with their marks.
std::string flats_text(const Level& lv, const TextureResources* resources, int sector);

// True when a side of line lacks a texture it needs, or names one the resources lack.
bool line_lacks_texture(const Level& lv, const TextureResources* resources, int line);

}  // namespace torvek
