// A WAD as read: its header, its directory in the slots the editor uses, and its levels by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level_records.h"

namespace torvek {

// The sprite range: slots of `objects` holding the S_START and S_END markers.
struct pictures {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t objects = 0;
};

// One level group of the directory: its marker (E1M1, MAP01) and the ten lumps after it.
struct LevelSlot {
    std::string name;
    int episode = 0;  // x of ExMy; 0 for MAPxx
    int map = 0;      // y of ExMy, xx of MAPxx
    int entry = -1;   // directory index of the marker
    level group{};    // the marker and its lumps as the directory holds them now
    // Directory index of each of the ten lumps, -1 for one the level lacks (a level fresh from a
    // map tool may have no node lumps, REJECT or BLOCKMAP); a missing lump's slot in group is blank.
    int lumpentry[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    bool has_nodes() const {
        return lumpentry[kLumpSegs] >= 0 && lumpentry[kLumpSsectors] >= 0 && lumpentry[kLumpNodes] >= 0;
    }
};

// Another WAD's directory, read for lumps this one lacks: the palette or the item pictures of a
// PWAD come from an IWAD, which is only ever read. An empty fname means none is borrowed.
struct LumpSource {
    std::string fname;
    std::vector<object> objects;  // slot k = directory entry k, slot 0 = PLAYPAL
    pictures items{};
};

// What identifies a WAD file on disk (wad_identity.h takes and compares it).
struct WadIdentity {
    bool known = false;  // false until identify_wad filled it
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimens = 0;  // modification time, in nanoseconds
    // FNV-1a over the header and the directory the file's header names now, and over every lump
    // a save may write (the THINGS, SECTORS and LINEDEFS of each level group of wad).
    std::uint64_t layouthash = 0;
    std::uint64_t lumpshash = 0;
};

// The registered game's IWAD has six opening entries (the palette first) and then the 27 level
// groups of episodes 1 to 3 from entry 6 on; it is read by position, and `objects` holds the
// opening in slots 0 to 5 and directory entry k + 297 in slot k from 6 on. Every other file is
// read by name: each level is its marker with the ten lumps after it, and `objects` holds
// directory entry k in slot k, except that slot 0 holds the palette PLAYPAL. Either way the
// levels are found by name, so both layouts give the same slots, report and save.
struct Wad {
    std::string fname;
    header doomhead{};
    std::vector<object> objects;
    bool positional = false;
    std::vector<LevelSlot> levels;  // ExMy by episode and map, then MAPxx by map
    pictures items{};
    std::uint8_t palette[768] = {};
    LumpSource palettesource;  // when the WAD has no palette of its own
    LumpSource spritesource;   // when the WAD has no item pictures of its own
    // The file as it was at the load (and after each save of this editor): a save refuses to
    // write into a file that no longer matches it. Not known for a Wad read without start-up.
    WadIdentity loaded;
    // Why this editor must not write the WAD (another TORVEK has it); empty when it may.
    std::string readonly;

    // Where the palette and the item pictures are read: the WAD's own, or the borrowed ones.
    const std::string& palette_file() const { return palettesource.fname.empty() ? fname : palettesource.fname; }
    const object& palette_entry() const;
    const std::string& sprite_file() const { return spritesource.fname.empty() ? fname : spritesource.fname; }
    const std::vector<object>& sprite_objects() const {
        return spritesource.fname.empty() ? objects : spritesource.objects;
    }
    const pictures& sprite_items() const { return spritesource.fname.empty() ? items : spritesource.items; }

    const LevelSlot* find_level(const std::string& name) const;
    LevelSlot* find_level(const std::string& name);
    // Episode e and level l counted from 1; null when the WAD lacks that level.
    const LevelSlot* find_level(int e, int l) const;
    bool level_present(int e, int l) const { return find_level(e, l) != nullptr; }
};

// The marker name of ExMy, E1M1 for (1, 1).
std::string level_name(int e, int l);
// An 8-character directory name as text, without its padding.
std::string entry_name(const char* name8);

}  // namespace torvek
