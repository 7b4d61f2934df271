// Keys from the window while there is one, from the text console otherwise.
#include "platform/services/keyboard.h"

#include "platform/screen/backend.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/platform_poll.h"
#include "platform/services/console.h"
#include "platform/services/mouse.h"

namespace torvek {
namespace {

// The second half of a two-part key that getch has started.
int pendingscan = -1;

bool fromwindow() {
    Backend* backend = activebackend();
    return backend != nullptr && backend->hasscreen();
}

bool windowkeywaiting() {
    pollinput();
    return inputstate().keywaiting();
}

BiosKey waitwindowkey() {
    while (!windowkeywaiting()) {
    }
    return inputstate().takekey();
}

int biosvalue(const BiosKey& key) {
    const int value = (key.scan << 8) | key.ascii;
    return value == 0 ? -1 : value;
}

}  // namespace

namespace {
bool lastshift = false;
}  // namespace

bool lastkeyshifted() {
    return lastshift;
}

int getkey() {
    lastshift = false;
    if (!fromwindow()) return consolereadkey();
    const BiosKey key = waitwindowkey();
    lastshift = key.shift;
    if (key.ascii != 0) return key.ascii;
    if (key.scan == 0) return -1;
    return key.scan * 256 + (key.shift ? 1 : 0);
}

int bioskey(int command) {
    if (command == 1) {
        if (!fromwindow()) return consolekeywaiting() ? 1 : 0;
        return windowkeywaiting() ? biosvalue(inputstate().peekkey()) : 0;
    }
    if (command == 0) {
        if (!fromwindow()) return consolereadkey();
        return biosvalue(waitwindowkey());
    }
    return 0;
}

int pollkey() {
    if (inputstate().closewanted()) return 'q';
    return bioskey(1) != 0 ? getkey() : 0;
}

int kbhit() {
    if (pendingscan >= 0) return 1;
    if (!fromwindow()) return consolekeywaiting() ? 1 : 0;
    return windowkeywaiting() ? 1 : 0;
}

int getch() {
    if (pendingscan >= 0) {
        const int scan = pendingscan;
        pendingscan = -1;
        return scan;
    }
    if (!fromwindow()) return consolereadkey();
    const BiosKey key = waitwindowkey();
    if (key.ascii == 0) pendingscan = key.scan;
    return key.ascii;
}

// A request to close the window ends the waits too: nobody is left to click.
int waitforclick() {
    for (;;) {
        if (inputstate().closewanted()) return 0;
        if (kbhit()) return getch();
        std::uint16_t buttons = 0, x = 0, y = 0;
        mpos(buttons, x, y);
        if (buttons != 0) return 0;
    }
}

void waitforunclick() {
    for (;;) {
        if (inputstate().closewanted()) return;
        if (kbhit()) {
            if (getch() == 0) getch();
            return;
        }
        std::uint16_t buttons = 0, x = 0, y = 0;
        mpos(buttons, x, y);
        if (buttons == 0) return;
    }
}

}  // namespace torvek
