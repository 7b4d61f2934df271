// The help box: a page of text in the middle of the screen, put away exactly on a key or click.
#pragma once

#include "view/help_pages.h"

namespace torvek {

struct help_box {
    int left, top, right, bottom;
};

// The box a page needs: 8 pixels a character of its longest line plus 10 wide, 10 pixels a line
// plus 10 high, centred on the 640 x 480 screen.
help_box help_box_of(helppage page);

// Shows the page until a key or a click, puts the screen under it back as it was and returns the
// key's character, or 0 when a mouse button closed it.
int help(helppage page);

}  // namespace torvek
