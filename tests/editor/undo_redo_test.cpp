// Ctrl+Z and Ctrl+Y in the editor: a command is one step, named in the status line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/window_title.h"
#include "editor_fixture.h"
#include "platform/graphics.h"
#include "view/status_line.h"

namespace torvek {
namespace {

class UndoRedoTest : public EditorTest {
protected:
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    // The status line's pixels.
    static std::vector<int> statusline() {
        std::vector<int> pixels;
        for (int y = 0; y <= 20; ++y)
            for (int x = 0; x < 640; ++x) pixels.push_back(getpixel(x, y));
        return pixels;
    }
    // Whether the status line shows text, compared with the line as writestatus draws it (which
    // the next pass draws over anyway).
    static bool shows(const std::string& text) {
        const std::vector<int> now = statusline();
        writestatus(text);
        return statusline() == now;
    }
};

TEST_F(UndoRedoTest, AnInsertAndADeleteAreTakenBackAndMadeAgainInOrder) {
    backend.move(col(100), row(400));
    backend.idle(3);
    press(characterkey('i'));  // thing 1 at (100, 400)
    backend.move(col(200), row(200));
    backend.idle(3);
    press(characterkey('d'));  // thing 0 goes: the inserted one becomes thing 0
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
            told.push_back(shows(texts[step++]));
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

// The window's title says when the level has changes not saved yet, and stops saying so when
// they are undone.
TEST_F(UndoRedoTest, TheTitleTellsOfUnsavedChanges) {
    wad.fname = "maps/mine.wad";
    std::memcpy(session.group.objectname, "E1M1", 4);
    std::vector<std::string> titles;
    backend.move(col(100), row(400));
    backend.idle(3);
    backend.run([&] { titles.push_back(backend.title()); });
    press(characterkey('i'));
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
    EXPECT_EQ(windowtitle("/home/me/freedoom1.wad"), "TORVEK - freedoom1.wad");
}

}  // namespace
}  // namespace torvek
