// Pixels of lines, circles, discs, polygons, text and image blocks, including clipping.
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/screen/indexed_screen.h"
#include "platform/services/font_glyphs.h"
#include "platform/services/graphics.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

// Each test draws through the graphics calls on a 640 x 480 screen of 16 colours, then reads the
// pixels back and compares them with a list written out by hand, a rule worked out per pixel, or a
// slower reference walk. The helper here gathers the pixels of one colour, while litpixels gathers
// the lit ones whatever their colour. Both look at the whole screen, so a test that draws several
// shapes clears the viewport between them. The colour and fill style are state shared by the
// calls, so they are set before the shape that depends on them.
std::set<Pixel> pixelsofcolor(int color) {
    std::set<Pixel> lit;
    const IndexedScreen& s = current_screen();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == color) lit.insert({x, y});
    return lit;
}

using GraphicsDrawTest = PlatformTest;

struct Segment {
    int x1, y1, x2, y2;
};

TEST_F(GraphicsDrawTest, LinesHitBothEndsAndStepOnePixelAtATime) {
    startvga();
    const Segment segments[] = {{10, 10, 100, 10}, {10, 10, 10, 100}, {10, 10, 100, 100},   {100, 10, 10, 50},
                                {5, 300, 40, 20},  {600, 470, 3, 2},  {320, 240, 320, 240}, {0, 0, 639, 479}};
    for (const Segment& s : segments) {
        clearviewport();
        setcolor(15);
        line(s.x1, s.y1, s.x2, s.y2);
        const std::set<Pixel> lit = litpixels();
        SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
        EXPECT_TRUE(lit.count({s.x1, s.y1}));
        EXPECT_TRUE(lit.count({s.x2, s.y2}));
        // A line has one pixel per step along its longer axis plus the starting one. From (5,300)
        // to (40,20) the distances are 35 and 280, so 281 pixels are expected.
        const int steps = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
        EXPECT_EQ(lit.size(), static_cast<std::size_t>(steps + 1));
        for (const Pixel& p : lit) {
            // The start is left out because the segment from (320,240) to itself has a single
            // pixel, which has no neighbour.
            if (p == Pixel{s.x1, s.y1}) continue;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && lit.count({p.first + dx, p.second + dy})) neighbour = true;
            EXPECT_TRUE(neighbour) << p.first << "," << p.second;
        }
    }
}

// A segment reaching off the screen shows exactly the pixels the same segment shows when it is
// shifted fully into view: clipping changes what is drawn, not where.
TEST_F(GraphicsDrawTest, ClippingAtEveryEdgeKeepsThePixelsOfTheVisiblePart) {
    startvga();
    struct Case {
        Segment off;
        int shiftx, shifty;
    };
    // Each shift brings both ends onto the screen, so the second drawing needs no clipping: x from
    // -50 to 150 becomes 50 to 250.
    const Case cases[] = {
        {{-50, 5, 150, 80}, 100, 0},     // left edge
        {{600, 30, 700, 200}, -100, 0},  // right edge
        {{40, -70, 300, 90}, 0, 100},    // top edge
        {{10, 400, 90, 530}, 0, -100},   // bottom edge
    };
    for (const Case& c : cases) {
        clearviewport();
        setcolor(15);
        line(c.off.x1, c.off.y1, c.off.x2, c.off.y2);
        const std::set<Pixel> clipped = litpixels();
        clearviewport();
        line(c.off.x1 + c.shiftx, c.off.y1 + c.shifty, c.off.x2 + c.shiftx, c.off.y2 + c.shifty);
        std::set<Pixel> expected;
        // The shifted pixels are moved back and those off the screen dropped. With a shift of 100,
        // x = 120 returns to 20 and is kept, while x = 60 returns to -40 and is not.
        for (const Pixel& p : litpixels()) {
            const int x = p.first - c.shiftx;
            const int y = p.second - c.shifty;
            if (x >= 0 && y >= 0 && x < 640 && y < 480) expected.insert({x, y});
        }
        // Two empty sets would also be equal, so the clipped line must show something for the
        // comparison to mean anything.
        EXPECT_FALSE(clipped.empty());
        EXPECT_EQ(clipped, expected);
    }
}

// Every pixel of the segment, step by step along the longer axis, kept when on the screen.
std::set<Pixel> referencesegment(int x1, int y1, int x2, int y2) {
    std::set<Pixel> out;
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long major = std::max(std::llabs(dx), std::llabs(dy));
    const long long minor = std::min(std::llabs(dx), std::llabs(dy));
    for (long long t = 0; t <= major; ++t) {
        // This is minor * t / major rounded to the nearest whole number, halves going up. For a
        // segment 4 across and 2 down, t = 0 to 4 gives 0, 1, 1, 2, 2. The sign is applied
        // afterwards, so halves move away from the start in every direction. A single point has
        // major 0 and must not reach the division.
        const long long off = major == 0 ? 0 : (2 * minor * t + major) / (2 * major);
        long long x, y;
        if (std::llabs(dx) >= std::llabs(dy)) {
            x = x1 + (dx < 0 ? -t : t);
            y = y1 + (dy < 0 ? -off : off);
        } else {
            y = y1 + (dy < 0 ? -t : t);
            x = x1 + (dx < 0 ? -off : off);
        }
        if (x >= 0 && y >= 0 && x < 640 && y < 480) out.insert({int(x), int(y)});
    }
    return out;
}

TEST_F(GraphicsDrawTest, ClippedSegmentsMatchAStepByStepWalkInEveryDirection) {
    startvga();
    setcolor(15);
    unsigned state = 12345;
    // A fixed seed and unsigned arithmetic, which wraps without undefined behaviour, give the same
    // segments on every run. The low eight bits are dropped because they repeat soonest in such a
    // generator. For a range of 1200 the remainder is 0 to 2400, so the result lies between -1200
    // and 1200.
    auto next = [&](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(2 * range + 1)) - range;
    };
    for (int i = 0; i < 400; ++i) {
        // Odd rounds place the ends within 1200 of the centre and even ones within 8000, which
        // mixes segments near the screen with long ones that may cross only a small part of it or
        // miss it.
        const int spread = i % 2 ? 1200 : 8000;
        const int x1 = 320 + next(spread), y1 = 240 + next(spread);
        const int x2 = 320 + next(spread), y2 = 240 + next(spread);
        clearviewport();
        line(x1, y1, x2, y2);
        ASSERT_EQ(litpixels(), referencesegment(x1, y1, x2, y2)) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

TEST_F(GraphicsDrawTest, ExtremeCoordinatesAreAcceptedAndClipped) {
    startvga();
    setcolor(15);
    // The ends are the limits of a signed 16-bit coordinate. The row is on the screen, so all 640
    // of its pixels must show.
    line(-32768, 10, 32767, 10);
    EXPECT_EQ(litpixels().size(), 640u);
    clearviewport();
    // Along this diagonal x equals y, so the height sets the limit: only 0 to 479 is visible in
    // both directions, which makes 480 pixels.
    line(-32768, -32768, 32767, 32767);
    const std::set<Pixel> diagonal = litpixels();
    EXPECT_EQ(diagonal.size(), 480u);
    EXPECT_TRUE(diagonal.count({0, 0}));
    EXPECT_TRUE(diagonal.count({479, 479}));
    clearviewport();
    // The screen is not cleared again from here on, so the single check at the end covers both
    // lines, the circle, the disc and the polygon.
    line(-32768, -5, 32767, -5);      // wholly above
    line(-5000, 30000, 5000, 32767);  // wholly below
    circle(32767, -32768, 2);
    fillellipse(-32768, 32767, 30, 30);
    const int poly[] = {-32768, -32768, 32767, -32768, 32767, -30000, -32768, -30000};
    fillpoly(4, poly);
    EXPECT_TRUE(litpixels().empty());
}

TEST_F(GraphicsDrawTest, CircleOfRadiusTwo) {
    startvga();
    setcolor(14);
    circle(100, 100, 2);
    const std::set<Pixel> expected = {{100, 98}, {100, 102}, {98, 100}, {102, 100}, {99, 98},  {101, 98},
                                      {99, 102}, {101, 102}, {98, 99},  {98, 101},  {102, 99}, {102, 101}};
    EXPECT_EQ(pixelsofcolor(14), expected);
    // The whole screen holds no more than the twelve pixels of the ring, so nothing was drawn in
    // another colour either.
    EXPECT_EQ(litpixels().size(), expected.size());
}

TEST_F(GraphicsDrawTest, FilledDiscIsFilledInsideItsCircleOutline) {
    startvga();
    setcolor(14);
    circle(50, 50, 2);
    const std::set<Pixel> ring = pixelsofcolor(14);
    clearviewport();
    setfillstyle(kSolidFill, 4);
    setcolor(14);
    fillellipse(50, 50, 2, 2);
    // The disc's rim takes the current colour and must match the circle pixel for pixel. The nine
    // pixels it encloses take the fill colour, giving 12 + 9 = 21.
    EXPECT_EQ(pixelsofcolor(14), ring);
    std::set<Pixel> centre;
    for (int y = 49; y <= 51; ++y)
        for (int x = 49; x <= 51; ++x) centre.insert({x, y});
    EXPECT_EQ(pixelsofcolor(4), centre);
    EXPECT_EQ(litpixels().size(), 21u);

    // A disc in one colour, as things are drawn: radius 0 is a single pixel.
    clearviewport();
    setcolor(3);
    setfillstyle(kSolidFill, 3);
    fillellipse(200, 200, 0, 0);
    EXPECT_EQ(litpixels(), (std::set<Pixel>{{200, 200}}));
}

TEST_F(GraphicsDrawTest, PolygonIsFilledWithTheFillColourAndOutlinedInTheCurrentOne) {
    startvga();
    setfillstyle(kSolidFill, 2);
    setcolor(15);
    const int box[] = {10, 20, 30, 20, 30, 40, 10, 40};
    fillpoly(4, box);
    // The area checked reaches five pixels beyond the box on each side, so a fill that spills over
    // is noticed. The left side is expected too, although the points do not repeat the first one:
    // the polygon closes itself.
    for (int y = 15; y <= 45; ++y) {
        for (int x = 5; x <= 35; ++x) {
            const bool border = (x == 10 || x == 30) && y >= 20 && y <= 40;
            const bool edge = (y == 20 || y == 40) && x >= 10 && x <= 30;
            const bool inside = x > 10 && x < 30 && y > 20 && y < 40;
            const int want = border || edge ? 15 : inside ? 2 : 0;
            ASSERT_EQ(get_pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(GraphicsDrawTest, StatusBoxAcrossTheWholeWidthIsClippedToTheScreen) {
    startvga();
    setfillstyle(kSolidFill, 0);
    setcolor(15);
    putpixel(300, 10, 9);  // under the box: the black fill covers it
    const int box[] = {0, 0, 639, 0, 639, 20, 0, 20};
    fillpoly(4, box);
    EXPECT_EQ(get_pixel(0, 0), 15);
    EXPECT_EQ(get_pixel(639, 20), 15);
    EXPECT_EQ(get_pixel(0, 10), 15);
    EXPECT_EQ(get_pixel(639, 10), 15);
    // Colour 0 counts as a fill like any other and must replace the 9 put there before.
    EXPECT_EQ(get_pixel(300, 10), 0);
    EXPECT_EQ(get_pixel(300, 21), 0);
    // Three sides of this box lie off the screen. Only the top one, at y = 400, may show in the
    // outline colour. The pixels at the screen's own edges must have the fill colour, as clipping
    // adds no border there.
    const int wide[] = {-100, 400, 800, 400, 800, 600, -100, 600};
    setfillstyle(kSolidFill, 5);
    fillpoly(4, wide);
    EXPECT_EQ(get_pixel(0, 479), 5);
    EXPECT_EQ(get_pixel(639, 450), 5);
    EXPECT_EQ(get_pixel(320, 400), 15);
}

TEST_F(GraphicsDrawTest, ImageBlocksPutTheRectangleBackExactly) {
    startvga();
    for (int i = 0; i < 2000; ++i) putpixel((i * 37) % 640, (i * 11) % 480, i % 16);
    // A copy, not a reference: a reference would follow the drawing below and compare the screen
    // with itself.
    const IndexedScreen before = current_screen();
    struct Rect {
        int l, t, r, b;
    };
    // One rectangle lies inside the screen, one runs over the right and bottom edges and one over
    // the left and top.
    for (const Rect& r : {Rect{79, 130, 560, 349}, Rect{600, 450, 700, 520}, Rect{-20, -5, 10, 10}}) {
        std::vector<unsigned char> saved(imagesize(r.l, r.t, r.r, r.b));
        getimage(r.l, r.t, r.r, r.b, saved.data());
        setfillstyle(kSolidFill, 0);
        setcolor(15);
        const int box[] = {r.l, r.t, r.r, r.t, r.r, r.b, r.l, r.b};
        // The box overwrites the saved area, so the comparison can succeed only if putimage
        // restores it.
        fillpoly(4, box);
        putimage(r.l, r.t, saved.data(), kCopyPut);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(current_screen().pixel(x, y), before.pixel(x, y)) << x << "," << y;
    }
    // The rectangle includes both its edges, so it is 560 - 79 + 1 = 482 wide and 349 - 130 + 1 =
    // 220 high, with one byte a pixel after four bytes of header.
    EXPECT_EQ(imagesize(79, 130, 560, 349), 4u + 482u * 220u);
}

// Each way of putting a block combines its pixels with the screen's, keeps them to the mode's
// 16 colours and leaves the part beyond the screen's edge alone.
TEST_F(GraphicsDrawTest, ImageBlocksCombineWithTheScreenByEachPutOperation) {
    struct Case {
        int op;
        int (*combine)(int block, int screen);
    };
    const Case cases[] = {{kCopyPut, [](int b, int) { return b; }},
                          {kXorPut, [](int b, int s) { return b ^ s; }},
                          {kOrPut, [](int b, int s) { return b | s; }},
                          {kAndPut, [](int b, int s) { return b & s; }},
                          {kNotPut, [](int b, int) { return ~b & 15; }}};
    for (const Case& c : cases) {
        startvga();
        for (int y = 0; y < 480; ++y)
            for (int x = 600; x < 640; ++x) putpixel(x, y, (x * 3 + y) % 16);
        // A 20 x 6 block whose right half lies beyond the screen's right edge.
        std::vector<unsigned char> block(imagesize(0, 0, 19, 5));
        // Width and height go into bytes 0 and 2. Bytes 1 and 3 stay zero because the vector
        // starts out zeroed, and the pixels follow from byte 4.
        block[0] = 20;
        block[2] = 6;
        for (int i = 0; i < 120; ++i) block[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>((i * 7) % 16);
        const IndexedScreen before = current_screen();
        putimage(630, 474, block.data(), c.op);
        SCOPED_TRACE("operation " + std::to_string(c.op));
        for (int y = 470; y < 480; ++y) {
            for (int x = 600; x < 640; ++x) {
                const int bx = x - 630;
                const int by = y - 474;
                const bool covered = bx >= 0 && bx < 20 && by >= 0 && by < 6;
                // Rows in the block are always 20 bytes apart, even though only 10 columns are
                // visible. Pixel (635,475) is block pixel 1 * 20 + 5 = 25, with the value 175 % 16
                // = 15. The screen holds 2380 % 16 = 12 there, so kXorPut must leave 3.
                const int expected =
                    covered ? c.combine(block[4 + static_cast<std::size_t>(by * 20 + bx)], before.pixel(x, y)) & 15
                            : before.pixel(x, y);
                ASSERT_EQ(get_pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(GraphicsDrawTest, SmallFontDrawsItsGlyphsBelowThePositionAndAdvancesSixPixels) {
    startvga();
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    outtextxy(10, 10, "A");
    // Bit 0x10 of a row is the glyph's leftmost pixel, and the glyph starts one pixel right of and
    // below the given position.
    const std::uint8_t* a = glyph_rows('A');
    std::set<Pixel> expected;
    for (int gy = 0; gy < kGlyphHeight; ++gy)
        for (int gx = 0; gx < kGlyphWidth; ++gx)
            if (a[gy] & (0x10 >> gx)) expected.insert({11 + gx, 11 + gy});
    EXPECT_EQ(litpixels(), expected);

    clearviewport();
    moveto(5, 460);
    outtext("Press ? for help");
    // Sixteen characters move x on by 96 and leave y alone, so the next outtext continues on the
    // same line.
    EXPECT_EQ(getx(), 5 + 16 * 6);
    EXPECT_EQ(gety(), 460);
    outtext("!");
    EXPECT_EQ(getx(), 5 + 17 * 6);
    EXPECT_EQ(text_width("Press ? for help"), 96);
    // Every pixel stays in the rows y + 1 .. y + 8 and within 8 pixels a character.
    for (const Pixel& p : litpixels()) {
        EXPECT_GE(p.second, 461);
        EXPECT_LE(p.second, 468);
        EXPECT_LT(p.first, 5 + 17 * 8);
    }
}

TEST_F(GraphicsDrawTest, StatusTextOfAboutHundredCharactersFitsTheWidth) {
    startvga();
    settextstyle(kSmallFont, 0, 5);
    // At six pixels a character, 105 characters take 630 pixels; 107 would need 642.
    const std::string longest(105, 'W');
    EXPECT_LE(text_width(longest.c_str()), 640);
}

TEST_F(GraphicsDrawTest, SixteenColourModeKeepsFourBitsAndNothingIsDrawnWithoutAMode) {
    startvga();
    // Only the low four bits are kept: 20 is 16 + 4, so 4 remains.
    putpixel(1, 1, 20);
    EXPECT_EQ(get_pixel(1, 1), 4);
    closegraph();
    putpixel(2, 2, 15);
    line(0, 0, 100, 100);
    outtextxy(0, 0, "x");
    fillellipse(50, 50, 5, 5);
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_TRUE(litpixels().empty());
}

TEST_F(GraphicsDrawTest, ClearViewportBlanksTheScreen) {
    startvga();
    setcolor(15);
    line(0, 0, 639, 479);
    clearviewport();
    EXPECT_TRUE(litpixels().empty());
    // The structure starts zeroed, so 639 and 479 can only come from the call, after the clearing.
    viewporttype v{};
    getviewsettings(&v);
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 479);
}

}  // namespace
}  // namespace torvek
