// The action picker and the generalized builder as panels over the map, through the editor with
// scripted keys, clicks and the wheel: the marked row drawn, the keys of the list, a click on a
// row, the map put back as it was after Esc.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "editor/action_commands.h"
#include "editor/action_picker.h"
#include "editor/generalized_builder.h"
#include "platform/services/graphics.h"
#include "selection_fixture.h"
#include "view/list_panel.h"

namespace torvek {
namespace {

// Drives the action picker and the generalized builder through a scripted editor and reads the
// result back from the screen's pixels, the status line and the level's lines. Key, click and
// wheel calls only queue steps; runeditor() plays them, so checks on a moment in between sit in
// backend.run() lambdas, and quit() has to be queued last to end the loop. Expected rows and
// actions come from the same box, entry list and layout code that the panels use. Two tests build
// the rows' text directly, without a screen.
const BiosKey kEsc{27, 0x01, false};
const BiosKey kEnter{13, 0x1C, false};
const BiosKey kUndo{26, 0x2C, false};
const BiosKey kCtrlB{2, 0x30, false};

// Opened in binary so the list's bytes reach read_action_list as they are stored, line ends
// included. Tests that index the entries rely on the list having them.
ActionTable shipped_actions() {
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/data/actions.lst", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read_action_list(text).table;
}

// Goes row by row with both edges of the box included, so two snapshots of one box compare pixel
// for pixel. It reads the screen as it is at the call, so call it from backend.run().
std::vector<int> box_pixels(const ListBox& box) {
    std::vector<int> pixels;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) pixels.push_back(get_pixel(x, y));
    return pixels;
}

// The middle of a row in sight of the box, where no letter reaches: the row's fill.
int row_fill(const ListBox& box, int row) {
    // Rows count from 0 at the top of the list in sight, headings included: row 2 is read 5 pixels
    // below list_top() + 2 * kPitch.
    return get_pixel(box.right - 4, box.list_top() + row * ListBox::kPitch + 5);
}

// Whether a row in sight holds a pixel of the colour: its text's colour.
bool row_has(const ListBox& box, int row, int colour) {
    // The columns at the box's sides are left out, so a border drawn in the same colour can't pass
    // for text.
    const int top = box.list_top() + row * ListBox::kPitch;
    for (int y = top; y < top + ListBox::kPitch; ++y)
        for (int x = box.left + 2; x < box.right - 2; ++x)
            if (get_pixel(x, y) == colour) return true;
    return false;
}

class ActionPanelTest : public SelectionTest {
  protected:
    // The base sets up the session first; the shipped actions go in after it, so its setup can't
    // replace them.
    void SetUp() override {
        SelectionTest::SetUp();
        session.settings.actions = shipped_actions();
    }
    // Read as an unsigned 16-bit number, so an action of 32768 or more comes out positive and
    // can't be mistaken for the -1 that means "as they were" in the case table.
    int action(int line) const { return static_cast<std::uint16_t>(lv().linelist.at(std::size_t(line)).type); }
    // Lines 2 (a door, action 1) and 5 (none) picked in the lines mode, the pointer over the map.
    void pick_two_lines() {
        press('3');
        click(128, 30);
        click(256, 64, true);
        at(64, 64);
    }
    // Takes screen pixels, as the box's own fields are. The idle steps give the editor time to see
    // the pointer at its new place before the button goes down.
    void screen_click(int x, int y) {
        backend.move(x, y);
        backend.idle(2);
        backend.click(kButtonLeft);
        backend.idle(3);
    }
    // Counts headings too: in the unfiltered list row 0 is the doors' heading, so row 3 is the
    // third entry, index 2.
    int row_y(int row) const { return picker.list_top() + row * ListBox::kPitch + 4; }

    const ListBox picker = action_picker_box();
};

TEST_F(ActionPanelTest, PickerShowsTheListOverTheMapAndPutsTheMapBack) {
    pick_two_lines();
    // Declared outside the lambdas because one step of the script fills it and a later one
    // compares with it.
    std::vector<int> before;
    // Taken after the pick and before 'u', so the picked lines' look is part of what Esc has to
    // bring back.
    backend.run([&] { before = box_pixels(picker); });
    press('u');
    backend.run([&] {
        EXPECT_TRUE(statusshows("Action (type a number or a name) 1/274 doors: 1 DR Door open wait close"));
        // The line's own action 1 is marked under the doors' heading.
        EXPECT_TRUE(row_has(picker, 0, kPanelHeadingColour));
        EXPECT_NE(row_fill(picker, 0), kPanelMarkFill);
        EXPECT_EQ(row_fill(picker, 1), kPanelMarkFill);
        EXPECT_TRUE(row_has(picker, 1, 15));
        EXPECT_NE(box_pixels(picker), before);
    });
    // Both rows are checked: the mark has to leave row 1 as well as arrive at row 2.
    press(extended_key(kScanDown));
    backend.run([&] {
        EXPECT_NE(row_fill(picker, 1), kPanelMarkFill);
        EXPECT_EQ(row_fill(picker, 2), kPanelMarkFill);
    });
    // No action's name holds "zzz", so the list is empty and no row may keep the mark.
    press('z');
    press('z');
    press('z');
    backend.run([&] {
        EXPECT_TRUE(statusshows("Action (zzz) nothing matches"));
        for (int row = 0; row < picker.list_rows; ++row) EXPECT_NE(row_fill(picker, row), kPanelMarkFill) << row;
    });
    press(kEsc);
    backend.run([&] {
        EXPECT_EQ(box_pixels(picker), before) << "the map under the panel is as it was";
        // The two lines started with different actions, 1 and 0, so a cancel that wrote one value
        // to both would show.
        EXPECT_EQ(action(2), 1);
        EXPECT_EQ(action(5), 0);
    });
    quit();
    runeditor();
}

TEST_F(ActionPanelTest, ListKeysClicksAndTheWheelChooseTheAction) {
    const ActionTable table = shipped_actions();
    const std::vector<int> all = picker_entries(table, "");
    const std::vector<int> lifts = picker_entries(table, "lift");
    // Where the layout the panel draws puts the mark or a row after the moves it is given.
    const auto after = [&](const std::function<void(ListLayout&)>& moves) {
        // The expected action comes from a layout with as many rows as the real box, so these
        // cases follow changes to the list or the box's height. They test that keys and wheel
        // reach the right layout moves, not the layout's own arithmetic.
        ListLayout layout(action_groups(table, all), picker.list_rows);
        moves(layout);
        return all[*layout.marked()];
    };
    struct Case {
        const char* name;
        Port port;
        std::function<void()> keys;  // after 'u'
        int action;                  // of both lines afterwards, -1 as they were
    };
    // Returns a function for the case to call later; scan is captured by value because the
    // argument is gone by then.
    const auto key = [this](int scan) { return [this, scan] { press(extended_key(scan)); }; };
    const auto then = [](std::function<void()> a, std::function<void()> b) {
        return [a, b] {
            a();
            b();
        };
    };
    const auto enter = [this] { press(kEnter); };
    const auto esc = [this] { press(kEsc); };
    // Cases that take nothing leave the picker open, so they end with Esc before the checks and
    // the quit. A filtered list still starts with a heading: after "lift", row 2 is lifts[1].
    const Case cases[] = {
        {"End takes the last", Port::kMbf21, then(key(kScanEnd), enter), all.back()},
        {"the last is MBF21's: End and Enter take nothing on boom", Port::kBoom, then(then(key(kScanEnd), enter), esc),
         -1},
        {"Home after End the first", Port::kVanilla, then(then(key(kScanEnd), key(kScanHome)), enter), all.front()},
        {"Page Down a page on", Port::kVanilla, then(key(kScanPageDown), enter),
         after([](ListLayout& l) { l.page(1); })},
        {"Page Down twice, Page Up once", Port::kVanilla,
         then(then(then(key(kScanPageDown), key(kScanPageDown)), key(kScanPageUp)), enter), after([](ListLayout& l) {
             l.page(1);
             l.page(1);
             l.page(-1);
         })},
        {"a click on the third entry takes it", Port::kVanilla, [this] { screen_click(320, row_y(3)); }, all[2]},
        {"a click on a filtered row", Port::kVanilla,
         [this] {
             for (char c : std::string("lift")) press(c);
             screen_click(100, row_y(2));
         },
         lifts[1]},
        {"a click on a heading takes nothing", Port::kVanilla, then([this] { screen_click(320, row_y(0)); }, esc), -1},
        {"a click outside the box takes nothing", Port::kVanilla,
         then([this] { screen_click(picker.left - 10, row_y(3)); }, esc), -1},
        {"the wheel scrolls, a click takes the row there", Port::kVanilla,
         [this] {
             // Two notches of the wheel are expected to scroll six rows, three a notch, matching
             // scroll(6) below. The click then takes whatever entry has come to row 0, which must
             // not be a heading.
             backend.wheel(-2);
             backend.idle(3);
             screen_click(320, row_y(0));
         },
         after([&](ListLayout& l) {
             l.scroll(6);
             l.mark(*l.entry_in_sight(0));
         })},
        {"a click on a number the port lacks takes nothing", Port::kVanilla,
         then(
             [this] {
                 // The whole number leaves one entry, so row 0 is its heading and row 1 the action
                 // itself.
                 for (char c : std::string("25033")) press(c);
                 screen_click(320, row_y(1));
             },
             esc),
         -1},
        {"the same where the port has it", Port::kBoom,
         [this] {
             for (char c : std::string("25033")) press(c);
             screen_click(320, row_y(1));
         },
         25033},
        {"Esc after moves", Port::kVanilla, then(key(kScanPageDown), esc), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level and an empty history for each case, so the undo below can only take back
        // this case's change.
        setlevel(geometry_fixtures::two_rooms());
        session.forget_history();
        session.settings.port = c.port;
        pick_two_lines();
        press('u');
        c.keys();
        backend.run([&] {
            EXPECT_EQ(action(2), c.action < 0 ? 1 : c.action);
            EXPECT_EQ(action(5), c.action < 0 ? 0 : c.action);
        });
        if (c.action >= 0) press(kUndo);
        backend.run([&] { EXPECT_EQ(action(5), 0); });
        quit();
        runeditor();
    }
}

TEST_F(ActionPanelTest, APickerRowNamesNumberTriggerAndNameAndWhatThePortLacks) {
    const ActionTable table = shipped_actions();
    const std::vector<int> entries = picker_entries(table, "25033");
    const ListLayout layout(action_groups(table, entries), 40);
    const std::vector<PanelLine> vanilla = action_picker_rows(table, Port::kVanilla, entries, layout);
    // Stops the test here if the rows are missing, since the checks below index them.
    ASSERT_GE(vanilla.size(), 2u);
    EXPECT_EQ(vanilla[0].text, "generalized");
    EXPECT_EQ(vanilla[0].style, PanelStyle::kHeading);
    EXPECT_EQ(vanilla[1].text, "  25033 generalized floor: WR normal up to lowest ceiling   (not on vanilla)");
    EXPECT_EQ(vanilla[1].style, PanelStyle::kDimmed);
    // An entry the port lacks can still carry the mark; it is dimmed, not passed over.
    EXPECT_TRUE(vanilla[1].marked);
    // Same entries and layout, only the port differs, so the suffix and the style must come from
    // the port.
    const std::vector<PanelLine> boom = action_picker_rows(table, Port::kBoom, entries, layout);
    EXPECT_EQ(boom[1].text, "  25033 generalized floor: WR normal up to lowest ceiling");
    EXPECT_EQ(boom[1].style, PanelStyle::kPlain);
    const std::vector<int> doors = picker_entries(table, "");
    const std::vector<PanelLine> first =
        action_picker_rows(table, Port::kVanilla, doors, ListLayout(action_groups(table, doors), 40));
    EXPECT_EQ(first[0].text, "doors");
    // Numbers are right-aligned to seven columns: six spaces before 1, two before 25033.
    EXPECT_EQ(first[1].text, "      1 DR Door open wait close");
    EXPECT_EQ(first.size(), 40u) << "no more rows than are in sight";
    // Boom's and MBF21's own rows are under their kinds' headings, greyed on the ports before theirs.
    const struct {
        const char* filter;
        Port port;
        const char* text;
        PanelStyle style;
    } rows[] = {
        {"242", Port::kVanilla, "    242 -- Deep water: floor and ceiling of first side's sector   (not on vanilla)",
         PanelStyle::kDimmed},
        {"242", Port::kBoom, "    242 -- Deep water: floor and ceiling of first side's sector", PanelStyle::kPlain},
        {"197", Port::kVanilla, "    197 G1 Exit level   (not on vanilla)", PanelStyle::kDimmed},
        {"272", Port::kBoom, "    272 -- Sky from upper texture flipped   (not on boom)", PanelStyle::kDimmed},
        {"272", Port::kMbf21, "    272 -- Sky from upper texture flipped", PanelStyle::kPlain},
        {"1026", Port::kBoom,
         "   1026 -- Scroll tagged walls by offsets sped up by first side's sector   (not on boom)",
         PanelStyle::kDimmed},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const std::vector<int> one = picker_entries(table, r.filter);
        const std::vector<PanelLine> lines =
            action_picker_rows(table, r.port, one, ListLayout(action_groups(table, one), 40));
        // One heading and one entry: the number typed as a filter has to match a single action.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, kind_name(action_info(table, one[0])->kind));
        EXPECT_EQ(lines[1].text, r.text);
        EXPECT_EQ(lines[1].style, r.style);
    }
}

TEST_F(ActionPanelTest, BuilderShowsItsFieldsWithTheirMeaningsAndPutsTheMapBack) {
    const ListBox box = builder_box();
    // The box has to stay within screen rows 21 to 479.
    EXPECT_GE(box.top, 21);
    EXPECT_LT(box.bottom, 480);
    session.settings.port = Port::kBoom;
    press('3');
    click(256, 64);
    at(180, 100);
    std::vector<int> before;
    backend.run([&] { before = box_pixels(box); });
    press(kCtrlB);
    backend.run([&] {
        // Unlike the picker, the builder has no heading: row 0 is a field and can take the mark,
        // and two Downs lead to row 2.
        EXPECT_EQ(row_fill(box, 0), kPanelMarkFill) << "the kind is marked first";
        EXPECT_NE(row_fill(box, 1), kPanelMarkFill);
        EXPECT_TRUE(statusshows("Builder kind=0: 24576 generalized floor: W1 slow down to highest floor"));
    });
    press(extended_key(kScanDown));
    press(extended_key(kScanDown));
    backend.run([&] {
        EXPECT_NE(row_fill(box, 0), kPanelMarkFill);
        EXPECT_EQ(row_fill(box, 2), kPanelMarkFill);
    });
    press(kEsc);
    backend.run([&] {
        EXPECT_EQ(box_pixels(box), before);
        // The status line already named action 24576, but Esc must leave the line without it.
        EXPECT_EQ(action(5), 0);
    });
    quit();
    runeditor();
}

TEST(BuilderRowsTest, EachFieldWithItsValueAndItsShortName) {
    Generalized g;
    g.kind = GeneralizedKind::kFloor;
    g.trigger = 1;
    g.speed = 2;
    g.direction = 1;
    g.target = 3;
    const std::vector<std::string> floor = builder_rows(g);
    // The number of rows depends on the kind: nine for a floor, six for a locked door.
    ASSERT_EQ(floor.size(), 9u);
    EXPECT_EQ(floor[0], "  kind             0  floor");
    EXPECT_EQ(floor[1], "  trigger          1  WR");
    EXPECT_EQ(floor[2], "  speed            2  fast");
    EXPECT_EQ(floor[3], "  direction        1  up");
    EXPECT_EQ(floor[4], "  target           3  to lowest ceiling");
    EXPECT_EQ(floor[5], "  change           0  none");
    EXPECT_EQ(floor[8], "  crush            0  no");
    Generalized locked;
    locked.kind = GeneralizedKind::kLockedDoor;
    locked.lock = 5;
    locked.skull_is_card = 1;
    const std::vector<std::string> rows = builder_rows(locked);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "  kind             3  locked door");
    // The label "kind" comes twice for a locked door: row 0 is the generalized kind, row 3 how the
    // door moves, here the default 0.
    EXPECT_EQ(rows[3], "  kind             0  open wait close");
    EXPECT_EQ(rows[4], "  lock             5  blue skull");
    EXPECT_EQ(rows[5], "  skull is card    1  yes");
    Generalized lift;
    lift.kind = GeneralizedKind::kLift;
    lift.target = 3;
    lift.delay = 3;
    const std::vector<std::string> liftrows = builder_rows(lift);
    // The same number reads differently by kind: target 3 is "to lowest ceiling" for a floor and
    // "up and down" for a lift.
    EXPECT_EQ(liftrows[3], "  target           3  up and down");
    EXPECT_EQ(liftrows[4], "  delay            3  10s");
    // Values past a field's range have no name, so nothing is read past a table.
    EXPECT_EQ(generalized_value_name(GeneralizedKind::kFloor, &Generalized::target, 8), "");
    // The range depends on the kind and the field: 2 is already too far for a locked door's
    // movement, while a door's delay of 2 still has a name.
    EXPECT_EQ(generalized_value_name(GeneralizedKind::kLockedDoor, &Generalized::door, 2), "");
    EXPECT_EQ(generalized_value_name(GeneralizedKind::kFloor, &Generalized::trigger, -1), "");
    EXPECT_EQ(generalized_value_name(GeneralizedKind::kDoor, &Generalized::delay, 2), "9s");
}

}  // namespace
}  // namespace torvek
