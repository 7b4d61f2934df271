// The geometry edits on small levels, their results checked record for record, and the checks
// every result must pass; point in sector, what a box holds and snapping.
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "geometry_fixtures.h"

namespace torvek {
namespace {

using namespace geometry_fixtures;

// One edit and the level it must give. Both are functions, so the levels are built when the test
// runs and not when the table below is filled. The name becomes part of the test's name, which
// limits it to letters, digits and underscores and requires it to be unique in the table.
struct EditCase {
    const char* name;
    std::function<GeometryResult()> edit;
    std::function<Level()> expected;
};

// GoogleTest finds this overload by argument type and prints the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes records out of a list by their numbers, highest first, so the expectation reads as the
// records that stay.
template <class T>
void erase(std::vector<T>& list, std::vector<std::size_t> numbers) {
    // Sorting through reverse iterators puts the largest number first, so an erase does not shift
    // the records still to go: {4, 5, 6} goes as 6, 5, 4. The numbers must be distinct and within
    // the list. References held by other records are not adjusted here; each caller renumbers
    // them.
    std::sort(numbers.rbegin(), numbers.rend());
    for (std::size_t n : numbers) list.erase(list.begin() + static_cast<std::ptrdiff_t>(n));
}

// The two rooms once room B is deleted: the shared line is a wall of A.
Level two_rooms_without_b() {
    Level lv = two_rooms();
    lv.linelist[2].sidedef2 = -1;
    // The flags go from 4 to 0: the two-sided bit is cleared along with the second side, as
    // unsound() demands, and no other bit is set in its place.
    lv.linelist[2].clip = 0;
    name_into(lv.sidelist[2].wall3, "BROWN1");  // the wall it showed above the step
    erase(lv.linelist, {4, 5, 6});
    erase(lv.sidelist, {3, 5, 6, 7});
    lv.linelist[3].sidedef1 = 3;
    erase(lv.vertexlist, {4, 5});
    // The thing list is left alone, so the thing at (192, 64) is expected to stay although its
    // room is gone.
    erase(lv.sectorlist, {1});
    return lv;
}

// Comparison is record for record, so the order matters as well as the content: new vertices,
// lines and sides go to the end of their lists, and a removal closes the gap and lowers every
// reference above it.
const EditCase kEdits[] = {
    {"split_one_sided_line", [] { return split_line(square_room(), 1, 64, 128); },
     [] {
         Level lv = square_room();
         lv.vertexlist.push_back({64, 128});
         lv.linelist[1].vertexb = 4;
         lv.linelist.push_back(linedefs{4, 2, 1, 11, 7, 4, -1});
         sidedefs half = lv.sidelist[1];
         half.x = 3 + 64;  // the wall goes on where the first half ended
         lv.sidelist.push_back(half);
         return lv;
     }},
    {"split_two_sided_line", [] { return split_line(two_rooms(), 2, 128, 32); },
     [] {
         Level lv = two_rooms();
         lv.vertexlist.push_back({128, 32});
         lv.linelist[2].vertexb = 6;
         // The halves trade back sides: old side 3 goes with the second half and the new side 9
         // with the first. Seen from the back the wall starts at vertex 3, so the second half is
         // the one that keeps offset 7.
         lv.linelist[2].sidedef2 = 9;
         lv.linelist.push_back(linedefs{6, 3, 4, 1, 3, 8, 3});
         sidedefs front = lv.sidelist[2];
         front.x = 5 + 96;  // the first half is 96 long
         sidedefs back = lv.sidelist[3];
         back.x = 7 + 32;  // from the back the second half (32 long) comes first
         lv.sidelist.push_back(front);
         lv.sidelist.push_back(back);
         return lv;
     }},
    {"delete_vertex_undoes_split", [] { return delete_vertex(split_line(square_room(), 1, 64, 128).level, 4); },
     [] { return square_room(); }},
    {"merge_undoes_split",
     [] {
         const GeometryResult split = split_line(square_room(), 1, 64, 128);
         return merge_vertices(split.level, 4, 2);
     },
     [] { return square_room(); }},
    {"delete_corner_vertex_joins_its_two_lines", [] { return delete_vertex(square_room(), 0); },
     [] {
         Level lv = square_room();
         lv.linelist[0].vertexa = 3;
         erase(lv.linelist, {3});
         erase(lv.sidelist, {3});
         erase(lv.vertexlist, {0});
         for (linedefs& l : lv.linelist) {
             l.vertexa = static_cast<std::int16_t>(l.vertexa - 1);
             l.vertexb = static_cast<std::int16_t>(l.vertexb - 1);
         }
         return lv;
     }},
    {"delete_vertex_of_three_lines_takes_them", [] { return delete_vertex(two_rooms(), 2); },
     [] {
         Level lv = two_rooms();
         erase(lv.linelist, {1, 2, 4});
         erase(lv.sidelist, {1, 2, 3, 5});
         erase(lv.vertexlist, {2});
         lv.linelist = {{0, 1, 1, 0, 0, 0, -1}, {2, 0, 1, 0, 0, 1, -1}, {3, 4, 1, 0, 0, 2, -1}, {4, 2, 1, 0, 0, 3, -1}};
         return lv;
     }},
    {"merge_removes_the_zero_length_line", [] { return merge_vertices(two_rooms(), 5, 3); },
     [] {
         Level lv = two_rooms();
         lv.linelist[5].vertexb = 3;
         erase(lv.linelist, {6});
         erase(lv.sidelist, {7});
         erase(lv.vertexlist, {5});
         return lv;
     }},
    {"merge_removes_the_later_of_a_double", [] { return merge_vertices(square_room(), 2, 0); },
     [] {
         Level lv = square_room();
         lv.linelist = {{0, 1, 1, 0, 0, 0, -1}, {0, 2, 1, 0, 0, 1, -1}};
         erase(lv.sidelist, {1, 3});
         erase(lv.vertexlist, {2});
         return lv;
     }},
    {"delete_shared_line_keeps_its_vertices", [] { return delete_lines(two_rooms(), {2}); },
     [] {
         Level lv = two_rooms();
         erase(lv.linelist, {2});
         erase(lv.sidelist, {2, 3});
         // Sides 2 and 3 are gone, so sides 4 to 7 become 2 to 5, while 0 and 1 keep their
         // numbers.
         for (linedefs& l : lv.linelist)
             if (l.sidedef1 > 3) l.sidedef1 = static_cast<std::int16_t>(l.sidedef1 - 2);
         return lv;
     }},
    {"delete_lines_takes_vertices_only_they_used",
     [] {
         return delete_lines(two_rooms(), {4, 5, 6});
     },
     [] {
         Level lv = two_rooms();
         erase(lv.linelist, {4, 5, 6});
         erase(lv.sidelist, {5, 6, 7});
         erase(lv.vertexlist, {4, 5});
         return lv;
     }},
    {"flip_two_sided_line", [] { return flip_line(two_rooms(), 2); },
     [] {
         Level lv = two_rooms();
         // Both the ends and the sides are swapped, so each side still faces its own sector. The
         // side records keep their places and only the line changes.
         lv.linelist[2] = linedefs{3, 2, 4, 1, 3, 3, 2};
         return lv;
     }},
    {"flip_twice_gives_the_line_back", [] { return flip_line(flip_line(two_rooms(), 2).level, 2); },
     [] { return two_rooms(); }},
    {"delete_second_sector_leaves_a_one_sided_wall", [] { return delete_sector(two_rooms(), 1); },
     [] { return two_rooms_without_b(); }},
    {"delete_sector_takes_the_spare_sides_facing_it",
     [] {
         Level lv = two_rooms();
         // No line uses sides 8 and 9, so the edit can only judge them by their sector: side 8
         // goes with sector 1 and side 9 stays, moving down to number 4.
         lv.sidelist.push_back(side(1, "-", "-", "SPAREB"));
         lv.sidelist.push_back(side(0, "-", "-", "SPAREA"));  // facing the sector that stays
         return delete_sector(lv, 1);
     },
     [] {
         Level lv = two_rooms_without_b();
         lv.sidelist.push_back(side(0, "-", "-", "SPAREA"));
         return lv;
     }},
    {"delete_first_sector_turns_the_shared_line_round", [] { return delete_sector(two_rooms(), 0); },
     [] {
         Level lv = two_rooms();
         // The shared line's second side is the only one left on it, and a line's single side must
         // be its first. The surviving side 3 therefore becomes side 0, keeping its offset of 7.
         sidedefs kept = lv.sidelist[3];
         kept.sector = 0;
         name_into(kept.wall3, "STARTAN3");  // it had no upper or lower texture
         lv.sidelist = {kept, lv.sidelist[5], lv.sidelist[6], lv.sidelist[7]};
         for (sidedefs& s : lv.sidelist) s.sector = 0;
         lv.linelist = {{1, 0, 0, 1, 3, 0, -1}, {0, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1}, {3, 1, 1, 0, 0, 3, -1}};
         lv.vertexlist = {{128, 128}, {128, 0}, {256, 128}, {256, 0}};
         lv.sectorlist = {lv.sectorlist[1]};
         return lv;
     }},
    {"join_keeps_the_first_sector",
     [] {
         return join_sectors(two_rooms(), {0, 1});
     },
     [] {
         Level lv = two_rooms();
         erase(lv.linelist, {2});
         erase(lv.sidelist, {2, 3});
         for (linedefs& l : lv.linelist)
             if (l.sidedef1 > 3) l.sidedef1 = static_cast<std::int16_t>(l.sidedef1 - 2);
         // Both rooms now belong to sector 0, whose heights and tag stand for the whole.
         for (sidedefs& s : lv.sidelist) s.sector = 0;
         erase(lv.sectorlist, {1});
         return lv;
     }},
    {"join_keeps_the_first_named",
     [] {
         return join_sectors(two_rooms(), {1, 0});
     },
     [] {
         // Only the surviving sector record depends on the order named: here it is sector 1's,
         // with floor 16, ceiling 112 and tag 3, placed at number 0. The rest is taken from the
         // join in the other order, which the case before this one checks.
         Level lv = join_sectors(two_rooms(), {0, 1}).level;
         lv.sectorlist = {two_rooms().sectorlist[1]};
         return lv;
     }},
};

class GeometryEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(GeometryEditTest, GivesTheExpectedRecordsAndASoundLevel) {
    const GeometryResult result = GetParam().edit();
    // Stops here on a refusal, so the message shows the edit's own reason and not a difference
    // from an empty level.
    ASSERT_TRUE(result) << result.problem;
    EXPECT_EQ(level_difference(result.level, GetParam().expected()), "");
    EXPECT_EQ(unsound(result.level), "");
}

// The case name is the whole suffix, so one case can be picked out with a test filter.
INSTANTIATE_TEST_SUITE_P(Edits, GeometryEditTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// The problem is compared as a whole text, so rewording a message in the geometry code means
// changing it here too.
struct RefusalCase {
    const char* name;
    std::function<GeometryResult()> edit;
    const char* problem;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

Level with_bad_vertex() {
    Level lv = two_rooms();
    // Vertices are 0 to 5, so 6 is the first number past the list. The two functions below also go
    // exactly one past, to catch a check that is off by one.
    lv.linelist[3].vertexb = 6;
    return lv;
}

Level with_bad_back_side() {
    Level lv = two_rooms();
    lv.linelist[2].sidedef2 = 8;
    return lv;
}

Level with_bad_sector() {
    Level lv = two_rooms();
    lv.sidelist[7].sector = 2;
    return lv;
}

Level at_vertex_limit() {
    Level lv = square_room();
    lv.vertexlist.resize(std::size_t(kMaxGeometryRecords), vertexs{1000, 1000});
    return lv;
}

const RefusalCase kRefusals[] = {
    {"split_past_the_lines", [] { return split_line(square_room(), 4, 0, 64); }, "No line 4: the level has 4 lines"},
    {"split_negative_line", [] { return split_line(square_room(), -1, 0, 64); }, "No line -1: the level has 4 lines"},
    {"split_at_an_end", [] { return split_line(square_room(), 0, 0, 128); },
     "(0, 128) is an end of line 0: a half would have no length"},
    {"split_past_the_map", [] { return split_line(square_room(), 0, 0, 40000); },
     "The point (0, 40000) lies outside the map's range -32768..32767"},
    {"split_at_the_vertex_limit", [] { return split_line(at_vertex_limit(), 0, 0, 64); },
     "The level holds 32767 vertices already: no vertex can be added"},
    {"split_offset_past_the_range",
     [] {
         Level lv = square_room();
         // The split falls 64 units along the line, so the second half would need 32767 + 64 =
         // 32831, which a 16-bit offset cannot hold. The edit has to refuse it, not wrap round.
         lv.sidelist[1].x = 32767;
         return split_line(lv, 1, 64, 128);
     },
     "The texture offset of the second half of line 1 would be 32831, outside -32768..32767"},
    {"delete_vertex_past_the_list", [] { return delete_vertex(square_room(), 4); },
     "No vertex 4: the level has 4 vertices"},
    {"merge_into_itself", [] { return merge_vertices(square_room(), 1, 1); }, "A vertex cannot be merged with itself"},
    {"merge_past_the_list", [] { return merge_vertices(square_room(), 1, 9); },
     "No vertex 9: the level has 4 vertices"},
    {"delete_line_past_the_list",
     [] {
         return delete_lines(two_rooms(), {1, 7});
     },
     "No line 7: the level has 7 lines"},
    {"flip_one_sided_line", [] { return flip_line(two_rooms(), 0); },
     "Line 0 has one side: turned round it would face the void"},
    {"delete_sector_past_the_list", [] { return delete_sector(two_rooms(), 2); },
     "No sector 2: the level has 2 sectors"},
    {"join_one_sector", [] { return join_sectors(two_rooms(), {1}); }, "Joining needs two sectors or more"},
    {"join_past_the_list",
     [] {
         return join_sectors(two_rooms(), {0, 5});
     },
     "No sector 5: the level has 2 sectors"},
    {"level_with_a_vertex_past_its_list", [] { return flip_line(with_bad_vertex(), 2); },
     "Line 3 refers to a vertex past the 6 vertices"},
    {"level_with_a_back_side_past_its_list", [] { return delete_sector(with_bad_back_side(), 0); },
     "Line 2 refers to a side past the 8 sides"},
    {"level_with_a_sector_past_its_list",
     [] {
         return join_sectors(with_bad_sector(), {0, 1});
     },
     "Side 7 refers to a sector past the 2 sectors"},
};

class GeometryRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GeometryRefusalTest, NamesTheProblemAndGivesNoLevel) {
    const GeometryResult result = GetParam().edit();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.problem, GetParam().problem);
    // Every starting level has lines, so an empty line list shows that neither the input nor a
    // half-made edit came back with the problem.
    EXPECT_TRUE(result.level.linelist.empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, GeometryRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Every edit of every record of both rooms, and of their results once more: each level that
// comes out is sound, and none is refused but for a reason the edit gives.
TEST(GeometrySoundnessTest, EveryEditOfEveryRecordLeavesASoundLevel) {
    // Tries each edit on each record and pairs its result with a text that names it for the
    // messages. The square gives 25 results and the two rooms 55.
    auto edits_of = [](const Level& lv) {
        std::vector<std::pair<std::string, GeometryResult>> out;
        const auto lines = std::int32_t(lv.linelist.size()), vertices = std::int32_t(lv.vertexlist.size()),
                   sectors = std::int32_t(lv.sectorlist.size());
        for (std::int32_t l = 0; l < lines; ++l) {
            const linedefs& line = lv.linelist[std::size_t(l)];
            const vertexs& a = lv.vertexlist[std::size_t(line.vertexa)];
            const vertexs& b = lv.vertexlist[std::size_t(line.vertexb)];
            // Splits at the midpoint. The division drops the fraction, so on a line from (0, 0) to
            // (0, 1) it would land on an end and be refused.
            out.emplace_back("split " + std::to_string(l), split_line(lv, l, (a.x + b.x) / 2, (a.y + b.y) / 2));
            // Flipping a one-sided line is refused by design, so only lines with a second side are
            // tried.
            if (line.sidedef2 >= 0) out.emplace_back("flip " + std::to_string(l), flip_line(lv, l));
            out.emplace_back("delete line " + std::to_string(l), delete_lines(lv, {l}));
        }
        for (std::int32_t v = 0; v < vertices; ++v) {
            out.emplace_back("delete vertex " + std::to_string(v), delete_vertex(lv, v));
            // Both directions are tried, since the second vertex named is the one that stays.
            // Merging a vertex with itself is a refusal and is skipped.
            for (std::int32_t w = 0; w < vertices; ++w)
                if (w != v)
                    out.emplace_back("merge " + std::to_string(v) + " into " + std::to_string(w),
                                     merge_vertices(lv, v, w));
        }
        for (std::int32_t s = 0; s < sectors; ++s) {
            out.emplace_back("delete sector " + std::to_string(s), delete_sector(lv, s));
            // Both orders are tried here as well, because the first sector named gives the joined
            // one its record.
            for (std::int32_t t = 0; t < sectors; ++t)
                if (t != s)
                    out.emplace_back("join " + std::to_string(s) + " and " + std::to_string(t),
                                     join_sectors(lv, {s, t}));
        }
        return out;
    };
    std::size_t checked = 0;
    for (const Level& start : {square_room(), two_rooms()}) {
        for (const auto& [first, once] : edits_of(start)) {
            // The first round allows no refusal at all: the starting levels have no line so short
            // that its midpoint falls on an end.
            ASSERT_TRUE(once) << first << ": " << once.problem;
            // This must stop the test and not just report, because edits_of() indexes the vertices
            // by the lines' references without checking them.
            ASSERT_EQ(unsound(once.level), "") << first;
            for (const auto& [second, twice] : edits_of(once.level)) {
                if (!twice) {
                    // Only the refusals an edit of a sound level can meet.
                    EXPECT_TRUE(twice.problem.find("is an end of line") != std::string::npos)
                        << first << ", then " << second << ": " << twice.problem;
                    continue;
                }
                ASSERT_EQ(unsound(twice.level), "") << first << ", then " << second;
                ++checked;
            }
        }
    }
    // Guards against the loops passing because they had almost nothing to check, for example if
    // the edits began to return empty levels.
    EXPECT_GT(checked, 1000u);
}

TEST(PointInSectorTest, FindsTheSectorFacingThePoint) {
    const Level lv = two_rooms();
    struct Probe {
        std::int32_t x, y, sector;
    };
    for (const Probe& p : std::vector<Probe>{{64, 64, 0},
                                             {192, 64, 1},
                                             {1, 127, 0},
                                             {255, 1, 1},
                                             {128, 64, 0},  // on the shared line: its first side
                                             {300, 64, -1},
                                             {-10, 64, -1},
                                             {64, 200, -1},
                                             {64, -1, -1}}) {
        EXPECT_EQ(point_in_sector(lv, p.x, p.y), p.sector) << p.x << ", " << p.y;
    }
    // The same point lies in sector 0 of the intact level; with a reference past its list the
    // search answers -1 instead of reading beyond the vertices.
    EXPECT_EQ(point_in_sector(with_bad_vertex(), 64, 64), -1);
}

TEST(PointInSectorTest, FindsARoomInsideARoom) {
    // A pillar room of sector 1 inside the square, its lines facing out into sector 0's space as
    // its second sides.
    Level lv = square_room();
    // The number of the first inner vertex, since the square holds 0 to 3. The modulo below closes
    // the loop: for i = 3 the line runs from 7 back to 4.
    const std::int16_t base = 4;
    lv.vertexlist.insert(lv.vertexlist.end(), {{32, 32}, {32, 96}, {96, 96}, {96, 32}});
    lv.sectorlist.push_back(sector(0, 64, 0));
    for (std::int16_t i = 0; i < 4; ++i) {
        // Taken before the two pushes, so it is the number of the side facing sector 1, and front
        // + 1 is the one facing sector 0: 4 and 5 for the first line, 10 and 11 for the last.
        const auto front = static_cast<std::int16_t>(lv.sidelist.size());
        lv.sidelist.push_back(side(1, "-", "-", "-"));
        lv.sidelist.push_back(side(0, "-", "-", "-"));
        lv.linelist.push_back(linedefs{static_cast<std::int16_t>(base + i),
                                       static_cast<std::int16_t>(base + (i + 1) % 4), kTwoSidedFlag, 0, 0, front,
                                       static_cast<std::int16_t>(front + 1)});
    }
    // The point is within both squares, and the inner one must win. The three probes after it lie
    // in the ring between the squares, on its left, right and lower parts.
    EXPECT_EQ(point_in_sector(lv, 64, 64), 1);
    EXPECT_EQ(point_in_sector(lv, 16, 64), 0);
    EXPECT_EQ(point_in_sector(lv, 112, 64), 0);
    EXPECT_EQ(point_in_sector(lv, 64, 16), 0);
}

TEST(ObjectsInBoxTest, HoldsWhatLiesWhollyInside) {
    const Level lv = two_rooms();
    BoxContents a = objects_in_box(lv, MapBox{128, 128, 0, 0});  // corners in either order
    // These vertices lie on the box's border, so the border counts as inside.
    EXPECT_EQ(a.vertices, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(a.lines, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(a.things, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(a.sectors, (std::vector<std::int32_t>{0}));
    BoxContents b = objects_in_box(lv, MapBox{1, -5, 300, 130});
    EXPECT_EQ(b.vertices, (std::vector<std::int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(b.lines, (std::vector<std::int32_t>{2, 4, 5, 6}));
    EXPECT_EQ(b.things, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(b.sectors, (std::vector<std::int32_t>{1}));  // sector 0's line 1 leaves the box
    // The box lies within sector 0, but surrounding the box is not the same as being held by it.
    BoxContents none = objects_in_box(lv, MapBox{10, 10, 20, 20});
    EXPECT_TRUE(none.vertices.empty() && none.lines.empty() && none.things.empty() && none.sectors.empty());
}

TEST(SnapToGridTest, RoundsToTheNearestPointInRange) {
    struct Case {
        std::int32_t x, y, grid, sx, sy;
    };
    // Halves go away from zero: 4 on 8 gives 8 and -4 gives -8. Where the nearest grid point is
    // out of range, the next one inward is taken: 32767 on 1024 would round to 32768, so it gives
    // 31 * 1024 = 31744.
    for (const Case& c : std::vector<Case>{{5, -5, 8, 8, -8},
                                           {3, -3, 8, 0, 0},
                                           {4, -4, 8, 8, -8},
                                           {37, -37, 1, 37, -37},
                                           {100, 149, 100, 100, 100},
                                           {32767, -32768, 1024, 31744, -32768},
                                           {32767, 32767, 64, 32704, 32704},
                                           {-32768, 1536, 1024, -32768, 2048}}) {
        const SnappedPoint p = snap_to_grid(c.x, c.y, c.grid);
        ASSERT_TRUE(p) << p.problem;
        EXPECT_EQ(p.x, c.sx) << c.x << " on " << c.grid;
        EXPECT_EQ(p.y, c.sy) << c.y << " on " << c.grid;
    }
    // The table above uses grids 1 and 1024, the two ends allowed; 0 and 1025 are one past each.
    EXPECT_EQ(snap_to_grid(1, 1, 0).problem, "The grid must be 1 to 1024, not 0");
    EXPECT_EQ(snap_to_grid(1, 1, 1025).problem, "The grid must be 1 to 1024, not 1025");
    // A point that starts outside the range is refused, not pulled in as a rounded one is.
    EXPECT_EQ(snap_to_grid(-32769, 0, 8).problem, "The point (-32769, 0) lies outside the map's range -32768..32767");
}

}  // namespace
}  // namespace torvek
