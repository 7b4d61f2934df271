// What the window's key presses and typed text mean to the PC keyboard BIOS.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/screen/backend.h"

namespace torvek {

struct KeyDownMeaning {
    bool emit = false;  // the key is complete: deliver `key`
    BiosKey key{};
    bool expecttext = false;  // the character follows as typed text
};

// Keys without a character, Enter, Escape, Backspace, Tab and Ctrl or Alt combinations are
// complete at the key press; other keys wait for the typed text, which the desktop's layout
// has already turned into the right character ('?' on Shift and '/', for example).
KeyDownMeaning translate_key_down(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

// The printable ASCII characters of typed UTF-8 text; other characters have no BIOS code.
std::vector<BiosKey> translate_text(const char* utf8);

}  // namespace torvek
