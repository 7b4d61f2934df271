// The map view tests' fixture: a session of each test's own on the scripted screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../platform/platform_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "support/level_state.h"
#include "view/map_drawing.h"

namespace torvek {

// The session under test is the fixture's own (TestSession): add records with addthing,
// addline, addside, addsector and setvertices.
class ViewTest : public PlatformTest, public TestSession {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        backend.set_idle_limit(50);
    }
    void TearDown() override {
        input_state().clear_close_wanted();
        PlatformTest::TearDown();
    }

    // The view of a level whose blockmap starts at (xmin, ymin), unpanned.
    static maxes viewat(int xmin, int ymin, int xdiv = 5, int ydiv = 5, int shiftx = 0, int shifty = 0) {
        maxes v{};
        v.xmin = static_cast<std::int16_t>(xmin);
        v.ymin = static_cast<std::int16_t>(ymin);
        v.xdiv = static_cast<std::int16_t>(xdiv);
        v.ydiv = static_cast<std::int16_t>(ydiv);
        v.shiftx = static_cast<std::int16_t>(shiftx);
        v.shifty = static_cast<std::int16_t>(shifty);
        return v;
    }

    // The status area, rows 0 to 20 of every column, as the screen holds it now.
    static std::vector<std::uint8_t> statusarea() {
        std::vector<std::uint8_t> area;
        const IndexedScreen& s = current_screen();
        for (int y = 0; y <= 20; ++y)
            for (int x = 0; x < 640; ++x) area.push_back(s.pixel(x, y));
        return area;
    }
};

}  // namespace torvek
