// Drawing, copy and paste through the editor with scripted keys and clicks: each command gives the
// geometry layer's own result for the corners or group the hand placed, as one undo step that
// redo makes again record for record; refusals change nothing and say why.
#include "editor/drawing_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "editor/clipboard_commands.h"
#include "geometry/clipboard.h"
#include "selection_fixture.h"

namespace torvek {
namespace {

using geometry_fixtures::level_difference;
using geometry_fixtures::two_rooms;

const BiosKey kEsc{27, 0x01, false};
const BiosKey kBackspace{8, 0x0E, false};
const BiosKey kEnter{13, 0x1C, false};
const BiosKey kCopy{3, 0x2E, false};
const BiosKey kCut{24, 0x2D, false};
const BiosKey kPaste{22, 0x2F, false};
const BiosKey kDuplicate{4, 0x20, false};

Level drawn(const Level& lv, const std::vector<MapPoint>& corners) {
    return expected(draw_chain(lv, corners, DrawingDefaults{}));
}

// Room A (0..128) and room B (128..256) with a room drawn in the void east of B, 320..448.
const std::vector<MapPoint> kVoidRoom{{320, 0}, {320, 128}, {448, 128}, {448, 0}, {320, 0}};

class DrawingCommandsTest : public SelectionTest {
  protected:
    // The editor on the script so far: the level must then be after, sound, one Ctrl+Z must give
    // the level it started with, and a redo after again.
    void expect_one_step(const Level& after) {
        expect_undone_step(after);
        std::string name;
        ASSERT_TRUE(session.redo(name));
        EXPECT_EQ(level_difference(session.level(), after), "") << "after the redo of " << name;
        EXPECT_FALSE(session.redo(name)) << "the command was more than one step";
    }
    void expect_refused(const std::string& message, const Level& before) {
        backend.idle(3);  // the drawing's own polls may have taken the idle ones after its last key
        backend.run([message] { EXPECT_TRUE(statusshows(message)) << message; });
        quit();
        runeditor();
        EXPECT_EQ(level_difference(session.level(), before), "");
        EXPECT_FALSE(session.modified());
    }
    void start(const Level& lv, char modekey = '2') {
        setlevel(lv);
        session.forget_history();
        press(modekey);
    }
};

TEST_F(DrawingCommandsTest, AChainOfClicksAndKeysIsTheLayersDrawingAsOneStep) {
    const Level withroom = drawn(two_rooms(), kVoidRoom);
    const struct {
        const char* name;
        Level level;
        const char* grid;  // grid keys first
        // The chain as the hand gives it: a corner by a click ('c'), by the key ('o'), a
        // Backspace ('b'), Esc ('e'); the first entry is where 'o' starts it.
        std::vector<std::pair<char, MapPoint>> steps;
        Level after;
    } cases[] = {
        {"a room in the void, closed by a click on its first corner",
         two_rooms(),
         "",
         {{'o', {320, 0}}, {'c', {320, 128}}, {'c', {448, 128}}, {'c', {448, 0}}, {'c', {322, 2}}},
         withroom},
        {"the same with a wrong corner taken back",
         two_rooms(),
         "",
         {{'o', {320, 0}},
          {'c', {320, 128}},
          {'c', {512, 320}},
          {'b', {500, 300}},
          {'c', {448, 128}},
          {'c', {448, 0}},
          {'c', {320, 0}}},
         withroom},
        {"corners by the key, closed by the key on the first",
         two_rooms(),
         "",
         {{'o', {320, 0}}, {'o', {320, 128}}, {'o', {448, 128}}, {'o', {320, 0}}},
         drawn(two_rooms(), {{320, 0}, {320, 128}, {448, 128}, {320, 0}})},
        {"a pillar inside room A",
         two_rooms(),
         "[[",
         {{'o', {48, 48}}, {'c', {48, 80}}, {'c', {80, 80}}, {'c', {80, 48}}, {'c', {48, 48}}},
         drawn(two_rooms(), {{48, 48}, {48, 80}, {80, 80}, {80, 48}, {48, 48}})},
        {"across room A, from wall to wall: the click on a line ends it",
         two_rooms(),
         "",
         {{'o', {64, 2}}, {'c', {63, 127}}},
         drawn(two_rooms(), {{64, 0}, {64, 128}})},
        {"a corridor from room B's wall to the new room's, corners on both walls by the key",
         withroom,
         "[",
         {{'o', {257, 32}}, {'o', {319, 32}}, {'o', {321, 96}}, {'c', {255, 96}}},
         drawn(withroom, {{256, 32}, {320, 32}, {320, 96}, {256, 96}})},
        {"from vertex to vertex across room A: the click on a vertex ends it",
         two_rooms(),
         "",
         {{'o', {1, 1}}, {'c', {127, 126}}},
         drawn(two_rooms(), {{0, 0}, {128, 128}})},
    };
    // The chain works alike in the vertices and the lines mode: the cases take turns.
    bool linesmode = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.level, linesmode ? '3' : '2');
        linesmode = !linesmode;
        for (const char* k = c.grid; *k != 0; ++k) press(*k);
        for (const auto& [what, p] : c.steps) {
            at(p.x, p.y);
            if (what == 'c') {
                backend.click(kButtonLeft);
                backend.idle(2);
            } else {
                press(what == 'b' ? kBackspace : character_key('o'));
            }
        }
        expect_one_step(c.after);
    }
}

// Esc ends the chain where it is: two corners in the void make a line facing no sector, which
// the layer refuses; Backspace on the only corner leaves without drawing.
TEST_F(DrawingCommandsTest, EscEndsTheChainAndTheLayersRefusalIsShown) {
    const std::vector<MapPoint> open{{320, 0}, {320, 128}};
    const GeometryResult refused = draw_chain(two_rooms(), open, DrawingDefaults{});
    ASSERT_FALSE(refused);
    start(two_rooms());
    at(320, 0);
    press('o');
    click(320, 128);
    press(kEsc);
    expect_refused(refused.problem, two_rooms());

    start(two_rooms());
    at(320, 0);
    press('o');
    press(kBackspace);
    expect_refused("Nothing drawn", two_rooms());

    // A loop of two corners: back onto the first after one.
    start(two_rooms());
    at(320, 0);
    press('o');
    at(320, 128);
    press('o');
    at(320, 0);
    press('o');
    expect_refused("The loop (320, 0) to (320, 128) has two corners: it would have no area", two_rooms());
}

TEST_F(DrawingCommandsTest, ARectangleIsDraggedAndAPolygonPlacedAboutThePointer) {
    start(two_rooms());
    press('t');
    drag(318, 3, 450, 125);
    expect_one_step(drawn(two_rooms(), rectangle_chain(320, 0, 448, 128).corners));

    // Six sides, the radius typed; the centre (390, 70) snaps to (384, 64).
    start(two_rooms());
    at(390, 70);
    press('y');
    press('6');
    press(kEnter);
    press('6');
    press('0');
    press(kEnter);
    expect_one_step(drawn(two_rooms(), polygon_chain(384, 64, 60, 6).corners));

    // Eight sides, the radius left empty and dragged out to (448, 64).
    start(two_rooms(), '3');
    at(384, 64);
    press('y');
    press('8');
    press(kEnter);
    press(kEnter);
    drag(384, 64, 447, 66);
    expect_one_step(drawn(two_rooms(), polygon_chain(384, 64, 64, 8).corners));
}

TEST_F(DrawingCommandsTest, ShapesOutsideTheirLimitsAreAskedAgainOrRefused) {
    // 2 sides is asked again, 65 too; then 64 with a radius of 0 asked again, and 1, whose
    // corners would meet.
    start(two_rooms());
    at(384, 64);
    press('y');
    for (const char* answer : {"2", "65", "64"}) {
        for (const char* k = answer; *k != 0; ++k) press(*k);
        press(kEnter);
    }
    press('0');
    press(kEnter);
    press('1');
    press(kEnter);
    expect_refused("A polygon of 64 sides needs a radius above 1: its corners would meet", two_rooms());

    // A rectangle without width.
    start(two_rooms());
    press('t');
    drag(320, 0, 320, 128);
    expect_refused("A rectangle needs two corners apart in both directions", two_rooms());
}

// The sector drawn in the void takes torvek.cfg's settings of new geometry.
TEST_F(DrawingCommandsTest, ANewSectorInTheVoidTakesTheConfiguredDefaults) {
    configs& config = session.settings.config;
    config.newfloor = -16;
    config.newceiling = 96;
    config.newlight = 200;
    std::snprintf(config.newfloorflat, sizeof config.newfloorflat, "%s", "FLAT5_4");
    std::snprintf(config.newceilingflat, sizeof config.newceilingflat, "%s", "CEIL1_1");
    std::snprintf(config.newwall, sizeof config.newwall, "%s", "BROWN1");
    start(two_rooms());
    press('t');
    drag(320, 0, 448, 128);
    quit();
    runeditor();
    const Level& lv = session.level();
    ASSERT_EQ(lv.sectorlist.size(), 3u);
    const sectors& made = lv.sectorlist.back();
    EXPECT_EQ(made.flooralt, -16);
    EXPECT_EQ(made.ceilingalt, 96);
    EXPECT_EQ(made.brightness, 200);
    EXPECT_EQ(std::string(made.floor, strnlen(made.floor, 8)), "FLAT5_4");
    EXPECT_EQ(std::string(made.ceiling, strnlen(made.ceiling, 8)), "CEIL1_1");
    const sidedefs& side = lv.sidelist.back();
    EXPECT_EQ(std::string(side.wall3, strnlen(side.wall3, 8)), "BROWN1");
    session.settings.config = configs{};
}

// Copy and paste, cut, duplicate: the layer's result for the picked group, one step each.
TEST_F(DrawingCommandsTest, CopyPasteCutAndDuplicateAreTheLayersGroupEdits) {
    const Clipboard roomA = copy_group(two_rooms(), GroupSelection{{}, {}, {0}, {}}).clipboard;
    ASSERT_FALSE(roomA.empty());

    // Room A copied and pasted with the pointer at (400, 10): its corner (0, 0) lands on (384, 0).
    start(two_rooms(), '4');
    click(64, 64);
    press(kCopy);
    at(400, 10);
    press(kPaste);
    expect_one_step(expected(paste_group(two_rooms(), roomA, 384, 0)));

    // Cut of room B: the level without it; pasted back where it was, the two rooms again.
    start(two_rooms(), '4');
    click(192, 64);
    press(kCut);
    CutGroup cut = cut_group(two_rooms(), GroupSelection{{}, {}, {1}, {}});
    expect_one_step(expected(cut.result));
    // The clipboard holds room B now, not room A of the copy before.
    ASSERT_EQ(run_clipboard().vertexlist.size(), cut.clipboard.vertexlist.size());
    for (std::size_t k = 0; k < cut.clipboard.vertexlist.size(); ++k) {
        EXPECT_EQ(run_clipboard().vertexlist[k].x, cut.clipboard.vertexlist[k].x);
        EXPECT_EQ(run_clipboard().vertexlist[k].y, cut.clipboard.vertexlist[k].y);
    }

    // The things picked, duplicated a grid step right and down.
    start(two_rooms(), '1');
    click(64, 64, true);
    click(192, 64, true);
    press(kDuplicate);
    expect_one_step(expected(duplicate_group(two_rooms(), GroupSelection{{}, {}, {}, {0, 1}}, 64, -64)));
}

// The clipboard outlives the level: copied in one, pasted into another loaded later.
TEST_F(DrawingCommandsTest, TheClipboardPastesIntoAnotherLevelLaterInTheRun) {
    Level first = two_rooms();
    first.thinglist[1].x = 200;
    first.thinglist[1].y = 70;
    start(first, '1');
    click(200, 70, true);
    press(kCopy);
    quit();
    runeditor();
    Level other;
    other.thinglist = {things{-500, -500, 0, 1, 7}};
    Clipboard thing = copy_group(first, GroupSelection{{}, {}, {}, {1}}).clipboard;
    start(other, '1');
    at(250, 260);
    press(kPaste);
    // The pointer snaps to (256, 256); the thing keeps its place off the grid, (8, 6) past
    // (192, 64), so it lands on (264, 262).
    expect_one_step(expected(paste_group(other, thing, 64, 192)));
}

TEST_F(DrawingCommandsTest, PastesAndCopiesTheLevelCannotTakeAreRefused) {
    // Room A pasted over itself: its lines would meet room A's.
    const Clipboard roomA = copy_group(two_rooms(), GroupSelection{{}, {}, {0}, {}}).clipboard;
    const GeometryResult over = paste_group(two_rooms(), roomA, 64, 0);
    ASSERT_FALSE(over);
    start(two_rooms(), '4');
    click(64, 64);
    press(kCopy);
    at(64, 0);
    press(kPaste);
    expect_refused(over.problem, two_rooms());

    start(two_rooms(), '3');
    press(kCopy);
    expect_refused("Nothing selected to copy", two_rooms());
}

}  // namespace
}  // namespace torvek
