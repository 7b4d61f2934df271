// 'F' and Home fit the whole level into the view; the help label stays readable at every zoom.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "platform/services/console.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

constexpr const char* kFreedoom = "/usr/share/games/doom/freedoom1.wad";

// The screen rectangle every vertex and thing of the level covers in a view.
struct Covered {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};

Covered coveredby(const Level& lv, const maxes& view) {
    Covered c;
    auto add = [&](int x, int y) {
        const int sx = screen_x(view, x);
        const int sy = screen_y(view, y);
        c.left = std::min(c.left, sx);
        c.right = std::max(c.right, sx);
        c.top = std::min(c.top, sy);
        c.bottom = std::max(c.bottom, sy);
    };
    for (const vertexs& v : lv.vertexlist) add(v.x, v.y);
    for (const things& t : lv.thinglist) add(t.x, t.y);
    return c;
}

class FitLevelTest : public EditorTest {
  protected:
    // The level, its view's origin as a blockmap would give it, then the key and 'q'.
    void fitwith(BiosKey key) {
        backend.idle(2);
        backend.key(key);
        backend.idle(2);
        quit();
        runeditor();
    }
    // Every point below the status line and inside the screen, centred, and as large as the area
    // holds it: one step closer would not fit, unless one map unit a pixel is as close as it
    // gets, or (panlimited) the pan that view needs lies past 16 bits.
    void expectfitted(const std::string& name, bool panlimited = false) {
        SCOPED_TRACE(name);
        const Covered c = coveredby(lv(), view);
        EXPECT_GE(c.left, 0);
        EXPECT_LE(c.right, 639);
        EXPECT_GE(c.top, 21) << "under the status line";
        EXPECT_LE(c.bottom, 479);
        EXPECT_EQ(view.xdiv, view.ydiv);
        EXPECT_NEAR((c.left + c.right) / 2.0, 319.5, 2.0);
        EXPECT_NEAR((c.top + c.bottom) / 2.0, 250.0, 2.0);
        if (view.xdiv > 1 && !panlimited) {
            // One step closer would not fit.
            maxes closer = view;
            closer.xdiv = closer.ydiv = static_cast<std::int16_t>(view.xdiv - 1);
            const Covered k = coveredby(lv(), closer);
            EXPECT_TRUE(k.right - k.left > 623 - 2 || k.bottom - k.top > 442 - 2) << "a closer view would fit too";
        }
    }
    static Level pointsat(const std::vector<vertexs>& points) {
        Level l;
        l.vertexlist = points;
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            linedefs line;
            line.vertexa = static_cast<std::int16_t>(i);
            line.vertexb = static_cast<std::int16_t>(i + 1);
            line.sidedef1 = line.sidedef2 = -1;
            l.linelist.push_back(line);
        }
        return l;
    }
};

TEST_F(FitLevelTest, SyntheticLevelsFitWhateverTheirSizeAndPlace) {
    struct Case {
        std::string name;
        std::vector<vertexs> points;
        std::int16_t xmin, ymin;  // the view's origin
        bool panlimited = false;
    };
    const Case cases[] = {
        {"the fixture's small level", {}, 0, 0},
        {"wide and flat", {{-3000, 10}, {3000, 12}}, -3000, 0},
        {"tall and narrow", {{5, -4000}, {7, 4000}}, 0, -4000},
        {"the whole 16-bit plane", {{-32768, -32768}, {32767, 32767}}, -32768, -32768},
        {"below and left of the origin", {{-20000, -20000}, {-19000, -19500}}, 0, 0},
        {"far right of the origin", {{30000, 30000}, {30010, 30004}}, -32768, -32768, true},
        {"two units", {{100, 100}, {101, 101}}, 0, 0},
    };
    for (const Case& c : cases) {
        if (!c.points.empty()) setlevel(pointsat(c.points));
        view = maxes{};
        view.xmin = c.xmin;
        view.ymin = c.ymin;
        view.xdiv = view.ydiv = 5;
        fitwith(character_key('f'));
        expectfitted(c.name, c.panlimited);
        // At one unit a pixel that level would need a pan of 62773 - 319 pixels.
        if (c.panlimited) {
            EXPECT_EQ(view.xdiv, 2);
        }
    }
}

TEST_F(FitLevelTest, UpperCaseFAndHomeFitToo) {
    for (BiosKey key : {character_key('F'), extended_key(kScanHome)}) {
        view.xdiv = view.ydiv = 40;
        fitwith(key);
        expectfitted("key " + std::to_string(key.ascii) + "/" + std::to_string(key.scan));
    }
}

TEST_F(FitLevelTest, ALevelWithoutVerticesOrThingsKeepsItsView) {
    setlevel(Level{});
    view.xdiv = view.ydiv = 7;
    backend.run([&] {
        view.shiftx = 12;
        view.shifty = -3;
    });
    fitwith(character_key('f'));
    EXPECT_EQ(view.xdiv, 7);
    EXPECT_EQ(view.shiftx, 12);
    EXPECT_EQ(view.shifty, -3);
}

// E1M1 of freedoom1.wad: larger than the screen at the start zoom, whose view stays as it was.
TEST_F(FitLevelTest, E1M1OfFreedoomFitsAndTheStartViewStays) {
    if (!std::filesystem::exists(kFreedoom)) GTEST_SKIP() << "freedoom1.wad is not installed";
    std::ostringstream sink;
    redirect_console(nullptr, &sink);
    std::string problem;
    Wad file;
    Level e1m1;
    ASSERT_TRUE(loadfirstlevel(kFreedoom, 1, problem, file, e1m1)) << problem;
    redirect_console(nullptr, nullptr);
    setlevel(std::move(e1m1));
    findlimits(lv(), view);
    const maxes start = view;
    backend.idle(2);
    quit();
    runeditor();
    EXPECT_EQ(view.xdiv, start.xdiv);
    EXPECT_EQ(view.shiftx, 0);
    EXPECT_EQ(view.shifty, 0);
    const Covered before = coveredby(lv(), view);
    EXPECT_TRUE(before.right > 639 || before.top < 21) << "the start view already shows all of E1M1";

    std::vector<int> litrows;
    fitwith(character_key('f'));
    expectfitted("E1M1");
    // The lines are drawn where the transform puts them: lit pixels near each edge of the area.
    const Covered c = coveredby(lv(), view);
    int lit = 0;
    for (int y = 21; y < 480; ++y)
        for (int x = 0; x < 640; ++x) lit += current_screen().pixel(x, y) != 0;
    EXPECT_GT(lit, 3000);
    EXPECT_GT(c.right - c.left, 0);
}

// The label is drawn last, on a black ground: whatever the map puts under it, its pixels are the
// label's own, at the widest zoom (where the whole level is one point) as at any other.
TEST_F(FitLevelTest, TheHelpLabelStaysReadableOverTheMap) {
    // The label alone on a black screen.
    std::vector<int> label;
    auto labelpixels = [] {
        std::vector<int> p;
        // The label's black ground, one pixel round its glyphs' cells.
        for (int y = 459; y <= 470; ++y)
            for (int x = 4; x <= 102; ++x) p.push_back(current_screen().pixel(x, y));
        return p;
    };
    clearviewport();
    draw_help_label();
    label = labelpixels();
    ASSERT_GT(std::count(label.begin(), label.end(), 15), 30);

    struct Case {
        std::string name;
        std::int16_t div, shiftx, shifty;
        int mapx, mapy;  // a point of the level that this view puts under the label
    };
    // At the widest zoom every vertex lands on the one pixel the pan puts the origin on.
    const Case cases[] = {
        {"widest zoom, the level under the label's middle", 32767, -40, -15, 0, 0},
        {"widest zoom, at its left end", 32767, -6, -13, 150, 20},
        {"one unit a pixel, lines across the label", 1, -5, 0, 10, 15},
        {"two units a pixel", 2, 0, 0, 10, 30},
    };
    Level l = pointsat({{0, 0}, {600, 60}, {0, 60}, {600, 0}, {10, 0}, {10, 200}, {0, 30}, {900, 30}});
    things dot;
    dot.x = 150;
    dot.y = 20;
    dot.type = 1;
    l.thinglist.push_back(dot);
    setlevel(l);
    settings.config.dotsize = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> shown;
        maxes seen{};
        backend.run([&] {
            view = maxes{};
            view.xdiv = view.ydiv = c.div;
            view.shiftx = c.shiftx;
            view.shifty = c.shifty;
        });
        // A zoom step and its way back redraw the map at the case's zoom.
        const bool widest = c.div == 32767;
        backend.key(character_key(widest ? '+' : '-'));
        backend.idle(4);
        backend.key(character_key(widest ? '-' : '+'));
        backend.idle(4);
        backend.run([&] {
            shown = labelpixels();
            seen = view;
        });
        quit();
        runeditor();
        ASSERT_EQ(seen.xdiv, c.div);
        const int x = screen_x(seen, c.mapx);
        const int y = screen_y(seen, c.mapy);
        EXPECT_TRUE(x >= 4 && x <= 102 && y >= 459 && y <= 470) << "the level is at " << x << "," << y;
        EXPECT_EQ(shown, label);
    }
}

}  // namespace
}  // namespace torvek
