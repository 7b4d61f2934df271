// The item deal: new types dealt at random over the things of a level, by the configuration's
// rules and the user's counts. It asks nothing and shows nothing; the F4 command asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "level/level_records.h"

namespace torvek {

// Told the text of each pass as it begins ("Please wait.. Creating required items").
using DealProgress = std::function<void(const std::string& text)>;

// The user's selection pairs {code, count}: enemies, then ammunition, then a zero pair.
using extralist = int[20][2];

// A value 0 to n - 1 from the next value of the generator: (r * n) / 32768 in 32-bit
// arithmetic. Call it as torvek::random, since the C library has a ::random of its own.
int random(int n);

// Whether identity row i is protected: one of the codes of the configuration's nomove list,
// of the configuration's required list or of extra matches it. Row -1 is never protected.
bool checknomove(const Settings& settings, int i, const extralist& extra);
// The same with the nomove list alone.
bool checknomove2(const Settings& settings, int i);

// A thing type of the game for a selection code: minus a negative code as it is, else a type
// drawn at random among 0 to 3006 whose identity has that class letter and is of the game; 0 when
// no such type exists, or when the named type's identity is of the other game.
int pickrandom(const Settings& settings, int code, Game game);

// The dealing, over the things of list, for a level of the game: clears what nomove does not
// protect, places the required items, then nume enemies and numa ammunition items, then gives
// every other unprotected thing a random unprotected type. Only types of the game are dealt; a
// thing whose type is of the other game stays as it is, as a protected one does. A pass that runs
// out of candidates stops there; the result is the line that tells the user what could not be
// placed, empty when everything was. progress, when given, is told each pass's text as it begins.
std::string deal_items(const Settings& settings, std::vector<things>& list, int nume, int numa, Game game,
                       const DealProgress& progress = nullptr);

}  // namespace torvek
