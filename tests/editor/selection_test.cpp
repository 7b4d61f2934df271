// Picking in each mode, Shift toggling, the box and Esc, through the editor with scripted clicks;
// the status line says what is under the pointer and how many are picked.
#include "editor/selection.h"

#include <gtest/gtest.h>

#include "editor/selection_drawing.h"
#include "platform/services/graphics.h"
#include "selection_fixture.h"
#include "view/object_picking.h"

namespace torvek {
namespace {

using geometry_fixtures::two_rooms;

// In two_rooms: vertices 0 (0,0), 1 (0,128), 2 (128,128), 3 (128,0), 4 (256,128), 5 (256,0);
// line 2 (2 -> 3) is the wall between room A (sector 0) and room B (sector 1).
TEST_F(SelectionTest, EachModePicksItsObjectUnderThePointer) {
    const struct {
        EditMode mode;
        int x, y;
        std::int32_t object;
    } cases[] = {
        {EditMode::kVertices, 2, 1, 0},    {EditMode::kVertices, 126, 130, 2}, {EditMode::kVertices, 6, 0, -1},
        {EditMode::kVertices, 64, 64, -1}, {EditMode::kLines, 64, 2, 3},       {EditMode::kLines, 131, 64, 2},
        {EditMode::kLines, 64, 64, -1},    {EditMode::kLines, 64, -5, -1},     {EditMode::kSectors, 64, 64, 0},
        {EditMode::kSectors, 192, 64, 1},  {EditMode::kSectors, 300, 64, -1},  {EditMode::kThings, 64, 64, 0},
        {EditMode::kThings, 193, 63, 1},   {EditMode::kThings, 100, 100, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(mode_name(c.mode)) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(object_at(session, c.mode, c.x, c.y, view), c.object);
    }
}

// The nearest wins, not the lowest-numbered within reach; the reach grows with the zoom.
TEST(ObjectPicking, TheNearestWithinTheReachIsPicked) {
    Level lv = two_rooms();
    EXPECT_EQ(nearest_vertex(lv, 126, 126, 4), 2);
    EXPECT_EQ(nearest_vertex(lv, 126, 126, 2), -1);
    EXPECT_EQ(nearest_line(lv, 127, 100, 4), 2);    // nearer line 2 (x = 128) than line 1's end
    EXPECT_EQ(nearest_line(lv, 130, 126, 4), 2);    // 2 units from line 2 and from line 4: the lower wins
    EXPECT_EQ(nearest_vertex(lv, 128, 64, 64), 2);  // halfway between vertices 2 and 3
    EXPECT_EQ(nearest_line(lv, 131, 127, 4), 4);    // 1 from line 4, 3 from line 2
    maxes zoomed{};
    zoomed.xdiv = 8;
    EXPECT_EQ(pick_reach(zoomed), 32);
    // A line naming a vertex the level lacks is passed over.
    lv.linelist[3].vertexb = 99;
    EXPECT_EQ(nearest_line(lv, 64, 1, 4), -1);
    // Coordinates at the ends of 16 bits do not overflow the distances.
    Level far;
    far.vertexlist = {{-32768, -32768}, {32767, 32767}};
    far.linelist.push_back(linedefs{0, 1, 0, 0, 0, 0, -1});
    EXPECT_EQ(nearest_line(far, 0, 0, 4), 0);
    EXPECT_EQ(nearest_line(far, 32767, -32768, 4), -1);
    EXPECT_EQ(nearest_vertex(far, 32767, 32767, 0), 1);
}

TEST(PickedSet, ToggleKeepsItAscendingWithoutRepeats) {
    MapSelection picked;
    for (std::int32_t n : {5, 2, 9, 2, 7}) toggle_picked(picked, n);
    EXPECT_EQ(picked.objects, (std::vector<std::int32_t>{5, 7, 9}));
    toggle_picked(picked, -1);
    EXPECT_EQ(picked.objects.size(), 3u);
    pick_only(picked, 4);
    EXPECT_EQ(picked.objects, std::vector<std::int32_t>{4});
    pick_only(picked, -1);
    EXPECT_TRUE(picked.objects.empty());
}

// A click replaces, Shift+click adds and takes out, a click on an empty place empties, Esc too.
TEST_F(SelectionTest, ClicksShiftClicksAndEscBuildThePickedSet) {
    press('2');
    click(0, 0);
    expect_status(64, 64, "   1 vertex selected");
    click(128, 128, true);
    click(256, 0, true);
    expect_status(64, 64, "   3 vertices selected");
    click(128, 128, true);  // out again
    expect_status(64, 64, "   2 vertices selected");
    click(256, 128);  // alone
    expect_status(256, 128, "   Vertex: 4   1 vertex selected");
    click(64, 64);
    expect_status(64, 64, "");
    click(0, 128);
    click(0, 0, true);
    press(BiosKey{27, 0x01, false});
    expect_status(64, 64, "");
    // The lines mode says the line under the pointer as the marks' line is said.
    press('3');
    click(64, 0);
    click(128, 64, true);
    expect_status(64, 1, "   Line: 3  Texture 1a:STARTAN3   Att:Impassible,   2 lines selected");
    press('4');
    click(192, 64);
    expect_status(192, 64,
                  " Sector 1; Ceiling Alt:112; Floor Alt:16; Brghtnss:160; Specl#:0  Flats:FLOOR4_8/CEIL3_5 Tag:3   1 "
                  "sector selected");
    // The things mode keeps its own description and adds the count.
    press('1');
    backend.shift(true);
    at(192, 64);
    backend.click(kButtonLeft);
    backend.idle(2);
    backend.shift(false);
    expect_status(100, 100, "   1 thing selected");
    quit();
    runeditor();
    EXPECT_FALSE(session.modified());
}

// A box from an empty place picks what it holds of the mode's kind: around room B its corners,
// its walls, the sector all of whose lines it holds, the thing in it; around B's east wall only
// that wall and its two ends.
TEST_F(SelectionTest, ABoxFromAnEmptyPlacePicksWhatItHoldsInEachMode) {
    const struct {
        char modekey;
        int x1, y1, x2, y2;
        const char* count;
    } cases[] = {
        {'2', 270, 140, 120, -10, "   4 vertices selected"},
        {'3', 270, 140, 120, -10, "   4 lines selected"},
        {'4', 270, 140, 120, -10, "   1 sector selected"},
        {'1', 270, 140, 120, -10, "   1 thing selected"},
        {'2', 270, 140, 240, -10, "   2 vertices selected"},
        {'3', 270, 140, 240, -10, "   1 line selected"},
        {'4', 270, 140, 240, -10, ""},
        {'1', 270, 140, 240, -10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.modekey) + " to " + std::to_string(c.x2));
        press(c.modekey);
        drag(c.x1, c.y1, c.x2, c.y2);
        expect_status(300, 200, c.count);
        quit();
        runeditor();
        EXPECT_FALSE(session.modified());
    }
}

// With Shift held a box adds what it holds to the picked objects, and a Shift+click on an empty
// place keeps them; without Shift the box replaces them.
TEST_F(SelectionTest, AShiftedBoxAddsToThePickedObjects) {
    const struct {
        char modekey;
        int pickx, picky;  // an object outside the box, picked first
        bool shift;
        const char* count;
    } cases[] = {
        {'2', 0, 0, true, "   5 vertices selected"},
        {'2', 0, 0, false, "   4 vertices selected"},
        {'3', 0, 64, true, "   5 lines selected"},
        {'1', 64, 64, true, "   2 things selected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.modekey) + (c.shift ? " shifted" : ""));
        press(c.modekey);
        click(c.pickx, c.picky, c.modekey == '1');
        if (c.shift) backend.shift(true);
        drag(270, 140, 120, -10);
        if (c.shift) backend.shift(false);
        expect_status(300, 200, c.count);
        click(300, 200, true);  // a Shift+click where nothing is keeps them
        expect_status(300, 201, c.count);
        quit();
        runeditor();
        EXPECT_FALSE(session.modified());
    }
}

// A box in the things mode starts only where nothing is: on a vertex the left button still marks
// it.
TEST_F(SelectionTest, TheThingsModesOldClicksStay) {
    click(0, 0);  // marks vertices as always
    click(128, 128);
    drag(30, 30, 60, 50);  // a box of nothing picks nothing and marks nothing
    quit();
    runeditor();
    const int* marks = session.selection.svertex;
    EXPECT_EQ(std::min(marks[0], marks[1]), 0);
    EXPECT_EQ(std::max(marks[0], marks[1]), 2);
    EXPECT_FALSE(session.modified());
}

// An undo that takes records out, or a thing inserted, lets the picked numbers go: they would
// name other objects. A move keeps them.
TEST_F(SelectionTest, AChangeOfTheRecordCountLetsThePicksGo) {
    press('3');
    click(128, 30);
    press('x');  // line 2 split: 8 lines, line 2 still picked
    expect_status(300, 200, "   1 line selected");
    press(extended_key(kScanRight));  // a nudge keeps the pick
    expect_status(300, 200, "   1 line selected");
    press(BiosKey{26, 0x2C, false});  // the nudge undone: as many lines as before
    expect_status(300, 200, "   1 line selected");
    press(BiosKey{26, 0x2C, false});  // the split undone: 7 lines
    expect_status(300, 200, "");
    press('1');
    click(64, 64, true);
    at(100, 100);
    press('i');  // a thing inserted
    expect_status(300, 200, "");
    quit();
    runeditor();
}

// Picked lines are drawn three pixels wide in the picked colour; the line under the pointer two
// wide in the hover colour; picked vertices as squares; a sector as its lines. A line not picked
// keeps its own colour.
TEST_F(SelectionTest, PickedAndHoveredObjectsAreDrawnInTheirColours) {
    press('3');
    click(128, 30);  // line 2, drawn at column 228
    at(200, 128);    // over line 4, drawn at row 252
    backend.run([] {
        EXPECT_EQ(get_pixel(227, 316), kPickedColour);
        EXPECT_EQ(get_pixel(229, 316), kPickedColour);
        EXPECT_NE(get_pixel(230, 316), kPickedColour);
        EXPECT_EQ(get_pixel(300, 252), kHoveredColour);
        EXPECT_NE(get_pixel(300, 254), kHoveredColour);
        EXPECT_EQ(get_pixel(100, 318), 15);  // line 0, not picked, in its own colour
    });
    press('2');
    click(256, 0);  // vertex 5 at column 356, row 380
    at(64, 64);
    backend.run([] {
        EXPECT_EQ(get_pixel(353, 377), kPickedColour);
        EXPECT_EQ(get_pixel(359, 383), kPickedColour);
        EXPECT_NE(get_pixel(361, 380), kPickedColour);
    });
    press('4');
    click(192, 64);
    at(300, 200);  // outside both rooms: no sector under the pointer
    backend.run([] {
        EXPECT_EQ(get_pixel(356, 316), kPickedColour);  // room B's east wall
        EXPECT_EQ(get_pixel(229, 316), kPickedColour);  // the wall it shares with room A
        EXPECT_EQ(get_pixel(100, 316), 15);             // room A's west wall, in its own colour
    });
    quit();
    runeditor();
}

}  // namespace
}  // namespace torvek
