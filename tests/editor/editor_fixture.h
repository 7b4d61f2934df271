// A small level in a session of the test's own, and the editor's screen on the scripted backend.
#pragma once

#include <vector>

#include "../platform/platform_fixture.h"
#include "editor/editor_loop.h"
#include "platform/screen/key_codes.h"
#include "support/level_state.h"
#include "view/map_drawing.h"

namespace torvek {

// Vertices at map (100, 100), (300, 100), (300, 300); lines 0 -> 1 (one-sided) and 1 -> 2
// (two-sided); one thing at (200, 200). With the view's origin at (0, 0) and 5 map units a pixel
// they are drawn at columns x / 5 and rows 480 - y / 5.
class EditorTest : public PlatformTest, public TestSession {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        startvga();
        Level lv;
        lv.vertexlist = {{100, 100}, {300, 100}, {300, 300}};
        lv.linelist.push_back(line(0, 1, 0, -1));
        lv.linelist.push_back(line(1, 2, 1, 2));
        for (int i = 0; i < 3; ++i) {
            sidedefs side;
            side.sector = static_cast<std::int16_t>(i % 2);
            lv.sidelist.push_back(side);
        }
        for (int i = 0; i < 2; ++i) {
            sectors sector;
            sector.ceilingalt = static_cast<std::int16_t>(128 + i);
            lv.sectorlist.push_back(sector);
        }
        things thing;
        thing.x = 200;
        thing.y = 200;
        thing.type = 3004;
        lv.thinglist.push_back(thing);
        setlevel(std::move(lv));
        session.forget_history();
        view = maxes{};
        view.xdiv = 5;
        view.ydiv = 5;
        backend.set_idle_limit(200);
    }
    void TearDown() override {
        input_state().clear_close_wanted();
        PlatformTest::TearDown();
    }
    static linedefs line(int a, int b, int s1, int s2) {
        linedefs l;
        l.vertexa = static_cast<std::int16_t>(a);
        l.vertexb = static_cast<std::int16_t>(b);
        l.sidedef1 = static_cast<std::int16_t>(s1);
        l.sidedef2 = static_cast<std::int16_t>(s2);
        return l;
    }
    // The screen pixel of a map point in the start view.
    static int col(int x) { return x / 5; }
    static int row(int y) { return 480 - y / 5; }
    // Points at a map point and clicks there, as a hand does: a press and release between polls.
    void clickat(int x, int y) {
        backend.move(col(x), row(y));
        backend.idle(2);
        backend.click(kButtonLeft);
        backend.idle(2);
    }
    // Drops the 'y' of quit() when no question took it.
    void runeditor() {
        editthings(session);
        input_state().drop_keys();
    }

    // The session's view, which the editor pans and zooms.
    maxes& view = session.xyminmax;
};

}  // namespace torvek
