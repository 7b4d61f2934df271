// The two rooms of the geometry tests in the editor, drawn one map unit a pixel with map (0, 0) at
// column 100, row 380, and the clicks, drags and keys of a hand that picks and moves them.
#pragma once

#include <string>

#include "../geometry/geometry_fixtures.h"
#include "editor_fixture.h"
#include "support/status_line_look.h"

namespace torvek {

// The level of a geometry edit that must succeed.
inline Level expected(const GeometryResult& r) {
    EXPECT_TRUE(r) << r.problem;
    return r.level;
}

class SelectionTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        setlevel(geometry_fixtures::two_rooms());
        session.forget_history();
        view = maxes{};
        view.xdiv = 1;
        view.ydiv = 1;
        view.xmin = -100;
        view.ymin = -100;
    }
    static int column(int x) { return x + 100; }
    static int screenrow(int y) { return 380 - y; }
    void at(int x, int y) {
        backend.move(column(x), screenrow(y));
        backend.idle(2);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    void press(char c) { press(character_key(c)); }
    void click(int x, int y, bool shift = false) {
        if (shift) backend.shift(true);
        at(x, y);
        backend.click(kButtonLeft);
        backend.idle(2);
        if (shift) backend.shift(false);
    }
    // A left drag in a few motions, as a hand makes it.
    void drag(int x1, int y1, int x2, int y2, PointerButton button = kButtonLeft) {
        at(x1, y1);
        backend.press(button);
        backend.idle(1);
        for (int k = 1; k <= 4; ++k) {
            backend.move(column(x1 + (x2 - x1) * k / 4), screenrow(y1 + (y2 - y1) * k / 4));
            backend.idle(1);
        }
        backend.release(button);
        backend.idle(2);
    }
    // The status line, with the pointer moved to (x, y), reads "Pos X,Y:x,y" and then after. The
    // pointer comes from a pixel beside it: a message stays until the pointer moves.
    void expect_status(int x, int y, const std::string& after) {
        at(x + 1, y);
        at(x, y);
        backend.idle(2);
        const std::string text = "Pos X,Y:" + std::to_string(x) + "," + std::to_string(y) + after;
        backend.run([text] { EXPECT_TRUE(statusshows(text)) << text; });
    }
    static BiosKey key_of(int scan) { return extended_key(scan); }
    // Runs the editor on the script so far; then the level must be after, and sound, and one
    // Ctrl+Z must bring back the level it started with.
    void expect_undone_step(const Level& after) {
        const Level before = session.level();
        backend.run(
            [&] { EXPECT_EQ(geometry_fixtures::level_difference(session.level(), after), "") << "after the edit"; });
        backend.run([&] { EXPECT_EQ(geometry_fixtures::unsound(session.level()), ""); });
        press(BiosKey{26, 0x2C, false});  // Ctrl+Z
        backend.run(
            [&] { EXPECT_EQ(geometry_fixtures::level_difference(session.level(), before), "") << "after one undo"; });
        quit();
        runeditor();
    }
};

}  // namespace torvek
