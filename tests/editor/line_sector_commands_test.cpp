// Line attributes and sector values through the editor: marks, modes, prompts and the special.
#include <cstring>

#include "editor_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "support/status_line_look.h"

namespace torvek {
namespace {

// In the fixture's level, line 0 joins vertices 0 and 1 with one side (sector 0); line 1 joins
// vertices 1 and 2 with side 1 facing sector 1 and side 2 facing sector 0.
class LineSectorTest : public EditorTest {
  protected:
    void marks(int a, int b, int mode) {
        const int points[3][2] = {{100, 100}, {300, 100}, {300, 300}};
        clickat(points[a][0], points[a][1]);
        clickat(points[b][0], points[b][1]);
        for (int i = 0; i < mode; ++i) press(extended_key(kScanF9));
        backend.move(600, 50);  // away from every vertex and thing
        backend.idle(3);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(4);
    }
    void type(const std::string& text) {
        for (char c : text) press(c == '\r' ? BiosKey{13, 0x1C, false} : character_key(c));
    }
    const sectors* sector(int n) const {
        const sectors* s = nullptr;
        setlink(lv(), s, n);
        return s;
    }
    const linedefs* line(int n) const {
        const linedefs* l = nullptr;
        setlink(lv(), l, n);
        return l;
    }
    // A case's starting values, set through the session as any change of the level is.
    void setsectorvalues(int n, int floor, int ceiling, int brightness) {
        sectors r = lv().sectorlist.at(static_cast<std::size_t>(n));
        r.flooralt = static_cast<std::int16_t>(floor);
        r.ceilingalt = static_cast<std::int16_t>(ceiling);
        r.brightness = static_cast<std::int16_t>(brightness);
        ASSERT_TRUE(session.set_sector(n, r));
    }
    void setspecial(int n, int special) {
        sectors r = lv().sectorlist.at(static_cast<std::size_t>(n));
        r.special = static_cast<std::int16_t>(special);
        ASSERT_TRUE(session.set_sector(n, r));
    }
    void setclip(int n, int clip) {
        linedefs r = lv().linelist.at(static_cast<std::size_t>(n));
        r.clip = static_cast<std::int16_t>(clip);
        ASSERT_TRUE(session.set_line(n, r));
    }
};

TEST_F(LineSectorTest, PromptsChangeTheSectorOnTheSideOfTheMode) {
    struct Case {
        int a, b, mode;
        char key;
        std::string typed;
        int sector;  // -1: nothing changes
        int floor, ceiling, brightness;
    };
    const Case cases[] = {
        {1, 2, 2, 'b', "-300\r", 1, -300, 129, 0}, {2, 1, 3, 'b', "-300\r", 0, -300, 128, 0},
        {0, 1, 3, 'b', "-300\r", -1, 0, 0, 0},     // one-sided line: no second sector
        {0, 1, 2, 'B', "12ab\r\r", 0, 0, 128, 0},  // not a number: asked again, then kept
        {0, 1, 2, 'B', "300\r", 0, 300, 128, 0},   // past the range the prompt once showed
        {1, 2, 2, 'b', "\r", 1, 0, 129, 0},        {1, 2, 2, 'a', "-24\r", 1, 0, -24, 0},
        {1, 2, 2, 'g', "2559\r", 1, 0, 129, 255},  // three characters survive a limit of four
        {1, 2, 2, 'g', "256\r\r", 1, 0, 129, 0},   // just past either end: refused and asked again;
        {1, 2, 2, 'g', "-1\r\r", 1, 0, 129, 0},    // the empty answer then keeps the sector as it was
        {1, 2, 0, 'b', "50\r", -1, 0, 0, 0},       // a line mode: no sector
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + c.typed);
        for (int n = 0; n < 2; ++n) setsectorvalues(n, 0, 128 + n, 0);
        marks(c.a, c.b, c.mode);
        press(character_key(c.key));
        if (c.sector >= 0) type(c.typed);
        quit();
        runeditor();
        for (int n = 0; n < 2; ++n) {
            const bool changed = n == c.sector;
            EXPECT_EQ(sector(n)->flooralt, changed ? c.floor : 0) << n;
            EXPECT_EQ(sector(n)->ceilingalt, changed ? c.ceiling : 128 + n) << n;
            EXPECT_EQ(sector(n)->brightness, changed ? c.brightness : 0) << n;
        }
    }
}

TEST_F(LineSectorTest, AttributeDigitsToggleTheirBits) {
    struct Case {
        std::string keys;
        BiosKey end;
        int clip;
    };
    const BiosKey enter{13, 0x1C, false};
    const BiosKey esc{27, 0x01, false};
    const Case cases[] = {
        {"138", character_key('q'), 1 | 4 | 128}, {"11", enter, 0}, {"2", enter, 2},           {"8", esc, 0},
        {"9", character_key('q'), 256},           {"99", enter, 0}, {"123456789", enter, 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        setclip(0, 0);
        marks(0, 1, 0);
        press(character_key('a'));
        for (char k : c.keys) press(character_key(k));
        press(c.end);
        quit();
        runeditor();
        EXPECT_EQ(line(0)->clip, c.clip);
    }
    // Bits above the ninth stay as they are.
    setclip(0, 0x600);
    marks(0, 1, 1);
    press(character_key('a'));
    press(character_key('1'));
    quit();
    quit();
    runeditor();
    EXPECT_EQ(line(0)->clip, 0x601);
    // Boom's pass use by 'u', where the port has it.
    for (const Port port : {Port::kVanilla, Port::kBoom}) {
        session.settings.port = port;
        setclip(0, 0);
        marks(0, 1, 0);
        press(character_key('a'));
        press(character_key('u'));
        press(enter);
        quit();
        runeditor();
        EXPECT_EQ(line(0)->clip, port == Port::kBoom ? 0x200 : 0);
    }
}

// Every typed value prompt asks again for a text that is not a whole number, naming it, and
// shows the range it keeps; an empty answer then leaves the sector as it was.
TEST_F(LineSectorTest, TypedAnswersThatAreNotNumbersAreAskedAgain) {
    struct Case {
        char key;
        std::string typed;   // refused, then the value of the last column or an empty line
        std::string prompt;  // the question as it is asked again
        std::string then;
        int floor, ceiling, brightness;
    };
    const std::string height = "  Enter new Altitude (-32768 - 32767): ";
    const std::string light = "  Enter new brightness (0-255): ";
    const Case cases[] = {
        {'g', "abc", "abc is not a number. Current Brightness:7" + light, "", 3, 129, 7},
        {'b', "a-9999", "a-9999 is not a number. Current Floor Altitude:3" + height, "", 3, 129, 7},
        {'b', "12ab", "12ab is not a number. Current Floor Altitude:3" + height, "-12", -12, 129, 7},
        {'a', "1 2", "1 2 is not a number. Current Ceiling Altitude:129" + height, "+64", 3, 64, 7},
        {'a', "-", "- is not a number. Current Ceiling Altitude:129" + height, " 8 ", 3, 8, 7},
        {'g', "0x1", "0x1 is not a number. Current Brightness:7" + light, "16", 3, 129, 16},
        {'g', "1.5", "1.5 is not a number. Current Brightness:7" + light, "", 3, 129, 7},
        {'b', "32768", "32768 is not -32768 to 32767. Current Floor Altitude:3" + height, "", 3, 129, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + c.typed);
        setsectorvalues(1, 3, 129, 7);
        marks(1, 2, 2);
        press(character_key(c.key));
        bool asked = false;
        bool askedagain = false;
        const std::string first = c.key == 'g'   ? "Current Brightness:7" + light
                                  : c.key == 'b' ? "Current Floor Altitude:3" + height
                                                 : "Current Ceiling Altitude:129" + height;
        backend.run([&] { asked = statusshows(first); });
        type(c.typed + "\r");
        backend.run([&] { askedagain = statusshows(c.prompt); });
        type(c.then + "\r");
        quit();
        runeditor();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(askedagain);
        EXPECT_EQ(sector(1)->flooralt, c.floor);
        EXPECT_EQ(sector(1)->ceilingalt, c.ceiling);
        EXPECT_EQ(sector(1)->brightness, c.brightness);
    }
}

TEST_F(LineSectorTest, WithAThingUnderThePointerAEditsTheAngleAndTheAttributesEndAtOnce) {
    setclip(0, 0);
    marks(0, 1, 1);
    backend.move(col(200), row(200));
    backend.idle(3);
    press(character_key('a'));
    press(character_key('8'));
    press(BiosKey{13, 0x1C, false});  // accepts the angle; the attribute part then ends at once
    press(character_key('1'));
    quit();
    runeditor();
    const things* t = nullptr;
    setlink(lv(), t, 0);
    EXPECT_EQ(t->angle, 90);
    EXPECT_EQ(line(0)->clip, 0);
}

TEST_F(LineSectorTest, SpecialStepsAndWraps) {
    struct Case {
        int start;
        BiosKey key;
        int dx;
        BiosKey end;
        int special;
    };
    const BiosKey none{};
    const BiosKey enter{13, 0x1C, false};
    const BiosKey esc{27, 0x01, false};
    const Case cases[] = {
        {16, extended_key(kScanRight), 0, enter, 0},
        {15, extended_key(kScanRight), 0, enter, 16},  // 16 is the last before the wrap
        {6, extended_key(kScanUp), 0, enter, 16},
        {0, extended_key(kScanLeft), 0, enter, 17},
        {9, extended_key(kScanUp), 0, enter, 0},     // 19 wraps to 0
        {3, extended_key(kScanDown), 0, enter, 17},  // -7 wraps to 17
        {5, character_key('6'), 0, character_key('q'), 6},
        {5, character_key('2'), 0, enter, 17},
        {5, none, 10, enter, 6},  // pointer 10 pixels right
        {5, none, -10, enter, 4},
        {5, none, 3, enter, 5},              // under 5 pixels: no step
        {5, character_key('8'), 0, esc, 5},  // cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.special);
        setspecial(1, c.start);
        marks(1, 2, 2);
        press(character_key('p'));
        if (c.key.ascii != 0 || c.key.scan != 0) press(c.key);
        if (c.dx != 0) {
            backend.move(600 + c.dx, 50);
            backend.idle(3);
        }
        press(c.end);
        quit();
        runeditor();
        EXPECT_EQ(sector(1)->special, c.special);
    }
}

// On Boom's and MBF21's rules the effect steps inside the low five bits and the bits above it
// stay; letters set them. On vanilla a special with those bits wraps to 0 as any above 16 does.
TEST_F(LineSectorTest, BoomSectorBitsStayWhileTheEffectStepsAndLettersSetThem) {
    struct Case {
        const char* name;
        Port port;
        int start;
        const char* keys;
        int special;
    };
    const Case cases[] = {
        {"the effect steps under the secret bit", Port::kBoom, 0x80 | 9, "6", 0x80 | 10},
        {"the effect wraps under the bits", Port::kBoom, 0x80 | 0x20 | 16, "6", 0x80 | 0x20},
        {"below 0 to 17 under the bits", Port::kBoom, 0x100, "4", 0x100 | 17},
        {"secret toggled on and off", Port::kBoom, 9, "s", 0x80 | 9},
        {"secret off", Port::kBoom, 0x80 | 9, "s", 9},
        {"damage steps 5, 10, 20, none", Port::kBoom, 4, "d", 0x20 | 4},
        {"damage 20 to none", Port::kBoom, 0x60 | 4, "d", 4},
        {"friction and pushers", Port::kBoom, 0, "fw", 0x100 | 0x200},
        {"MBF21's bits not on boom", Port::kBoom, 0, "ak", 0},
        {"MBF21's bits", Port::kMbf21, 0, "ak", 0x1000 | 0x2000},
        {"vanilla: letters do nothing", Port::kVanilla, 9, "sdfw", 9},
        {"vanilla: a special with bits wraps as before", Port::kVanilla, 0x80 | 9, "6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.port = c.port;
        setspecial(1, c.start);
        marks(1, 2, 2);
        press(character_key('p'));
        for (const char* k = c.keys; *k != 0; ++k) press(character_key(*k));
        press(BiosKey{13, 0x1C, false});
        quit();
        runeditor();
        EXPECT_EQ(static_cast<std::uint16_t>(sector(1)->special), c.special);
    }
    // The status line names the effect and the bits beside it.
    settings.port = Port::kBoom;
    std::strcpy(settings.specialiden[9], "Secret area");
    setspecial(1, 0x80 | 0x40 | 9);
    marks(1, 2, 2);
    press(character_key('p'));
    backend.run([] {
        EXPECT_TRUE(statusshows("Secret area; damage 10, secret  (D damage, S secret, F friction, W pushers)"));
    });
    press(BiosKey{27, 0x01, false});
    quit();
    runeditor();
}

TEST_F(LineSectorTest, SpecialsBeyondTheListShowAnEmptyStatusLine) {
    std::strcpy(settings.specialiden[0], "Normal");
    for (int k = 1; k < kSpecialRows; ++k) settings.specialiden[k][0] = '\0';
    setspecial(1, 0);
    marks(1, 2, 2);
    press(character_key('p'));
    backend.run([] { EXPECT_EQ(get_pixel(10, 5) + get_pixel(11, 5) + get_pixel(12, 5) + get_pixel(13, 5) > 0, true); });
    press(character_key('6'));
    backend.run([] {
        int lit = 0;
        for (int y = 1; y < 20; ++y)
            for (int x = 1; x < 639; ++x) lit += get_pixel(x, y) != 0;
        EXPECT_EQ(lit, 0);  // special 1 has no text
    });
    quit();
    quit();
    runeditor();
    EXPECT_EQ(sector(1)->special, 1);
}

// A closed window can send no more keys or clicks: the attribute and special modes must end by
// themselves, accepting what was set as 'q' does, and the editor leave. A mode that kept polling
// would run the script out.
TEST_F(LineSectorTest, ClosingTheWindowEndsTheAttributeAndSpecialModesAsQDoes) {
    input_state().clear_close_wanted();
    setclip(0, 0);
    marks(0, 1, 0);
    press(character_key('a'));
    press(character_key('3'));
    backend.close_window();
    backend.key(character_key('y'));  // quit without saving
    runeditor();
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(line(0)->clip, 4);

    input_state().clear_close_wanted();
    setspecial(1, 5);
    marks(1, 2, 2);
    press(character_key('p'));
    press(character_key('6'));
    backend.close_window();
    backend.key(character_key('y'));  // quit without saving
    runeditor();
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(sector(1)->special, 6);
}

}  // namespace
}  // namespace torvek
