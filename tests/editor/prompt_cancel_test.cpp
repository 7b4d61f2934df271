// Typed prompts that can be left: Esc, an empty line or a closed window change nothing, and a
// brightness outside its range is not taken.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "changefile/change_file.h"
#include "editor_fixture.h"
#include "platform/screen/input_state.h"
#include "support/status_line_look.h"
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
                press(character_key(c));
            }
        }
    }
    // Sector 1, on the first side of line 1 (vertices 1 and 2), selected in mode 2.
    void marksector1() {
        clickat(300, 100);
        clickat(300, 300);
        press(extended_key(kScanF9));
        press(extended_key(kScanF9));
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
        {'g', "12\x1b\r", 160, 129, 160},      // Esc cancels; the Enter after it is a key of its own
        {'b', "\r", 160, 129, 160},            // an empty line
        {'g', "999\r\r", 160, 129, 160},       // outside 0 to 255: asked again, then kept
        {'g', "256\r-1\r77\r", 160, 129, 77},  // asked until the value is in range
        {'g', "999\r\x1b", 160, 129, 160},    {'g', "200\r", 160, 129, 200},
        {'b', "-24\r", -24, 129, 160},        {'b', "-32768\r", -32768, 129, 160},   // heights take any 16-bit value
        {'a', "32767\r", 160, 32767, 160},    {'a', "40000\r288\r", 160, 288, 160},  // beyond 16 bits: asked again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + c.typed);
        sectors r = lv().sectorlist.at(1);
        r.flooralt = 160;
        r.ceilingalt = 129;
        r.brightness = 160;
        ASSERT_TRUE(session.set_sector(1, r));
        marksector1();
        press(character_key(c.key));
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
        press(extended_key(kScanF4));
        press(character_key('y'));
        type(typed);
        type("\ry\ry");
        quit();
        runeditor();
        EXPECT_EQ(lv().thinglist.size(), before.size());
        EXPECT_EQ(lv().thinglist[0].type, before[0].type);
        EXPECT_FALSE(session.modified());
    }
}

// Esc at every typed prompt and every yes-or-no question of the file commands and the random
// deal ends the command there: the keys after it, which would finish the command and say yes to
// it were the Esc taken as an answer, reach the map's loop, where they do nothing. The level, its
// history, the change file's description and the folder stay as they were.
TEST_F(PromptCancelTest, EscAtEveryQuestionOfTheFileCommandsAndTheDealEndsTheCommand) {
    TempFolder folder;
    // Back in the folder the test began in, however it ends.
    struct Home {
        std::filesystem::path path = std::filesystem::current_path();
        ~Home() { std::filesystem::current_path(path); }
    } home;
    std::filesystem::current_path(folder.path());
    // A change file and a DEU file that would each change the thing, were they loaded.
    Level other = lv();
    other.thinglist[0].x = 1000;
    ASSERT_TRUE(savelevelthingst(other, &other.vertexlist, session.saveinfo, "ab", "other"));
    std::ofstream("m.deu") << "# DEU thing list\n1\n  1056 -3616    90     1 7\n";
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files = listing();
    std::memcpy(session.saveinfo.description, "kept", 5);
    const struct {
        const char* question;
        BiosKey command;
        const char* typed;  // up to and with the Esc, then the keys that would finish the command
        const char* says;   // the status line afterwards, when the command says anything
    } cases[] = {
        {"W: the file name", character_key('w'), "cd\x1b\r\r", "Cancelled"},
        {"W: the description", character_key('w'), "cd\rnew\x1b\r", "Cancelled"},
        {"L: the file name", character_key('l'), "ab\x1by", "Cancelled"},
        {"L: the page naming the level", character_key('l'), "ab\r\x1by", "Not loaded"},
        {"M: the file name", character_key('m'), "m.deu\x1b\r", "Cancelled"},
        {"F4: are you sure", extended_key(kScanF4),
         "\x1b"
         "1\r0\ry",
         nullptr},
        {"F4: the enemies", extended_key(kScanF4),
         "y1\x1b"
         "0\ry",
         nullptr},
        {"F4: the ammunition", extended_key(kScanF4), "y1\r0\x1by", nullptr},
        {"F4: the page", extended_key(kScanF4), "y1\r0\r\x1by", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        const std::vector<things> before = lv().thinglist;
        backend.move(600, 50);
        backend.idle(3);
        press(c.command);
        // The message stands until the next key: it is looked at between the Esc and the keys after.
        const std::string typed = c.typed;
        const std::size_t esc = typed.find('\x1b');
        type(typed.substr(0, esc + 1));
        bool said = false;
        if (c.says != nullptr) backend.run([&] { said = statusshows(c.says); });
        type(typed.substr(esc + 1));
        quit();
        runeditor();
        if (c.says != nullptr) {
            EXPECT_TRUE(said) << "the status line does not say " << c.says;
        }
        EXPECT_EQ(lv().thinglist.size(), before.size());
        EXPECT_EQ(lv().thinglist[0].x, before[0].x);
        EXPECT_EQ(lv().thinglist[0].type, before[0].type);
        EXPECT_EQ(session.history().steps(), 0u);
        EXPECT_FALSE(session.modified());
        EXPECT_STREQ(session.saveinfo.description, "kept");
        EXPECT_EQ(listing(), files) << "a file was written";
    }
}

// Esc at the ceiling's and the floor's prompts keeps the height, as at the brightness's: the
// Enter after it is a key of its own, and an empty answer would keep it too, so the digits typed
// before the Esc show whether they were taken.
TEST_F(PromptCancelTest, EscAtEachSectorPromptKeepsItsValue) {
    for (const char key : {'a', 'b', 'g'}) {
        SCOPED_TRACE(std::string(1, key));
        sectors r = lv().sectorlist.at(1);
        r.flooralt = 16;
        r.ceilingalt = 129;
        r.brightness = 160;
        ASSERT_TRUE(session.set_sector(1, r));
        session.forget_history();
        marksector1();
        press(character_key(key));
        type("64\x1b\r");
        quit();
        runeditor();
        EXPECT_EQ(lv().sectorlist[1].flooralt, 16);
        EXPECT_EQ(lv().sectorlist[1].ceilingalt, 129);
        EXPECT_EQ(lv().sectorlist[1].brightness, 160);
        EXPECT_EQ(session.history().steps(), 0u);
    }
}

// Closing the window while a change file's name is half typed writes nothing, then leaves.
TEST_F(PromptCancelTest, AWindowClosedWhileANameIsTypedWritesNoFile) {
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    press(character_key('w'));
    type("hal");
    backend.close_window();
    backend.idle(4);
    runeditor();
    const bool empty = std::filesystem::is_empty(folder.path());
    std::filesystem::current_path(before);
    EXPECT_TRUE(empty) << "a change file was written under the half-typed name";
}

}  // namespace
}  // namespace torvek
