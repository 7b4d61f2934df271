// The editor loop: redraw when asked, one key, the pointer and its buttons, the status refresh.
#include "editor/editor_loop.h"

#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "editor/item_randomizer.h"
#include "editor/thing_commands.h"
#include "editor/view_controls.h"
#include "level/level_globals.h"
#include "platform/graphics.h"
#include "platform/input_state.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "view/hit_testing.h"

namespace torvek {
namespace {

void readkey(EditorState& s) {
    s.ch = 13;
    if (bioskey(1) != 0) s.ch = static_cast<std::uint16_t>(getkey());
    // Closing the window is leaving with 'q'.
    if (inputstate().closewanted()) s.ch = 'q';
    switch (s.ch) {
        case kKeyF1: s.ch = '?'; break;
        case kKeyF4: randomizeitems(s); break;
        case kKeyF9:
            if (++lineselect > 3) lineselect = 0;
            break;
        case kKeyF10: s.ch = 'q'; break;
        default: break;
    }
}

// The vertex under a left press is toggled once per press: a pass takes far less time than a
// click, and toggling on every pass would leave the mark to chance.
void mousestep(EditorState& s) {
    mpos(s.mpressed, s.mx, s.my);
    s.actx = s.mx;
    s.acty = s.my;
    findact(s.actx, s.acty, s.view);
    const bool leftpress = s.mpressed == kButtonLeft && !s.leftheld;
    s.leftheld = (s.mpressed & kButtonLeft) != 0;
    switch (s.mpressed) {
        case kButtonLeft:
            if (leftpress) {
                if (const int v = findvertex(s.actx, s.acty, s.view); v >= 0) selectvertex(s, v);
            }
            if (finditem(s.actx, s.acty, s.view) >= 0) {
                viewthing(s);
                s.leftheld = false;  // the view waited for the release
            }
            break;
        case kButtonRight:
            if (finditem(s.actx, s.acty, s.view) >= 0) {
                movething(s);
            } else {
                pan(s);
            }
            break;
        case kButtonMiddle: dragzoom(s); break;
        default: break;
    }
}

}  // namespace

void editthings(maxes& xyminmax, char* fname, level levelinfo) {
    EditorState s{xyminmax, fname, levelinfo};
    xyminmax.shiftx = 0;
    xyminmax.shifty = 0;
    setfillstyle(kSolidFill, 0);
    svertex[0] = -1;
    svertex[1] = -1;
    svertex[2] = -2;
    lineselect = 0;
    startbackup(s);
    while (s.ch != 'q') {
        if (s.drawflag != 0) redraw(s);
        readkey(s);
        dispatchkey(s);
        if (s.endpass) {
            s.endpass = false;
            continue;
        }
        mousestep(s);
        refresh(s);
    }
    quitbackup(s);
}

}  // namespace torvek
