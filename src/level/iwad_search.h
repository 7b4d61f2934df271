// Finding the game's IWAD as DOOM engines do, and borrowing its palette and item pictures for a
// WAD (a PWAD of a few levels) that has none of its own.
#pragma once

#include <string>
#include <vector>

#include "level/wad.h"

namespace torvek {

// The folders an IWAD is looked for in, in order: each non-empty part of DOOMWADPATH (separated
// by ':'), then DOOMWADDIR when set, then /usr/share/games/doom and /usr/local/share/games/doom.
std::vector<std::string> iwad_folders();

// The IWAD file names of a game in the order they are tried: doom.wad, doomu.wad, freedoom1.wad
// for ExMy levels, doom2.wad, freedoom2.wad for MAPxx levels; each also upper-cased (DOOM.WAD),
// as files copied from DOS are named, right after its lower-case form.
std::vector<std::string> iwad_names(bool doom2);

// Every regular readable file of those names in those folders, folder by folder and within a
// folder name by name; the first is the one an engine would take.
std::vector<std::string> iwad_candidates(const std::vector<std::string>& folders, bool doom2);

// The first of iwad_candidates, or an empty text when there is none.
std::string find_iwad_in(const std::vector<std::string>& folders, bool doom2);
std::string find_iwad(bool doom2);

// Whether a directory gives a palette (slot 0 at least 768 bytes long) and item pictures (an
// S_START slot and an S_END after it with at least one lump between): what the picture viewer
// needs to show a thing.
bool has_palette(const std::vector<object>& objects);
bool has_item_pictures(const std::vector<object>& objects, const pictures& items);

// When the WAD, as readdirectory left it, lacks a palette or item pictures, reads the directory
// of the first sound IWAD of its game (DOOM II when all its levels are MAPxx) among the folders
// and points wad.palettesource (and wad.palette) and/or wad.spritesource at it; what the WAD has
// of its own is never replaced. The IWAD is only ever opened for reading, and nothing is printed:
// report is the one console line saying what was borrowed, or why nothing could be, and naming
// each damaged IWAD that was passed over and why; empty when nothing is missing. True when the
// WAD has a palette and item pictures afterwards, its own or borrowed.
bool borrow_pictures_from(Wad& wad, const std::vector<std::string>& folders, std::string& report);
bool borrow_pictures(Wad& wad, std::string& report);

}  // namespace torvek
