// Drawing the level's things and lines in their configured colours, and the colour lookups.
#pragma once

#include "session/edit_session.h"

namespace torvek {

// Draws every thing as a dot (dot size 0) or a disc of the dot size, in the colour of its class;
// clears the screen first when clearfirst is not 0. The pointer is hidden meanwhile.
void drawthings(const EditSession& s, maxes view, int clearfirst);
// Draws every line between its two vertices in the colour of its type.
void drawlines(const EditSession& s, maxes view, int clearfirst);
// The "Press ? for help" label at the bottom left, on a black ground with a margin of one
// pixel, so that it stays readable over a map drawn there (a level zoomed out to a few pixels
// lies in that corner).
void draw_help_label();
// Colour of an item class letter, or of a line type: the last matching pair of the
// configuration, 15 when none matches.
int findcolor(const Settings& settings, int classletter);
int findwallcolor(const Settings& settings, int linetype);
// The row of the identity table whose thing type is type, or -1 (always -1 for type 0).
int checkthingexist(const Settings& settings, int type);

}  // namespace torvek
