// Key codes as the editor compares them, two-part getch keys, key tests and the click waits.
#include "platform/services/keyboard.h"

#include "platform/screen/key_codes.h"
#include "platform/screen/platform_poll.h"
#include "platform/services/mouse.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

using KeyboardTest = PlatformTest;

TEST_F(KeyboardTest, GetkeyCodesEveryKeyTheEditorUses) {
    struct Case {
        BiosKey key;
        int code;
    };
    const Case cases[] = {
        {character_key('a'), 97},
        {character_key('z'), 122},
        {character_key('A'), 65},  // typed with Shift, keeps its character
        {character_key('?'), 63},
        {character_key('+'), 43},
        {character_key('-'), 45},
        {character_key('0'), 48},
        {character_key('9'), 57},
        {BiosKey{13, kScanEnter, false}, 13},
        {BiosKey{10, kScanEnter, false}, 10},
        {BiosKey{27, kScanEscape, false}, 27},
        {BiosKey{8, kScanBackspace, false}, 8},
        {extended_key(kScanF1), 15104},
        {extended_key(kScanF1, true), 15105},
        {extended_key(kScanF4), 15872},
        {extended_key(kScanF9), 17152},
        {extended_key(kScanF10), 17408},
        {extended_key(kScanF10, true), 17409},
        {extended_key(kScanUp), 18432},
        {extended_key(kScanDown), 20480},
        {extended_key(kScanLeft), 19200},
        {extended_key(kScanRight), 19712},
        {extended_key(kScanHome), 18176},
        {extended_key(kScanEnd), 20224},
        {extended_key(kScanPageUp), 18688},
        {extended_key(kScanPageDown), 20736},
        {BiosKey{0, 0, false}, -1},
    };
    for (const Case& c : cases) backend.key(c.key);
    for (const Case& c : cases) {
        EXPECT_EQ(getkey(), c.code) << "ascii " << int(c.key.ascii) << " scan " << int(c.key.scan);
    }
    EXPECT_EQ(kKeyF1, 15104);
    EXPECT_EQ(kKeyPageDown, 20736);
}

TEST_F(KeyboardTest, CharactersKnowTheirShiftAndScanCode) {
    EXPECT_TRUE(character_key('?').shift);
    EXPECT_TRUE(character_key('+').shift);
    EXPECT_TRUE(character_key('Q').shift);
    EXPECT_FALSE(character_key('q').shift);
    EXPECT_FALSE(character_key('-').shift);
    EXPECT_EQ(character_key('q').scan, 0x10);
    EXPECT_EQ(character_key('Q').scan, 0x10);
    EXPECT_EQ(character_key('a').scan, 0x1E);
    EXPECT_EQ(character_key('m').scan, 0x32);
    EXPECT_EQ(character_key('1').scan, 0x02);
    EXPECT_EQ(character_key('?').scan, 0x35);
    EXPECT_EQ(character_key(' ').scan, kScanSpace);
}

TEST_F(KeyboardTest, BioskeyTellsAWaitingKeyWithoutTakingIt) {
    EXPECT_EQ(bioskey(1), 0);
    backend.key(character_key('s'));
    EXPECT_EQ(bioskey(1), (0x1F << 8) | 's');
    EXPECT_EQ(bioskey(1), (0x1F << 8) | 's');
    EXPECT_EQ(getkey(), 's');
    EXPECT_EQ(bioskey(1), 0);
    backend.key(extended_key(kScanF9));
    EXPECT_EQ(bioskey(0), kScanF9 << 8);
}

// Keys that came in one go (a burst, a paste) are read one a pass, several polls a pass: none of
// those polls may wait, or each key would wait for the next event or the idle timeout.
TEST_F(KeyboardTest, NoPollWaitsWhileTakenInKeysAreBeingRead) {
    std::vector<ScriptedBackend::Event> burst(300);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i].key = character_key(i % 2 == 0 ? '+' : '-');
    backend.queue(burst);
    backend.idle(3);  // events of nobody's making do not come: a wait would only let time pass
    backend.idle(5);
    int read = 0;
    std::uint16_t buttons = 0, x = 0, y = 0;
    while (bioskey(1) != 0) {  // as the editor's pass: test, read, poll the pointer
        EXPECT_EQ(getkey(), read % 2 == 0 ? '+' : '-');
        if (++read == 300) {
            EXPECT_EQ(backend.waits(), 0) << "a poll waited while keys were queued";
        }
        mpos(buttons, x, y);
    }
    EXPECT_EQ(read, 300);
}

// A loop that polls without reading keys (a drag, a wait for another program) must not spin
// at full speed because a key waits; once a key is read, the polls are eager again.
TEST_F(KeyboardTest, PollsWaitAgainWhenWaitingKeysAreNotRead) {
    backend.type("ab");
    poll_input();
    poll_input();
    ASSERT_TRUE(input_state().key_waiting());
    for (int i = 0; i < 100; ++i) poll_input();
    EXPECT_GE(backend.waits(), 80);
    EXPECT_LE(backend.last_wait_ms(), 10) << "a waiting key is read soon after its loop ends";
    EXPECT_EQ(getkey(), 'a');
    const int waited = backend.waits();
    for (int i = 0; i < 5; ++i) poll_input();
    EXPECT_EQ(backend.waits(), waited);
    EXPECT_EQ(getkey(), 'b');
}

TEST_F(KeyboardTest, GetchDeliversAKeyWithoutCharacterInTwoParts) {
    backend.key(extended_key(kScanF1));
    backend.key(character_key('x'));
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), kScanF1);
    EXPECT_EQ(getch(), 'x');
    EXPECT_FALSE(kbhit());
}

TEST_F(KeyboardTest, WaitForClickReturnsTheKeyOrZeroForAButton) {
    startvga();
    backend.idle(3);
    backend.key(character_key('2'));
    EXPECT_EQ(waitforclick(), '2');
    backend.idle(2);
    backend.click(kButtonLeft);
    EXPECT_EQ(waitforclick(), 0);
    waitforunclick();  // the click was quick: already released
    EXPECT_TRUE(backend.script_done());
}

TEST_F(KeyboardTest, WaitForUnclickWaitsForTheReleaseOrDropsAKey) {
    startvga();
    backend.press(kButtonLeft);
    backend.idle(5);
    backend.release(kButtonLeft);
    backend.key(character_key('k'));
    waitforunclick();
    EXPECT_EQ(getch(), 'k');  // the key after the release is still there
    backend.press(kButtonRight);
    backend.key(extended_key(kScanF4));
    backend.key(character_key('z'));
    waitforunclick();  // ends on the key while the button is held, dropping both parts
    EXPECT_EQ(getch(), 'z');
}

TEST_F(KeyboardTest, AWaitThatNeverEndsFailsTheTestInsteadOfHanging) {
    backend.set_idle_limit(50);
    EXPECT_THROW(getkey(), ScriptExhausted);
}

}  // namespace
}  // namespace torvek
