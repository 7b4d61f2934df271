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
        {characterkey('a'), 97},
        {characterkey('z'), 122},
        {characterkey('A'), 65},  // typed with Shift, keeps its character
        {characterkey('?'), 63},
        {characterkey('+'), 43},
        {characterkey('-'), 45},
        {characterkey('0'), 48},
        {characterkey('9'), 57},
        {BiosKey{13, kScanEnter, false}, 13},
        {BiosKey{10, kScanEnter, false}, 10},
        {BiosKey{27, kScanEscape, false}, 27},
        {BiosKey{8, kScanBackspace, false}, 8},
        {extendedkey(kScanF1), 15104},
        {extendedkey(kScanF1, true), 15105},
        {extendedkey(kScanF4), 15872},
        {extendedkey(kScanF9), 17152},
        {extendedkey(kScanF10), 17408},
        {extendedkey(kScanF10, true), 17409},
        {extendedkey(kScanUp), 18432},
        {extendedkey(kScanDown), 20480},
        {extendedkey(kScanLeft), 19200},
        {extendedkey(kScanRight), 19712},
        {extendedkey(kScanHome), 18176},
        {extendedkey(kScanEnd), 20224},
        {extendedkey(kScanPageUp), 18688},
        {extendedkey(kScanPageDown), 20736},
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
    EXPECT_TRUE(characterkey('?').shift);
    EXPECT_TRUE(characterkey('+').shift);
    EXPECT_TRUE(characterkey('Q').shift);
    EXPECT_FALSE(characterkey('q').shift);
    EXPECT_FALSE(characterkey('-').shift);
    EXPECT_EQ(characterkey('q').scan, 0x10);
    EXPECT_EQ(characterkey('Q').scan, 0x10);
    EXPECT_EQ(characterkey('a').scan, 0x1E);
    EXPECT_EQ(characterkey('m').scan, 0x32);
    EXPECT_EQ(characterkey('1').scan, 0x02);
    EXPECT_EQ(characterkey('?').scan, 0x35);
    EXPECT_EQ(characterkey(' ').scan, kScanSpace);
}

TEST_F(KeyboardTest, BioskeyTellsAWaitingKeyWithoutTakingIt) {
    EXPECT_EQ(bioskey(1), 0);
    backend.key(characterkey('s'));
    EXPECT_EQ(bioskey(1), (0x1F << 8) | 's');
    EXPECT_EQ(bioskey(1), (0x1F << 8) | 's');
    EXPECT_EQ(getkey(), 's');
    EXPECT_EQ(bioskey(1), 0);
    backend.key(extendedkey(kScanF9));
    EXPECT_EQ(bioskey(0), kScanF9 << 8);
}

// Keys that came in one go (a burst, a paste) are read one a pass, several polls a pass: none of
// those polls may wait, or each key would wait for the next event or the idle timeout.
TEST_F(KeyboardTest, NoPollWaitsWhileTakenInKeysAreBeingRead) {
    std::vector<ScriptedBackend::Event> burst(300);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i].key = characterkey(i % 2 == 0 ? '+' : '-');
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
    pollinput();
    pollinput();
    ASSERT_TRUE(inputstate().keywaiting());
    for (int i = 0; i < 100; ++i) pollinput();
    EXPECT_GE(backend.waits(), 80);
    EXPECT_LE(backend.lastwaitms(), 10) << "a waiting key is read soon after its loop ends";
    EXPECT_EQ(getkey(), 'a');
    const int waited = backend.waits();
    for (int i = 0; i < 5; ++i) pollinput();
    EXPECT_EQ(backend.waits(), waited);
    EXPECT_EQ(getkey(), 'b');
}

TEST_F(KeyboardTest, GetchDeliversAKeyWithoutCharacterInTwoParts) {
    backend.key(extendedkey(kScanF1));
    backend.key(characterkey('x'));
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), kScanF1);
    EXPECT_EQ(getch(), 'x');
    EXPECT_FALSE(kbhit());
}

TEST_F(KeyboardTest, WaitForClickReturnsTheKeyOrZeroForAButton) {
    startvga();
    backend.idle(3);
    backend.key(characterkey('2'));
    EXPECT_EQ(waitforclick(), '2');
    backend.idle(2);
    backend.click(kButtonLeft);
    EXPECT_EQ(waitforclick(), 0);
    waitforunclick();  // the click was quick: already released
    EXPECT_TRUE(backend.scriptdone());
}

TEST_F(KeyboardTest, WaitForUnclickWaitsForTheReleaseOrDropsAKey) {
    startvga();
    backend.press(kButtonLeft);
    backend.idle(5);
    backend.release(kButtonLeft);
    backend.key(characterkey('k'));
    waitforunclick();
    EXPECT_EQ(getch(), 'k');  // the key after the release is still there
    backend.press(kButtonRight);
    backend.key(extendedkey(kScanF4));
    backend.key(characterkey('z'));
    waitforunclick();  // ends on the key while the button is held, dropping both parts
    EXPECT_EQ(getch(), 'z');
}

TEST_F(KeyboardTest, AWaitThatNeverEndsFailsTheTestInsteadOfHanging) {
    backend.setidlelimit(50);
    EXPECT_THROW(getkey(), ScriptExhausted);
}

}  // namespace
}  // namespace torvek
