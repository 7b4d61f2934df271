// Insert, replicate, delete, move, angle and skill of things, through the editor's keys and mouse.
#include "editor_fixture.h"
#include "view/hit_testing.h"

namespace torvek {
namespace {

class ThingCommandsTest : public EditorTest {
  protected:
    // Keys of a command typed with the pointer resting on a map point, with time for the editor
    // to take them in.
    void at(int x, int y) {
        backend.move(col(x), row(y));
        backend.idle(3);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(4);
    }
    const things* thing(int n) const {
        const things* t = nullptr;
        setlink(lv(), t, n);
        return t;
    }
    std::vector<int> types() const {
        std::vector<int> out;
        for (const things& t : lv().thinglist) out.push_back(t.type);
        return out;
    }
    // Thing 0 as a case starts from it, set through the session as any change of the level is.
    void setfirst(int angle, int skill) {
        things t = lv().thinglist.at(0);
        t.angle = static_cast<std::int16_t>(angle);
        t.skill = static_cast<std::int16_t>(skill);
        ASSERT_TRUE(session.set_thing(0, t));
    }
};

TEST_F(ThingCommandsTest, InsertAndReplicatePutANewThingUnderThePointer) {
    settings.config.defaultobject[0] = 2001;
    at(100, 400);
    press(character_key('i'));
    at(105, 400);
    press(character_key('i'));  // a second one at (almost) the same spot
    at(300, 400);
    press(character_key('R'));  // letters are case-insensitive in the loop
    quit();
    runeditor();
    ASSERT_EQ(lv().thinglist.size(), 4u);
    EXPECT_EQ(lv().counts().numthings, 4);
    EXPECT_EQ(types(), (std::vector<int>{3004, 2001, 2001, 1}));  // replicate before any change: 1
    const things* t = thing(1);
    // The map position of the pixel under the pointer: its lower-left corner.
    EXPECT_EQ(t->x, col(100) * 5);
    EXPECT_EQ(t->y, (480 - row(400)) * 5);
    EXPECT_EQ(t->angle, 0);
    EXPECT_EQ(t->skill, 7);
    // The newer of two things at one spot is found first.
    EXPECT_EQ(finditem(session, col(105) * 5, (480 - row(400)) * 5, view), 2);
}

TEST_F(ThingCommandsTest, DeleteRenumbersTheThingsAfterIt) {
    for (int x : {100, 150, 250}) {
        at(x, 420);
        press(character_key('i'));
    }
    // Things now: 0 at (200,200), 1..3 at x = 100, 150, 250.
    backend.run([&] { EXPECT_EQ(lv().thinglist.size(), 4u); });
    at(150, 420);
    press(character_key('d'));  // the middle one
    backend.run([&] {
        ASSERT_EQ(lv().thinglist.size(), 3u);
        EXPECT_EQ(thing(2)->x, col(250) * 5);  // what was number 3
    });
    at(250, 420);
    press(character_key('d'));  // the head
    at(100, 420);
    press(character_key('d'));
    at(200, 200);
    press(character_key('d'));  // the last one
    at(300, 420);
    press(character_key('d'));  // nothing there: nothing happens
    quit();
    runeditor();
    EXPECT_EQ(lv().counts().numthings, 0);
    EXPECT_TRUE(lv().thinglist.empty());
}

TEST_F(ThingCommandsTest, RightDragMovesTheThingAndAQuickClickDoesNot) {
    at(200, 200);
    backend.click(kButtonRight);  // released at once
    backend.idle(3);
    backend.run([&] {
        EXPECT_EQ(thing(0)->x, 200);
        EXPECT_EQ(thing(0)->y, 200);
    });
    backend.press(kButtonRight);
    backend.idle(2);
    backend.move(col(200) + 30, row(200) - 10);
    backend.idle(2);
    backend.move(col(200) + 40, row(200) - 20);
    backend.release(kButtonRight);
    backend.idle(3);
    quit();
    runeditor();
    EXPECT_EQ(thing(0)->x, (col(200) + 40) * 5);
    EXPECT_EQ(thing(0)->y, (480 - (row(200) - 20)) * 5);
}

TEST_F(ThingCommandsTest, AngleFollowsCompassKeysAndSidewaysMotionWithItsWraps) {
    struct Case {
        int start;
        int dx;       // pointer motion in the sub-mode, pixels to the right
        BiosKey key;  // typed after it; 0 for none
        BiosKey end;
        int angle;
    };
    const BiosKey none{};
    const BiosKey enter{13, 0x1C, false};
    const BiosKey esc{27, 0x01, false};
    const Case cases[] = {
        {0, -1, none, enter, 315},  // 0 - 45 wraps to 315
        {0, 8, none, enter, 0},     // 360 wraps to 0
        {90, 2, none, enter, 180},
        {270, 2, none, character_key('q'), 0},
        {0, 0, character_key('9'), enter, 45},
        {0, 0, extended_key(kScanDown), enter, 270},
        {0, 0, character_key('7'), esc, 0},  // cancel puts the angle back
        {45, 0, character_key('1'), character_key('c'), 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        setfirst(c.start, thing(0)->skill);
        at(200, 200);
        press(character_key('a'));
        if (c.dx != 0) {
            backend.move(col(200) + c.dx, row(200));
            backend.idle(3);
        }
        if (c.key.ascii != 0 || c.key.scan != 0) press(c.key);
        press(c.end);
        quit();
        runeditor();
        EXPECT_EQ(thing(0)->angle, c.angle);
    }
}

TEST_F(ThingCommandsTest, ALeftClickAcceptsTheAngleAndARightClickCancelsIt) {
    at(200, 200);
    press(character_key('a'));
    press(character_key('8'));
    backend.click(kButtonLeft);
    backend.idle(4);
    quit();
    runeditor();
    EXPECT_EQ(thing(0)->angle, 90);
    setfirst(0, thing(0)->skill);
    at(200, 200);
    press(character_key('a'));
    press(character_key('8'));
    backend.click(kButtonRight);
    backend.idle(4);
    quit();
    runeditor();
    EXPECT_EQ(thing(0)->angle, 0);
}

TEST_F(ThingCommandsTest, SkillKeysToggleTheirBits) {
    struct Case {
        std::string keys;
        char end;
        int skill;
    };
    const Case cases[] = {
        {"1", 'q', 7 ^ 1}, {"2", 'q', 7 ^ 1},       {"12", 'q', 7}, {"3", 'q', 7 ^ 2},
        {"4", 'q', 7 ^ 4}, {"56", 'q', 7 | 8 | 16}, {"156", 27, 7}, {"9x", 'q', 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        setfirst(thing(0)->angle, 7);
        at(200, 200);
        press(character_key('k'));
        for (char k : c.keys) press(character_key(k));
        press(c.end == 27 ? BiosKey{27, 0x01, false} : character_key(c.end));
        quit();
        runeditor();
        EXPECT_EQ(thing(0)->skill, c.skill);
    }
}

// A closed window can send no more keys or clicks: each mode must end by itself, accepting what
// was set as 'q' does, and the editor leave once the question about the unsaved change is answered. A mode that kept
// polling would run the script out.
TEST_F(ThingCommandsTest, ClosingTheWindowEndsTheAngleAndSkillModesAsQDoes) {
    struct Case {
        char command;
        char key;
        int angle;
        int skill;
    };
    const Case cases[] = {
        {'a', '8', 90, 7},
        {'k', '3', 0, 7 ^ 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        input_state().clear_close_wanted();
        setfirst(0, 7);
        at(200, 200);
        press(character_key(c.command));
        press(character_key(c.key));
        backend.close_window();
        backend.key(character_key('y'));  // quit without saving
        runeditor();
        EXPECT_TRUE(backend.script_done());
        EXPECT_EQ(thing(0)->angle, c.angle);
        EXPECT_EQ(thing(0)->skill, c.skill);
    }
}

}  // namespace
}  // namespace torvek
