// The view of a loaded level, the map-to-screen transform, and things and lines on the screen in
// their configured colours.
#include "view/map_drawing.h"

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "platform/screen/pointer_state.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "view/map_transform.h"
#include "view_fixture.h"

namespace torvek {
namespace {

// ---------------------------------------------------------------------------------------------
// The view and the transform

using MapTransformTest = ViewTest;

// The origin comes straight from the blockmap header, and the extent is its column and row counts
// times 256: 10 columns from x -1000 give xdif 2560 and xmax 1560. The header lists x, y, columns,
// rows.
TEST_F(MapTransformTest, FindlimitsFitsTheExtentToTheBlockmapAndLeavesThePanAlone) {
    struct Case {
        blockmaps header;
        int xmax, ymax, xdif, ydif;
    };
    // 256 map units per blockmap column and row.
    const Case cases[] = {
        {{-1000, -2000, 10, 20}, -1000 + 2560, -2000 + 5120, 2560, 5120},
        {{96, -64, 1, 1}, 96 + 256, -64 + 256, 256, 256},
        {{-4800, -5000, 36, 40}, -4800 + 9216, -5000 + 10240, 9216, 10240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blockmap at " << c.header.x << "," << c.header.y);
        setblockmap(c.header);
        // The divisors start at 9 and 3 so that the 5s expected below must have been written by
        // findlimits. The pan of 7 and -3 has to come through unchanged.
        maxes view = viewat(0, 0, 9, 3, 7, -3);
        findlimits(lv(), view);
        EXPECT_EQ(view.xmin, c.header.x);
        EXPECT_EQ(view.ymin, c.header.y);
        EXPECT_EQ(view.xmax, c.xmax);
        EXPECT_EQ(view.ymax, c.ymax);
        EXPECT_EQ(view.xdif, c.xdif);
        EXPECT_EQ(view.ydif, c.ydif);
        // The start zoom is the same for a small and a large level.
        EXPECT_EQ(view.xdiv, 5);
        EXPECT_EQ(view.ydiv, 5);
        EXPECT_EQ(view.shiftx, 7);
        EXPECT_EQ(view.shifty, -3);
    }
}

// The column is (x - xmin) / xdiv - shiftx and the row is 480 - (y - ymin) / ydiv + shifty. With
// the second pan case, x -500 gives 500 / 5 - 10 = 90 and y -1000 gives 480 - 200 + 4 = 284.
// Integer division sends -3 / 5 to 0 but -7 / 5 to -1, so the points just outside the origin share
// its pixel.
TEST_F(MapTransformTest, MapPointsLandOnTheirPixelsWithDivisionsTruncatingTowardZero) {
    struct Case {
        const char* what;
        maxes view;
        int x, y;
        int column, row;
    };
    const maxes start = viewat(-1000, -2000);
    const Case cases[] = {
        {"the origin is just below the last row", start, -1000, -2000, 0, 480},
        {"one pixel right and up", start, -995, -1995, 1, 479},
        {"inside the first pixel", start, -991, -1991, 1, 479},
        {"left of and below the origin truncates toward zero", start, -1003, -2003, 0, 480},
        {"a full pixel left of and below the origin", start, -1007, -2007, -1, 481},
        {"pan moves the picture left and down", viewat(-1000, -2000, 5, 5, 10, 4), -1000, -2000, -10, 484},
        {"pan on a point inside the map", viewat(-1000, -2000, 5, 5, 10, 4), -500, -1000, 90, 284},
        {"each axis has its own divisor", viewat(-1000, -2000, 2, 10), -900, -1900, 50, 470},
        {"far off the screen stays unclipped", start, 5000, 3000, 1200, -520},
    };
    // Neither function clips, so callers can get negative or oversized values; the last case
    // expects column 1200 and row -520.
    for (const Case& c : cases) {
        EXPECT_EQ(screen_x(c.view, c.x), c.column) << c.what;
        EXPECT_EQ(screen_y(c.view, c.y), c.row) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Colour lookups and identities

using MapDrawingTest = ViewTest;

// A later pair overrides an earlier one for the same class, and class 0 ends the table whatever
// colour stands beside it. A class with no pair before the mark gets 15.
TEST_F(MapDrawingTest, ClassColourIsTheLastMatchingPairBeforeTheEndMark) {
    const int pairs[][2] = {{'W', 4}, {'M', 12}, {'W', 6}, {0, 9}, {'M', 1}, {'Z', 2}};
    for (int i = 0; i < 6; ++i) {
        settings.config.defaultcolor[i][0] = pairs[i][0];
        settings.config.defaultcolor[i][1] = pairs[i][1];
    }
    EXPECT_EQ(findcolor(settings, 'W'), 6);   // the later of two pairs
    EXPECT_EQ(findcolor(settings, 'M'), 12);  // the pair after the end mark does not count
    EXPECT_EQ(findcolor(settings, 'Z'), 15);  // only after the end mark
    EXPECT_EQ(findcolor(settings, 'Q'), 15);  // no pair at all
}

// With no zero class to stop at, the search must still cover row 19 and end there. Colours wrap at
// 16, so row 19 holds 19 % 16 = 3, while the next letter has no row and falls back to 15.
TEST_F(MapDrawingTest, ClassColourTableWithoutEndMarkIsReadToItsTwentiethPair) {
    for (int i = 0; i < 20; ++i) {
        settings.config.defaultcolor[i][0] = 'a' + i;
        settings.config.defaultcolor[i][1] = i % 16;
    }
    EXPECT_EQ(findcolor(settings, 'a'), 0);
    EXPECT_EQ(findcolor(settings, 'a' + 19), 3);
    EXPECT_EQ(findcolor(settings, 'a' + 20), 15);
}

// Type 0 is a real line type here, so the end mark is -1, unlike the class table where 0 ends the
// search. Type 5 takes the later of its pairs, 9; type 7 stands behind the mark and type 8 is
// absent, so both give 15.
TEST_F(MapDrawingTest, WallColourTakesLineTypeZeroAndEndsAtMinusOne) {
    const int pairs[][2] = {{0, 2}, {5, 3}, {5, 9}, {-1, 0}, {7, 11}};
    for (int i = 0; i < 5; ++i) {
        settings.config.defaultwallcolor[i][0] = pairs[i][0];
        settings.config.defaultwallcolor[i][1] = pairs[i][1];
    }
    EXPECT_EQ(findwallcolor(settings, 0), 2);
    EXPECT_EQ(findwallcolor(settings, 5), 9);
    EXPECT_EQ(findwallcolor(settings, 7), 15);
    EXPECT_EQ(findwallcolor(settings, 8), 15);

    // A mark in the first row makes the table empty. The colour 2 is still stored beside it and
    // must not be returned.
    settings.config.defaultwallcolor[0][0] = -1;
    EXPECT_EQ(findwallcolor(settings, 0), 15);

    // Filling all twenty rows removes both earlier marks. Type 119 sits in the last row, with
    // colour 19 % 16 = 3.
    for (int i = 0; i < 20; ++i) {
        settings.config.defaultwallcolor[i][0] = 100 + i;
        settings.config.defaultwallcolor[i][1] = i % 16;
    }
    EXPECT_EQ(findwallcolor(settings, 119), 3);
}

// Identities resolve to the first match, the opposite of the colour tables: type 2011 stands in
// rows 4 and 7 and gives 4. The last row must be searched too, and -1 means no identity.
TEST_F(MapDrawingTest, CheckthingexistGivesTheFirstRowOfTheType) {
    setidentity(0, 'W', 9, "Shotgun guy");
    setidentity(4, 'A', 2011, "Stimpack");
    setidentity(7, 'B', 2011, "Stimpack again");
    setidentity(kIdentifyRows - 1, 'M', 3006, "Lost soul");
    struct Case {
        int type, row;
    };
    // The empty rows have type number 0: type 0 must still have no identity.
    const Case cases[] = {{9, 0}, {2011, 4}, {3006, kIdentifyRows - 1}, {3005, -1}, {0, -1}, {-9, -1}};
    for (const Case& c : cases) EXPECT_EQ(checkthingexist(settings, c.type), c.row) << "type " << c.type;
}

// ---------------------------------------------------------------------------------------------
// Things

class MapDrawingScreenTest : public ViewTest {
  protected:
    // Type 9 resolves through class W to colour 4, and type 3004 through class M to 12. These take
    // rows 0 and 1 of both tables, so tests that need more entries go on from row 2.
    void SetUp() override {
        ViewTest::SetUp();
        startvga();
        settings.config.defaultcolor[0][0] = 'W';
        settings.config.defaultcolor[0][1] = 4;
        settings.config.defaultcolor[1][0] = 'M';
        settings.config.defaultcolor[1][1] = 12;
        setidentity(0, 'W', 9, "Shotgun guy");
        setidentity(1, 'M', 3004, "Trooper");
    }
    // With the start divisors of 5, map point (-500, -1000) falls on column 500 / 5 = 100 and row
    // 480 - 1000 / 5 = 280, the pixel many thing tests look at.
    maxes view = viewat(-1000, -2000);
};

// In the second view the first thing lands on column 500 / 2 - 10 = 240 and row 480 - 1000 / 10 -
// 5 = 375. Unequal divisors and a pan on both axes make a swapped axis or a wrong sign show up.
TEST_F(MapDrawingScreenTest, EachThingIsOnePixelAtItsTransformedPointInItsClassColour) {
    struct Case {
        const char* what;
        maxes view;
        Pixel weapon, monster;
    };
    // Things at map (-500, -1000) and (0, 0).
    const Case cases[] = {
        {"start view", viewat(-1000, -2000), {100, 280}, {200, 80}},
        {"panned, other divisors", viewat(-1000, -2000, 2, 10, 10, -5), {240, 375}, {490, 275}},
    };
    addthing(-500, -1000, 9);
    addthing(0, 0, 3004);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The draw call below passes 0 and so keeps what is on the screen; without this the dots
        // of the first view would still be lit in the second.
        clearviewport();
        drawthings(session, c.view, 0);
        // Comparing the whole set also proves that each dot is a single pixel and that nothing
        // else was drawn.
        EXPECT_EQ(litpixels(), (std::set<Pixel>{c.weapon, c.monster}));
        EXPECT_EQ(get_pixel(c.weapon.first, c.weapon.second), 4);
        EXPECT_EQ(get_pixel(c.monster.first, c.monster.second), 12);
    }
}

// The rim is left open on purpose: offsets such as (1, 3), with squared distance 10, may be lit or
// not, since circle fills round differently. Squared distances up to 9 must be filled, and the
// corners of the square, at 9 + 9 = 18, must stay black.
TEST_F(MapDrawingScreenTest, DotSizeThreeDrawsADiscOfRadiusThree) {
    settings.config.dotsize = 3;
    addthing(-500, -1000, 9);  // pixel (100, 280)
    drawthings(session, view, 0);
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int colour = get_pixel(100 + dx, 280 + dy);
            const int d2 = dx * dx + dy * dy;
            if (d2 <= 9) {
                EXPECT_EQ(colour, 4) << dx << "," << dy << " lies within the radius";
            } else if (std::abs(dx) > 3 || std::abs(dy) > 3 || d2 >= 18) {
                EXPECT_EQ(colour, 0) << dx << "," << dy << " lies outside the disc";
            }
        }
    }
    // The loop above looks at a 9 by 9 window; this covers the rest of the screen.
    std::set<Pixel> lit = litpixels();
    for (const Pixel& p : lit) {
        EXPECT_LE(std::abs(p.first - 100), 3);
        EXPECT_LE(std::abs(p.second - 280), 3);
    }
}

// Colour 15 is the fallback at both lookups, from type to class and from class to colour. The type
// 9 case is the control that shows an ordinary pair still works.
TEST_F(MapDrawingScreenTest, ThingsWithoutAConfiguredColourAreWhite) {
    settings.config.defaultcolor[2][0] = 'K';
    settings.config.defaultcolor[2][1] = 5;
    settings.config.defaultcolor[3][0] = 'K';
    settings.config.defaultcolor[3][1] = 10;
    settings.config.defaultcolor[4][0] = 0;  // the end mark: the pair behind it is never read
    settings.config.defaultcolor[5][0] = 'P';
    settings.config.defaultcolor[5][1] = 6;
    setidentity(2, 'X', 2001, "No colour for its class");
    setidentity(3, 'K', 13, "Two pairs");
    setidentity(4, 'P', 2002, "Behind the end mark");
    struct Case {
        const char* what;
        int type, colour;
    };
    const Case cases[] = {
        {"type missing from the identity table", 777, 15},
        {"class without a colour pair", 2001, 15},
        {"class with two pairs takes the later", 13, 10},
        {"class whose pair follows the end mark", 2002, 15},
        {"class with a pair", 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearviewport();
        // Each case puts its thing on the same pixel, so the previous one has to leave the level
        // or it could be drawn over the new colour.
        session.replace_things({});
        addthing(-500, -1000, c.type);
        drawthings(session, view, 0);
        EXPECT_EQ(get_pixel(100, 280), c.colour);
    }
}

TEST_F(MapDrawingScreenTest, OnlyTheThingsOfTheLevelAreDrawn) {
    addthing(-400, -1000, 9);
    addthing(-300, -1000, 9);
    drawthings(session, view, 0);
    EXPECT_EQ(litpixels(), (std::set<Pixel>{{120, 280}, {140, 280}}));
}

// The first centre is at column -10 / 5 = -2, so a radius of 3 reaches column 1 and no further.
TEST_F(MapDrawingScreenTest, DiscsPartlyOffTheScreenAreClippedNotDropped) {
    settings.config.dotsize = 3;
    addthing(-1010, -800, 9);  // centre at column -2, row 240
    addthing(-2000, -800, 9);  // column -200: nothing of it shows
    drawthings(session, view, 0);
    EXPECT_EQ(get_pixel(0, 240), 4);
    EXPECT_EQ(get_pixel(1, 240), 4);
    EXPECT_EQ(get_pixel(2, 240), 0);
    // This also catches clipped pixels that wrap round to the right edge.
    for (const Pixel& p : litpixels()) EXPECT_LE(p.first, 1);
}

// The pixel at (5, 5) lies away from both shapes, so it tells whether the screen was cleared.
// Checking the shape as well proves that clearing comes before drawing, not after it.
TEST_F(MapDrawingScreenTest, ThirdArgumentClearsTheScreenFirst) {
    addthing(-500, -1000, 9);
    setvertices({{-750, -1500}, {-250, -1500}});
    addline(0, 1);
    for (int clear : {0, 1}) {
        for (bool lines : {false, true}) {
            SCOPED_TRACE(testing::Message() << (lines ? "drawlines" : "drawthings") << " with " << clear);
            clearviewport();
            putpixel(5, 5, 7);
            if (lines) {
                drawlines(session, view, clear);
                EXPECT_EQ(get_pixel(50, 380), 15);
            } else {
                drawthings(session, view, clear);
                EXPECT_EQ(get_pixel(100, 280), 4);
            }
            EXPECT_EQ(get_pixel(5, 5), clear ? 0 : 7);
        }
    }
}

// Drawing must leave no unmatched hide or show behind: one mshow has to be enough to reveal the
// pointer, and one mhide enough to hide it again. Each half uses both values of the clear
// argument.
TEST_F(MapDrawingScreenTest, DrawingLeavesThePointerAsItWas) {
    addthing(-500, -1000, 9);
    setvertices({{-750, -1500}, {-250, -1500}});
    addline(0, 1);

    // Hidden after the reset.
    drawthings(session, view, 0);
    drawlines(session, view, 1);
    EXPECT_FALSE(current_pointer().visible);
    mshow();
    EXPECT_TRUE(current_pointer().visible);

    drawthings(session, view, 1);
    drawlines(session, view, 0);
    EXPECT_TRUE(current_pointer().visible);
    mhide();
    EXPECT_FALSE(current_pointer().visible);
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(MapDrawingScreenTest, LinesRunBetweenTheirTransformedVerticesInTheirTypeColour) {
    settings.config.defaultwallcolor[0][0] = 5;
    settings.config.defaultwallcolor[0][1] = 3;
    settings.config.defaultwallcolor[1][0] = 0;
    settings.config.defaultwallcolor[1][1] = 2;
    settings.config.defaultwallcolor[2][0] = -1;
    // Pixels (50, 380), (150, 380), (150, 330).
    setvertices({{-750, -1500}, {-250, -1500}, {-250, -1250}});
    // The arguments are the two vertices, the two sides, with -1 for none, and the line type.
    addline(0, 1, -1, -1, 5);
    addline(2, 1, -1, -1, 0);
    drawlines(session, view, 0);

    // Both end points belong to a line, so the runs are 101 and 51 pixels long and share the
    // corner (150, 380).
    std::set<Pixel> expected;
    for (int x = 50; x <= 150; ++x) expected.insert({x, 380});
    for (int y = 330; y <= 380; ++y) expected.insert({150, y});
    EXPECT_EQ(litpixels(), expected);
    // These loops stop short of the corner because its colour depends on the drawing order, which
    // is checked on its own below.
    for (int x = 50; x < 150; ++x) EXPECT_EQ(get_pixel(x, 380), 3) << x;
    for (int y = 330; y < 380; ++y) EXPECT_EQ(get_pixel(150, y), 2) << y;
    // The highest-numbered line, line 1, is drawn first; line 0 is drawn over the shared corner.
    EXPECT_EQ(get_pixel(150, 380), 3);
}

// Type 8 has a pair, but behind the mark in row 1, and type 0 has none. Each line is sampled at a
// pixel between its ends.
TEST_F(MapDrawingScreenTest, LineWithoutAColourPairIsWhite) {
    settings.config.defaultwallcolor[0][0] = 5;
    settings.config.defaultwallcolor[0][1] = 3;
    settings.config.defaultwallcolor[1][0] = -1;
    settings.config.defaultwallcolor[2][0] = 8;  // behind the end mark
    settings.config.defaultwallcolor[2][1] = 6;
    setvertices({{-750, -1500}, {-250, -1500}, {-250, -1250}});
    addline(0, 1, -1, -1, 8);
    addline(1, 2, -1, -1, 0);
    drawlines(session, view, 0);
    EXPECT_EQ(get_pixel(100, 380), 15);
    EXPECT_EQ(get_pixel(150, 350), 15);
}

TEST_F(MapDrawingScreenTest, OnlyTheLinesOfTheLevelAreDrawn) {
    // Vertices 0 and 1 are joined by no line of the level.
    setvertices({{-750, -1500}, {-250, -1500}, {-250, -1250}});
    // This line runs down column 150. A line drawn through the vertices in sequence would also
    // light (100, 380), between vertices 0 and 1.
    addline(1, 2);
    drawlines(session, view, 0);
    EXPECT_EQ(get_pixel(150, 350), 15);
    EXPECT_EQ(get_pixel(100, 380), 0);
}

// The valid indices are 0 to 2. Bad lines stand on both sides of the good one, so whichever way
// the lines are walked, a bad one must be passed over without ending the drawing.
TEST_F(MapDrawingScreenTest, LineNamingAMissingVertexIsSkipped) {
    setvertices({{-750, -1500}, {-250, -1500}, {-250, -1250}});
    addline(-1, 0);
    addline(0, 3);  // one past the last vertex
    addline(2, 1);  // the one line that can be drawn
    // Here both ends are missing; in the next line the first vertex exists and the second does
    // not, so each end needs its own check.
    addline(900, -5);
    addline(1, 1000);
    drawlines(session, view, 0);
    std::set<Pixel> expected;
    for (int y = 330; y <= 380; ++y) expected.insert({150, y});
    EXPECT_EQ(litpixels(), expected);
}

}  // namespace
}  // namespace torvek
