// The moves and the geometry commands through the editor with scripted clicks and keys: each is
// one undo step, undone to the level before record for record; refusals change nothing and say why.
#include "editor/geometry_commands.h"

#include <gtest/gtest.h>

#include "editor/drag.h"
#include "selection_fixture.h"

namespace torvek {
namespace {

using geometry_fixtures::level_difference;
using geometry_fixtures::two_rooms;
using geometry_fixtures::unsound;

const BiosKey kEsc{27, 0x01, false};

Level moved_vertex(Level lv, int v, int x, int y) {
    lv.vertexlist[std::size_t(v)] = vertexs{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    return lv;
}

class GeometryCommandsTest : public SelectionTest {
  protected:
    void expect_one_step(const Level& after) { expect_undone_step(after); }
};

// The grabbed vertex lands on the grid (64 at the start), the lines at it follow, and the whole
// drag is one step.
TEST_F(GeometryCommandsTest, ADragMovesThePickedObjectsSnappedAsOneStep) {
    const struct {
        char modekey;
        int fromx, fromy, tox, toy;
        Level after;
    } cases[] = {
        // vertex 4 (256,128) dragged by (-70, 30): snapped to (192, 128)
        {'2', 256, 128, 186, 158, moved_vertex(two_rooms(), 4, 192, 128)},
        // line 5 (4 -> 5, x = 256) dragged right by 50: its first vertex lands on x = 320
        {'3', 256, 64, 306, 64, moved_vertex(moved_vertex(two_rooms(), 4, 320, 128), 5, 320, 0)},
        // sector 1 moved up by 64: every vertex of its lines goes, those of the wall to A too
        {'4', 192, 64, 192, 130,
         [] {
             Level lv = two_rooms();
             for (int v : {2, 3, 4, 5})
                 lv.vertexlist[std::size_t(v)].y = static_cast<std::int16_t>(lv.vertexlist[std::size_t(v)].y + 64);
             return lv;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modekey);
        setlevel(two_rooms());
        session.forget_history();
        press(c.modekey);
        drag(c.fromx, c.fromy, c.tox, c.toy);
        expect_one_step(c.after);
        std::string name;
        EXPECT_TRUE(session.redo(name));
        EXPECT_EQ(name.rfind("move of ", 0), 0u) << name;
        EXPECT_FALSE(session.redo(name)) << "the drag was more than one step";
    }
}

// Dropped onto another vertex, a vertex merges with it in the step of the move; line 1 (1 -> 2)
// has no length then and goes.
TEST_F(GeometryCommandsTest, AVertexDroppedOntoAnotherMergesWithIt) {
    press('2');
    drag(0, 128, 126, 127);
    expect_one_step(expected(merge_vertices(moved_vertex(two_rooms(), 1, 128, 128), 1, 2)));
}

// Onto a line it only moves: the map check of a later day catches the crossing, nothing wraps.
TEST_F(GeometryCommandsTest, AVertexDroppedOntoALineOnlyMoves) {
    press('n');  // snap off: the vertex lands on the line's middle exactly
    press('2');
    drag(256, 128, 128, 64);
    expect_one_step(moved_vertex(two_rooms(), 4, 128, 64));
}

TEST_F(GeometryCommandsTest, ArrowsNudgeByAGridStepOrByOneUnitWithoutSnap) {
    const struct {
        const char* keys;  // before the arrow: the grid keys
        int scan;
        int dx, dy;
    } cases[] = {
        {"", kScanRight, 64, 0},
        {"[", kScanUp, 0, 32},
        {"n", kScanLeft, -1, 0},
        {"]]", kScanDown, 0, -256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + std::to_string(c.scan));
        setlevel(two_rooms());
        session.forget_history();
        for (const char* k = c.keys; *k != 0; ++k) press(*k);
        press('2');
        click(256, 0);
        click(256, 128, true);
        press(extended_key(static_cast<std::uint8_t>(c.scan)));
        expect_one_step(moved_vertex(moved_vertex(two_rooms(), 4, 256 + c.dx, 128 + c.dy), 5, 256 + c.dx, c.dy));
    }
}

// Each command of the modes on what the clicks pick, against the geometry layer's own result.
TEST_F(GeometryCommandsTest, EachCommandIsTheGeometryEditAsOneStep) {
    const BiosKey del = extended_key(kScanDelete);
    const BiosKey ins = extended_key(kScanInsert);
    struct Click {
        int x, y;
        bool shift;
    };
    const struct {
        const char* name;
        char modekey;
        std::vector<Click> clicks;
        BiosKey key;
        Click pointer;  // where the pointer is for the key
        Level after;
    } cases[] = {
        {"delete a vertex", '2', {{128, 0, false}}, del, {64, 64, false}, expected(delete_vertex(two_rooms(), 3))},
        {"delete two vertices",
         '2',
         {{0, 0, false}, {256, 0, true}},
         del,
         {64, 64, false},
         expected(delete_vertex(expected(delete_vertex(two_rooms(), 5)), 0))},
        {"insert on a line, snapped",
         '2',
         {},
         character_key('i'),
         {70, 1, false},
         expected(split_line(two_rooms(), 3, 64, 0))},
        {"insert by Insert", '2', {}, ins, {0, 60, false}, expected(split_line(two_rooms(), 0, 0, 64))},
        {"merge into the first picked",
         '2',
         {{256, 128, false}, {128, 128, true}},
         character_key('j'),
         {64, 64, false},
         expected(merge_vertices(two_rooms(), 4, 2))},
        {"split a line at its middle",
         '3',
         {{128, 30, false}},
         character_key('x'),
         {64, 64, false},
         expected(split_line(two_rooms(), 2, 128, 64))},
        {"split two lines",
         '3',
         {{128, 30, false}, {30, 128, true}},
         character_key('x'),
         {64, 64, false},
         expected(split_line(expected(split_line(two_rooms(), 1, 64, 128)), 2, 128, 64))},
        {"flip a line",
         '3',
         {{128, 30, false}},
         character_key('e'),
         {64, 64, false},
         expected(flip_line(two_rooms(), 2))},
        {"delete two lines",
         '3',
         {{256, 64, false}, {200, 0, true}},
         del,
         {64, 64, false},
         expected(delete_lines(two_rooms(), {5, 6}))},
        {"join two sectors",
         '4',
         {{192, 64, false}, {64, 64, true}},
         character_key('j'),
         {64, 64, false},
         expected(join_sectors(two_rooms(), {0, 1}))},
        {"delete a sector", '4', {{192, 64, false}}, del, {64, 64, false}, expected(delete_sector(two_rooms(), 1))},
        {"delete both things",
         '1',
         {{64, 64, true}, {192, 64, true}},
         del,
         {100, 100, false},
         [] {
             Level lv = two_rooms();
             lv.thinglist.clear();
             return lv;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setlevel(two_rooms());
        session.forget_history();
        press(c.modekey);
        for (const Click& k : c.clicks) click(k.x, k.y, k.shift);
        at(c.pointer.x, c.pointer.y);
        press(c.key);
        expect_one_step(c.after);
    }
}

// Everything picked by a box and deleted leaves an empty level that is sound; undo brings all back.
TEST_F(GeometryCommandsTest, DeletingEverythingLeavesASoundEmptyLevel) {
    press('4');
    drag(-20, -20, 280, 150);
    press(extended_key(kScanDelete));
    Level empty = two_rooms();
    empty.vertexlist.clear();
    empty.linelist.clear();
    empty.sidelist.clear();
    empty.sectorlist.clear();
    expect_one_step(empty);
}

// Refused edits change nothing and the status line says why.
TEST_F(GeometryCommandsTest, RefusalsChangeNothingAndSayWhy) {
    const struct {
        const char* name;
        char modekey;
        std::vector<std::pair<int, int>> clicks;
        std::pair<int, int> pointer;
        BiosKey key;
        const char* message;
    } cases[] = {
        {"flip a one-sided line",
         '3',
         {{64, 0}},
         {64, 64},
         character_key('e'),
         "Line 3 has one side: turned round it would face the void"},
        {"merge one vertex", '2', {{0, 0}}, {64, 64}, character_key('j'), "Pick two vertices or more to merge"},
        {"join one sector", '4', {{64, 64}}, {64, 64}, character_key('j'), "Pick two sectors or more to join"},
        {"insert where no line is",
         '2',
         {},
         {64, 64},
         character_key('i'),
         "No line under the pointer to put a vertex on"},
        {"insert at a line's end",
         '2',
         {},
         {1, 1},
         character_key('i'),
         "(0, 0) is an end of line 0: a half would have no length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setlevel(two_rooms());
        session.forget_history();
        press(c.modekey);
        for (const auto& [x, y] : c.clicks) click(x, y);
        at(c.pointer.first, c.pointer.second);
        press(c.key);
        const std::string message = c.message;
        backend.run([message] { EXPECT_TRUE(statusshows(message)) << message; });
        quit();
        runeditor();
        EXPECT_EQ(level_difference(session.level(), two_rooms()), "");
        EXPECT_FALSE(session.modified());
    }
}

// Near the end of the 16-bit range: the map shown from x = 32500 on, room B's east wall at
// x = 32740. A step of 64 east would take it past 32767; a drag as far goes as far as it may.
TEST_F(GeometryCommandsTest, AMovePastTheSixteenBitRangeIsRefusedWithNothingMoved) {
    Level lv = two_rooms();
    lv.vertexlist[4].x = 32740;
    lv.vertexlist[5].x = 32740;
    setlevel(lv);
    session.forget_history();
    view.xmin = 32500;
    const auto col = [](int x) { return x - 32500; };
    press('3');
    backend.move(col(32740), screenrow(64));
    backend.idle(2);
    backend.click(kButtonLeft);
    backend.idle(2);
    press(extended_key(kScanRight));
    backend.run(
        [] { EXPECT_TRUE(statusshows("The move would take vertex 4 beyond -32768..32767; nothing was moved")); });
    // Dragged far east with snap off: the last motion that fits is the one kept.
    press('n');
    backend.run([] { EXPECT_TRUE(statusshows("Snap off")); });
    backend.move(col(32740), screenrow(64));
    backend.idle(2);
    backend.press(kButtonLeft);
    backend.idle(1);
    backend.move(col(32760), screenrow(64));
    backend.idle(1);
    backend.move(639, screenrow(64));
    backend.idle(1);
    backend.release(kButtonLeft);
    backend.idle(2);
    quit();
    runeditor();
    EXPECT_EQ(session.level().vertexlist[4].x, 32760);
    EXPECT_EQ(session.level().vertexlist[5].x, 32760);
    EXPECT_EQ(unsound(session.level()), "");
}

// At 32,767 vertices no vertex can be inserted: the geometry layer's reason in the status line.
TEST_F(GeometryCommandsTest, InsertingAt32767VerticesIsRefused) {
    Level lv = two_rooms();
    while (lv.vertexlist.size() < 32767) lv.vertexlist.push_back(vertexs{-1000, -1000});
    setlevel(lv);
    session.forget_history();
    press('2');
    at(64, 1);
    press('i');
    backend.run([] { EXPECT_TRUE(statusshows("The level holds 32767 vertices already: no vertex can be added")); });
    quit();
    runeditor();
    EXPECT_EQ(session.level().vertexlist.size(), 32767u);
    EXPECT_FALSE(session.modified());
}

// The sectors mode's prompts set every picked sector, as one step.
TEST_F(GeometryCommandsTest, SectorPromptsSetEveryPickedSectorInOneStep) {
    press('4');
    click(64, 64);
    click(192, 64, true);
    press('b');
    for (char c : std::string("40")) press(c);
    press(BiosKey{13, 0x1C, false});
    Level after = two_rooms();
    after.sectorlist[0].flooralt = 40;
    after.sectorlist[1].flooralt = 40;
    expect_one_step(after);
}

// A right drag on a picked thing moves every picked thing, snapped; on a thing not picked it is
// the old move of that thing alone.
TEST_F(GeometryCommandsTest, ARightDragOnAPickedThingMovesAllPickedThings) {
    click(64, 64, true);
    click(192, 64, true);
    drag(64, 64, 100, 120, kButtonRight);
    Level after = two_rooms();
    after.thinglist[0].x = 128;
    after.thinglist[0].y = 128;
    after.thinglist[1].x = 256;
    after.thinglist[1].y = 128;
    expect_one_step(after);
}

// In the things mode the arrows nudge the picked things; after Esc nothing is picked and an arrow
// moves nothing.
TEST_F(GeometryCommandsTest, TheThingsModesArrowsNudgeThePickedThings) {
    click(192, 64, true);
    press(extended_key(kScanUp));
    Level after = two_rooms();
    after.thinglist[1].y = 128;
    backend.run([&] { EXPECT_EQ(level_difference(session.level(), after), ""); });
    press(kEsc);
    press(extended_key(kScanUp));
    expect_one_step(after);
}

// The things mode's two marked vertices name vertex numbers: a geometry edit that renumbers the
// vertices lets them go, so that neither points past the list or at another vertex; one that
// keeps the numbers (a flip) keeps them.
TEST_F(GeometryCommandsTest, AnEditThatRenumbersTheVerticesLetsTheMarksGo) {
    const struct {
        const char* name;
        char modekey;
        std::pair<int, int> pick;
        BiosKey key;
        bool kept;
    } cases[] = {
        {"delete vertex 0", '2', {0, 0}, extended_key(kScanDelete), false},
        {"merge by a drop", '2', {0, 0}, BiosKey{}, false},
        {"flip line 2", '3', {128, 30}, character_key('e'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setlevel(two_rooms());
        session.forget_history();
        press('1');
        click(256, 128);  // marks vertices 4 and 5
        click(256, 0);
        press(c.modekey);
        if (c.key.ascii == 0 && c.key.scan == 0) {
            drag(0, 0, 0, 126);  // vertex 0 dropped onto vertex 1
        } else {
            click(c.pick.first, c.pick.second);
            press(c.key);
        }
        quit();
        runeditor();
        ASSERT_TRUE(session.modified());
        const int* marks = session.selection.svertex;
        if (c.kept) {
            EXPECT_EQ(std::min(marks[0], marks[1]), 4);
            EXPECT_EQ(std::max(marks[0], marks[1]), 5);
        } else {
            EXPECT_EQ(marks[0], -1);
            EXPECT_EQ(marks[1], -1);
        }
    }
}

}  // namespace
}  // namespace torvek
