// The lines mode's 'A': the flags of every picked line by key, in one step, with the keys of the
// flags Boom and MBF21 add only where the level's port has them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "editor/line_sector_commands.h"
#include "selection_fixture.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// Character code first, then scan code: Ctrl+Z arrives as 26 with the scan code of the Z key.
const BiosKey kUndo{26, 0x2C, false};
const BiosKey kEsc{27, 0x01, false};
const BiosKey kEnter{13, 0x1C, false};

TEST(LineFlagBitTest, KeysGiveTheirBitOnlyOnThePortsThatHaveIt) {
    // The three numbers are the bit index expected on each port, not a mask, and -1 means the key
    // toggles nothing there. '5' gives 4, which is the flag value 1 << 4 = 16.
    struct Case {
        int key;
        int vanilla, boom, mbf21;
    };
    const Case cases[] = {
        {'1', 0, 0, 0},    {'5', 4, 4, 4},    {'9', 8, 8, 8},    {'0', -1, -1, -1}, {'u', -1, 9, 9},   {'U', -1, 9, 9},
        {'m', -1, -1, 12}, {'p', -1, -1, 13}, {'P', -1, -1, 13}, {'x', -1, -1, -1}, {'a', -1, -1, -1}, {0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(line_flag_bit(c.key, Port::kVanilla), c.vanilla);
        EXPECT_EQ(line_flag_bit(c.key, Port::kBoom), c.boom);
        EXPECT_EQ(line_flag_bit(c.key, Port::kMbf21), c.mbf21);
    }
}

// A page's line for a key: one starting with the key's capital and a space.
bool names_key(helppage page, int key) {
    // toupper leaves digits alone, so 'u' looks for "U " and '1' for "1 ". The space keeps a
    // longer word with the same first letter from matching.
    const std::string start = std::string(1, static_cast<char>(std::toupper(key))) + " ";
    // A page is an array of lines ended by a null pointer, so it must have that end or the walk
    // runs past it.
    for (helppage line = page; *line != nullptr; ++line)
        if (std::string(*line).rfind(start, 0) == 0) return true;
    return false;
}

// The '?' page of each port names exactly the keys that toggle a flag there.
TEST(LineFlagBitTest, EachPortsHelpPageNamesTheKeysItTakes) {
    for (const Port port : {Port::kVanilla, Port::kBoom, Port::kMbf21}) {
        SCOPED_TRACE(static_cast<int>(port));
        const helppage page = line_attribute_help(port);
        // Both directions are checked: a key that toggles a flag must have a line, and one that
        // gives -1 on this port must have none.
        for (const char key : std::string("123456789ump"))
            EXPECT_EQ(names_key(page, key), line_flag_bit(key, port) >= 0) << key;
    }
    EXPECT_EQ(line_attribute_help(Port::kVanilla), lineattributehelp);
    // The special sub-mode's page: Boom's bits on boom, MBF21's two more on mbf21.
    EXPECT_EQ(sector_special_help(Port::kVanilla), sectorattributehelp);
    EXPECT_TRUE(names_key(sector_special_help(Port::kBoom), 'd'));
    EXPECT_TRUE(names_key(sector_special_help(Port::kBoom), 's'));
    EXPECT_FALSE(names_key(sector_special_help(Port::kBoom), 'a'));
    EXPECT_TRUE(names_key(sector_special_help(Port::kMbf21), 'a'));
}

// setclip changes the level at once, while key presses and clicks are only queued and take effect
// when runeditor plays them. Starting flags set before runeditor are therefore in place for the
// whole script.
class LineAttributesTest : public SelectionTest {
  protected:
    // The field is signed 16 bit; the cast makes a value with the top bit set read as positive.
    int clip(int line) const { return static_cast<std::uint16_t>(lv().linelist.at(std::size_t(line)).clip); }
    void setclip(int line, int flags) {
        linedefs l = lv().linelist.at(std::size_t(line));
        l.clip = static_cast<std::int16_t>(flags);
        ASSERT_TRUE(session.set_line(line, l));
    }
    // Lines 2 and 5 of the two rooms picked in the lines mode, the pointer off them.
    void picktwo() {
        press('3');
        click(128, 30);
        click(256, 64, true);
        at(64, 64);
    }
};

TEST_F(LineAttributesTest, KeysSetTheFlagsOfEveryPickedLineInOneStep) {
    struct Case {
        const char* name;
        Port port;
        const char* keys;
        BiosKey end;
        int line2, line5;  // afterwards; the fixture's lines start at 4 (two-sided) and 1
    };
    const Case cases[] = {
        {"a bit off on the first goes on on both", Port::kVanilla, "2", kEnter, 4 | 2, 1 | 2},
        {"a bit on on the first goes off on both", Port::kVanilla, "3", kEnter, 0, 1},
        {"twice is as before", Port::kVanilla, "22", kEnter, 4, 1},
        {"several", Port::kVanilla, "1479", kEnter, 1 | 4 | 8 | 64 | 256, 1 | 8 | 64 | 256},
        {"Esc puts every line back", Port::kVanilla, "128", kEsc, 4, 1},
        {"pass use is not on vanilla", Port::kVanilla, "u", kEnter, 4, 1},
        {"pass use on boom", Port::kBoom, "u", kEnter, 4 | 0x200, 1 | 0x200},
        {"MBF21's two are not on boom", Port::kBoom, "mp", kEnter, 4, 1},
        {"MBF21's two", Port::kMbf21, "mpu", kEnter, 4 | 0x1000 | 0x2000 | 0x200, 1 | 0x1000 | 0x2000 | 0x200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setlevel(geometry_fixtures::two_rooms());
        setclip(2, 4);
        setclip(5, 1);
        // setclip goes through the session too. With its steps still in the history, the undo
        // below could take back the starting flags in the cases where the keys changed nothing.
        session.forget_history();
        session.settings.port = c.port;
        picktwo();
        press('a');
        for (const char* k = c.keys; *k != 0; ++k) press(*k);
        press(c.end);
        // The check is queued between the key presses, so it sees the level after the mode has
        // ended and before the undo. It captures by reference, which holds because runeditor plays
        // it within the same pass of the loop.
        backend.run([&] {
            EXPECT_EQ(clip(2), c.line2);
            EXPECT_EQ(clip(5), c.line5);
            EXPECT_EQ(clip(0), static_cast<std::uint16_t>(geometry_fixtures::two_rooms().linelist[0].clip))
                << "a line not picked keeps its flags";
        });
        press(kUndo);
        backend.run([&] {
            EXPECT_EQ(clip(2), 4) << "one undo takes every line back";
            EXPECT_EQ(clip(5), 1);
        });
        quit();
        runeditor();
    }
}

TEST_F(LineAttributesTest, StatusLineNamesTheFirstLinesFlagsAndTheKeysOfThePort) {
    session.settings.port = Port::kMbf21;
    setclip(2, 4);
    picktwo();
    press('a');
    press('u');
    backend.run([] {
        EXPECT_TRUE(
            statusshows("Attributes of 2 lines: TwoSided,pass use,  (1-9, U pass use, M, P block land "
                        "monsters, players toggle; Enter keeps, Esc puts back)"));
    });
    press(kEnter);
    quit();
    runeditor();
}

TEST_F(LineAttributesTest, WithNoLinePickedNothingChanges) {
    const Level before = lv();
    press('3');
    // The pointer rests away from the lines, so 'a' finds neither a picked line nor one under the
    // pointer.
    at(64, 64);
    press('a');
    press('1');
    quit();
    runeditor();
    EXPECT_EQ(clip(2), static_cast<std::uint16_t>(before.linelist[2].clip));
    EXPECT_FALSE(session.modified());
}

}  // namespace
}  // namespace torvek
