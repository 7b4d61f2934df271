// The editing modes and the grid's keys: which mode Tab, Shift+Tab and the digits give, what a
// switch keeps and drops, the title and the status line, and the grid's step at its ends.
#include "editor/mode_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_keys.h"
#include "editor/window_title.h"
#include "editor_fixture.h"
#include "support/status_line_look.h"
#include "view/grid_lines.h"

namespace torvek {
namespace {

TEST(EditModeOrder, TabAndShiftTabGoRoundTheFourModes) {
    const struct {
        EditMode mode, next, previous;
    } cases[] = {
        {EditMode::kThings, EditMode::kVertices, EditMode::kSectors},
        {EditMode::kVertices, EditMode::kLines, EditMode::kThings},
        {EditMode::kLines, EditMode::kSectors, EditMode::kVertices},
        {EditMode::kSectors, EditMode::kThings, EditMode::kLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mode_name(c.mode));
        EXPECT_EQ(next_mode(c.mode), c.next);
        EXPECT_EQ(previous_mode(c.mode), c.previous);
    }
}

TEST(GridStep, HalvingAndDoublingStopAtOneAndAt1024) {
    const struct {
        std::int32_t step, halved, doubled;
    } cases[] = {
        {1, 1, 2}, {2, 1, 4}, {64, 32, 128}, {512, 256, 1024}, {1024, 512, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(halved_grid_step(c.step), c.halved);
        EXPECT_EQ(doubled_grid_step(c.step), c.doubled);
    }
    // Eleven halvings from the largest reach the smallest and stay there.
    std::int32_t step = kMaxGridStep;
    for (int i = 0; i < 11; ++i) step = halved_grid_step(step);
    EXPECT_EQ(step, kMinGridStep);
}

// The key table per mode: the same key runs a command in one mode and none (or another) in the
// others; the view, file, help and mode keys run in every mode.
TEST(ModeKeys, EachKeyRunsTheCommandOfTheModeItIsPressedIn) {
    const auto name = [](int key, EditMode mode) {
        const EditorCommand* c = command_for_key(static_cast<std::uint16_t>(key), mode);
        return std::string(c == nullptr ? "none" : c->name);
    };
    const struct {
        int key;
        const char* things;
        const char* others;  // the same in the vertices, lines and sectors modes
    } cases[] = {
        {'i', "insert thing", nullptr},
        {'d', "delete thing", nullptr},
        {'D', "delete thing", nullptr},
        {'k', "skill flags", nullptr},
        {kKeyF9, "next selection mode", nullptr},
        {'?', "help", "help"},
        {kKeyF1, "help", "help"},
        {kKeyF5, "play in a DOOM engine", "play in a DOOM engine"},
        {'s', "save into the WAD", "save into the WAD"},
        {'W', "write change file", "write change file"},
        {kKeyCtrlZ, "undo", "undo"},
        {kKeyCtrlY, "redo", "redo"},
        {'+', "zoom in", "zoom in"},
        {kKeyHome, "fit the level into the view", "fit the level into the view"},
        {'q', "quit", "quit"},
        {'Q', "none", "none"},
        {kKeyF10, "quit", "quit"},
        {kKeyTab, "next editing mode", "next editing mode"},
        {kKeyShiftTab, "previous editing mode", "previous editing mode"},
        {'1', "things mode", "things mode"},
        {'4', "sectors mode", "sectors mode"},
        {'[', "halve the grid step", "halve the grid step"},
        {']', "double the grid step", "double the grid step"},
        {'H', "show or hide the grid", "show or hide the grid"},
        {'n', "snap to the grid on or off", "snap to the grid on or off"},
        // Tab's scan code without Shift is no key of the table; nor is Shift+Tab's character.
        {kScanTab * 256, "none", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(name(c.key, EditMode::kThings), c.things);
        EXPECT_EQ(command_for_key(static_cast<std::uint16_t>(c.key)), command_for_key(static_cast<std::uint16_t>(c.key), EditMode::kThings))
            << "without a mode, the things mode";
        for (const EditMode mode : {EditMode::kVertices, EditMode::kLines, EditMode::kSectors}) {
            const EditorCommand* command = command_for_key(static_cast<std::uint16_t>(c.key), mode);
            if (c.others == nullptr) {
                // Another mode's row may bind the key; a things-mode command never runs there.
                EXPECT_TRUE(command == nullptr || std::strcmp(command->name, c.things) != 0) << mode_name(mode);
            } else {
                EXPECT_EQ(name(c.key, mode), c.others) << mode_name(mode);
            }
        }
    }
}

class ModeSwitchTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        wad.fname = "/home/me/maps/mine.wad";
        std::memcpy(session.group.objectname, "E1M1", 4);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    std::string title() {
        std::string t;
        backend.run([&] { t = backend.title(); });
        return t;
    }
};

TEST_F(ModeSwitchTest, TabShiftTabAndTheDigitsNameTheModeInTheTitleAndTheStatusLine) {
    std::vector<std::string> titles;
    std::vector<bool> said;
    const auto look = [&](const char* message) {
        backend.run([&, message] {
            titles.push_back(backend.title());
            said.push_back(statusshows(message));
        });
    };
    backend.idle(2);
    backend.run([&] { titles.push_back(backend.title()); });
    press(character_key('\t'));
    look("Vertices mode");
    press(character_key('\t'));
    look("Lines mode");
    press(extended_key(kScanTab, true));
    look("Vertices mode");
    press(extended_key(kScanTab, true));
    look("Things mode");
    press(extended_key(kScanTab, true));
    look("Sectors mode");
    press(character_key('2'));
    look("Vertices mode");
    press(character_key('1'));
    look("Things mode");
    quit();
    runeditor();
    const std::vector<std::string> expected = {
        "TORVEK - mine.wad E1M1",          "TORVEK - mine.wad E1M1 - vertices", "TORVEK - mine.wad E1M1 - lines",
        "TORVEK - mine.wad E1M1 - vertices", "TORVEK - mine.wad E1M1",          "TORVEK - mine.wad E1M1 - sectors",
        "TORVEK - mine.wad E1M1 - vertices", "TORVEK - mine.wad E1M1",
    };
    EXPECT_EQ(titles, expected);
    ASSERT_EQ(said.size(), 7u);
    for (std::size_t i = 0; i < said.size(); ++i) EXPECT_TRUE(said[i]) << "look " << i;
}

// A sub-mode's name stands in the title while it runs, in any editing mode, and the mode's name
// comes back after it.
TEST_F(ModeSwitchTest, APromptNamesItselfInTheTitleInPlaceOfTheMode) {
    std::vector<std::string> titles;
    press(character_key('3'));
    backend.run([&] { titles.push_back(backend.title()); });
    press(character_key('w'));
    backend.run([&] { titles.push_back(backend.title()); });
    press(character_key(27));
    backend.run([&] { titles.push_back(backend.title()); });
    quit();
    runeditor();
    const std::vector<std::string> expected = {"TORVEK - mine.wad E1M1 - lines",
                                               "TORVEK - mine.wad E1M1 - write change file",
                                               "TORVEK - mine.wad E1M1 - lines"};
    EXPECT_EQ(titles, expected);
}

// What is picked is of the mode's kind and goes with it; the two marked vertices are the things
// mode's and wait for it, drawn only there.
TEST_F(ModeSwitchTest, ASwitchEmptiesThePickedObjectsAndKeepsTheMarkedVerticesForTheThingsMode) {
    clickat(100, 100);
    backend.idle(2);
    const auto circletop = [&] { return get_pixel(col(100), row(100) - 2); };
    int marked = -1, hidden = -1, back = -1;
    backend.run([&] { marked = circletop(); });
    press(character_key('\t'));
    backend.run([&] { hidden = circletop(); });
    press(character_key('1'));
    backend.run([&] { back = circletop(); });
    quit();
    runeditor();
    EXPECT_EQ(marked, 14);
    EXPECT_NE(hidden, 14) << "the marked vertex is drawn outside the things mode";
    EXPECT_EQ(back, 14) << "the mark comes back with the things mode";
    EXPECT_EQ(session.selection.svertex[1], 0) << "the mark stays in its slot";

    // The state's own switch, on a state that has picks.
    EditorState s(session);
    s.picked.objects = {0, 1};
    set_edit_mode(s, EditMode::kLines);
    EXPECT_TRUE(s.picked.objects.empty());
    EXPECT_EQ(s.editmode, EditMode::kLines);
    EXPECT_EQ(s.message, "Lines mode");
    EXPECT_EQ(s.drawflag, 1);
    EXPECT_EQ(session.selection.svertex[1], 0);
}

// Outside the things mode the thing commands do nothing, and a right drag over a thing pans
// instead of moving the thing.
TEST_F(ModeSwitchTest, OutsideTheThingsModeThingKeysDoNothingAndARightDragOnAThingPans) {
    press(character_key('2'));
    backend.move(col(200), row(200));
    backend.idle(2);
    press(character_key('d'));
    press(character_key('i'));
    backend.press(kButtonRight);
    backend.idle(1);
    backend.move(col(200) + 30, row(200) - 20);
    backend.idle(1);
    backend.release(kButtonRight);
    backend.idle(1);
    quit();
    runeditor();
    ASSERT_EQ(session.level().thinglist.size(), 1u);
    EXPECT_EQ(session.level().thinglist[0].x, 200);
    EXPECT_EQ(session.level().thinglist[0].y, 200);
    EXPECT_EQ(view.shiftx, -30);
    EXPECT_EQ(view.shifty, -20);
    EXPECT_FALSE(session.modified());
}

// '[' and ']' say the new step; 'h' and 'n' the new state; 'h' is the mode's own: the things mode
// starts without the grid, the others with it.
TEST_F(ModeSwitchTest, TheGridKeysSayTheNewStepAndStateInTheStatusLine) {
    std::vector<bool> said;
    const auto look = [&](const char* message) {
        backend.run([&, message] { said.push_back(statusshows(message)); });
    };
    press(character_key('['));
    look("Grid 32");
    press(character_key(']'));
    press(character_key(']'));
    look("Grid 128");
    press(character_key('n'));
    look("Snap off");
    press(character_key('N'));
    look("Snap on");
    press(character_key('h'));
    look("Grid shown");
    press(character_key('2'));
    press(character_key('h'));
    look("Grid hidden");
    for (int i = 0; i < 5; ++i) press(character_key(']'));
    look("Grid 1024");
    press(character_key('n'));
    quit();
    runeditor();
    for (std::size_t i = 0; i < said.size(); ++i) EXPECT_TRUE(said[i]) << "look " << i;
    EXPECT_EQ(said.size(), 7u);
    EXPECT_FALSE(session.modified()) << "the grid is no edit of the level";
}

// The grid is drawn under the map where it is shown: in the vertices mode at the start, and in
// the things mode only once 'h' asks for it, so the things mode's map looks as it always did.
TEST_F(ModeSwitchTest, TheGridIsDrawnDimUnderTheMapWhereItIsShown) {
    // Step 64 at 5 map units a pixel: 12.8 pixels apart, so not thinned; the line at map x = 640
    // is column 128, and row 480 - 640 / 5 = 352 is a horizontal line of it.
    const int gridx = 640 / 5;
    const int emptyrow = 400;
    // Line 1 runs up map x = 300 (column 60) across the grid's row of map y = 256 (row 429).
    const int linecol = 300 / 5, gridrow = 480 - 256 / 5;
    int things = -1, vertices = -1, crossing = -1, online = -1, linebefore = -1, thingsasked = -1;
    backend.idle(2);
    backend.run([&] {
        things = get_pixel(gridx, emptyrow);
        linebefore = get_pixel(linecol, gridrow);
    });
    press(character_key('2'));
    backend.run([&] {
        vertices = get_pixel(gridx, emptyrow);
        crossing = get_pixel(gridx, 480 - 640 / 5);
        online = get_pixel(linecol, gridrow);
    });
    press(character_key('1'));
    press(character_key('h'));
    backend.run([&] { thingsasked = get_pixel(gridx, emptyrow); });
    quit();
    runeditor();
    EXPECT_EQ(things, 0) << "the things mode starts without the grid";
    EXPECT_EQ(vertices, kGridColour);
    EXPECT_EQ(crossing, kGridColour);
    EXPECT_NE(linebefore, 0);
    EXPECT_EQ(online, linebefore) << "the line is drawn over the grid";
    EXPECT_EQ(thingsasked, kGridColour);
}

}  // namespace
}  // namespace torvek
