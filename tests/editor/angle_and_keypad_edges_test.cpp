// The ends of the angle's table: one step of the pointer at each wrap, and the compass from the
// number pad in both forms the window gives it (digits with Num Lock, movement keys without).
#include "editor_fixture.h"
#include "view/hit_testing.h"

namespace torvek {
namespace {

class AngleEdgesTest : public EditorTest {
  protected:
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(4);
    }
    int firstangle() const { return lv().thinglist.at(0).angle; }
    void setfirstangle(int angle) {
        things t = lv().thinglist.at(0);
        t.angle = static_cast<std::int16_t>(angle);
        ASSERT_TRUE(session.set_thing(0, t));
    }
    // 'a' on thing 0, the pointer moved dx pixels to the right, then key, then Enter.
    int turned(int start, int dx, BiosKey key) {
        setfirstangle(start);
        backend.move(col(200), row(200));
        backend.idle(3);
        press(character_key('a'));
        if (dx != 0) {
            backend.move(col(200) + dx, row(200));
            backend.idle(3);
        }
        if (key.ascii != 0 || key.scan != 0) press(key);
        press(BiosKey{13, kScanEnter, false});
        quit();
        runeditor();
        return firstangle();
    }
};

TEST_F(AngleEdgesTest, OneStepOfThePointerAtEachEndOfTheTurn) {
    struct Case {
        int start;
        int dx;
        int angle;
    };
    const Case cases[] = {
        {270, 1, 315},  // the last angle before the wrap is reached, not wrapped
        {315, 1, 0},    // one step past it wraps
        {45, -1, 0},    // the first angle is reached, not wrapped
        {0, -1, 315},   // one step below it wraps
        {315, -1, 270}, {0, 1, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.dx));
        EXPECT_EQ(turned(c.start, c.dx, BiosKey{}), c.angle);
    }
}

TEST_F(AngleEdgesTest, EveryPadKeySetsItsCompassAngleWithAndWithoutNumLock) {
    struct Case {
        char digit;
        std::uint8_t scan;
        int angle;
    };
    const Case cases[] = {
        {'6', kScanRight, 0},  {'9', kScanPageUp, 45}, {'8', kScanUp, 90},    {'7', kScanHome, 135},
        {'4', kScanLeft, 180}, {'1', kScanEnd, 225},   {'2', kScanDown, 270}, {'3', kScanPageDown, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.digit));
        // From an angle none of the keys gives, so each key's own angle shows.
        const int start = c.angle == 90 ? 180 : 90;
        EXPECT_EQ(turned(start, 0, character_key(c.digit)), c.angle);
        EXPECT_EQ(turned(start, 0, extended_key(c.scan)), c.angle);
    }
}

}  // namespace
}  // namespace torvek
