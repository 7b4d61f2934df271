// A small level in the tables and the editor's screen on the scripted backend.
#pragma once

#include <vector>

#include "../platform/platform_fixture.h"
#include "editor/editor_loop.h"
#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/key_codes.h"
#include "startup/configuration_tables.h"
#include "support/level_state.h"
#include "view/map_drawing.h"

namespace torvek {

// Vertices at map (100, 100), (300, 100), (300, 300); lines 0 -> 1 (one-sided) and 1 -> 2
// (two-sided); one thing at (200, 200). With the view's origin at (0, 0) and 5 map units a pixel
// they are drawn at columns x / 5 and rows 480 - y / 5.
class EditorTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        startvga();
        config = configs{};
        config.defaultwallcolor[0][0] = -1;
        for (objectiden& r : identify) r = objectiden{};
        identitieschanged();
        const vertexs points[] = {{100, 100}, {300, 100}, {300, 300}};
        for (int i = 0; i < 3; ++i) vertex[i] = points[i];
        num.numvertexs = 3;
        addline(0, 1, 0, -1);
        addline(1, 2, 1, 2);
        for (int i = 0; i < 3; ++i) {
            auto* side = new sidedefs{};
            side->sector = static_cast<std::int16_t>(i % 2);
            linkfront(side);
        }
        num.numsidedefs = 3;
        for (int i = 0; i < 2; ++i) {
            auto* sector = new sectors{};
            sector->ceilingalt = static_cast<std::int16_t>(128 + i);
            linkfront(sector);
        }
        num.numsectors = 2;
        auto* thing = new things{};
        thing->x = 200;
        thing->y = 200;
        thing->type = 3004;
        linkfront(thing);
        num.numthings = 1;
        view = maxes{};
        view.xdiv = 5;
        view.ydiv = 5;
        backend.setidlelimit(200);
    }
    void TearDown() override {
        releaselevel();
        lineselect = 0;
        config = configs{};
        inputstate().clearclosewanted();
        PlatformTest::TearDown();
    }
    void addline(int a, int b, int s1, int s2) {
        auto* l = new linedefs{};
        l->vertexa = static_cast<std::int16_t>(a);
        l->vertexb = static_cast<std::int16_t>(b);
        l->sidedef1 = static_cast<std::int16_t>(s1);
        l->sidedef2 = static_cast<std::int16_t>(s2);
        linkfront(l);
        ++num.numlines;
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
    void quit() { backend.key(characterkey('q')); }
    void runeditor() {
        char name[] = "test.wad";
        editthings(view, name, level{});
    }

    maxes view;
};

}  // namespace torvek
