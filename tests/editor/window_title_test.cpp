// The window's title: the WAD and level, the unsaved mark, and the sub-mode or prompt running.
#include "editor/window_title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace torvek {
namespace {

// Scripts keys, pointer moves and callbacks into the fixture's backend, then runs the editor so
// that the title can be read at chosen moments. The helpers queue the input that points at a thing
// or marks a line or a sector, and none of it takes effect until runeditor() plays the script. The
// mode cases share one session, so the selection has to be cleared between runs. The wording of
// the title is tested directly on window_title(), without an editor.
class WindowTitleTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        wad.fname = "/home/me/maps/mine.wad";
        // Copies four characters and no terminator, so the rest of the name stays as the base
        // SetUp left it.
        std::memcpy(session.group.objectname, "E1M1", 4);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    void pointat(int x, int y) {
        backend.move(col(x), row(y));
        backend.idle(3);
    }
    // Line 1 (vertices 1 and 2) selected, then F9 twice: its first side's sector.
    void marksector() {
        clickat(300, 100);
        clickat(300, 300);
        press(extended_key(kScanF9));
        press(extended_key(kScanF9));
        pointat(600, 50);
    }
    void markline() {
        clickat(100, 100);
        clickat(300, 100);
        pointat(600, 50);
    }
};

TEST(WindowTitleText, NamesTheWadTheLevelTheMarkAndTheMode) {
    EXPECT_EQ(window_title("/usr/share/games/doom/freedoom1.wad"), "TORVEK - freedoom1.wad");
    EXPECT_EQ(window_title("freedoom1.wad", "E1M1"), "TORVEK - freedoom1.wad E1M1");
    EXPECT_EQ(window_title("work/freedoom1.wad", "E1M1", true), "TORVEK - freedoom1.wad E1M1 *");
    EXPECT_EQ(window_title("freedoom2.wad", "MAP01", false, "angle"), "TORVEK - freedoom2.wad MAP01 - angle");
    EXPECT_EQ(window_title("a.wad", "MAP07", true, "sector special"), "TORVEK - a.wad MAP07 * - sector special");
}

// Each sub-mode and prompt names itself in the title while it runs, and the map's title comes
// back when Esc ends it.
TEST_F(WindowTitleTest, EachModeAndPromptIsNamedWhileItRuns) {
    // One key opens different modes by what is picked: 'a' gives the angle over a thing, line
    // attributes with a line marked and ceiling height with a sector marked. So select has to
    // queue its input before the key.
    const struct {
        const char* mode;
        std::function<void()> select;
        char key;
    } cases[] = {
        {"angle", [&] { pointat(200, 200); }, 'a'},
        {"skill flags", [&] { pointat(200, 200); }, 'k'},
        {"thing type", [&] { pointat(200, 200); }, 'c'},
        {"line attributes", [&] { markline(); }, 'a'},
        {"sector special", [&] { marksector(); }, 'p'},
        {"ceiling height", [&] { marksector(); }, 'a'},
        {"floor height", [&] { marksector(); }, 'b'},
        {"brightness", [&] { marksector(); }, 'g'},
        {"write change file", [] {}, 'w'},
        {"load change file", [] {}, 'l'},
        {"import DEU file", [] {}, 'm'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        session.selection = Selection{};
        // The queued callbacks refer to this vector, so runeditor() has to play them before the
        // pass ends.
        std::vector<std::string> titles;
        c.select();
        backend.run([&] { titles.push_back(backend.title()); });
        press(character_key(c.key));
        backend.run([&] { titles.push_back(backend.title()); });
        press(character_key(27));
        backend.run([&] { titles.push_back(backend.title()); });
        quit();
        runeditor();
        ASSERT_EQ(titles.size(), 3u);
        EXPECT_EQ(titles[0], "TORVEK - mine.wad E1M1");
        EXPECT_EQ(titles[1], std::string("TORVEK - mine.wad E1M1 - ") + c.mode);
        EXPECT_EQ(titles[2], "TORVEK - mine.wad E1M1");
        // A change left behind would also put the * mark into the next case's first title.
        EXPECT_FALSE(session.modified());
    }
}

}  // namespace
}  // namespace torvek
