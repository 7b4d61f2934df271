// Circles of many radii and polygons with corners inside the screen: shapes beyond the few
// pixels a table can list.
#include <cstdlib>
#include <set>

#include "platform/screen/indexed_screen.h"
#include "platform/services/graphics.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

using ShapeEdgesTest = PlatformTest;

// Every pixel of a circle lies within half a pixel of the true circle, |d^2 - r^2| <= r, and the
// ring is closed: each column across it has a pixel above and below the centre.
TEST_F(ShapeEdgesTest, CirclesOfEveryRadiusLieWithinHalfAPixelOfTheTrueCircleAndAreClosed) {
    startvga();
    const int cx = 320, cy = 240;
    for (int r = 1; r <= 200; ++r) {
        SCOPED_TRACE(r);
        clearviewport();
        setcolor(14);
        circle(cx, cy, r);
        const std::set<Pixel> lit = litpixels();
        ASSERT_FALSE(lit.empty());
        std::set<int> above, below;
        for (const auto& [x, y] : lit) {
            const long d2 = static_cast<long>(x - cx) * (x - cx) + static_cast<long>(y - cy) * (y - cy);
            ASSERT_LE(std::labs(d2 - static_cast<long>(r) * r), r) << x << "," << y;
            if (y <= cy) above.insert(x);
            if (y >= cy) below.insert(x);
        }
        EXPECT_EQ(above.size(), static_cast<std::size_t>(2 * r + 1));
        EXPECT_EQ(below.size(), static_cast<std::size_t>(2 * r + 1));
    }
}

// A diamond's side corners stand on a row inside the screen where one edge ends and the next
// begins: that row is filled across like any other.
TEST_F(ShapeEdgesTest, ADiamondIsFilledOnTheRowsOfItsCorners) {
    startvga();
    setfillstyle(kSolidFill, 2);
    setcolor(15);
    const int diamond[] = {100, 60, 140, 100, 100, 140, 60, 100};
    fillpoly(4, diamond);
    for (int y = 60; y <= 140; ++y) {
        for (int x = 60; x <= 140; ++x) {
            // Away from the outline by more than a pixel: the fill colour, the corners' row too.
            if (std::abs(x - 100) + std::abs(y - 100) <= 38) {
                ASSERT_EQ(get_pixel(x, y), 2) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(get_pixel(60, 100), 15);
    EXPECT_EQ(get_pixel(140, 100), 15);
    EXPECT_EQ(get_pixel(59, 100), 0);
    EXPECT_EQ(get_pixel(141, 100), 0);
}

}  // namespace
}  // namespace torvek
