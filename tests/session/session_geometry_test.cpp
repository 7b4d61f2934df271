// Geometry edits through the session: each is one named step that undo takes back to the level
// before, record for record, and redo makes again; moves are checked against the 16-bit range
// before anything moves, successive moves of a drag are one change, and a step holds only the
// records that differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/geometry_fixtures.h"
#include "session/edit_session.h"
#include "session/step_scope.h"
#include "support/level_state.h"

namespace torvek {
namespace {

using namespace geometry_fixtures;

// The lists the history does not touch must stay as they were, so they get records of their own.
Level with_nodes(Level lv) {
    lv.seglist = {ssegs{0, 1, 16384, 0, 0, 0}};
    lv.nodelist = {nodes{0, 0, 64, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 0x8000, 0x8000}};
    lv.blockmap = blockmaps{-8, -8, 3, 2};
    return lv;
}

std::string untouched_lists(const Level& a, const Level& b) {
    if (a.seglist.size() != b.seglist.size() || a.nodelist.size() != b.nodelist.size() ||
        std::memcmp(&a.blockmap, &b.blockmap, sizeof a.blockmap) != 0)
        return "segments, nodes or blockmap changed";
    return {};
}

struct SessionEditCase {
    const char* name;
    std::function<Level()> start;
    // The edit through the session; an empty text when it was made.
    std::function<std::string(EditSession&)> edit;
    // The level the edit must give.
    std::function<Level()> expected;
};

void PrintTo(const SessionEditCase& c, std::ostream* os) {
    *os << c.name;
}

// A geometry-layer edit made through apply_geometry: the result must be the function's own.
SessionEditCase through_session(const char* name, Level (*start)(), std::function<GeometryResult(const Level&)> op) {
    return {name, start,
            [start, op](EditSession& s) {
                const GeometryResult r = op(start());
                return r ? s.apply_geometry(r.level) : "the geometry edit failed: " + r.problem;
            },
            [start, op] { return op(start()).level; }};
}

const SessionEditCase kSessionEdits[] = {
    through_session("split_one_sided_line", square_room, [](const Level& l) { return split_line(l, 1, 64, 128); }),
    through_session("split_two_sided_line", two_rooms, [](const Level& l) { return split_line(l, 2, 128, 32); }),
    through_session("delete_corner_vertex", square_room, [](const Level& l) { return delete_vertex(l, 0); }),
    through_session("delete_vertex_of_three_lines", two_rooms, [](const Level& l) { return delete_vertex(l, 2); }),
    through_session("merge_vertices", two_rooms, [](const Level& l) { return merge_vertices(l, 5, 3); }),
    through_session("merge_into_a_double", square_room, [](const Level& l) { return merge_vertices(l, 2, 0); }),
    through_session("delete_shared_line", two_rooms, [](const Level& l) { return delete_lines(l, {2}); }),
    through_session("delete_lines_and_their_vertices", two_rooms,
                    [](const Level& l) {
                        return delete_lines(l, {4, 5, 6});
                    }),
    through_session("flip_line", two_rooms, [](const Level& l) { return flip_line(l, 2); }),
    through_session("delete_first_sector", two_rooms, [](const Level& l) { return delete_sector(l, 0); }),
    through_session("delete_second_sector", two_rooms, [](const Level& l) { return delete_sector(l, 1); }),
    through_session("join_sectors", two_rooms,
                    [](const Level& l) {
                        return join_sectors(l, {1, 0});
                    }),
    {"move_vertices", two_rooms,
     [](EditSession& s) {
         return s.move_vertices({4, 2, 5, 4}, -32, 16);
     },
     [] {
         Level lv = two_rooms();
         for (std::size_t v : {2, 4, 5}) {  // vertex 4, named twice, moves once
             lv.vertexlist[v].x = static_cast<std::int16_t>(lv.vertexlist[v].x - 32);
             lv.vertexlist[v].y = static_cast<std::int16_t>(lv.vertexlist[v].y + 16);
         }
         return lv;
     }},
    {"move_things", two_rooms, [](EditSession& s) { return s.move_things({1}, 8, -8); },
     [] {
         Level lv = two_rooms();
         lv.thinglist[1] = things{200, 56, 0, 2011, 7};
         return lv;
     }},
    {"set_vertex", square_room,
     [](EditSession& s) {
         return s.set_vertex(3, vertexs{160, -16}) ? "" : std::string("refused");
     },
     [] {
         Level lv = square_room();
         lv.vertexlist[3] = vertexs{160, -16};
         return lv;
     }},
    {"set_side", two_rooms,
     [](EditSession& s) { return s.set_side(3, side(1, "BROWN1", "-", "MIDGRATE", 12)) ? "" : std::string("refused"); },
     [] {
         Level lv = two_rooms();
         lv.sidelist[3] = side(1, "BROWN1", "-", "MIDGRATE", 12);
         return lv;
     }},
};

class SessionGeometryEditTest : public ::testing::TestWithParam<SessionEditCase>, public TestSession {};

TEST_P(SessionGeometryEditTest, IsOneNamedStepThatUndoAndRedoTakeBackAndMakeAgain) {
    const SessionEditCase& c = GetParam();
    const Level start = with_nodes(c.start());
    setlevel(start);
    session.forget_history();
    {
        StepScope step(session, c.name);
        ASSERT_EQ(c.edit(session), "");
    }
    const Level expected = c.expected();
    EXPECT_EQ(level_difference(lv(), expected), "");
    EXPECT_EQ(untouched_lists(lv(), start), "");
    EXPECT_EQ(session.history().steps(), 1u);
    EXPECT_TRUE(session.modified());

    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(level_difference(lv(), start), "") << "after undo";
    EXPECT_EQ(untouched_lists(lv(), start), "");
    EXPECT_FALSE(session.modified());
    EXPECT_FALSE(session.undo(name)) << "the edit was one step";

    ASSERT_TRUE(session.redo(name));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(level_difference(lv(), expected), "") << "after redo";
    EXPECT_FALSE(session.redo(name));
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(level_difference(lv(), start), "") << "after the second undo";
}

INSTANTIATE_TEST_SUITE_P(Edits, SessionGeometryEditTest, ::testing::ValuesIn(kSessionEdits),
                         [](const auto& info) { return std::string(info.param.name); });

class SessionGeometryTest : public ::testing::Test, public TestSession {
  protected:
    void SetUp() override {
        Level lv = two_rooms();
        lv.vertexlist[4] = vertexs{32767, -32768};  // at the corner of the range
        lv.thinglist[0] = things{-32760, 32760, 0, 1, 7};
        setlevel(lv);
        session.forget_history();
        start = session.level();
    }
    // The level is as it was and the history has no step and no open change.
    void expect_nothing_changed(const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(level_difference(lv(), start), "");
        EXPECT_EQ(session.history().steps(), 0u);
        EXPECT_FALSE(session.modified());
    }
    Level start;
};

TEST_F(SessionGeometryTest, AMoveOutOfRangeOrOfNoSuchRecordIsRefusedWithNothingMoved) {
    const struct {
        const char* name;
        std::function<std::string(EditSession&)> move;
        const char* problem;
    } cases[] = {
        {"vertex past 32767",
         [](EditSession& s) {
             return s.move_vertices({0, 4}, 1, 0);
         },
         "The move would take vertex 4 beyond -32768..32767; nothing was moved"},
        {"vertex below -32768",
         [](EditSession& s) {
             return s.move_vertices({4, 1}, -8, -1);
         },
         "The move would take vertex 4 beyond -32768..32767; nothing was moved"},
        {"a move as wide as an int", [](EditSession& s) { return s.move_vertices({0}, INT32_MAX, 0); },
         "The move would take vertex 0 beyond -32768..32767; nothing was moved"},
        {"no such vertex",
         [](EditSession& s) {
             return s.move_vertices({1, 6}, 8, 8);
         },
         "There is no vertex 6"},
        {"negative vertex", [](EditSession& s) { return s.move_vertices({-1}, 8, 8); }, "There is no vertex -1"},
        {"thing past 32767",
         [](EditSession& s) {
             return s.move_things({1, 0}, 0, 8);
         },
         "The move would take thing 0 beyond -32768..32767; nothing was moved"},
        {"thing below -32768", [](EditSession& s) { return s.move_things({0}, INT32_MIN, 0); },
         "The move would take thing 0 beyond -32768..32767; nothing was moved"},
        {"no such thing", [](EditSession& s) { return s.move_things({2}, 1, 1); }, "There is no thing 2"},
    };
    for (const auto& c : cases) {
        {
            StepScope step(session, "drag");
            EXPECT_EQ(c.move(session), c.problem) << c.name;
        }
        expect_nothing_changed(c.name);
    }
    // Right up to the edge is a move.
    EXPECT_EQ(session.move_vertices({4}, 0, 32767 + 32768), "");
    EXPECT_EQ(lv().vertexlist[4].y, 32767);
}

TEST_F(SessionGeometryTest, AnUnsoundGeometryResultIsRefusedWithNothingChanged) {
    const struct {
        const char* name;
        std::function<void(Level&)> spoil;
        const char* problem;
    } cases[] = {
        {"vertex past the list", [](Level& l) { l.linelist[3].vertexb = 7; },
         "Line 3 refers to a vertex past the 7 vertices"},
        {"side past the list", [](Level& l) { l.sidelist.pop_back(); }, "Line 2 refers to a side past the 9 sides"},
        {"sector past the list", [](Level& l) { l.sectorlist.pop_back(); },
         "Side 3 refers to a sector past the 1 sectors"},
        {"too many vertices", [](Level& l) { l.vertexlist.resize(32768); },
         "The level has 32768 vertices, more than 32767"},
        {"too many sectors", [](Level& l) { l.sectorlist.resize(32768); },
         "The level has 32768 sectors, more than 32767"},
    };
    for (const auto& c : cases) {
        Level after = split_line(start, 2, 128, 64).level;
        c.spoil(after);
        {
            StepScope step(session, "split");
            EXPECT_EQ(session.apply_geometry(after), c.problem) << c.name;
        }
        expect_nothing_changed(c.name);
    }
    // The level itself, given back, changes nothing and is no step.
    EXPECT_EQ(session.apply_geometry(start), "");
    expect_nothing_changed("the same level");
}

TEST_F(SessionGeometryTest, SuccessiveMovesOfADragAreOneChangeUndoneInOneUndo) {
    {
        StepScope step(session, "drag of 2 vertices");
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(session.move_vertices({2, 3}, 4, 0), "");
            ASSERT_EQ(session.move_vertices({3, 2}, 0, -2), "");  // the same records in another order
        }
    }
    EXPECT_EQ(lv().vertexlist[2].x, 128 + 200);
    EXPECT_EQ(lv().vertexlist[3].y, 0 - 100);
    EXPECT_EQ(session.history().steps(), 1u);
    // One move of two indices kept, not a hundred.
    const std::size_t one_move = change_bytes(LevelChange{VerticesMoved{{2, 3}, 0, 0}});
    EXPECT_LT(session.history().bytes(), 2 * one_move);
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(name, "drag of 2 vertices");
    EXPECT_EQ(level_difference(lv(), start), "");

    // Moves of other records in the same step stay apart, and still go in one undo.
    {
        StepScope step(session, "nudge");
        ASSERT_EQ(session.move_vertices({2}, 8, 8), "");
        ASSERT_EQ(session.move_vertices({2, 3}, 8, 8), "");
        ASSERT_EQ(session.move_things({1}, -8, 0), "");
        ASSERT_EQ(session.move_things({1}, -8, 0), "");
    }
    EXPECT_EQ(lv().vertexlist[2].x, 128 + 16);
    EXPECT_EQ(lv().vertexlist[3].x, 128 + 8);
    EXPECT_EQ(lv().thinglist[1].x, 192 - 16);
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(level_difference(lv(), start), "");
    EXPECT_FALSE(session.undo(name));

    // A drag of vertices and things together moves both at every pointer step: one move of each
    // is kept.
    {
        StepScope step(session, "drag of vertices and things");
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(session.move_vertices({2, 3}, 2, 2), "");
            ASSERT_EQ(session.move_things({1}, 2, 2), "");
        }
    }
    EXPECT_EQ(lv().vertexlist[3].y, 100);
    EXPECT_EQ(lv().thinglist[1].y, 64 + 100);
    EXPECT_LT(session.history().bytes(), 3 * one_move);
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(level_difference(lv(), start), "");

    // A move after an edit that renumbered the vertices is a move of other records, even when
    // the numbers are the same: it does not merge across that edit.
    {
        StepScope step(session, "move, delete, move");
        ASSERT_EQ(session.move_vertices({4}, -16, 0), "");
        ASSERT_EQ(session.apply_geometry(delete_vertex(lv(), 0).level), "");
        ASSERT_EQ(session.move_vertices({4}, 0, 16), "");  // vertex 5 before the delete
    }
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(level_difference(lv(), start), "");

    // A drag that ends where it began is no step.
    {
        StepScope step(session, "drag back");
        ASSERT_EQ(session.move_things({0, 1}, 5, 5), "");
        ASSERT_EQ(session.move_things({1, 0}, -5, -5), "");
    }
    EXPECT_EQ(session.history().steps(), 0u);
}

TEST_F(SessionGeometryTest, AnAbandonedStepTakesItsGeometryBack) {
    session.begin_step("split and drag");
    ASSERT_EQ(session.apply_geometry(split_line(start, 2, 128, 64).level), "");
    ASSERT_EQ(session.move_vertices({6}, 16, 0), "");
    ASSERT_EQ(session.apply_geometry(delete_sector(lv(), 1).level), "");
    ASSERT_TRUE(session.set_side(0, side(0, "-", "-", "BRICK1")));
    ASSERT_EQ(session.move_things({0}, 8, 0), "");
    session.abandon_step();
    expect_nothing_changed("abandoned");
}

// A level of 30,000 lines: a grid of 7,500 square rooms, each with its own sector and sides.
Level many_rooms() {
    Level lv;
    for (std::int16_t r = 0; r < 7500; ++r) {
        const auto x = static_cast<std::int16_t>(r % 87 * 192 - 16000);
        const auto y = static_cast<std::int16_t>(r / 87 * 192 - 16000);
        const auto v = static_cast<std::int16_t>(4 * r);
        const auto x2 = static_cast<std::int16_t>(x + 128);
        const auto y2 = static_cast<std::int16_t>(y + 128);
        lv.vertexlist.insert(lv.vertexlist.end(), {{x, y}, {x, y2}, {x2, y2}, {x2, y}});
        for (std::int16_t i = 0; i < 4; ++i) {
            const auto n = static_cast<std::int16_t>(v + i);
            lv.linelist.push_back(linedefs{n, static_cast<std::int16_t>(v + (i + 1) % 4), 1, 0, 0, n, -1});
            lv.sidelist.push_back(side(r, "-", "-", "STARTAN3"));
        }
        lv.sectorlist.push_back(sector(0, 128, 0));
    }
    return lv;
}

TEST(SessionGeometryMemoryTest, AStepHoldsOnlyTheRecordsThatDiffer) {
    TestSession t;
    t.setlevel(many_rooms());
    t.session.forget_history();
    const Level start = t.session.level();
    ASSERT_EQ(t.session.level().linelist.size(), 30000u);

    // A split: one line changed, a line, a vertex and a side added.
    const GeometryResult split = split_line(start, 5001, start.vertexlist[5001].x, start.vertexlist[5001].y + 64);
    ASSERT_TRUE(split) << split.problem;
    const LevelChange change{geometry_change(start, split.level)};
    EXPECT_EQ(change_bytes(change),
              sizeof(LevelChange) + sizeof(std::int32_t) + 3 * sizeof(linedefs) + sizeof(vertexs) + sizeof(sidedefs));
    ASSERT_EQ(t.session.apply_geometry(split.level), "");
    const std::size_t held = t.session.history().bytes();
    EXPECT_LT(held, sizeof(LevelChange) + 512) << "a split on 30,000 lines holds a few records";

    // A move of 1,000 vertices holds their numbers, not their records twice.
    std::vector<std::int32_t> picked;
    for (std::int32_t v = 0; v < 1000; ++v) picked.push_back(v * 7);
    ASSERT_EQ(t.session.move_vertices(picked, 32, 32), "");
    const std::size_t moved = t.session.history().bytes() - held;
    EXPECT_GE(moved, 1000 * sizeof(std::int32_t));
    EXPECT_LT(moved, 1000 * sizeof(std::int32_t) + sizeof(LevelChange) + 256);

    // Undone, the history's count of bytes goes back to nothing, and the level to the start.
    std::string name;
    while (t.session.undo(name)) {
    }
    EXPECT_EQ(t.session.history().bytes(), 0u);
    EXPECT_EQ(level_difference(t.session.level(), start), "");
}

}  // namespace
}  // namespace torvek
