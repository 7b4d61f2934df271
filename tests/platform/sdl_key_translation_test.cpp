// How presses and typed text in the window become keyboard BIOS codes.
#include "platform/backends/sdl_key_translation.h"

#include <gtest/gtest.h>

#include "platform/screen/key_codes.h"

namespace torvek {
namespace {

TEST(SdlKeyTranslation, KeysWithoutCharactersAreCompleteAtThePress) {
    // The first three fields are what SDL reports, the last three the BIOS key expected from it.
    // Rows are filled by position, so the field order must match the table.
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        std::uint8_t ascii, scan;
        bool shift;
    };
    // An ascii of 0 marks a key known by its scan code alone. Ctrl changes the character and keeps
    // the scan code: Enter goes from 13 to 10, and A gives 1, its place in the alphabet. Alt with
    // X leaves no character, only scan 0x2D.
    const Case cases[] = {
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0, kScanF1, false},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, 0, kScanF1, true},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, 0, kScanF10, false},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 0, kScanUp, false},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0, kScanPageDown, false},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, kScanEnter, false},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, 10, kScanEnter, false},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, kScanEnter, false},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, kScanEscape, false},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, kScanBackspace, false},
        // The number pad without Num Lock moves like the grey keys.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 0, kScanUp, false},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, 0, kScanPageUp, false},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, 0, kScanHome, false},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, 0, kScanEnd, false},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, 0, kScanPageDown, false},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT, 0, kScanUp, true},
        // Shift turns Num Lock round for the pad, as on a PC: the digits move again, Shift held.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0, kScanUp, true},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NUM | KMOD_RSHIFT, 0, kScanDown, true},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM | KMOD_LSHIFT, 0, kScanPadCentre, true},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM | KMOD_LSHIFT, 0, kScanInsert, true},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM | KMOD_LSHIFT, 0, kScanDelete, true},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, 1, 0x1E, false},
        {SDLK_x, SDL_SCANCODE_X, KMOD_LALT, 0, 0x2D, false},
    };
    for (const Case& c : cases) {
        const KeyDownMeaning m = translate_key_down(c.sym, c.scancode, c.mod);
        // Names the key in each failure below, since the loop goes on after a failed EXPECT.
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        EXPECT_TRUE(m.emit);
        EXPECT_FALSE(m.expecttext);
        EXPECT_EQ(m.key.ascii, c.ascii);
        EXPECT_EQ(m.key.scan, c.scan);
        EXPECT_EQ(m.key.shift, c.shift);
    }
}

// A press gives either a key or a promise of text, not both; a key sent at the press as well would
// be entered twice. The pad's 8 waits only with Num Lock on and Shift up, while its plus waits
// even without Num Lock.
TEST(SdlKeyTranslation, PrintableKeysWaitForTheTypedText) {
    EXPECT_TRUE(translate_key_down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE).expecttext);
    EXPECT_TRUE(translate_key_down(SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LSHIFT).expecttext);
    EXPECT_TRUE(translate_key_down(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM).expecttext);
    EXPECT_TRUE(translate_key_down(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE).expecttext);
    EXPECT_FALSE(translate_key_down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE).emit);

    const std::vector<BiosKey> keys = translate_text("?+A8");
    // An ASSERT, because the lines below index the vector and must not run when it is shorter.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].ascii, '?');
    EXPECT_TRUE(keys[0].shift);
    EXPECT_EQ(keys[1].ascii, '+');
    EXPECT_EQ(keys[2].ascii, 'A');
    EXPECT_EQ(keys[3].ascii, '8');
    // Text does not say which key typed it, so an 8 gets the scan code of the top row, even when
    // it came from the pad.
    EXPECT_EQ(keys[3].scan, 0x09);
    // Characters outside ASCII have no code and are dropped, whole.
    const std::vector<BiosKey> mixed = translate_text("\xC3\xA9x\xE2\x82\xAC");
    // The string holds a two-byte and a three-byte UTF-8 character around the x; no byte of either
    // may turn up as a key. A letter from a to f in place of the x would be read as part of the
    // hex escape before it.
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].ascii, 'x');
    // The printable range is kept to its ends; DEL and the control characters are not typed.
    const std::vector<BiosKey> edges = translate_text(" ~\x7F\x1F\t");
    // Space (32) and tilde (126) are the two ends that stay; 127, 31 and tab (9) fall outside.
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].ascii, ' ');
    EXPECT_EQ(edges[1].ascii, '~');
}

}  // namespace
}  // namespace torvek
