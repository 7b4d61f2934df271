// Wall textures and flats through the editor: the browsers driven by keys and the pointer, the
// texture given as one step, offsets stepped, typed and aligned, and a name replaced.
#include <cstring>
#include <memory>

#include "editor_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "support/status_line_look.h"
#include "support/texture_lump_builder.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

std::string field(const char (&name)[8]) {
    return std::string(name, strnlen(name, 8));
}

// The fixture's level (line 0 one-sided from (100, 100) to (300, 100), line 1 two-sided from
// there to (300, 300)), with the textures BRICK1 (64 wide), STARTAN3 and STONE2 and the flats
// FLOOR2, FLOOR4_8 and NUKAGE1 of a small IWAD of the test's own.
class TextureCommandsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        WadBuilder b("IWAD");
        Bytes palette(768, 0);
        for (int i = 0; i < 256; ++i) palette[3 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        b.lump("PLAYPAL", palette)
            .lump("PNAMES", pnames_lump({"WALLA"}))
            .lump("TEXTURE1",
                  texture_lump(
                      {{"BRICK1", 64, 2, {{0, 0, 0}}}, {"STARTAN3", 2, 2, {{0, 0, 0}}}, {"STONE2", 2, 2, {{0, 0, 0}}}}))
            .lump("P_START")
            .lump("WALLA", patch_lump({"ab", "ba"}))
            .lump("P_END")
            .lump("F_START")
            .lump("FLOOR2", flat_lump(7))
            .lump("FLOOR4_8", flat_lump(8))
            .lump("NUKAGE1", flat_lump(9))
            .lump("F_END");
        b.write(folder.file("game.wad"));
        session.textures = std::make_shared<const TextureResources>(TextureResources::read({folder.file("game.wad")}));
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    void press(char c) { press(c == '\r' ? BiosKey{13, 0x1C, false} : character_key(c)); }
    void type(const std::string& text) {
        for (char c : text) press(c);
    }
    void fkey(int scan) { press(extended_key(static_cast<std::uint8_t>(scan))); }
    // The lines mode with the given lines picked (0 at its middle (200, 100), 1 at (300, 200)).
    void pick_lines(std::initializer_list<int> lines) {
        press('3');
        bool first = true;
        for (const int l : lines) {
            if (!first) backend.shift(true);
            clickat(l == 0 ? 200 : 300, l == 0 ? 100 : 200);
            if (!first) backend.shift(false);
            first = false;
        }
    }
    const sidedefs& side(int n) const { return lv().sidelist.at(static_cast<std::size_t>(n)); }
    const sectors& sector(int n) const { return lv().sectorlist.at(static_cast<std::size_t>(n)); }
    std::size_t steps() const { return session.history().position(); }

    TempFolder folder;
};

TEST_F(TextureCommandsTest, TheBrowserFiltersByTypedLettersAndEnterGivesTheMiddleTextureAsOneStep) {
    pick_lines({0});
    fkey(kScanF2);
    press('m');
    press('1');
    backend.run([this] {
        // The browser is up in the 256-colour 640 x 480 mode, named in the title.
        EXPECT_EQ(current_screen().colors(), 256);
        EXPECT_EQ(current_screen().width(), 640);
        EXPECT_NE(backend.title().find("texture browser"), std::string::npos) << backend.title();
    });
    type("tan");
    press('\r');
    backend.run([this] {
        // Back in the editor's own mode, the map drawn again.
        EXPECT_EQ(current_screen().colors(), 16);
        EXPECT_EQ(backend.title().find("browser"), std::string::npos) << backend.title();
        EXPECT_EQ(field(side(0).wall3), "STARTAN3");
    });
    press(BiosKey{26, 0x2C, false});  // Ctrl+Z
    backend.run([this] { EXPECT_EQ(field(side(0).wall3), ""); });
    quit();
    runeditor();
    EXPECT_EQ(session.lasttexture, "STARTAN3");
    EXPECT_EQ(session.chosen_defaults({}).wall_texture, "STARTAN3");
}

TEST_F(TextureCommandsTest, ArrowsPagesAndThePointerMoveTheMarkAndEscLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        std::vector<BiosKey> keys;  // after the browser opened on line 0's empty middle (BRICK1 marked)
        bool click;                 // a left click on the third cell of the first row
        std::string middle;         // "" when nothing is chosen
    };
    const Case cases[] = {
        {"Right", {extended_key(kScanRight)}, false, "STARTAN3"},
        {"Right, Right, Left",
         {extended_key(kScanRight), extended_key(kScanRight), extended_key(kScanLeft)},
         false,
         "STARTAN3"},
        {"Page Down past the end", {extended_key(kScanPageDown)}, false, "STONE2"},
        {"Page Down, Page Up", {extended_key(kScanPageDown), extended_key(kScanPageUp)}, false, "BRICK1"},
        {"a click", {}, true, "STONE2"},
        {"Esc", {extended_key(kScanRight), BiosKey{27, 0x01, false}}, false, ""},
        {"a filter matching nothing, then Enter", {character_key('x'), character_key('q')}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pick_lines({0});
        fkey(kScanF2);
        press('m');
        press('1');
        for (const BiosKey& k : c.keys) press(k);
        if (c.click) {
            backend.move(2 * 80 + 40, 24 + 40);
            backend.idle(2);
            backend.click(kButtonLeft);
            backend.idle(2);
        } else if (c.keys.empty() || c.keys.back().ascii != 27) {
            press('\r');
        }
        press('1');  // the things mode again, for the next case
        quit();
        runeditor();
        EXPECT_EQ(field(side(0).wall3), c.middle);
        // Each case takes its step back: one step, or none when nothing was chosen.
        std::string name;
        EXPECT_EQ(session.undo(name), !c.middle.empty());
        if (!c.middle.empty()) {
            EXPECT_EQ(name, "middle texture of 1 side");
        }
        EXPECT_EQ(field(side(0).wall3), "");
    }
}

TEST_F(TextureCommandsTest, PartsAndSidesAreAskedAndADashClearsOneOfThemOnEveryPickedLine) {
    pick_lines({0, 1});
    fkey(kScanF2);
    press('u');
    press('1');
    type("STONE");
    press('\r');
    // The second side: line 0 has none, so only line 1's is changed.
    fkey(kScanF2);
    press('l');
    press('2');
    type("BRICK");
    press('\r');
    backend.run([this] {
        EXPECT_EQ(field(side(0).wall1), "STONE2");
        EXPECT_EQ(field(side(1).wall1), "STONE2");
        EXPECT_EQ(field(side(2).wall2), "BRICK1");
    });
    fkey(kScanF2);
    press('-');
    press('u');
    press('1');
    quit();
    runeditor();
    EXPECT_EQ(field(side(0).wall1), "-");
    EXPECT_EQ(field(side(1).wall1), "-");
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(name, "upper texture of 2 sides");
    EXPECT_EQ(field(side(1).wall1), "STONE2");
}

TEST_F(TextureCommandsTest, TheFlatBrowserGivesTheMarkedSectorItsFloorAsOneStep) {
    // The marks on line 0's vertices, F9 twice: the sector on its first side, sector 0.
    clickat(100, 100);
    clickat(300, 100);
    fkey(kScanF9);
    fkey(kScanF9);
    fkey(kScanF3);
    press('f');
    backend.run([this] { EXPECT_NE(backend.title().find("flat browser"), std::string::npos) << backend.title(); });
    type("nuk");
    press('\r');
    fkey(kScanF3);
    press('c');
    type("FLOOR2");
    press('\r');
    quit();
    runeditor();
    EXPECT_EQ(field(sector(0).floor), "NUKAGE1");
    EXPECT_EQ(field(sector(0).ceiling), "FLOOR2");
    EXPECT_EQ(field(sector(1).floor), "");
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(session.lastfloor, "NUKAGE1");
    EXPECT_EQ(session.lastceiling, "FLOOR2");
}

TEST_F(TextureCommandsTest, OffsetKeysStepByOneAndEightEachAStepAndF6TypesBothAsOne) {
    pick_lines({0, 1});
    type(".>;\"");  // x +1, +8; y -1, +8
    backend.run([this] {
        EXPECT_EQ(side(0).x, 9);
        EXPECT_EQ(side(0).y, 7);
        EXPECT_EQ(side(1).x, 9);
        EXPECT_EQ(side(2).x, 0) << "second sides stay";
    });
    type(",<':");  // x -1, -8; y +1, -8
    backend.run([this] {
        EXPECT_EQ(side(0).x, 0);
        EXPECT_EQ(side(0).y, 0);
        EXPECT_EQ(steps(), 8u);
    });
    fkey(kScanF6);
    type("12\r-4\r");
    quit();
    runeditor();
    EXPECT_EQ(side(0).x, 12);
    EXPECT_EQ(side(1).y, -4);
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(name, "offsets of 2 sides");
    EXPECT_EQ(side(0).x, 0);
    EXPECT_EQ(side(1).y, 0);
}

TEST_F(TextureCommandsTest, F7ContinuesEachWallsOffsetByThePreviousLinesLength) {
    // Line 0 (200 long) and then line 1, which starts where it ends.
    sidedefs first = side(0);
    first.x = 5;
    ASSERT_TRUE(session.set_side(0, first));
    session.forget_history();
    pick_lines({1, 0});
    fkey(kScanF7);
    backend.run([this] { EXPECT_EQ(side(1).x, 205); });
    press(BiosKey{26, 0x2C, false});
    // A 64-wide texture repeats: the offset is taken modulo its width.
    backend.run([this] {
        EXPECT_EQ(side(1).x, 0);
        sidedefs s0 = side(0);
        std::memcpy(s0.wall3, "BRICK1", 6);
        session.set_side(0, s0);
    });
    fkey(kScanF7);
    quit();
    runeditor();
    EXPECT_EQ(side(1).x, (5 + 200) % 64);
    EXPECT_EQ(side(0).x, 5) << "the first of the run keeps its offset";
}

TEST_F(TextureCommandsTest, F8ReplacesANameOnEverySideAndSectorAndCountsThemAsOneStep) {
    for (int n = 0; n < 3; ++n) {
        sidedefs s = side(n);
        std::memcpy(n == 2 ? s.wall1 : s.wall3, "STARTAN3", 8);
        ASSERT_TRUE(session.set_side(n, s));
    }
    sectors f = sector(1);
    std::memcpy(f.floor, "startan3", 8);
    ASSERT_TRUE(session.set_sector(1, f));
    session.forget_history();
    fkey(kScanF8);
    type("startan3\rstone2\r");
    backend.idle(3);
    // STONE2 is a wall texture of the game, but no flat: the sector's new name is said to be
    // unknown.
    backend.run([] {
        EXPECT_TRUE(statusshows("Replaced STARTAN3 by STONE2 on 3 sides and 1 sector; the game has no flat STONE2"));
    });
    fkey(kScanF8);
    type("NOSUCH\rSTONE2\r");
    backend.idle(3);
    backend.run([] { EXPECT_TRUE(statusshows("No side or sector uses NOSUCH")); });
    quit();
    runeditor();
    EXPECT_EQ(field(side(0).wall3), "STONE2");
    EXPECT_EQ(field(side(2).wall1), "STONE2");
    EXPECT_EQ(field(sector(1).floor), "STONE2");
    EXPECT_EQ(steps(), 1u);
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(field(side(2).wall1), "STARTAN3");
    EXPECT_EQ(field(sector(1).floor), "startan3");
}

TEST_F(TextureCommandsTest, ZTintsTheLinesLackingATexture) {
    // Line 1's first side faces the sector whose ceiling is a unit higher: it needs an upper
    // texture and has none. Line 1 is drawn along column 60 from row 420 to 460.
    press('z');
    backend.run([this] {
        EXPECT_EQ(get_pixel(col(300), row(200)), 12);
        sidedefs upper = side(1);
        std::memcpy(upper.wall1, "STONE2", 6);
        ASSERT_TRUE(session.set_side(1, upper));
    });
    press('z');
    press('z');
    // Given the texture it lacked, it is drawn as any line again.
    backend.run([this] { EXPECT_EQ(get_pixel(col(300), row(200)), 15); });
    press('z');
    backend.run([this] { EXPECT_EQ(get_pixel(col(300), row(200)), 15); });
    quit();
    runeditor();
}

}  // namespace
}  // namespace torvek
