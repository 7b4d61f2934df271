// Typed prompts that can be left: Esc, an empty line or a closed window change nothing, and a
// brightness outside its range is not taken.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor_fixture.h"
#include "platform/input_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

class PromptCancelTest : public EditorTest {
protected:
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(4);
    }
    void type(const std::string& text) {
        for (char c : text) {
            if (c == '\r') {
                press(BiosKey{13, 0x1C, false});
            } else if (c == '\x1b') {
                press(BiosKey{27, 0x01, false});
            } else {
                press(characterkey(c));
            }
        }
    }
    // Sector 1, on the first side of line 1 (vertices 1 and 2), selected in mode 2.
    void marksector1() {
        clickat(300, 100);
        clickat(300, 300);
        press(extendedkey(kScanF9));
        press(extendedkey(kScanF9));
        backend.move(600, 50);
        backend.idle(3);
    }
};

TEST_F(PromptCancelTest, EscAnEmptyLineOrABrightnessOutOfRangeLeaveTheSectorAsItWas) {
    const struct {
        char key;
        const char* typed;
        int floor, ceiling, brightness;
    } cases[] = {
        {'g', "12\x1b\r", 160, 129, 160},  // Esc cancels; the Enter after it is a key of its own
        {'b', "\r", 160, 129, 160},        // an empty line
        {'g', "999\r\r", 160, 129, 160},   // outside 0 to 255: asked again, then kept
        {'g', "256\r-1\r77\r", 160, 129, 77},  // asked until the value is in range
        {'g', "999\r\x1b", 160, 129, 160},
        {'g', "200\r", 160, 129, 200},
        {'b', "-24\r", -24, 129, 160},
        {'b', "-32768\r", -32768, 129, 160},  // heights take any 16-bit value
        {'a', "32767\r", 160, 32767, 160},
        {'a', "40000\r288\r", 160, 288, 160},  // beyond 16 bits: asked again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + c.typed);
        sectors r = lv().sectorlist.at(1);
        r.flooralt = 160;
        r.ceilingalt = 129;
        r.brightness = 160;
        ASSERT_TRUE(session.setsector(1, r));
        marksector1();
        press(characterkey(c.key));
        type(c.typed);
        quit();
        runeditor();
        EXPECT_EQ(lv().sectorlist[1].flooralt, c.floor);
        EXPECT_EQ(lv().sectorlist[1].ceilingalt, c.ceiling);
        EXPECT_EQ(lv().sectorlist[1].brightness, c.brightness);
    }
}

// The random deal's two numbers: Esc in either leaves the things as they were, with no step in
// the history. The keys after it would finish the deal and say yes to it, were the Esc taken as
// a character of the number.
TEST_F(PromptCancelTest, EscInTheDealsNumbersDealsNothing) {
    for (const char* typed : {"1\x1b", "1\r\x1b"}) {
        SCOPED_TRACE(typed);
        const std::vector<things> before = lv().thinglist;
        press(extendedkey(kScanF4));
        press(characterkey('y'));
        type(typed);
        type("\ry\ry");
        quit();
        runeditor();
        EXPECT_EQ(lv().thinglist.size(), before.size());
        EXPECT_EQ(lv().thinglist[0].type, before[0].type);
        EXPECT_FALSE(session.modified());
    }
}

// Closing the window while a change file's name is half typed writes nothing, then leaves.
TEST_F(PromptCancelTest, AWindowClosedWhileANameIsTypedWritesNoFile) {
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    press(characterkey('w'));
    type("hal");
    backend.closewindow();
    backend.idle(4);
    runeditor();
    const bool empty = std::filesystem::is_empty(folder.path());
    std::filesystem::current_path(before);
    EXPECT_TRUE(empty) << "a change file was written under the half-typed name";
}

}  // namespace
}  // namespace torvek
