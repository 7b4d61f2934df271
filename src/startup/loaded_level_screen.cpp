// A summary of the loaded level in the graphics screen.
#include "startup/loaded_level_screen.h"

#include "level/level_globals.h"
#include "platform/graphics.h"
#include "platform/input_state.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace torvek {

void showloadedlevel(const std::string& wadname, const std::string& levelname) {
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    // The counts come from the global num, not from an argument, so the level named here must be
    // the one whose counts num holds at the time of the call.
    const std::string loaded = levelname + " of " + wadname + " is loaded: " +
                               std::to_string(num.numthings) + " things, " + std::to_string(num.numlines) +
                               " lines, " + std::to_string(num.numsidedefs) + " sides, " +
                               std::to_string(num.numvertexs) + " vertices, " +
                               std::to_string(num.numsectors) + " sectors.";
    outtextxy(10, 200, loaded.c_str());
    outtextxy(10, 220, "The map view comes with the next version. Press q or F10 to leave.");
    for (;;) {
        // The close request is tested on each turn, whether or not a key was pressed.
        if (inputstate().closewanted()) return;
        // Asks only whether a key is waiting, so that getkey is not called without one and the
        // loop gets back to the close test.
        if (bioskey(1) != 0) {
            const int key = getkey();
            if (key == 'q' || key == kKeyF10) return;
        }
        std::uint16_t b = 0, x = 0, y = 0;
        mpos(b, x, y);
    }
}

}  // namespace torvek
