// The action picker and the tag commands through the editor with scripted keys: each is one
// undo step; a tag beyond 16 bits is asked again; a generalized number only where the port has it.
#include "editor/action_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "editor/generalized_builder.h"
#include "editor/selection_drawing.h"
#include "platform/services/graphics.h"
#include "selection_fixture.h"
#include "view/status_line.h"

namespace torvek {
namespace {

using geometry_fixtures::two_rooms;

// Plays scripted keys and clicks into the editor and checks the action, tag, drawing and undo
// results; the status texts are checked by calling the session directly. In the scripted tests the
// presses and clicks are lined up first, and runeditor() then plays them, so checks on
// intermediate states go inside backend.run, which holds them to their place in the script. quit()
// must be the last thing scripted before runeditor(), or the editor would have no end to reach.
// Expected action numbers rest on the shipped action list and on the two-room level of the
// fixture.
const BiosKey kUndo{26, 0x2C, false};
const BiosKey kEsc{27, 0x01, false};
const BiosKey kEnter{13, 0x1C, false};
const BiosKey kCtrlT{20, 0x14, false};
const BiosKey kCtrlU{21, 0x16, false};
const BiosKey kBackspace{8, 0x0E, false};

// Reads the real data file from the source tree instead of a small sample, so adding or reordering
// rows there can move the results expected below, such as 119 for Up from 11. Only the table is
// kept; anything else the reader reports is dropped.
ActionTable shipped_actions() {
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/data/actions.lst", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read_action_list(text).table;
}

class ActionCommandsTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        // Set after the base's SetUp, so that nothing done there to the settings can replace the
        // table.
        session.settings.actions = shipped_actions();
    }
    void type(const std::string& text) {
        for (char c : text) press(c);
    }
    // Level records hold these values as signed 16 bits, so 65535 is stored as -1; the cast turns
    // it back into the number the user typed. The at() throws on a line number outside the level.
    int action(int line) const { return static_cast<std::uint16_t>(lv().linelist.at(std::size_t(line)).type); }
    int linetag(int line) const { return static_cast<std::uint16_t>(lv().linelist.at(std::size_t(line)).trigger); }
    int sectortag(int n) const { return static_cast<std::uint16_t>(lv().sectorlist.at(std::size_t(n)).trigger); }
    // Copies the whole record and changes two fields, so the line's flags survive, which the
    // status text test relies on. A failing ASSERT here leaves only this helper, not the test that
    // called it.
    void settag(int line, int type, int tag) {
        linedefs l = lv().linelist.at(std::size_t(line));
        l.type = static_cast<std::int16_t>(type);
        l.trigger = static_cast<std::int16_t>(tag);
        ASSERT_TRUE(session.set_line(line, l));
    }
};

TEST_F(ActionCommandsTest, PickerSetsTheActionByNumberNameAndArrows) {
    struct Case {
        const char* name;
        Port port;
        std::vector<BiosKey> keys;  // after 'u'
        int action;                 // of both picked lines afterwards, -1 as they were
    };
    const auto keys = [](const std::string& text) {
        std::vector<BiosKey> k;
        for (char c : text) k.push_back(character_key(c));
        return k;
    };
    auto with = [](std::vector<BiosKey> k, std::initializer_list<BiosKey> more) {
        k.insert(k.end(), more);
        return k;
    };
    // A refused Enter leaves the picker open, so those rows end with kEsc; without it the keys
    // that follow would still go to the picker. The same keys appear under different ports to show
    // that the port decides what may be set, not what is listed: "exit" and Up reach 198 on both,
    // but vanilla refuses it.
    const Case cases[] = {
        {"a number", Port::kVanilla, with(keys("117"), {kEnter}), 117},
        {"the first of a prefix, doors first", Port::kVanilla, with(keys("1"), {kEnter}), 1},
        {"a listed number before the doors its digits begin", Port::kVanilla, with(keys("11"), {kEnter}), 11},
        {"on boom, 19 before Boom's door 196", Port::kBoom, with(keys("19"), {kEnter}), 19},
        {"Up from a typed number: the entry before it", Port::kVanilla,
         with(keys("11"), {extended_key(kScanUp), kEnter}), 119},
        {"part of a name, either case", Port::kVanilla, with(keys("LIFT"), {kEnter}), 10},
        {"the next by Down", Port::kVanilla, with(keys("lift"), {extended_key(kScanDown), kEnter}), 21},
        {"Up wraps to the last", Port::kBoom, with(keys("exit"), {extended_key(kScanUp), kEnter}), 198},
        {"the last exit is Boom's: not set on vanilla", Port::kVanilla,
         with(keys("exit"), {extended_key(kScanUp), kEnter, kEsc}), -1},
        {"Backspace widens again", Port::kVanilla, with(keys("1179"), {kBackspace, kEnter}), 117},
        {"Esc keeps the lines", Port::kVanilla, with(keys("117"), {kEsc}), -1},
        {"nothing matches: Enter does nothing", Port::kVanilla, with(keys("zzz"), {kEnter, kEsc}), -1},
        {"generalized on vanilla: named, not set", Port::kVanilla, with(keys("25033"), {kEnter, kEsc}), -1},
        {"generalized on boom", Port::kBoom, with(keys("25033"), {kEnter}), 25033},
        {"generalized on mbf21", Port::kMbf21, with(keys("25033"), {kEnter}), 25033},
        {"a Boom row on vanilla: named, not set", Port::kVanilla, with(keys("242"), {kEnter, kEsc}), -1},
        {"a Boom row on boom", Port::kBoom, with(keys("242"), {kEnter}), 242},
        {"a Boom row on mbf21", Port::kMbf21, with(keys("260"), {kEnter}), 260},
        {"MBF's sky on boom: not set", Port::kBoom, with(keys("271"), {kEnter, kEsc}), -1},
        {"MBF's sky on mbf21", Port::kMbf21, with(keys("271"), {kEnter}), 271},
        {"an MBF21 scroller on mbf21", Port::kMbf21, with(keys("1024"), {kEnter}), 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setlevel(two_rooms());
        // Starts each case with no earlier steps, so the undo below can only take back what this
        // case did.
        session.forget_history();
        session.settings.port = c.port;
        press('3');
        click(128, 30);
        click(256, 64, true);  // lines 2 and 5
        at(64, 64);
        press('u');
        for (const BiosKey& k : c.keys) press(k);
        // The fixture's line 2 is a door (action 1); line 5 has none.
        backend.run([&] {
            EXPECT_EQ(action(2), c.action < 0 ? 1 : c.action);
            EXPECT_EQ(action(5), c.action < 0 ? 0 : c.action);
            EXPECT_EQ(action(0), 0);
        });
        // A refused or cancelled pick makes no step, so there is nothing to undo; the check after
        // it then shows that the lines were never touched.
        if (c.action >= 0) press(kUndo);
        backend.run([&] {
            EXPECT_EQ(action(2), 1) << "one undo takes both back";
            EXPECT_EQ(action(5), 0);
        });
        quit();
        // The script is played here, inside the loop, while the case that the checks capture by
        // reference still exists.
        runeditor();
    }
}

TEST_F(ActionCommandsTest, TypedTagOfLinesOrSectorsAndTheRefusalBeyondSixteenBits) {
    press('3');
    click(128, 30);
    click(256, 64, true);
    at(64, 64);
    press(kCtrlT);
    // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464, so the number has to be refused
    // before it is stored. The prompt stays open, and 65535, the largest tag that fits, is typed
    // into it without another Ctrl-T.
    type("70000");
    press(kEnter);                                   // refused and asked again
    backend.run([&] { EXPECT_EQ(linetag(2), 3); });  // the fixture's door line has tag 3
    type("65535");
    press(kEnter);
    backend.run([&] {
        EXPECT_EQ(linetag(2), 65535);
        EXPECT_EQ(linetag(5), 65535);
        EXPECT_EQ(sectortag(0), 0);
    });
    press(kUndo);
    backend.run([&] { EXPECT_EQ(linetag(2) * 10 + linetag(5), 30); });
    // In sector mode the same key writes the tag of the picked sector, here sector 1, instead of a
    // line's.
    press('4');
    click(192, 64);
    at(300, 300);
    press(kCtrlT);
    type("12");
    press(kEnter);
    backend.run([&] {
        EXPECT_EQ(sectortag(1), 12);
        EXPECT_EQ(sectortag(0), 0);
    });
    press(kCtrlT);
    press(kEsc);  // leaves the tag
    backend.run([&] { EXPECT_EQ(sectortag(1), 12); });
    quit();
    runeditor();
}

TEST_F(ActionCommandsTest, LowestUnusedTagSkipsTheTagsOfLinesAndSectors) {
    Level lv = two_rooms();  // its line 2 and sector 1 have tag 3
    // Clears the fixture's own tags, then leaves 1, 2 and 4 in use across lines and sectors, so 3
    // is the first hole. With 3 given to a sector, the next is 5. Tag 0 means untagged and is
    // never offered.
    lv.linelist[2].trigger = 0;
    lv.sectorlist[1].trigger = 0;
    lv.linelist[0].trigger = 1;
    lv.sectorlist[0].trigger = 2;
    lv.linelist[3].trigger = 4;
    EXPECT_EQ(lowest_unused_tag(lv), 3);
    lv.sectorlist[1].trigger = 3;
    EXPECT_EQ(lowest_unused_tag(lv), 5);
    lv.linelist[1].trigger = -1;  // 65535 as the WAD holds it: no hole below
    EXPECT_EQ(lowest_unused_tag(lv), 5);
    setlevel(lv);
    session.forget_history();
    press('3');
    click(128, 30);
    at(64, 64);
    press(kCtrlU);
    backend.run([&] { EXPECT_EQ(linetag(2), 5); });
    press('4');
    click(64, 64);
    at(300, 300);
    press(kCtrlU);
    backend.run([&] {
        EXPECT_EQ(sectortag(0), 6);
        EXPECT_EQ(linetag(2), 5);
    });
    press(kUndo);
    backend.run([&] { EXPECT_EQ(sectortag(0), 2); });
    quit();
    runeditor();
}

// The builder composes the fields it is given into the number Boom's layout gives them, on Boom
// and MBF21 only, as one step.
TEST_F(ActionCommandsTest, BuilderComposesAGeneralizedActionFromItsFields) {
    const BiosKey ctrlb{2, 0x30, false};
    const BiosKey up = extended_key(kScanUp), down = extended_key(kScanDown);
    const BiosKey right = extended_key(kScanRight), left = extended_key(kScanLeft);
    struct Case {
        const char* name;
        Port port;
        std::vector<BiosKey> keys;
        int action;  // of line 5 afterwards
    };
    // The builder opens on the kind field with a floor whose other fields are 0; Down goes to the
    // next field and Right raises it by one. In the numeric change, five Downs pass trigger,
    // speed, direction and target to reach the change, two Rights make it 2, stored as 2 << 10 =
    // 0x800, and one more Down and Right set the model bit 0x20.
    const Case cases[] = {
        // WR, normal, up, to the lowest ceiling: 0x6000 + 1 + 0x08 + 0x40 + 0x180.
        {"a floor", Port::kBoom, {down, right, down, right, down, right, down, right, right, right, kEnter}, 0x61C9},
        // The kind stepped back from floors to crushers keeps the trigger: WR.
        {"a crusher", Port::kMbf21, {down, right, up, left, kEnter}, 0x2F81},
        // A change makes the model bit the model's: numeric, texture only.
        {"a numeric change",
         Port::kBoom,
         {down, down, down, down, down, right, right, down, right, kEnter},
         0x6000 + 0x800 + 0x20},
        {"Esc", Port::kBoom, {down, right, kEsc}, 0},
        {"vanilla has none", Port::kVanilla, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setlevel(two_rooms());
        session.forget_history();
        session.settings.port = c.port;
        press('3');
        click(256, 64);
        at(180, 100);
        press(ctrlb);
        for (const BiosKey& k : c.keys) press(k);
        backend.run([&] { EXPECT_EQ(action(5), c.action); });
        if (c.action != 0) {
            press(kUndo);
            backend.run([&] { EXPECT_EQ(action(5), 0); });
        }
        quit();
        runeditor();
    }
    for (GeneralizedKind kind : {GeneralizedKind::kFloor, GeneralizedKind::kDoor, GeneralizedKind::kLockedDoor,
                                 GeneralizedKind::kLift, GeneralizedKind::kStairs, GeneralizedKind::kCrusher}) {
        // Each field at its highest still composes (the model and monsters bits aside).
        Generalized g;
        g.kind = kind;
        // A floor number has one bit, 0x20, for both model and monsters: it belongs to the model
        // once a change is chosen. With the change at its highest there is no room for monsters,
        // so that field is left at its default for floors.
        for (const BuilderField& f : builder_fields(kind))
            if (f.member != &Generalized::model &&
                (kind != GeneralizedKind::kFloor || f.member != &Generalized::monsters))
                g.*(f.member) = f.highest;
        EXPECT_TRUE(compose_generalized(g)) << generalized_kind_name(kind);
    }
}

// A picked line's tag marks the sectors it names; a picked sector's tag the lines naming it.
TEST_F(ActionCommandsTest, TiesOfTheTagAreDrawnMarked) {
    Level lv = two_rooms();  // line 2 and sector 1 have tag 3
    // A second line with tag 3, in the other room, so the tie from sector 1 has to reach beyond
    // the sector's own edges.
    lv.linelist[0].trigger = 3;
    EXPECT_EQ(sectors_tagged_by(lv, {2}), std::vector<int>{1});
    EXPECT_EQ(sectors_tagged_by(lv, {5, 99, -1}), std::vector<int>{});
    EXPECT_EQ(lines_tagging(lv, {1}), (std::vector<int>{0, 2}));
    EXPECT_EQ(lines_tagging(lv, {0}), std::vector<int>{});
    setlevel(lv);
    session.forget_history();
    // Turns map coordinates into screen ones at the moment of the call, so it is used inside
    // backend.run, when the view and the drawing are those of that step.
    const auto pixel = [](int x, int y) { return get_pixel(column(x), screenrow(y)); };
    press('3');
    click(128, 30);  // line 2: sector 1's far side (line 5, x 256) is marked, sector 0's (line 0) not
    at(180, 100);
    backend.run([&] {
        EXPECT_EQ(pixel(256, 64), kTiedColour);
        EXPECT_NE(pixel(0, 64), kTiedColour);
    });
    click(256, 64);  // line 5 has no tag: nothing is tied
    at(180, 100);
    backend.run([&] { EXPECT_NE(pixel(0, 96), kTiedColour); });
    press('4');
    click(192, 64);  // sector 1: line 0, away in the other room, is marked
    at(180, 100);
    backend.run([&] {
        EXPECT_EQ(pixel(0, 64), kTiedColour);
        EXPECT_NE(pixel(64, 128), kTiedColour);
    });
    quit();
    runeditor();
}

TEST_F(ActionCommandsTest, StatusTextNamesTheActionAndItsTie) {
    struct Case {
        int type, tag, sectortag;
        const char* text;
    };
    // A missing tag is pointed out only where the action needs one: 62 does, while door 1 and 260,
    // which can act on their own line, do not. A tag without a matching sector is reported for 62
    // and 272, but not for the unknown 999, nor for 1024, whose tag names walls rather than
    // sectors.
    const Case cases[] = {
        {0, 0, 0, ""},
        {1, 0, 0, "  Act:1 DR Door open wait close"},
        {62, 0, 0, "  Act:62 SR Lift down wait up; needs a tag"},
        {62, 7, 0, "  Act:62 SR Lift down wait up Tag:7; no sector has tag 7"},
        {62, 7, 7, "  Act:62 SR Lift down wait up Tag:7"},
        {999, 3, 0, "  Act:999 unknown action 999 Tag:3"},
        {0, 3, 0, " Tag:3"},
        {25033, 0, 0, "  Act:25033 generalized floor: WR normal up to lowest ceiling; needs a tag"},
        // Boom's and MBF21's own rows are named on vanilla too, and their tags followed.
        {242, 0, 0, "  Act:242 -- Deep water: floor and ceiling of first side's sector; needs a tag"},
        {242, 5, 5, "  Act:242 -- Deep water: floor and ceiling of first side's sector Tag:5"},
        {260, 0, 0, "  Act:260 -- Translucent middle texture (tagged lines or this one)"},
        {272, 9, 0, "  Act:272 -- Sky from upper texture flipped Tag:9; no sector has tag 9"},
        {1024, 3, 0, "  Act:1024 -- Scroll tagged walls by side offsets Tag:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setlevel(two_rooms());
        settag(2, c.type, c.tag);
        // Only sector 1's tag varies, so the sectortag column alone decides whether a line's tag
        // finds a sector.
        sectors r = lv().sectorlist[1];
        r.trigger = static_cast<std::int16_t>(c.sectortag);
        ASSERT_TRUE(session.set_sector(1, r));
        EXPECT_EQ(line_action_description(session, 2), c.text);
    }
    // The last case left sector 1 with tag 0, so there is nothing to tell.
    EXPECT_EQ(sector_tag_description(session, 1), "");
    // Flags 10, 13 and 14 (bits 9, 12, 13) by name where the port has them.
    settag(2, 0, 0);
    linedefs flagged = lv().linelist[2];
    flagged.clip = static_cast<std::int16_t>(flagged.clip | 0x200 | 0x1000 | 0x2000);
    ASSERT_TRUE(session.set_line(2, flagged));
    EXPECT_EQ(line_action_description(session, 2), "");
    // Only the port changes between these checks, not the line, so the text must be worked out
    // from the current port on each call.
    session.settings.port = Port::kBoom;
    EXPECT_EQ(line_action_description(session, 2), " pass use");
    session.settings.port = Port::kMbf21;
    EXPECT_EQ(line_action_description(session, 2), " pass use,block land monsters,block players");
    // The flags stay in front of an action and its tag.
    settag(2, 62, 7);
    EXPECT_EQ(line_action_description(session, 2),
              " pass use,block land monsters,block players  Act:62 SR Lift down wait up Tag:7; no sector has tag 7");
    settag(2, 0, 0);
    sectors r = lv().sectorlist[1];
    // On Boom the number is read as fields: 0x40 is step 2 of the damage bits 0x60, shown as
    // damage 10, and 0x80 is the secret bit. Vanilla has no such fields and sees the plain number
    // 128 + 64 + 9 = 201, so only the tag is told there.
    r.special = static_cast<std::int16_t>(0x80 | 0x40 | 9);
    r.trigger = 4;
    ASSERT_TRUE(session.set_sector(1, r));
    session.settings.port = Port::kVanilla;
    EXPECT_EQ(sector_tag_description(session, 1), " Tag:4");
    session.settings.port = Port::kBoom;
    EXPECT_EQ(sector_tag_description(session, 1), " Tag:4 damage 10, secret");
}

}  // namespace
}  // namespace torvek
