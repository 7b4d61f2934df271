// The wheel in the editor loop: a '+' or '-' a click that keeps the map under the pointer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "view/hit_testing.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

// Whether some map point the column showed in the view before is shown at the same column in
// the view after (and the same for the row): the map under the pointer has not slid away. The
// points are found through the drawing transform itself, so the check owes nothing to the
// zoom's own arithmetic.
bool keptcolumn(const maxes& before, const maxes& after, int column) {
    int x = column;
    int y = 0;
    findact(x, y, before);
    const int reach = 2 * std::max<int>(before.xdiv, after.xdiv) + 2;
    for (int mapx = x - reach; mapx <= x + reach; ++mapx) {
        if (screen_x(before, mapx) == column && screen_x(after, mapx) == column) return true;
    }
    return false;
}
bool keptrow(const maxes& before, const maxes& after, int row) {
    int x = 0;
    int y = 480 - row;
    findact(x, y, before);
    const int reach = 2 * std::max<int>(before.ydiv, after.ydiv) + 2;
    for (int mapy = y - reach; mapy <= y + reach; ++mapy) {
        if (screen_y(before, mapy) == row && screen_y(after, mapy) == row) return true;
    }
    return false;
}

std::string describe(const maxes& v) {
    return "div " + std::to_string(v.xdiv) + "/" + std::to_string(v.ydiv) + ", shift " + std::to_string(v.shiftx) +
           "/" + std::to_string(v.shifty);
}

class WheelZoomTest : public EditorTest {
  protected:
    // The view set at the first pass (the editor resets the shifts at entry), the pointer put at
    // column, row; then each click of clicks is turned on its own and checked.
    void turnclicks(int column, int rowfromtop, int div, int shiftx, int shifty, const std::vector<int>& clicks,
                    maxes& last) {
        backend.run([=, this] {
            view.xdiv = view.ydiv = static_cast<std::int16_t>(div);
            view.shiftx = static_cast<std::int16_t>(shiftx);
            view.shifty = static_cast<std::int16_t>(shifty);
        });
        backend.move(column, rowfromtop);
        backend.idle(2);
        for (int click : clicks) {
            auto before = std::make_shared<maxes>();
            backend.run([=, this] { *before = view; });
            backend.wheel(click);
            backend.idle(2);
            backend.run([=, this, &last] {
                SCOPED_TRACE("from " + describe(*before) + " to " + describe(view));
                // An unchanged view keeps everything; at the largest divisors the pointer's map
                // point lies beyond 16 bits, where findact cannot name it.
                last = view;
                if (std::memcmp(before.get(), &view, sizeof view) == 0) return;
                EXPECT_TRUE(keptcolumn(*before, view, column));
                EXPECT_TRUE(keptrow(*before, view, rowfromtop));
            });
        }
        quit();
        runeditor();
    }
};

TEST_F(WheelZoomTest, EachClickKeepsTheMapUnderThePointerWhereverItIs) {
    struct Case {
        const char* what;
        int column, row;  // the pointer, row from the top
        int div, shiftx, shifty;
        std::vector<int> clicks;
        int enddiv;
    };
    const std::vector<int> in4 = {1, 1, 1, 1};
    const std::vector<int> out4 = {-1, -1, -1, -1};
    const Case cases[] = {
        {"in at the middle", 320, 240, 5, 0, 0, in4, 1},
        {"out at the middle", 320, 240, 5, 0, 0, out4, 9},
        {"in at the top left corner", 0, 0, 5, 0, 0, in4, 1},
        {"out at the bottom right corner", 639, 479, 5, 0, 0, out4, 9},
        {"in on the vertex at (300, 300)", col(300), row(300), 5, 0, 0, in4, 1},
        {"in and out again", 123, 321, 7, 0, 0, {1, 1, -1, -1, -1, 1}, 7},
        {"left of and below the view's minimum", 100, 400, 5, -300, -200, {1, 1, -1, -1, -1}, 6},
        {"across the origin's pixel", 10, 470, 3, -10, -10, {-1, -1, 1, 1, 1}, 2},
        {"far out", 5, 470, 2000, 2, -3, {-1, -1, 1, 1}, 2000},
        {"panned far", 600, 50, 2, 9000, -9000, {1, -1, -1, -1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maxes last{};
        turnclicks(c.column, c.row, c.div, c.shiftx, c.shifty, c.clicks, last);
        EXPECT_EQ(last.xdiv, c.enddiv);
        EXPECT_EQ(last.ydiv, c.enddiv);
    }
}

TEST_F(WheelZoomTest, AtTheZoomLimitsAClickChangesNothing) {
    struct Case {
        const char* what;
        int div;
        int click;
    };
    const Case cases[] = {
        {"in at one map unit a pixel", 1, 1},
        {"out at the largest divisor", 32767, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maxes last{};
        turnclicks(200, 150, c.div, 17, -23, {c.click, c.click}, last);
        EXPECT_EQ(last.xdiv, c.div);
        EXPECT_EQ(last.ydiv, c.div);
        EXPECT_EQ(last.shiftx, 17);
        EXPECT_EQ(last.shifty, -23);
    }
}

// Where the shift the pointer needs does not fit in 16 bits the view stops at the edge rather
// than wrapping round to the far side of the map.
TEST_F(WheelZoomTest, ZoomingInFarFromTheOriginStopsAtTheShiftsEdge) {
    // At 5 units a pixel with a shift of 12000, column 600 shows the map 63000 units from the
    // view's minimum: at 1 unit a pixel that would take a shift of about 62400.
    backend.move(600, 240);
    backend.idle(2);
    backend.run([&] {
        view.shiftx = 12000;
        view.xdiv = view.ydiv = 5;
    });
    std::vector<std::int16_t> shifts;
    for (int i = 0; i < 4; ++i) {
        backend.wheel(1);
        backend.idle(2);
        backend.run([&] { shifts.push_back(view.shiftx); });
    }
    quit();
    runeditor();
    ASSERT_EQ(shifts.size(), 4U);
    for (std::size_t i = 1; i < shifts.size(); ++i) {
        EXPECT_GE(shifts[i], shifts[i - 1]) << "the view wrapped round at click " << i;
    }
    EXPECT_GT(shifts.back(), 30000);
    EXPECT_EQ(view.xdiv, 1);
}

TEST_F(WheelZoomTest, SeveralClicksInOnePollAreAsManySingleClicks) {
    maxes one{};
    turnclicks(450, 90, 9, 5, -5, {1, 1, 1}, one);
    maxes three{};
    turnclicks(450, 90, 9, 5, -5, {3}, three);
    EXPECT_EQ(three.xdiv, 6);
    EXPECT_EQ(three.xdiv, one.xdiv);
    EXPECT_EQ(three.shiftx, one.shiftx);
    EXPECT_EQ(three.shifty, one.shifty);
}

TEST_F(WheelZoomTest, KeysZoomAboutTheirOwnPointAndMoveNoShift) {
    backend.move(600, 50);
    backend.idle(2);
    backend.key(character_key('+'));
    backend.idle(2);
    backend.key(character_key('-'));
    backend.idle(2);
    backend.key(character_key('-'));
    backend.idle(2);
    backend.run([&] {
        EXPECT_EQ(view.xdiv, 6);
        EXPECT_EQ(view.shiftx, 0);
        EXPECT_EQ(view.shifty, 0);
    });
    quit();
    runeditor();
}

// The picture is drawn again after a click: the thing at map (200, 200) under the pointer is
// still drawn there, and the vertex at (300, 100) has moved toward it.
TEST_F(WheelZoomTest, TheRedrawnMapShowsTheThingStillUnderThePointer) {
    backend.move(col(200), row(200));
    backend.idle(2);
    backend.run([&] {
        EXPECT_EQ(get_pixel(col(200), row(200)), 15);
        EXPECT_EQ(screen_x(view, 300), col(300));
    });
    backend.wheel(-1);  // out: 6 units a pixel
    backend.idle(3);
    backend.run([&] {
        EXPECT_EQ(get_pixel(col(200), row(200)), 15);
        EXPECT_NEAR(screen_x(view, 300), col(200) + 100 / 6.0, 1.0);
        EXPECT_NEAR(screen_y(view, 100), row(200) + 100 / 6.0, 1.0);
    });
    quit();
    runeditor();
}

// Turns made while a key's command has the input are that command's: the map is not zoomed by
// them once it is back.
TEST_F(WheelZoomTest, TurnsInsideASubModeDoNotZoomTheMapAfterwards) {
    struct Case {
        const char* what;
        char command;
        int expectedtype;
    };
    const Case cases[] = {
        {"skill flags, which ignore the wheel", 'k', 3004},
        {"the type picker, which steps with it", 'c', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        things t = lv().thinglist.at(0);
        t.type = 3004;
        ASSERT_TRUE(session.set_thing(0, t));
        backend.move(col(200), row(200));
        backend.idle(2);
        backend.key(character_key(c.command));
        backend.idle(4);
        backend.wheel(2);
        backend.idle(4);
        backend.wheel(-1);
        backend.idle(4);
        backend.key(character_key('\r'));
        backend.idle(6);
        quit();
        runeditor();
        EXPECT_EQ(view.xdiv, 5);
        EXPECT_EQ(view.ydiv, 5);
        if (c.expectedtype >= 0) {
            EXPECT_EQ(lv().thinglist.at(0).type, c.expectedtype);
        } else {
            EXPECT_NE(lv().thinglist.at(0).type, 3004);
        }
    }
}

}  // namespace
}  // namespace torvek
