// Ctrl+Z and Ctrl+Y in the editor: a command is one step, named in the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "changefile/change_file.h"
#include "editor/window_title.h"
#include "editor_fixture.h"
#include "platform/services/graphics.h"
#include "support/status_line_look.h"
#include "support/wad_builder.h"
#include "view/status_line.h"

namespace torvek {
namespace {

class UndoRedoTest : public EditorTest {
  protected:
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    // The lists a command can change, record by record.
    static bool same_level(const Level& a, const Level& b) {
        const auto eq = [](const auto& x, const auto& y) {
            return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                       return std::memcmp(&p, &q, sizeof p) == 0;
                   });
        };
        return eq(a.thinglist, b.thinglist) && eq(a.linelist, b.linelist) && eq(a.sectorlist, b.sectorlist) &&
               eq(a.sidelist, b.sidelist) && eq(a.vertexlist, b.vertexlist);
    }
};

TEST_F(UndoRedoTest, AnInsertAndADeleteAreTakenBackAndMadeAgainInOrder) {
    backend.move(col(100), row(400));
    backend.idle(3);
    press(character_key('i'));  // thing 1 at (100, 400)
    backend.move(col(200), row(200));
    backend.idle(3);
    press(character_key('d'));  // thing 0 goes: the inserted one becomes thing 0
    std::vector<std::size_t> sizes;
    std::vector<bool> told;
    const char* const texts[] = {"Undone: delete of thing 0", "Undone: insert of thing 1", "Nothing to undo",
                                 "Redone: insert of thing 1"};
    int step = 0;
    const BiosKey undo{26, 0x2C, false};
    const BiosKey redo{25, 0x15, false};
    for (const BiosKey& k : {undo, undo, undo, redo}) {
        press(k);
        backend.idle(3);
        backend.run([&] {
            sizes.push_back(session.level().thinglist.size());
            told.push_back(statusshows(texts[step++]));
        });
    }
    quit();
    runeditor();
    // After the delete: 1 thing; undo the delete: 2; undo the insert: 1 (the original); nothing
    // more to undo: 1; redo the insert: 2.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 1, 1, 2}));
    EXPECT_EQ(told, (std::vector<bool>{true, true, true, true}));
    ASSERT_EQ(session.level().thinglist.size(), 2u);
    EXPECT_EQ(session.level().thinglist[0].type, 3004);
    EXPECT_EQ(session.level().thinglist[1].x, 100);
    EXPECT_TRUE(session.modified());
}

// Every command that edits is one step: Ctrl+Z gives back the level as it was before it, Ctrl+Y
// the level as the command left it, whatever part of the level the command changed.
TEST_F(UndoRedoTest, EveryEditingCommandIsOneStepUndoneAndRedoneWhole) {
    TempFolder folder;
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    settings.identify[0] = objectiden{};
    settings.identify[0].type = 'E';
    settings.identify[0].num = 3004;
    settings.identify[1] = objectiden{};
    settings.identify[1].type = 'A';
    settings.identify[1].num = 2007;
    settings.identities_changed();
    // Things enough for a deal to change: an enemy and ammunition at four places.
    for (int i = 0; i < 3; ++i) session.insert_thing(things{static_cast<std::int16_t>(400 + 50 * i), 600, 0, 2007, 7});
    {
        // A change file of this level with the thing moved, and a DEU file of two things.
        Level changed = session.level();
        changed.thinglist[0].x = 260;
        ASSERT_TRUE(savelevelthingst(changed, &changed.vertexlist, session.saveinfo, "back", ""));
        std::ofstream("m.deu") << "# DEU thing list\n2\n  1056 -3616    90  2007 7\n   -64   128   180  3004 15\n";
    }
    const auto at = [&](int x, int y) {
        backend.move(col(x), row(y));
        backend.idle(3);
    };
    // The marks are set once the editor runs: it starts with none.
    const auto marked = [&](int a, int b, int mode) {
        backend.run([=, this] { setmarks(a, b, mode); });
        at(600, 50);
    };
    const auto keys = [&](const std::string& text) {
        for (char c : text) press(c == '\r' ? BiosKey{13, 0x1C, false} : character_key(c));
    };
    const struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"insert",
         [&] {
             at(100, 400);
             keys("i");
         }},
        {"replicate",
         [&] {
             at(100, 400);
             keys("r");
         }},
        {"delete",
         [&] {
             at(200, 200);
             keys("d");
         }},
        {"move",
         [&] {
             at(200, 200);
             backend.press(kButtonRight);
             backend.idle(2);
             for (int step = 1; step <= 4; ++step) at(200 + 10 * step, 200);
             backend.release(kButtonRight);
             backend.idle(3);
         }},
        {"angle",
         [&] {
             at(200, 200);
             keys("a8\r");
         }},
        {"skill",
         [&] {
             at(200, 200);
             keys("k3\r");
         }},
        {"type",
         [&] {
             at(200, 200);
             press(character_key('c'));
             press(extended_key(kScanRight));
             keys("\r");
         }},
        {"line attributes",
         [&] {
             marked(0, 1, 0);
             keys("a1\r");
         }},
        {"ceiling",
         [&] {
             marked(1, 2, 2);
             keys("a-24\r");
         }},
        {"floor",
         [&] {
             marked(1, 2, 2);
             keys("b-300\r");
         }},
        {"brightness",
         [&] {
             marked(1, 2, 2);
             keys("g200\r");
         }},
        {"special",
         [&] {
             marked(1, 2, 2);
             press(character_key('p'));
             press(extended_key(kScanRight));
             keys("\r");
         }},
        {"random deal",
         [&] {
             press(extended_key(kScanF4));
             keys("y1\r0\ry");
         }},
        {"change file load",
         [&] {
             at(600, 50);
             keys("lback\ry");
         }},
        {"DEU import",
         [&] {
             at(600, 50);
             keys("mm.deu\r");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.forget_history();
        session.selection = Selection{};
        const Level before = session.level();
        Level edited, undone, redone;
        c.edit();
        backend.run([&] { edited = session.level(); });
        press(BiosKey{26, 0x2C, false});
        backend.run([&] { undone = session.level(); });
        press(BiosKey{25, 0x15, false});
        backend.run([&] { redone = session.level(); });
        press(BiosKey{26, 0x2C, false});  // back to the start for the next case
        quit();
        runeditor();
        EXPECT_FALSE(same_level(edited, before)) << "the command changed nothing";
        EXPECT_TRUE(same_level(undone, before));
        EXPECT_TRUE(same_level(redone, edited));
        EXPECT_TRUE(same_level(session.level(), before));
    }
    std::filesystem::current_path(home);
}

// Ctrl+Shift+Z redoes as Ctrl+Y does.
TEST_F(UndoRedoTest, CtrlShiftZRedoes) {
    backend.move(col(100), row(400));
    backend.idle(3);
    press(character_key('i'));
    press(BiosKey{26, 0x2C, false});
    std::size_t undone = 0;
    backend.run([&] { undone = session.level().thinglist.size(); });
    press(BiosKey{26, 0x2C, true});
    quit();
    runeditor();
    EXPECT_EQ(undone, 1u);
    EXPECT_EQ(session.level().thinglist.size(), 2u);
}

// The window's title says when the level has changes not saved yet, and stops saying so when
// they are undone.
TEST_F(UndoRedoTest, TheTitleTellsOfUnsavedChanges) {
    wad.fname = "maps/mine.wad";
    std::memcpy(session.group.objectname, "E1M1", 4);
    std::vector<std::string> titles;
    backend.move(col(100), row(400));
    backend.idle(3);
    backend.run([&] { titles.push_back(backend.title()); });
    press(character_key('i'));
    backend.run([&] { titles.push_back(backend.title()); });
    press(BiosKey{26, 0x2C, false});
    backend.idle(2);
    backend.run([&] { titles.push_back(backend.title()); });
    quit();
    runeditor();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "TORVEK - mine.wad E1M1");
    EXPECT_EQ(titles[1], "TORVEK - mine.wad E1M1 *");
    EXPECT_EQ(titles[2], "TORVEK - mine.wad E1M1");
    // Before a level is chosen the title names the WAD alone.
    EXPECT_EQ(window_title("/home/me/freedoom1.wad"), "TORVEK - freedoom1.wad");
}

}  // namespace
}  // namespace torvek
