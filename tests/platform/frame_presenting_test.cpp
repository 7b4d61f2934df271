// What reaches the window: only the changed parts of the picture, at most once a refresh, the
// pointer as the window system's cursor where there is one, and polls that sleep when idle.
#include <cstring>
#include <vector>

#include "platform/screen/frame_compositor.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/platform_poll.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/screen/pointer_state.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

using FramePresentingTest = PlatformTest;

std::vector<std::uint8_t> screencopy() {
    const IndexedScreen& s = current_screen();
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(s.width() * s.height()));
    for (int y = 0; y < s.height(); ++y)
        std::memcpy(copy.data() + y * s.width(), s.row(y), static_cast<std::size_t>(s.width()));
    return copy;
}

bool covers(const std::vector<FrameRect>& rects, int x, int y) {
    for (const FrameRect& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
    return false;
}

// The picture a full composition gives now, to hold the pieced-together one against.
std::vector<std::uint32_t> wholepicture() {
    std::vector<std::uint32_t> rgba;
    int w = 0;
    int h = 0;
    compose_frame(current_screen(), current_pointer(), rgba, w, h);
    return rgba;
}

TEST_F(FramePresentingTest, ChangedRectanglesHoldEveryChangedPixelAndFewOthers) {
    startvga();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        std::vector<FrameRect> want;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one pixel", {{17, 33}}, {{17, 33, 1, 1}}},
        {"two pixels of a row", {{5, 9}, {600, 9}}, {{5, 9, 596, 1}}},
        {"rows a few apart share one", {{10, 100}, {20, 104}}, {{10, 100, 11, 5}}},
        {"rows far apart stay apart", {{10, 100}, {20, 200}}, {{10, 100, 1, 1}, {20, 200, 1, 1}}},
        {"the last pixel", {{639, 479}}, {{639, 479, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearviewport();
        const std::vector<std::uint8_t> before = screencopy();
        for (auto [x, y] : c.pixels) putpixel(x, y, 9);
        const std::vector<FrameRect> got = changed_rects(before.data(), current_screen());
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.want[i].x);
            EXPECT_EQ(got[i].y, c.want[i].y);
            EXPECT_EQ(got[i].width, c.want[i].width);
            EXPECT_EQ(got[i].height, c.want[i].height);
        }
    }
    // Changes scattered over more rows than rectangles are worth become one that holds them all.
    clearviewport();
    const std::vector<std::uint8_t> before = screencopy();
    for (int y = 0; y < 480; y += 10) putpixel(y, y, 3);
    const std::vector<FrameRect> got = changed_rects(before.data(), current_screen());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 0);
    EXPECT_EQ(got[0].y, 0);
    EXPECT_EQ(got[0].width, 471);
    EXPECT_EQ(got[0].height, 471);
}

TEST_F(FramePresentingTest, APassThatChangesNoPixelPresentsNothingAndAChangeOnlyItsPart) {
    startvga();
    setcolor(14);
    line(0, 0, 639, 479);
    present_now();
    const int presents = backend.presents();
    // Drawing the same pixels again touches the screen but changes nothing a user could see.
    line(0, 0, 639, 479);
    present_now();
    EXPECT_EQ(backend.presents(), presents);

    setcolor(4);
    outtextxy(300, 200, "status");
    present_now();
    ASSERT_EQ(backend.presents(), presents + 1);
    ASSERT_FALSE(backend.last_whole());
    int changed = 0;
    for (const FrameRect& r : backend.last_changed()) changed += r.width * r.height;
    EXPECT_LT(changed, 640 * 480 / 50);
    EXPECT_TRUE(covers(backend.last_changed(), 301, 203) || covers(backend.last_changed(), 302, 202));
    EXPECT_EQ(backend.last_frame(), wholepicture());

    // A new set of colours changes every pixel, and a marked screen is sent whole.
    setrgbpalette(4, 10, 20, 30);
    present_now();
    EXPECT_TRUE(backend.last_whole());
    EXPECT_EQ(backend.last_frame(), wholepicture());
    mark_screen_changed();
    present_now();
    EXPECT_TRUE(backend.last_whole());
    EXPECT_EQ(backend.presents(), presents + 3);
}

// A window uncovered has lost what it showed there: the next present sends the whole picture,
// although nothing on the screen changed, and only once; a poll with nothing uncovered sends none.
TEST_F(FramePresentingTest, AnUncoveredWindowGetsTheWholePictureOnce) {
    startvga();
    setcolor(14);
    line(0, 0, 639, 479);
    present_now();
    backend.idle(2);
    poll_input();
    poll_input();
    const int presents = backend.presents();
    ScriptedBackend::Event expose;
    expose.kind = ScriptedBackend::Event::Kind::kExpose;
    backend.queue({expose});
    backend.idle(3);
    for (int i = 0; i < 4; ++i) poll_input();
    ASSERT_EQ(backend.presents(), presents + 1) << "one present for the uncovered window";
    EXPECT_TRUE(backend.last_whole());
    EXPECT_EQ(backend.last_frame(), wholepicture());
    for (int i = 0; i < 3; ++i) poll_input();
    EXPECT_EQ(backend.presents(), presents + 1);
}

// The picture pieced together from changed parts, with the pointer drawn in and taken out as it
// moves, is always the picture a full composition makes.
TEST_F(FramePresentingTest, PiecedPictureWithAMovingPointerEqualsTheWholeComposition) {
    startvga();
    mgcursor(mousearrow, 1, 1);
    mshow();
    setcolor(2);
    circle(320, 240, 100);
    present_now();
    const PointerShape* shapes[] = {&mousearrow, &mouseitem, &mousevertex, &mousemove};
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        backend.move((step * 97) % 660 - 10, (step * 53) % 500 - 10);
        std::uint16_t b = 0, x = 0, y = 0;
        mpos(b, x, y);
        if (step % 3 == 0) mgcursor(*shapes[step % 4], 1, 1);
        if (step % 7 == 0) putpixel(step * 13, step * 11, step % 16);
        if (step % 11 == 5) mhide();
        if (step % 11 == 8) mshow();
        present_now();
        ASSERT_EQ(backend.last_frame(), wholepicture());
    }
}

TEST_F(FramePresentingTest, ABackendWithItsOwnPointerGetsItsLooksAndFramesWithoutIt) {
    backend.set_shows_pointer(true);
    startvga();
    setfillstyle(kSolidFill, 4);
    const int all[] = {0, 0, 639, 0, 639, 479, 0, 479};
    fillpoly(4, all);
    mgcursor(mousearrow, 1, 1);
    mshow();
    backend.move(100, 100);
    std::uint16_t b = 0, x = 0, y = 0;
    mpos(b, x, y);
    present_now();
    EXPECT_EQ(backend.frame_pixel(100, 100), 0xFFAA0000u);  // no pointer drawn at its place
    ASSERT_FALSE(backend.looks().empty());
    EXPECT_TRUE(backend.looks().back().visible);
    EXPECT_EQ(std::memcmp(backend.looks().back().shape, mousearrow, sizeof(PointerShape)), 0);

    // Moving it repaints nothing; a new shape or hiding it is told, once.
    const int presents = backend.presents();
    const std::size_t looks = backend.looks().size();
    backend.move(300, 200);
    mpos(b, x, y);
    mgcursor(mousearrow, 1, 1);
    present_now();
    EXPECT_EQ(backend.presents(), presents);
    EXPECT_EQ(backend.looks().size(), looks);
    mgcursor(mousevertex, 1, 1);
    present_now();
    ASSERT_EQ(backend.looks().size(), looks + 1);
    EXPECT_EQ(std::memcmp(backend.looks().back().shape, mousevertex, sizeof(PointerShape)), 0);
    mhide();
    present_now();
    ASSERT_EQ(backend.looks().size(), looks + 2);
    EXPECT_FALSE(backend.looks().back().visible);
    EXPECT_EQ(backend.presents(), presents);
}

// Changes within one refresh period are one present; the one held back is shown when the
// period ends, even when no more input comes.
TEST_F(FramePresentingTest, ChangesWithinOneRefreshAreOnePresentAndTheLastIsNotLost) {
    backend.set_present_interval(16);
    startvga();
    present_now();
    const int presents = backend.presents();
    for (int i = 0; i < 5; ++i) backend.run([i] { putpixel(10 + i, 10, 15); });
    backend.idle(1);
    // Five changes a millisecond apart on the scripted clock, then one poll that finds nothing.
    for (int i = 0; i < 6; ++i) poll_input();
    EXPECT_GE(backend.presents(), presents + 1);
    EXPECT_LE(backend.presents(), presents + 2);
    EXPECT_EQ(backend.last_frame(), wholepicture());
}

TEST_F(FramePresentingTest, IdlePollsSleepLongOnceThingsHaveSettled) {
    startvga();
    backend.key(character_key('a'));
    poll_input();
    poll_input();
    EXPECT_LE(backend.last_wait_ms(), 10);  // just after input a loop is still busy
    input_state().take_key();               // a key left waiting keeps the polls short until it is read
    for (int i = 0; i < 20; ++i) poll_input();
    EXPECT_GE(backend.last_wait_ms(), 500);
}

TEST(PointerCursorImage, EveryShapePixelBecomesABlockOfTheCursorPicture) {
    const std::vector<std::uint32_t> image = pointer_cursor_image(mousearrow, 3);
    ASSERT_EQ(image.size(), 48u * 48u);
    auto at = [&](int x, int y) { return image[static_cast<std::size_t>(y * 48 + x)]; };
    for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
            EXPECT_EQ(at(0 + dx, 0 + dy), 0xFF000000u);   // outline
            EXPECT_EQ(at(3 + dx, 3 + dy), 0xFFFFFFFFu);   // the white tip at the hot spot
            EXPECT_EQ(at(45 + dx, 0 + dy), 0x00000000u);  // clear beside it
        }
    }
    // An inverting pixel (both mask bits set) cannot be a cursor's: it is shown black.
    PointerShape inverting{};
    for (int row = 0; row < 16; ++row) {
        inverting[row] = 0xFFFF;
        inverting[16 + row] = 0;
    }
    inverting[16 + 5] = 0x0400;  // column 5 of row 5
    const std::vector<std::uint32_t> one = pointer_cursor_image(inverting, 1);
    EXPECT_EQ(one[5 * 16 + 5], 0xFF000000u);
    EXPECT_EQ(one[5 * 16 + 4], 0x00000000u);
}

}  // namespace
}  // namespace torvek
