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

// Asked afresh by each service, so key reads move between window and console as the screen comes
// and goes.
bool from_window() {
    Backend* backend = active_backend();
    return backend != nullptr && backend->has_screen();
}

// Input is polled before the queue is tested; without that, the wait loop below would gather no
// new keys.
bool window_key_waiting() {
    poll_input();
    return input_state().key_waiting();
}

BiosKey wait_window_key() {
    while (!window_key_waiting()) {
    }
    return input_state().take_key();
}

// Scan 0x1E with character 0x61 gives 0x1E61. A key of all zeros becomes -1, because bioskey(1)
// uses 0 for no key.
int bios_value(const BiosKey& key) {
    const int value = (key.scan << 8) | key.ascii;
    return value == 0 ? -1 : value;
}

}  // namespace

namespace {
// Written by getkey alone; keys taken through getch or bioskey leave it as it was.
bool lastshift = false;
}  // namespace

bool last_key_shifted() {
    return lastshift;
}

// The Shift flag is cleared first, so a console key counts as unshifted. Scan 59 without a
// character gives 15104, or 15105 with Shift.
int getkey() {
    lastshift = false;
    if (!from_window()) return console_read_key();
    const BiosKey key = wait_window_key();
    lastshift = key.shift;
    if (key.ascii != 0) return key.ascii;
    if (key.scan == 0) return -1;
    return key.scan * 256 + (key.shift ? 1 : 0);
}

int bioskey(int command) {
    if (command == 1) {
        if (!from_window()) return console_key_waiting() ? 1 : 0;
        // Peeking leaves the key queued for the read that follows.
        return window_key_waiting() ? bios_value(input_state().peek_key()) : 0;
    }
    if (command == 0) {
        if (!from_window()) return console_read_key();
        return bios_value(wait_window_key());
    }
    return 0;
}

int poll_key() {
    if (input_state().close_wanted()) return 'q';
    // getkey runs only when a key is known to wait, so this does not block.
    return bioskey(1) != 0 ? getkey() : 0;
}

int kbhit() {
    // The second half of a key counts as waiting, so loops on kbhit go on to collect it.
    if (pendingscan >= 0) return 1;
    if (!from_window()) return console_key_waiting() ? 1 : 0;
    return window_key_waiting() ? 1 : 0;
}

// A key with scan 59 and no character gives 0, then 59 at the next call. Empty is marked by -1
// rather than 0, so a scan code of 0 is still delivered.
int getch() {
    if (pendingscan >= 0) {
        const int scan = pendingscan;
        pendingscan = -1;
        return scan;
    }
    if (!from_window()) return console_read_key();
    const BiosKey key = wait_window_key();
    if (key.ascii == 0) pendingscan = key.scan;
    return key.ascii;
}

// A request to close the window ends the waits too: nobody is left to click.
int waitforclick() {
    for (;;) {
        if (input_state().close_wanted()) return 0;
        if (kbhit()) return getch();
        std::uint16_t buttons = 0, x = 0, y = 0;
        mpos(buttons, x, y);
        if (buttons != 0) return 0;
    }
}

void waitforunclick() {
    for (;;) {
        if (input_state().close_wanted()) return;
        if (kbhit()) {
            // A first 0 means a scan code follows; it is read too, so that it does not turn up
            // later as a character.
            if (getch() == 0) getch();
            return;
        }
        std::uint16_t buttons = 0, x = 0, y = 0;
        mpos(buttons, x, y);
        if (buttons == 0) return;
    }
}

}  // namespace torvek
