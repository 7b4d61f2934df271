// The mouse driver as the editor relies on it: counter, coordinates, limits, clicks, shapes.
#include "platform/services/mouse.h"

#include "platform/screen/frame_compositor.h"
#include "platform/screen/platform_poll.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/screen/pointer_state.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

using MouseTest = PlatformTest;

struct Poll {
    std::uint16_t buttons = 0, x = 0, y = 0;
};

// Each call is one pass of input, and the tests count passes: an extra poll() would use up a step
// of the script.
Poll poll() {
    Poll p;
    mpos(p.buttons, p.x, p.y);
    return p;
}

TEST_F(MouseTest, ResetReportsTheDriverAndNoDriverWithoutAPointerDevice) {
    int status = 0, buttons = 0;
    mreset(status, buttons);
    EXPECT_NE(status, 0);
    EXPECT_EQ(buttons, 3);
    backend.set_pointer_device(false);
    mreset(status, buttons);
    EXPECT_EQ(status, 0);
    set_active_backend(nullptr);
    // The call before left 0 here, so 1 is put in first; the 0 checked next must then come from
    // mreset itself.
    status = 1;
    mreset(status, buttons);
    EXPECT_EQ(status, 0);
}

// The results fit a counter that is -1 after a reset, shows the pointer at 0 and stops there.
// Traced: show 0, hide -1, hide -2, show -1 (still hidden), show 0, show 0 again, hide -1.
TEST_F(MouseTest, PointerShowsOnlyAfterAsManyShowsAsHides) {
    EXPECT_FALSE(current_pointer().visible);  // hidden after a reset
    mshow();
    EXPECT_TRUE(current_pointer().visible);
    mhide();
    mhide();
    mshow();
    EXPECT_FALSE(current_pointer().visible);
    mshow();
    EXPECT_TRUE(current_pointer().visible);
    mshow();  // more shows than hides do not store up
    mhide();
    EXPECT_FALSE(current_pointer().visible);
}

// mpos gives y as 480 minus the row, so row 50 reads 430 and the last row, 479, reads 1 and not 0.
// mput does not flip: row 200 reaches the backend as 200 and reads back as 280.
TEST_F(MouseTest, PositionCountsYUpwardFromTheBottomAndPutTakesTheRow) {
    startvga();
    backend.move(100, 50);
    Poll p = poll();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 430);
    backend.move(0, 479);
    p = poll();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 1);

    mput(320, 200);
    EXPECT_EQ(backend.last_warp_x(), 320);
    EXPECT_EQ(backend.last_warp_y(), 200);
    p = poll();
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 280);
}

// Positions are scaled to 640 by 480 before the flip: column 160 doubles to 320, row 100 becomes
// 240, and 480 - 240 is 240 again. mput scales the other way.
TEST_F(MouseTest, PositionsStayOnThe640By480ScreenInThePictureMode) {
    int driver = installuserdriver("Svga256m", nullptr);
    int mode = 0;
    initgraph(&driver, &mode, "");
    backend.move(160, 100);
    const Poll p = poll();
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);
    mput(320, 240);
    EXPECT_EQ(backend.last_warp_x(), 160);
    EXPECT_EQ(backend.last_warp_y(), 100);
}

TEST_F(MouseTest, LimitsHoldThePointerIn) {
    startvga();
    mhlimit(100, 200);
    mvlimit(50, 60);
    backend.move(10, 400);
    Poll p = poll();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 480 - 60);
    // Nothing moves the pointer after this, yet the next poll gives column 10 and row 400 (480 -
    // 400 = 80). The limits bound what is reported and must not overwrite the position kept
    // beneath.
    mhlimit(0, 640);
    mvlimit(0, 480);
    p = poll();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 80);
}

TEST_F(MouseTest, AQuickClickBetweenTwoPollsIsSeenOnceAndAHeldButtonStaysDown) {
    startvga();
    backend.click(kButtonLeft);
    EXPECT_EQ(poll().buttons, kButtonLeft);
    EXPECT_EQ(poll().buttons, 0);

    backend.press(kButtonRight);
    // Press, two idle steps and release make four polls: down in the first three, up in the
    // fourth.
    backend.idle(2);
    backend.release(kButtonRight);
    EXPECT_EQ(poll().buttons, kButtonRight);
    EXPECT_EQ(poll().buttons, kButtonRight);
    EXPECT_EQ(poll().buttons, kButtonRight);
    EXPECT_EQ(poll().buttons, 0);

    backend.press(kButtonMiddle);
    backend.press(kButtonLeft);
    poll();
    EXPECT_EQ(poll().buttons, kButtonMiddle | kButtonLeft);
}

TEST_F(MouseTest, VideoModeAnswersLetTheProbeEnd) {
    EXPECT_EQ(msetvideo(18, 0), 0);
    EXPECT_EQ(msetvideo(257, 0), 0);
    EXPECT_EQ(msetvideo(8, 0), -1);
    // The editor's probe: try modes from a start until the driver takes one.
    for (int start : {0, 8, 20}) {
        // Starting at -1 lets the loop run at least once. From 20 the driver takes 257 at the
        // latest, which leaves mode at 258 or less because of the mode++. The bound of 100000
        // makes a driver that refuses everything fail the test instead of looping for ever.
        int answer = -1;
        int mode = start;
        while (answer == -1 && mode < 100000) answer = msetvideo(mode++, 0);
        EXPECT_EQ(answer, 0) << start;
        EXPECT_LT(mode, 300) << start;
    }
}

TEST_F(MouseTest, MaskBitsGiveTransparentBlackWhiteAndInverted) {
    // Words 0 to 15 are the screen mask, 16 to 31 the cursor mask, and bit 15 is column 0. 0xC000
    // begins 1100 and 0xA000 begins 1010, so columns 0 to 3 run through the four bit pairs.
    const std::uint16_t shape[32] = {0xC000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0xA000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(pointer_pixel(shape, 0, 0), PointerPixel::kInverted);     // screen 1, cursor 1
    EXPECT_EQ(pointer_pixel(shape, 1, 0), PointerPixel::kTransparent);  // screen 1, cursor 0
    EXPECT_EQ(pointer_pixel(shape, 2, 0), PointerPixel::kWhite);        // screen 0, cursor 1
    EXPECT_EQ(pointer_pixel(shape, 3, 0), PointerPixel::kBlack);        // screen 0, cursor 0
}

TEST_F(MouseTest, TheFourShapesDifferFromTheArrowOnlyInTheirLetterRows) {
    struct Case {
        const std::uint16_t* shape;
        int firstrow, lastrow;  // rows where screen or cursor words may differ
        std::uint16_t screen10, cursor11;
    };
    const Case cases[] = {
        {mouseitem, 10, 14, 0x01F1, 0x4604}, {mousemove, 9, 14, 0x01C4, 0x461B}, {mousevertex, 10, 15, 0x01E0, 0x460A}};
    for (const Case& c : cases) {
        for (int row = 0; row < 16; ++row) {
            if (row >= c.firstrow && row <= c.lastrow) continue;
            EXPECT_EQ(c.shape[row], mousearrow[row]) << row;
            EXPECT_EQ(c.shape[16 + row], mousearrow[16 + row]) << row;
        }
        EXPECT_EQ(c.shape[10], c.screen10);
        EXPECT_EQ(c.shape[16 + 11], c.cursor11);
    }
    EXPECT_EQ(mousearrow[0], 0x3FFF);
    EXPECT_EQ(mousearrow[15], 0xFC3F);
    EXPECT_EQ(mousearrow[16 + 9], 0x7FC0);
    EXPECT_EQ(mousemove[9], 0x000E);
    EXPECT_EQ(mousemove[16 + 14], 0x0311);
    EXPECT_EQ(mouseitem[16 + 14], 0x030E);
    EXPECT_EQ(mousevertex[15], 0xFC3B);
    EXPECT_EQ(mousevertex[16 + 14], 0x0304);
}

// The pointer is drawn over the picture with its hot spot on the position, and never into the
// pixels the program reads back.
TEST_F(MouseTest, PointerIsDrawnOverThePictureNotIntoIt) {
    startvga();
    // Hot spot (1, 1) puts the shape's corner on (99, 99) when the pointer is at (100, 100).
    mgcursor(mousearrow, 1, 1);
    mshow();
    setcolor(4);
    line(90, 100, 120, 100);
    backend.move(100, 100);
    // Takes in the scripted move; without it the frame would not have the pointer at (100, 100).
    poll();
    present_now();
    EXPECT_EQ(backend.frame_pixel(100, 100), 0xFFFFFFFFu);  // white tip at the hot spot
    EXPECT_EQ(backend.frame_pixel(99, 99), 0xFF000000u);    // black outline corner
    EXPECT_EQ(backend.frame_pixel(90, 100), 0xFFAA0000u);   // red line beside the arrow
    EXPECT_EQ(get_pixel(100, 100), 4);

    // The line is not drawn again: its red returns as soon as a frame is composed without the
    // pointer.
    mhide();
    present_now();
    EXPECT_EQ(backend.frame_pixel(100, 100), 0xFFAA0000u);
}

TEST_F(MouseTest, AWheelTurnIsSeenByTheOnePollThatTakesItIn) {
    backend.wheel(2);
    poll();
    EXPECT_EQ(mwheel(), 2);
    EXPECT_EQ(mwheel(), 2);  // asking again is no new turn
    poll();
    EXPECT_EQ(mwheel(), 0);

    // Clicks that arrive between two polls add up, both ways.
    ScriptedBackend::Event up;
    up.kind = ScriptedBackend::Event::Kind::kWheel;
    up.clicks = 1;
    ScriptedBackend::Event down = up;
    down.clicks = -3;
    backend.queue({up, down, up});
    // One poll takes the whole batch: 1 - 3 + 1 = -1.
    poll();
    EXPECT_EQ(mwheel(), -1);

    // A turn nobody polled for is gone after a reset.
    backend.wheel(-1);
    poll_input();
    int status = 0, buttons = 0;
    mreset(status, buttons);
    poll();
    EXPECT_EQ(mwheel(), 0);
}

}  // namespace
}  // namespace torvek
