// Picking things and vertices near a map point, lines and sectors through two marked vertices,
// and the pointer's place on the map.
#include "view/hit_testing.h"

#include <string>

#include "view/map_transform.h"
#include "view_fixture.h"

namespace torvek {
namespace {

using HitTestingTest = ViewTest;

// ---------------------------------------------------------------------------------------------
// Things and vertices by position

TEST_F(HitTestingTest, ThingIsFoundWithinTwoPixelsEachWayAndNotAtTheEdge) {
    const maxes view = viewat(0, 0);  // 5 map units a pixel: the box reaches 9 units each way
    addthing(-500, -500, 1);
    const int thing = addthing(100, 100, 1);
    for (int y = 85; y <= 115; ++y) {
        for (int x = 85; x <= 115; ++x) {
            const bool inside = x >= 91 && x <= 109 && y >= 91 && y <= 109;
            EXPECT_EQ(finditem(session, x, y, view), inside ? thing : -1) << x << "," << y;
        }
    }
}

TEST_F(HitTestingTest, VertexIsFoundWithinTwoPixelsEachWayAndNotAtTheEdge) {
    const maxes view = viewat(0, 0);
    setvertices({{-500, -500}, {100, 100}});
    for (int y = 85; y <= 115; ++y) {
        for (int x = 85; x <= 115; ++x) {
            const bool inside = x >= 91 && x <= 109 && y >= 91 && y <= 109;
            EXPECT_EQ(findvertex(session, x, y, view), inside ? 1 : -1) << x << "," << y;
        }
    }
}

TEST_F(HitTestingTest, DistanceCountsBothSignsOfTheDifference) {
    const maxes view = viewat(0, 0);
    addthing(-100, 50, 1);
    setvertices({{-100, 50}});
    EXPECT_EQ(finditem(session, 100, 50, view), -1);
    EXPECT_EQ(findvertex(session, 100, 50, view), -1);
    EXPECT_EQ(finditem(session, 50, -100, view), -1);
    EXPECT_EQ(findvertex(session, 50, -100, view), -1);
    EXPECT_EQ(finditem(session, -108, 42, view), 0);
    EXPECT_EQ(findvertex(session, -92, 58, view), 0);
}

TEST_F(HitTestingTest, VerticalToleranceFollowsTheHorizontalDivisor) {
    struct Case {
        int xdiv, ydiv;
        int lasty;  // the farthest y above 100 still found
    };
    const Case cases[] = {{5, 1, 109}, {5, 20, 109}, {1, 5, 101}, {3, 3, 105}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "xdiv " << c.xdiv << ", ydiv " << c.ydiv);
        session.replace_things({});
        addthing(100, 100, 1);
        setvertices({{100, 100}});
        const maxes view = viewat(0, 0, c.xdiv, c.ydiv);
        EXPECT_EQ(finditem(session, 100, c.lasty, view), 0);
        EXPECT_EQ(finditem(session, 100, c.lasty + 1, view), -1);
        EXPECT_EQ(finditem(session, 100, 200 - c.lasty, view), 0);
        EXPECT_EQ(finditem(session, 100, 199 - c.lasty, view), -1);
        EXPECT_EQ(findvertex(session, 100, c.lasty, view), 0);
        EXPECT_EQ(findvertex(session, 100, c.lasty + 1, view), -1);
    }
}

TEST_F(HitTestingTest, OfSeveralNearThingsTheHighestNumberedWins) {
    const maxes view = viewat(0, 0);
    addthing(100, 100, 1);  // 0
    addthing(104, 104, 1);  // 1
    addthing(3000, 0, 1);   // 2
    addthing(96, 96, 1);    // 3
    addthing(2000, 0, 1);   // 4
    EXPECT_EQ(finditem(session, 100, 100, view), 3);
    EXPECT_EQ(finditem(session, 108, 108, view), 1);  // only 0 and 1 reach this far
    EXPECT_EQ(finditem(session, 109, 100, view), 1);
    EXPECT_EQ(finditem(session, 3000, 0, view), 2);
    EXPECT_EQ(finditem(session, 2001, 0, view), 4);
}

TEST_F(HitTestingTest, OfSeveralNearVerticesTheLowestNumberedWins) {
    const maxes view = viewat(0, 0);
    setvertices({{3000, 0}, {104, 104}, {100, 100}, {96, 96}, {2000, 0}});
    EXPECT_EQ(findvertex(session, 100, 100, view), 1);
    EXPECT_EQ(findvertex(session, 92, 92, view), 2);  // out of reach of vertex 1
    EXPECT_EQ(findvertex(session, 3000, 0, view), 0);
    EXPECT_EQ(findvertex(session, 2000, 0, view), 4);
}

TEST_F(HitTestingTest, EmptyListsFindNothing) {
    const maxes view = viewat(0, 0);
    EXPECT_EQ(finditem(session, 0, 0, view), -1);
    EXPECT_EQ(findvertex(session, 0, 0, view), -1);

    // A vertex that is not part of the level is never found.
    setvertices({{500, 500}});
    EXPECT_EQ(findvertex(session, 0, 0, view), -1);
    EXPECT_EQ(findvertex(session, 500, 500, view), 0);
}

// ---------------------------------------------------------------------------------------------
// Lines and sectors through the marks

// Sides 0 to 3 belong to sectors 4, 2, 6 and 1.
class HitTestingMarksTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        for (int sector : {4, 2, 6, 1}) addside(sector);
        setvertices(std::vector<vertexs>(12));
    }
    struct Answers {
        int line, sector1, sector2;
    };
    Answers ask(int a, int b, int mode) {
        session.selection.lineselect = mode;
        const maxes view = viewat(0, 0);
        return {findline(session, a, b, view), findsector1(session, a, b, view), findsector2(session, a, b, view)};
    }
};

TEST_F(HitTestingMarksTest, EachSearchAnswersOnlyInItsModeAndWithBothMarks) {
    addline(1, 2, 0, 1);   // line 0
    addline(7, 3, 1, 2);   // line 1, drawn from 7 to 3
    addline(4, 5, 2, -1);  // line 2, one-sided
    struct Case {
        int a, b, mode;
        Answers expected;
    };
    const Case cases[] = {
        // The line in either direction, in both line modes.
        {3, 7, 0, {1, -1, -1}},
        {7, 3, 0, {1, -1, -1}},
        {3, 7, 1, {1, -1, -1}},
        {1, 2, 1, {0, -1, -1}},
        // The sectors of its sides: side 1 is in sector 2, side 2 in sector 6.
        {3, 7, 2, {-1, 2, -1}},
        {7, 3, 3, {-1, -1, 6}},
        {2, 1, 2, {-1, 4, -1}},
        {1, 2, 3, {-1, -1, 2}},
        // A one-sided line: its first side's sector, no second side.
        {4, 5, 2, {-1, 6, -1}},
        {5, 4, 3, {-1, -1, -2}},
        // One mark empty.
        {3, -1, 0, {-1, -1, -1}},
        {-1, 7, 0, {-1, -1, -1}},
        {-1, 7, 2, {-1, -1, -1}},
        {4, -1, 3, {-1, -1, -1}},
        {-1, -1, 1, {-1, -1, -1}},
        // Marks with no line between them.
        {3, 4, 0, {-1, -1, -1}},
        {1, 7, 2, {-1, -1, -1}},
        {2, 4, 3, {-1, -1, -1}},
        // Modes that are not in the cycle.
        {3, 7, 4, {-1, -1, -1}},
        {3, 7, -1, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marks " << c.a << "," << c.b << " in mode " << c.mode);
        const Answers got = ask(c.a, c.b, c.mode);
        EXPECT_EQ(got.line, c.expected.line);
        EXPECT_EQ(got.sector1, c.expected.sector1);
        EXPECT_EQ(got.sector2, c.expected.sector2);
    }
}

TEST_F(HitTestingMarksTest, OfTwoLinesJoiningTheMarksTheHighestNumberedCounts) {
    addline(3, 7, 0, 1);    // line 0: sectors 4 and 2
    addline(8, 9, 2, 3);    // line 1
    addline(7, 3, 3, -1);   // line 2: sector 1, one-sided
    addline(10, 11, 0, 1);  // line 3
    EXPECT_EQ(ask(3, 7, 0).line, 2);
    EXPECT_EQ(ask(7, 3, 1).line, 2);
    EXPECT_EQ(ask(3, 7, 2).sector1, 1);
    // The highest line has no second side: the search stops there.
    EXPECT_EQ(ask(3, 7, 3).sector2, -2);
}

TEST_F(HitTestingMarksTest, LineWithoutAFirstSideHasNoSectorThere) {
    addline(3, 7, -1, 2);
    EXPECT_EQ(ask(3, 7, 2).sector1, -1);
    EXPECT_EQ(ask(3, 7, 3).sector2, 6);
}

TEST_F(HitTestingMarksTest, EmptyLineListFindsNothing) {
    for (int mode = 0; mode < 4; ++mode) {
        const Answers got = ask(3, 7, mode);
        EXPECT_EQ(got.line, -1) << mode;
        EXPECT_EQ(got.sector1, -1) << mode;
        EXPECT_EQ(got.sector2, -1) << mode;
    }
}

TEST_F(HitTestingMarksTest, OnlyTheLinesOfTheLevelAreSearched) {
    addline(8, 9, 2, 3);  // line 0, the level's only line: none joins 3 and 7
    EXPECT_EQ(ask(8, 9, 0).line, 0);
    EXPECT_EQ(ask(3, 7, 0).line, -1);
}

// ---------------------------------------------------------------------------------------------
// The pointer's place on the map

TEST_F(HitTestingTest, FindactTurnsThePointerIntoMapCoordinates) {
    struct Case {
        const char* what;
        maxes view;
        int mx, my;  // my counted upward from the bottom
        int x, y;
    };
    const maxes start = viewat(-1000, -2000);
    const Case cases[] = {
        {"column 1, row 479", start, 1, 1, -995, -1995},
        {"bottom-left corner", start, 0, 0, -1000, -2000},
        {"top-right corner", start, 639, 480, -1000 + 3195, -2000 + 2400},
        {"pan", viewat(-1000, -2000, 5, 5, 10, -4), 3, 6, -1000 + 65, -2000 + 10},
        {"each axis its own divisor", viewat(0, 0, 2, 7), 10, 10, 20, 70},
        // The products are 16-bit: 400 x 100 = 40000 wraps to 40000 - 65536.
        {"products wrap at 16 bits", viewat(0, 0, 100, 100), 400, 300, 40000 - 65536, 30000},
    };
    for (const Case& c : cases) {
        int x = c.mx;
        int y = c.my;
        findact(x, y, c.view);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// A map point right of and above the origin is drawn at a pixel; that pixel leads back to at most
// xdiv - 1 units left of and ydiv - 1 units below the point, never right of or above it.
TEST_F(HitTestingTest, FindactOfADrawnPixelGivesThePixelsLowerLeftCorner) {
    const maxes views[] = {viewat(-1000, -2000), viewat(-1000, -2000, 3, 7, 12, -9), viewat(0, 0, 1, 1),
                           viewat(64, -64, 16, 2, -5, 5)};
    for (const maxes& view : views) {
        for (int dx = 0; dx < 700; dx += 13) {
            for (int dy = 0; dy < 700; dy += 11) {
                const int px = view.xmin + dx;
                const int py = view.ymin + dy;
                int x = screen_x(view, px);
                int y = 480 - screen_y(view, py);
                findact(x, y, view);
                SCOPED_TRACE(testing::Message()
                             << "point " << px << "," << py << " xdiv " << view.xdiv << " ydiv " << view.ydiv);
                EXPECT_LE(x, px);
                EXPECT_GE(x, px - (view.xdiv - 1));
                EXPECT_LE(y, py);
                EXPECT_GE(y, py - (view.ydiv - 1));
            }
        }
    }
}

}  // namespace
}  // namespace torvek
