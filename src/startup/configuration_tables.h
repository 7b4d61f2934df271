// The configuration and the identity tables of items, line specials and sector specials.
#pragma once

#include <cstdint>

namespace torvek {

struct objectiden {
    char type = 0;      // item class letter
    int num = 0;        // thing type number
    char label[30] = {};
    int picnum = 0;     // picture number in the WAD's sprite range, 0 when none
    char picname[9] = {};  // sprite lump name given instead of a number, resolved per WAD
};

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

extern objectiden identify[kIdentifyRows];
extern wallattidens wallattiden[kWallRows];
extern char specialiden[kSpecialRows][80];
extern configs config;

}  // namespace torvek
