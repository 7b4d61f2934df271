// The configuration and the identity tables of items, line specials and sector specials.
#pragma once

#include <cstdint>
#include <vector>

#include "actions/line_actions.h"

namespace torvek {

// Which game a level is for, by its marker: ExMy levels are DOOM's, MAPxx levels DOOM II's. The
// two games have different sets of things.
enum class Game { kDoom, kDoom2 };

// The thing types of the games: every item DOOM and DOOM II know has a number in this range. The
// type picker steps through it, and torvek.cfg's thing types are kept within it.
constexpr int kLowestThingType = 1;
constexpr int kHighestThingType = 3006;

// The games an identity row's thing belongs to, as items.lst marks them.
constexpr int kBothGames = 0;
constexpr int kDoom2Only = 2;

struct objectiden {
    char type = 0;  // item class letter
    int num = 0;    // thing type number
    char label[30] = {};
    int picnum = 0;         // picture number in the WAD's sprite range, 0 when none
    char picname[9] = {};   // sprite lump name given instead of a number, resolved per WAD
    int game = kBothGames;  // kBothGames, or kDoom2Only for a thing DOOM does not have
};

// Whether the row's thing is one the game has: a DOOM engine refuses a level holding a thing
// only DOOM II knows.
bool in_game(const objectiden& row, Game game);

struct wallattidens {
    char type = 0;
    int num = 0;
    char label[30] = {};
};

struct configs {
    int defaultobject[10] = {};
    int defaultcolor[20][2] = {};
    int defaultwallcolor[20][2] = {};
    int dotsize = 0;
    int nomove[20] = {};
    int required[20][2] = {};
    int autobackup[3] = {};
};

constexpr int kIdentifyRows = 150;
constexpr int kWallRows = 25;
constexpr int kSpecialRows = 20;

// The configuration and the identity lists in use: torvek.cfg, items.lst, walltype.lst and
// special.lst as read at start-up.
struct Settings {
    configs config{};
    objectiden identify[kIdentifyRows] = {};
    wallattidens wallattiden[kWallRows] = {};
    char specialiden[kSpecialRows][80] = {};
    // actions.lst: every line action the games define, for the picker and the status line.
    ActionTable actions;
    // torvek.cfg's game=: which port the levels are made for (vanilla unless set).
    Port port = Port::kVanilla;

    // The identity row of each thing type met so far, so a redraw of thousands of things does
    // not scan the table for each; a remembered row is used only while it still names that type.
    // Call identities_changed() after changing the table.
    int row_of(int type) const;
    void identities_changed() const { rowcache.clear(); }

  private:
    mutable std::vector<std::int16_t> rowcache;
};

}  // namespace torvek
