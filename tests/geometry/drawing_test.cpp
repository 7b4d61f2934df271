// Drawing chains of corners into small levels and into freedoom1.wad's E1M1: each result checked
// as records and as a sound level, and each bad chain refused with the level untouched.
#include "geometry/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "geometry/sector_check.h"

namespace torvek {
namespace {

using namespace geometry_fixtures;

std::vector<MapPoint> rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return rectangle_chain(x1, y1, x2, y2).corners;
}

std::vector<MapPoint> reversed(std::vector<MapPoint> corners) {
    std::reverse(corners.begin(), corners.end());
    return corners;
}

template <class T>
bool same_record(const T& a, const T& b) {
    return bytes_of(std::vector<T>{a}) == bytes_of(std::vector<T>{b});
}

std::int32_t side_sector(const Level& lv, std::int16_t side) {
    return side < 0 ? -1 : lv.sidelist[std::size_t(side)].sector;
}

// The line between the two points, either way round; -1 when there is none.
std::int32_t line_between(const Level& lv, MapPoint p, MapPoint q) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const vertexs& a = lv.vertexlist[std::size_t(lv.linelist[i].vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(lv.linelist[i].vertexb)];
        if ((a.x == p.x && a.y == p.y && b.x == q.x && b.y == q.y) ||
            (a.x == q.x && a.y == q.y && b.x == p.x && b.y == p.y))
            return std::int32_t(i);
    }
    return -1;
}

struct DrawCase {
    const char* name;
    std::function<Level()> level;
    std::vector<MapPoint> corners;
    // The first way the result differs from what the case expects; empty when it is right.
    std::function<std::string(const Level& before, const Level& after)> expect;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

// A new room in the void: four one-sided walls, first sides facing in, the defaults' sector.
std::string void_room(const Level&, const Level& lv) {
    if (lv.vertexlist.size() != 4 || lv.linelist.size() != 4 || lv.sidelist.size() != 4 || lv.sectorlist.size() != 1)
        return "not four vertices, lines and sides and one sector";
    const sectors& s = lv.sectorlist[0];
    if (s.flooralt != 0 || s.ceilingalt != 128 || s.brightness != 160 || texture(s.floor) != "FLOOR4_8" ||
        texture(s.ceiling) != "CEIL3_5")
        return "the sector is not the defaults'";
    for (const linedefs& l : lv.linelist) {
        if (l.sidedef2 != -1 || l.clip != 1) return "a wall is not one-sided and impassable";
        if (texture(lv.sidelist[std::size_t(l.sidedef1)].wall3) != "STARTAN3") return "a wall lacks its texture";
    }
    if (sector_at(lv, 32, 32) != 0 || sector_at(lv, 100, 32) != -1) return "the room is not where it was drawn";
    return {};
}

// A pillar drawn inside the square room: a new sector like the room's, two-sided walls with the
// first side facing the pillar, the room's walls as they were.
std::string pillar(const Level& before, const Level& lv) {
    if (lv.sectorlist.size() != 2 || lv.linelist.size() != 8) return "not eight lines and two sectors";
    sectors like = before.sectorlist[0];
    like.trigger = 0;
    if (!same_record(like, lv.sectorlist[1])) return "the pillar's sector is not like the room's";
    for (std::size_t i = 0; i < 4; ++i)
        if (!same_record(before.linelist[i], lv.linelist[i])) return "room wall " + std::to_string(i) + " changed";
    for (std::size_t i = 4; i < 8; ++i) {
        const linedefs& l = lv.linelist[i];
        if (l.clip != kTwoSidedFlag || side_sector(lv, l.sidedef1) != 1 || side_sector(lv, l.sidedef2) != 0)
            return "pillar wall " + std::to_string(i) + " does not face the pillar first and the room second";
        const sidedefs& front = lv.sidelist[std::size_t(l.sidedef1)];
        if (texture(front.wall1) != "STARTAN3" || texture(front.wall2) != "STARTAN3" || texture(front.wall3) != "-")
            return "pillar wall " + std::to_string(i) + " lacks upper and lower textures";
    }
    if (sector_at(lv, 64, 64) != 1 || sector_at(lv, 16, 16) != 0) return "the pillar is not where it was drawn";
    return {};
}

// The room split along x = 64 by a chain from its bottom wall to its top: two halves, the line
// between them two-sided, the two walls it ends on split.
std::string split_across(const Level&, const Level& lv) {
    if (lv.sectorlist.size() != 2 || lv.vertexlist.size() != 6 || lv.linelist.size() != 7)
        return "not six vertices, seven lines and two sectors";
    const std::int32_t middle = line_between(lv, {64, 0}, {64, 128});
    if (middle < 0) return "no line across";
    const linedefs& l = lv.linelist[std::size_t(middle)];
    if (l.clip != kTwoSidedFlag || side_sector(lv, l.sidedef1) != 1 || side_sector(lv, l.sidedef2) != 0)
        return "the line across does not face the new half first and the old second";
    const std::int32_t left = sector_at(lv, 32, 64), right = sector_at(lv, 96, 64);
    if (left < 0 || right < 0 || left == right) return "the halves are not two sectors";
    return {};
}

// A room drawn against the square room's east wall: the wall part it shares becomes two-sided
// (passable, the room's texture above and below), the new room has the defaults.
std::string room_against_wall(const Level&, const Level& lv) {
    if (lv.sectorlist.size() != 2) return "not two sectors";
    const std::int32_t shared = line_between(lv, {128, 32}, {128, 96});
    if (shared < 0) return "the shared part of the wall is not a line";
    const linedefs& l = lv.linelist[std::size_t(shared)];
    if (l.clip != kTwoSidedFlag || side_sector(lv, l.sidedef1) != 0 || side_sector(lv, l.sidedef2) != 1)
        return "the shared wall is not two-sided between the rooms";
    const sidedefs& front = lv.sidelist[std::size_t(l.sidedef1)];
    if (texture(front.wall1) != "STARTAN3" || texture(front.wall2) != "STARTAN3" || texture(front.wall3) != "-")
        return "the shared wall's middle texture did not move above and below";
    for (MapPoint end : {MapPoint{128, 0}, MapPoint{128, 128}}) {
        const std::int32_t rest = line_between(lv, end, end.y == 0 ? MapPoint{128, 32} : MapPoint{128, 96});
        if (rest < 0 || lv.linelist[std::size_t(rest)].sidedef2 != -1) return "the rest of the wall is not one-sided";
    }
    if (lv.sectorlist[1].flooralt != 0 || sector_at(lv, 160, 64) != 1) return "the new room is not the defaults'";
    return {};
}

// A rectangle over the room's corner: the part in the room a sector like it, the part in the
// void one of the defaults, the walls crossed split at the crossings.
std::string over_the_corner(const Level&, const Level& lv) {
    if (lv.sectorlist.size() != 3) return "not three sectors";
    if (line_between(lv, {64, 128}, {128, 128}) < 0 || line_between(lv, {128, 64}, {128, 128}) < 0)
        return "the room's walls are not split at the crossings";
    const std::int32_t room = sector_at(lv, 32, 32), inside = sector_at(lv, 96, 96), outside = sector_at(lv, 160, 160);
    if (room != 0 || inside < 1 || outside < 1 || inside == outside) return "the three areas are not three sectors";
    if (lv.sectorlist[std::size_t(inside)].flooralt != lv.sectorlist[0].flooralt ||
        texture(lv.sectorlist[std::size_t(inside)].floor) != "FLOOR4_8")
        return "the part inside is not like the room";
    const std::int32_t crossed = line_between(lv, {64, 128}, {128, 128});
    const linedefs& l = lv.linelist[std::size_t(crossed)];
    if (side_sector(lv, l.sidedef1) != inside || side_sector(lv, l.sidedef2) != outside)
        return "the crossed wall does not lie between the two new sectors";
    return {};
}

// A diagonal from room A's floor wall into room B crosses the shared line off the grid: the line
// is split at the rounded crossing, the corner of A cut off becomes a sector, and the part in B
// has B on both sides.
std::string rounded_crossing(const Level& before, const Level& lv) {
    if (lv.sectorlist.size() != before.sectorlist.size() + 1) return "not one sector added";
    const std::int32_t half = line_between(lv, {128, 128}, {128, 51});
    if (half < 0) return "the shared line is not split at (128, 51)";
    if (lv.linelist[std::size_t(half)].sidedef2 < 0) return "the split shared line lost its second side";
    const std::int32_t in_a = line_between(lv, {64, 0}, {128, 51}), in_b = line_between(lv, {128, 51}, {192, 101});
    if (in_a < 0 || in_b < 0) return "the chain does not run through the crossing";
    const std::int32_t corner = sector_at(lv, 120, 8);
    if (corner != 2 || sector_at(lv, 32, 64) != 0 || sector_at(lv, 200, 64) != 1) return "the areas are wrong";
    const linedefs& a = lv.linelist[std::size_t(in_a)];
    if (side_sector(lv, a.sidedef1) != 2 || side_sector(lv, a.sidedef2) != 0)
        return "the line in A does not lie between the corner and the rest of A";
    const linedefs& b = lv.linelist[std::size_t(in_b)];
    if (side_sector(lv, b.sidedef1) != 1 || side_sector(lv, b.sidedef2) != 1) return "the line in B is not in B";
    return {};
}

// A diagonal between two corners of the room uses their vertices and halves the room.
std::string corner_to_corner(const Level& before, const Level& lv) {
    if (lv.vertexlist.size() != before.vertexlist.size()) return "vertices were added";
    if (lv.linelist.size() != 5 || lv.sectorlist.size() != 2) return "not five lines and two sectors";
    if (sector_at(lv, 20, 100) == sector_at(lv, 100, 20)) return "the triangles are one sector";
    return {};
}

// The corners straddle a line of two rooms: the chain goes through the existing vertex on its way.
std::string through_a_vertex(const Level& before, const Level& lv) {
    if (lv.vertexlist.size() != before.vertexlist.size() + 2) return "not two vertices added";
    if (line_between(lv, {64, 128}, {128, 128}) < 0 || line_between(lv, {128, 128}, {192, 128}) < 0)
        return "the chain does not pass through the vertex at (128, 128)";
    return {};
}

// The square room with a column at (16..48, 48..80), its walls facing out into the room, and
// its east wall in two, so a split along x = 96 leaves the west part with fewer of the room's walls.
Level room_with_column() {
    Level lv = square_room();
    lv = split_line(lv, 2, 128, 64).level;
    const auto base = static_cast<std::int16_t>(lv.vertexlist.size());
    lv.vertexlist.insert(lv.vertexlist.end(), {{16, 48}, {48, 48}, {48, 80}, {16, 80}});
    for (std::int16_t i = 0; i < 4; ++i) {
        lv.linelist.push_back(linedefs{static_cast<std::int16_t>(base + i),
                                       static_cast<std::int16_t>(base + (i + 1) % 4), 1, 0, 0,
                                       static_cast<std::int16_t>(lv.sidelist.size()), -1});
        lv.sidelist.push_back(side(0, "-", "-", "STARTAN3"));
    }
    return lv;
}

// The column holds a closet of its own (sector 1, 24..40 x 56..72) in its void.
Level room_with_closet_in_column() {
    Level lv = room_with_column();
    const auto base = static_cast<std::int16_t>(lv.vertexlist.size());
    lv.vertexlist.insert(lv.vertexlist.end(), {{24, 56}, {24, 72}, {40, 72}, {40, 56}});
    for (std::int16_t i = 0; i < 4; ++i) {
        lv.linelist.push_back(linedefs{static_cast<std::int16_t>(base + i),
                                       static_cast<std::int16_t>(base + (i + 1) % 4), 1, 0, 0,
                                       static_cast<std::int16_t>(lv.sidelist.size()), -1});
        lv.sidelist.push_back(side(1, "-", "-", "STARTAN3"));
    }
    lv.sectorlist.push_back(sector(0, 64, 0));
    return lv;
}

// The west part split off takes the column with it: the column's walls face the new sector.
std::string column_in_the_part_split_off(const Level& before, const Level& lv) {
    if (lv.sectorlist.size() != 2) return "not two sectors";
    const std::int32_t west = sector_at(lv, 8, 8), east = sector_at(lv, 120, 8);
    if (west != 1 || east != 0) return "the west part is not the new sector";
    for (std::size_t i = before.linelist.size() - 4; i < before.linelist.size(); ++i)
        if (side_sector(lv, lv.linelist[i].sidedef1) != west)
            return "column wall " + std::to_string(i) + " faces the old sector";
    return {};
}

// A loop in the void about a room: the area between is a sector of the defaults, the room's
// walls open onto it; a column inside the room keeps its walls, whose backs face its own void.
std::string around_a_room(const Level& before, const Level& lv) {
    if (lv.sectorlist.size() != before.sectorlist.size() + 1) return "not one sector added";
    const auto around = std::int32_t(before.sectorlist.size());
    if (sector_at(lv, -32, 0) != around || sector_at(lv, 8, 8) != 0) return "the areas are wrong";
    for (std::size_t i = 0; i < before.linelist.size(); ++i) {
        const linedefs& was = before.linelist[i];
        const linedefs& l = lv.linelist[i];
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const bool column = a.x > 0 && a.x < 128 && a.y > 0 && a.y < 128;
        if (column && !same_record(was, l)) return "column wall " + std::to_string(i) + " changed";
        if (!column && (side_sector(lv, l.sidedef2) != around || l.clip != kTwoSidedFlag))
            return "room wall " + std::to_string(i) + " does not open onto the sector around";
    }
    return {};
}

const DrawCase kDrawings[] = {
    {"void_room_clockwise", [] { return Level{}; }, rectangle(0, 0, 64, 64), void_room},
    {"void_room_counter_clockwise", [] { return Level{}; }, reversed(rectangle(0, 0, 64, 64)), void_room},
    {"pillar_inside", square_room, rectangle(32, 32, 96, 96), pillar},
    {"pillar_inside_counter_clockwise", square_room, reversed(rectangle(32, 32, 96, 96)), pillar},
    {"across_the_room", square_room, {{64, 0}, {64, 128}}, split_across},
    {"room_against_a_wall", square_room, {{128, 32}, {192, 32}, {192, 96}, {128, 96}}, room_against_wall},
    {"rectangle_over_a_corner", square_room, rectangle(64, 64, 192, 192), over_the_corner},
    {"crossing_off_the_grid", two_rooms, {{64, 0}, {192, 101}}, rounded_crossing},
    {"corner_to_corner", square_room, {{0, 0}, {128, 128}}, corner_to_corner},
    {"column_in_the_part_split_off", room_with_column, {{96, 0}, {96, 128}}, column_in_the_part_split_off},
    {"loop_around_a_room", square_room, rectangle(-64, -64, 192, 192), around_a_room},
    {"loop_around_a_room_with_a_column", room_with_column, rectangle(-64, -64, 192, 192), around_a_room},
    {"loop_around_a_room_with_a_closet_in_a_column", room_with_closet_in_column, rectangle(-64, -64, 192, 192),
     around_a_room},
    {"through_a_vertex", two_rooms, {{64, 128}, {192, 128}}, through_a_vertex},
};

class DrawChainTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawChainTest, GivesTheExpectedRecordsAndASoundLevel) {
    const Level before = GetParam().level();
    const GeometryResult result = draw_chain(before, GetParam().corners, DrawingDefaults{});
    ASSERT_TRUE(result) << result.problem;
    EXPECT_EQ(drawn_level_fault(result.level), "");
    EXPECT_EQ(GetParam().expect(before, result.level), "");
    EXPECT_EQ(bytes_of(before.thinglist), bytes_of(result.level.thinglist));
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawChainTest, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return std::string(info.param.name); });

Level with_zero_length_line() {
    Level lv = square_room();
    lv.vertexlist.push_back({200, 200});
    lv.vertexlist.push_back({200, 200});
    lv.linelist.push_back(linedefs{4, 5, 1, 0, 0, 0, -1});
    return lv;
}

Level at_vertex_limit() {
    Level lv = square_room();
    lv.vertexlist.resize(std::size_t(kMaxGeometryRecords) - 2, vertexs{1000, 1000});
    return lv;
}

// The square room with its lines, sides or sectors filled up to the given count with copies.
Level filled(std::size_t lines, std::size_t sides, std::size_t sectors) {
    Level lv = square_room();
    lv.linelist.resize(std::max(lines, lv.linelist.size()), lv.linelist[0]);
    lv.sidelist.resize(std::max(sides, lv.sidelist.size()), lv.sidelist[0]);
    lv.sectorlist.resize(std::max(sectors, lv.sectorlist.size()), lv.sectorlist[0]);
    return lv;
}

struct RefusedDrawing {
    const char* name;
    std::function<Level()> level;
    std::vector<MapPoint> corners;
    const char* problem;
};

void PrintTo(const RefusedDrawing& c, std::ostream* os) {
    *os << c.name;
}

const RefusedDrawing kRefusedDrawings[] = {
    {"crossing_itself",
     square_room,
     {{200, 0}, {264, 64}, {264, 0}, {200, 64}},
     "The chain crosses itself between (264, 0) and (200, 64)"},
    {"folding_back",
     square_room,
     {{200, 0}, {264, 0}, {232, 0}},
     "The chain crosses itself between (264, 0) and (232, 0)"},
    {"touching_itself",
     square_room,
     {{200, 0}, {264, 0}, {264, 64}, {200, 0}, {200, -64}},
     "The chain crosses itself at (200, 0)"},
    {"loop_of_two_corners",
     square_room,
     {{200, 0}, {264, 0}, {200, 0}},
     "The loop (200, 0) to (264, 0) has two corners: it would have no area"},
    {"corner_on_a_zero_length_line",
     with_zero_length_line,
     {{200, 200}, {300, 200}, {300, 300}, {200, 200}},
     "The corner (200, 200) lies on line 4, which has no length"},
    {"corner_past_16_bits",
     square_room,
     {{0, 0}, {40000, 0}},
     "The corner (40000, 0) lies outside the map's range -32768..32767"},
    {"two_corners_in_a_row",
     square_room,
     {{200, 0}, {200, 0}, {264, 0}},
     "The chain has two corners at (200, 0) in a row: a line would have no length"},
    {"one_corner", square_room, {{200, 0}}, "A chain needs two corners or more"},
    {"open_chain_in_the_void",
     square_room,
     {{200, 0}, {264, 0}},
     "The line from (200, 0) to (264, 0) would face no sector: a chain in the void must close a loop"},
    {"along_a_wall", square_room, {{0, 0}, {0, 128}}, "The chain runs along lines the level has: it adds no line"},
    {"past_32767_vertices", at_vertex_limit, rectangle(200, 200, 264, 264),
     "The drawing would take the level past 32767 vertices, lines, sides or sectors"},
    {"past_32767_lines", [] { return filled(32765, 0, 0); }, rectangle(200, 200, 264, 264),
     "The drawing would take the level past 32767 vertices, lines, sides or sectors"},
    {"past_32767_sides", [] { return filled(0, 32765, 0); }, rectangle(200, 200, 264, 264),
     "The drawing would take the level past 32767 vertices, lines, sides or sectors"},
    {"past_32767_sectors", [] { return filled(0, 0, 32767); }, rectangle(32, 32, 96, 96),
     "The drawing would take the level past 32767 vertices, lines, sides or sectors"},
    {"splitting_past_32767_lines",
     [] { return filled(32767, 0, 0); },
     {{64, 0}, {64, 128}},
     "The drawing would take the level past 32767 vertices, lines, sides or sectors"},
};

class DrawChainRefusalTest : public ::testing::TestWithParam<RefusedDrawing> {};

TEST_P(DrawChainRefusalTest, NamesTheProblemAndGivesNoLevel) {
    const GeometryResult result = draw_chain(GetParam().level(), GetParam().corners, DrawingDefaults{});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.problem, GetParam().problem);
    EXPECT_TRUE(result.level.linelist.empty());
}

INSTANTIATE_TEST_SUITE_P(BadChains, DrawChainRefusalTest, ::testing::ValuesIn(kRefusedDrawings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawChainTest, TakesTheDefaultsItIsGiven) {
    DrawingDefaults defaults;
    defaults.floor = -16;
    defaults.ceiling = 200;
    defaults.light = 96;
    defaults.floor_flat = "NUKAGE1";
    defaults.ceiling_flat = "F_SKY1";
    defaults.wall_texture = "BRICK1";
    const GeometryResult result = draw_chain(Level{}, rectangle(0, 0, 64, 64), defaults);
    ASSERT_TRUE(result) << result.problem;
    const sectors& s = result.level.sectorlist.at(0);
    EXPECT_EQ(s.flooralt, -16);
    EXPECT_EQ(s.ceilingalt, 200);
    EXPECT_EQ(s.brightness, 96);
    EXPECT_EQ(texture(s.floor), "NUKAGE1");
    EXPECT_EQ(texture(s.ceiling), "F_SKY1");
    for (const sidedefs& side : result.level.sidelist) EXPECT_EQ(texture(side.wall3), "BRICK1");
}

// A side two walls of the room share keeps its sector on the wall the drawing does not touch.
TEST(DrawChainTest, SplitsASharedSideOffTheWallItChanges) {
    Level lv = square_room();
    lv.linelist[3].sidedef1 = 0;  // the bottom and left walls share side 0
    lv.sidelist.pop_back();
    const GeometryResult result = draw_chain(lv, {{0, 64}, {64, 64}, {64, 0}}, DrawingDefaults{});
    ASSERT_TRUE(result) << result.problem;
    EXPECT_EQ(drawn_level_fault(result.level), "");
    const Level& out = result.level;
    EXPECT_NE(sector_at(out, 32, 32), sector_at(out, 96, 96));
    EXPECT_EQ(sector_at(out, 96, 96), 0);  // the larger part keeps the room's sector
}

TEST(ShapeChainTest, GivesClosedCornerLists) {
    const ShapeCorners box = rectangle_chain(64, 0, 0, 32);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.corners, (std::vector<MapPoint>{{0, 0}, {0, 32}, {64, 32}, {64, 0}, {0, 0}}));
    const ShapeCorners square = polygon_chain(0, 0, 100, 4);
    ASSERT_TRUE(square);
    EXPECT_EQ(square.corners, (std::vector<MapPoint>{{0, 100}, {100, 0}, {0, -100}, {-100, 0}, {0, 100}}));
    for (std::int32_t n : {3, 8, 64}) {
        const ShapeCorners shape = polygon_chain(500, 500, 256, n);
        ASSERT_TRUE(shape) << n;
        EXPECT_EQ(shape.corners.size(), std::size_t(n) + 1);
        const GeometryResult drawn = draw_chain(Level{}, shape.corners, DrawingDefaults{});
        ASSERT_TRUE(drawn) << n << ": " << drawn.problem;
        EXPECT_EQ(drawn.level.linelist.size(), std::size_t(n));
        EXPECT_EQ(drawn_level_fault(drawn.level), "") << n;
    }
}

TEST(ShapeChainTest, RefusesShapesWithoutArea) {
    EXPECT_EQ(rectangle_chain(0, 0, 0, 64).problem, "A rectangle needs two corners apart in both directions");
    EXPECT_EQ(polygon_chain(0, 0, 64, 2).problem, "A polygon has 3 to 64 sides, not 2");
    EXPECT_EQ(polygon_chain(0, 0, 64, 65).problem, "A polygon has 3 to 64 sides, not 65");
    EXPECT_EQ(polygon_chain(0, 0, 0, 8).problem, "A polygon's radius must be 1 or more, not 0");
    EXPECT_EQ(polygon_chain(0, 0, 2, 64).problem,
              "A polygon of 64 sides needs a radius above 2: its corners would meet");
}

// The lines of E1M1 a point lies nearest to, so a shape about it is known to fit.
std::int64_t clearance(const Level& lv, std::int32_t x, std::int32_t y) {
    double nearest = 1e18;
    for (const linedefs& l : lv.linelist) {
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return std::int64_t(nearest);
}

TEST(DrawChainE1M1Test, DrawsAPillarInTheStartRoomAndARoomOutside) {
    const Level e1m1 = freedoom_e1m1();
    if (e1m1.linelist.empty()) GTEST_SKIP() << kFreedoom1 << " is not installed";
    const things* start = nullptr;
    for (const things& t : e1m1.thinglist)
        if (t.type == 1) start = &t;
    ASSERT_NE(start, nullptr);
    const std::int32_t room = point_in_sector(e1m1, start->x, start->y);
    ASSERT_GE(room, 0);
    ASSERT_GT(clearance(e1m1, start->x, start->y), 20);

    // An octagon about the start: a pillar like the room.
    const ShapeCorners octagon = polygon_chain(start->x, start->y, 16, 8);
    const GeometryResult pillar = draw_chain(e1m1, octagon.corners, DrawingDefaults{});
    ASSERT_TRUE(pillar) << pillar.problem;
    const Level& lv = pillar.level;
    EXPECT_EQ(lv.sectorlist.size(), e1m1.sectorlist.size() + 1);
    EXPECT_EQ(lv.linelist.size(), e1m1.linelist.size() + 8);
    EXPECT_EQ(sector_at(lv, start->x, start->y), std::int32_t(e1m1.sectorlist.size()));
    EXPECT_EQ(sector_at(lv, start->x + 18, start->y), room);
    EXPECT_EQ(lv.sectorlist.back().flooralt, e1m1.sectorlist[std::size_t(room)].flooralt);
    EXPECT_EQ(lv.sectorlist.back().ceilingalt, e1m1.sectorlist[std::size_t(room)].ceilingalt);
    std::vector<std::int32_t> drawn;
    for (std::size_t i = e1m1.linelist.size(); i < lv.linelist.size(); ++i) drawn.push_back(std::int32_t(i));
    EXPECT_EQ(check_sector_sides(lv, drawn), "");
    EXPECT_EQ(crossing_lines(lv), "");
    for (std::size_t i = 0; i < e1m1.linelist.size(); ++i)
        ASSERT_TRUE(same_record(e1m1.linelist[i], lv.linelist[i])) << i;

    // A room east of everything: the defaults' sector, the map's own sectors as they were.
    std::int32_t east = -32768;
    for (const vertexs& v : e1m1.vertexlist) east = std::max<std::int32_t>(east, v.x);
    const GeometryResult outside = draw_chain(lv, rectangle(east + 256, 0, east + 512, 256), DrawingDefaults{});
    ASSERT_TRUE(outside) << outside.problem;
    EXPECT_EQ(outside.level.sectorlist.size(), lv.sectorlist.size() + 1);
    EXPECT_EQ(sector_at(outside.level, east + 384, 128), std::int32_t(lv.sectorlist.size()));
    EXPECT_EQ(check_sector_sides(outside.level), "");
}

// Chains of random corners on the grid drawn into the fixtures, and drawn again into what came
// out: each result is a sound level, each refusal names its problem.
TEST(DrawChainTest, RandomChainsGiveSoundLevelsOrAReason) {
    std::mt19937 random(27);
    std::uniform_int_distribution<int> coordinate(-4, 20), count(2, 6);
    const std::vector<Level> fixtures = {Level{}, square_room(), two_rooms()};
    int drawn = 0;
    for (int round = 0; round < 600; ++round) {
        Level lv = fixtures[std::size_t(round) % fixtures.size()];
        for (int step = 0; step < 3; ++step) {
            std::vector<MapPoint> corners;
            const int n = count(random);
            for (int k = 0; k < n; ++k) corners.push_back({coordinate(random) * 16, coordinate(random) * 16});
            if (random() % 2 == 0) corners.push_back(corners.front());
            const GeometryResult result = draw_chain(lv, corners, DrawingDefaults{});
            std::string chain;
            for (const MapPoint& c : corners) chain += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
            if (!result) {
                ASSERT_FALSE(result.problem.empty());
                ASSERT_TRUE(result.level.linelist.empty());
                continue;
            }
            ASSERT_EQ(drawn_level_fault(result.level), "") << "round " << round << " step " << step << ":" << chain;
            lv = result.level;
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 300);  // most chains draw: the check above saw real results
}

TEST(SectorCheckTest, FindsEachKindOfFault) {
    struct Fault {
        const char* name;
        std::function<void(Level&)> damage;
        const char* problem;
    };
    const Fault faults[] = {
        {"no_first_side", [](Level& lv) { lv.linelist[0].sidedef1 = -1; },
         "Line 0 (0, 0) to (0, 128) has no first side"},
        {"flag_without_second_side", [](Level& lv) { lv.linelist[1].clip |= kTwoSidedFlag; },
         "Line 1 (0, 128) to (128, 128) has the two-sided flag and one side"},
        {"second_side_without_flag", [](Level& lv) { lv.linelist[2].sidedef2 = 3; },
         "Line 2 (128, 128) to (128, 0) has two sides without the two-sided flag"},
        {"facing_away", [](Level& lv) { std::swap(lv.linelist[0].vertexa, lv.linelist[0].vertexb); },
         "Line 0 (0, 128) to (0, 0): its first side names sector 0 but faces the void"},
        {"not_closed",
         [](Level& lv) {
             lv.vertexlist.push_back({64, 64});
             lv.linelist[3].vertexb = 4;
         },
         "Sector 0 is not closed at vertex 4 (64, 64)"},
    };
    EXPECT_EQ(check_sector_sides(square_room()), "");
    EXPECT_EQ(check_sector_sides(two_rooms()), "");
    for (const Fault& f : faults) {
        Level lv = square_room();
        f.damage(lv);
        const std::string problem = check_sector_sides(lv);
        // A side facing away leaves its sector open as well; the side is named first.
        EXPECT_EQ(problem.substr(0, std::string(f.problem).size()), f.problem) << f.name;
    }
}

TEST(SectorCheckTest, PassesTheShippedE1M1) {
    const Level e1m1 = freedoom_e1m1();
    if (e1m1.linelist.empty()) GTEST_SKIP() << kFreedoom1 << " is not installed";
    EXPECT_EQ(check_sector_sides(e1m1), "");
}

}  // namespace
}  // namespace torvek
