// Mapping SDL key presses and text input onto BIOS characters and scan codes.
#include "platform/backends/sdl_key_translation.h"

#include "platform/screen/key_codes.h"

namespace torvek {
namespace {

// Sorts a key press into a finished BIOS key, a wait for typed text, or nothing at all. The tests
// run in a fixed order and the first match decides: number pad, keys without a character, Enter,
// Escape, Backspace and Tab, then Ctrl and Alt combinations. A press left to the text route yields
// no key here; its characters come through translate_text, which makes one key for each printable
// ASCII byte. No state is kept between calls.
KeyDownMeaning complete(std::uint8_t ascii, std::uint8_t scan, bool shift) {
    KeyDownMeaning m;
    m.emit = true;
    m.key = BiosKey{ascii, scan, shift};
    return m;
}

KeyDownMeaning text() {
    KeyDownMeaning m;
    m.expecttext = true;
    return m;
}

// Scan codes of the keys that never type a character.
std::uint8_t extended_scan(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_F1:
            return kScanF1;
        case SDL_SCANCODE_F2:
            return kScanF2;
        case SDL_SCANCODE_F3:
            return kScanF3;
        case SDL_SCANCODE_F4:
            return kScanF4;
        case SDL_SCANCODE_F5:
            return kScanF5;
        case SDL_SCANCODE_F6:
            return kScanF6;
        case SDL_SCANCODE_F7:
            return kScanF7;
        case SDL_SCANCODE_F8:
            return kScanF8;
        case SDL_SCANCODE_F9:
            return kScanF9;
        case SDL_SCANCODE_F10:
            return kScanF10;
        case SDL_SCANCODE_F11:
            return kScanF11;
        case SDL_SCANCODE_F12:
            return kScanF12;
        case SDL_SCANCODE_UP:
            return kScanUp;
        case SDL_SCANCODE_DOWN:
            return kScanDown;
        case SDL_SCANCODE_LEFT:
            return kScanLeft;
        case SDL_SCANCODE_RIGHT:
            return kScanRight;
        case SDL_SCANCODE_HOME:
            return kScanHome;
        case SDL_SCANCODE_END:
            return kScanEnd;
        case SDL_SCANCODE_PAGEUP:
            return kScanPageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return kScanPageDown;
        case SDL_SCANCODE_INSERT:
            return kScanInsert;
        case SDL_SCANCODE_DELETE:
            return kScanDelete;
        default:
            // Zero marks a key outside this table. translate_key_down tests for it and moves on to
            // its next rule, so a listed key must not map to 0.
            return 0;
    }
}

// The number pad without Num Lock moves the cursor, as on a PC.
std::uint8_t pad_navigation_scan(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_KP_7:
            return kScanHome;
        case SDL_SCANCODE_KP_8:
            return kScanUp;
        case SDL_SCANCODE_KP_9:
            return kScanPageUp;
        case SDL_SCANCODE_KP_4:
            return kScanLeft;
        case SDL_SCANCODE_KP_5:
            return kScanPadCentre;
        case SDL_SCANCODE_KP_6:
            return kScanRight;
        case SDL_SCANCODE_KP_1:
            return kScanEnd;
        case SDL_SCANCODE_KP_2:
            return kScanDown;
        case SDL_SCANCODE_KP_3:
            return kScanPageDown;
        case SDL_SCANCODE_KP_0:
            return kScanInsert;
        case SDL_SCANCODE_KP_PERIOD:
            return kScanDelete;
        default:
            return 0;
    }
}

}  // namespace

KeyDownMeaning translate_key_down(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool numlock = (mod & KMOD_NUM) != 0;

    if (const std::uint8_t pad = pad_navigation_scan(scancode); pad != 0) {
        // Num Lock makes the pad type its digits and point, and Shift turns that back into cursor
        // movement: KP_8 with both gives kScanUp.
        if (numlock && !shift) return text();
        return complete(0, pad, shift);
    }
    if (const std::uint8_t scan = extended_scan(scancode); scan != 0) {
        return complete(0, scan, shift);
    }
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            // Ctrl changes the character from carriage return (13) to line feed (10); the scan
            // code is the same for both.
            return complete(ctrl ? 10 : 13, kScanEnter, shift);
        case SDL_SCANCODE_ESCAPE:
            return complete(27, kScanEscape, shift);
        case SDL_SCANCODE_BACKSPACE:
            return complete(8, kScanBackspace, shift);
        case SDL_SCANCODE_TAB:
            // Shift and Tab carries character 0, so a reader must look at the scan code to
            // recognise it.
            return shift ? complete(0, kScanTab, true) : complete(9, kScanTab, false);
        default:
            break;
    }
    const bool letter = sym >= SDLK_a && sym <= SDLK_z;
    const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
    if (ctrl && letter) {
        const char c = static_cast<char>(sym);
        return complete(static_cast<std::uint8_t>(c - 'a' + 1), scan_of_character(c), shift);
    }
    // Reached only without a Ctrl and letter match, so Ctrl and Alt with a letter counts as Ctrl.
    if (alt && (letter || digit)) {
        return complete(0, scan_of_character(static_cast<char>(sym)), shift);
    }
    if (ctrl || alt) return KeyDownMeaning{};  // no BIOS code we use
    return text();
}

std::vector<BiosKey> translate_text(const char* utf8) {
    std::vector<BiosKey> keys;
    for (const char* p = utf8; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so it drops out whole:
        // "aéb" gives the keys a and b.
        if (c >= 0x20 && c < 0x7F) keys.push_back(character_key(static_cast<char>(c)));
    }
    return keys;
}

}  // namespace torvek
