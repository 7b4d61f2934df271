// Reading torvek.cfg into the settings' `config`, and the item, line-special and sector-special lists.
#pragma once

#include <string>

#include "config/configuration_tables.h"
#include "level/wad.h"

namespace torvek {

// A number read the way the C library's atoi does (0 when the text does not start with one),
// clamped to the int range instead of overflowing.
int text_number(const std::string& text);

// Reads torvek.cfg (see data_files.h for where it is looked for). When it cannot be opened,
// prints "Error opening config file.  Make sure its there." and gives false.
bool loadconfig(Settings& settings);

// Reads items.lst into `identify`, walltype.lst into `wallattiden` and special.lst into
// `specialiden`. A missing file leaves its table empty.
void loadidentify(Settings& settings);

// Gives every identity whose picture is a sprite lump name the number of that sprite in the
// loaded WAD's sprite range (exact name first, then the first name starting with it), or 0.
void resolve_picture_names(Settings& settings, const Wad& wad);

}  // namespace torvek
