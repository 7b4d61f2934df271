// The session's edit path and its undo history: every change can be taken back and made again,
// steps gather a command's edits, a new edit clears redo, and the modified state follows.
#include "session/edit_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_state.h"

namespace torvek {
namespace {

class EditSessionTest : public ::testing::Test, public TestSession {
  protected:
    void SetUp() override {
        Level lv;
        for (int i = 0; i < 3; ++i) lv.thinglist.push_back(things{static_cast<std::int16_t>(10 * i), 0, 0, 3004, 7});
        lv.linelist.push_back(linedefs{0, 1, 0, 0, 0, 0, -1});
        // Not a zero record: an undo that put back an empty sector would otherwise look right.
        lv.sectorlist.push_back(sectors{-16, 128, {'F', 'L', 'A', 'T', '1'}, {'F', '_', 'S', 'K', 'Y'}, 144, 0, 0});
        lv.sidelist.push_back(sidedefs{});
        lv.vertexlist = {{0, 0}, {64, 0}};
        setlevel(std::move(lv));
        session.forget_history();
        start = session.level();
    }
    // The lists a change file holds and the history keeps.
    static bool same(const Level& a, const Level& b) {
        const auto eq = [](const auto& x, const auto& y) {
            return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                       return std::memcmp(&p, &q, sizeof p) == 0;
                   });
        };
        return eq(a.thinglist, b.thinglist) && eq(a.linelist, b.linelist) && eq(a.sectorlist, b.sectorlist) &&
               eq(a.sidelist, b.sidelist) && eq(a.vertexlist, b.vertexlist);
    }
    Level start;
};

// Each kind of edit, undone, gives the level back; redone, gives the edited one.
TEST_F(EditSessionTest, EveryEditIsTakenBackAndMadeAgain) {
    const struct {
        const char* name;
        std::function<void(EditSession&)> edit;
    } cases[] = {
        {"insert",
         [](EditSession& s) {
             s.insert_thing(things{5, 5, 90, 2011, 7});
         }},
        {"delete", [](EditSession& s) { s.delete_thing(1); }},
        {"set thing",
         [](EditSession& s) {
             s.set_thing(2, things{1, 2, 3, 4, 5});
         }},
        {"set line",
         [](EditSession& s) {
             s.set_line(0, linedefs{0, 1, 1, 0, 0, 0, -1});
         }},
        {"set sector",
         [](EditSession& s) {
             s.set_sector(0, sectors{8, 128, {}, {}, 160, 9, 0});
         }},
        {"replace things",
         [](EditSession& s) {
             s.replace_things({things{7, 7, 0, 1, 7}});
         }},
        {"replace level",
         [](EditSession& s) {
             Level lv = s.level();
             lv.thinglist.clear();
             lv.linelist.push_back(linedefs{1, 0, 0, 0, 0, 0, -1});
             lv.sidelist.clear();
             s.replace_level(std::move(lv));
         }},
        {"replace level with its vertices",
         [](EditSession& s) {
             Level lv = s.level();
             lv.vertexlist[1].y = 32;
             lv.vertexlist.push_back(vertexs{64, 64});
             lv.linelist.push_back(linedefs{1, 2, 0, 0, 0, 0, -1});
             s.replace_level(std::move(lv));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.begin_step(c.name);
        c.edit(session);
        session.end_step();
        const Level edited = session.level();
        ASSERT_FALSE(same(edited, start));
        EXPECT_TRUE(session.modified());
        std::string name;
        ASSERT_TRUE(session.undo(name));
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(same(session.level(), start));
        EXPECT_FALSE(session.modified()) << "back at the level as saved";
        ASSERT_TRUE(session.redo(name));
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(same(session.level(), edited));
        ASSERT_TRUE(session.undo(name));
    }
    std::string name;
    EXPECT_FALSE(session.undo(name));
}

// A load that could not finish (memory ran out inside its step) gives the vertices back with the
// rest.
TEST_F(EditSessionTest, AnAbandonedReplaceGivesTheVerticesBack) {
    session.begin_step("load of MINE.tvk");
    Level lv = session.level();
    lv.vertexlist = {{5, 5}, {6, 6}, {7, 7}};
    session.replace_level(std::move(lv));
    session.abandon_step();
    EXPECT_TRUE(same(session.level(), start));
    EXPECT_EQ(session.history().steps(), 0u);
}

TEST_F(EditSessionTest, AStepGathersItsEditsAndAStepThatEndsWhereItBeganIsNone) {
    session.begin_step("angle of thing 0");
    for (int a : {45, 90, 135}) session.set_thing(0, things{0, 0, static_cast<std::int16_t>(a), 3004, 7});
    session.end_step();
    session.begin_step("skill of thing 1");  // toggled and toggled back: nothing changed
    session.set_thing(1, things{10, 0, 0, 3004, 6});
    session.set_thing(1, things{10, 0, 0, 3004, 7});
    session.end_step();
    EXPECT_EQ(session.history().steps(), 1u);
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(name, "angle of thing 0");
    EXPECT_TRUE(same(session.level(), start));
    EXPECT_FALSE(session.undo(name));

    // Edits of different records in one step stay apart: each is taken back and made again.
    session.begin_step("things 0 and 2");
    session.set_thing(0, things{1, 1, 0, 3004, 7});
    session.set_thing(2, things{2, 2, 0, 3004, 7});
    session.set_thing(0, things{3, 3, 0, 3004, 7});
    session.end_step();
    const Level edited = session.level();
    ASSERT_TRUE(session.undo(name));
    EXPECT_TRUE(same(session.level(), start));
    ASSERT_TRUE(session.redo(name));
    EXPECT_TRUE(same(session.level(), edited));
    EXPECT_EQ(session.level().thinglist[0].x, 3);
    EXPECT_EQ(session.level().thinglist[2].x, 2);
}

TEST_F(EditSessionTest, ANewEditClearsRedoAndASaveIsNoStep) {
    session.insert_thing(things{1, 1, 0, 2011, 7});
    session.insert_thing(things{2, 2, 0, 2012, 7});
    session.mark_unmodified();  // a save
    EXPECT_FALSE(session.modified());
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_TRUE(session.modified()) << "the saved level had the second thing";
    ASSERT_TRUE(session.redo(name));
    EXPECT_FALSE(session.modified());
    ASSERT_TRUE(session.undo(name));
    session.delete_thing(0);
    EXPECT_FALSE(session.redo(name)) << "a new edit clears what could be made again";
    EXPECT_EQ(session.level().thinglist.size(), 3u);
}

// The memory the history counts follows its steps: an undo gives back what its step counted, a
// redo takes it again, and a history undone to its start holds nothing. A step of whole lists
// counts each list it keeps, before and after, so that a load of a large change file weighs what
// it holds.
TEST_F(EditSessionTest, TheHistoryCountsWhatItsStepsHoldAndGivesItBack) {
    const EditHistory& history = session.history();
    ASSERT_EQ(history.bytes(), 0u);
    std::vector<std::size_t> after;  // the count after each step
    session.set_thing(0, things{5, 5, 0, 3004, 7});
    after.push_back(history.bytes());
    session.replace_things(std::vector<things>(500, things{1, 1, 0, 2011, 7}));
    after.push_back(history.bytes());
    Level big = session.level();
    big.linelist.assign(300, linedefs{0, 1, 0, 0, 0, 0, -1});
    session.replace_level(big);
    after.push_back(history.bytes());
    ASSERT_GT(after[0], 0u);
    for (std::size_t i = 1; i < after.size(); ++i) ASSERT_GT(after[i], after[i - 1]) << i;
    // The list step keeps 3 + 500 things; the level step 500 things both ways and 1 + 300 lines.
    EXPECT_GE(after[1] - after[0], 503 * sizeof(things));
    EXPECT_GE(after[2] - after[1], 1000 * sizeof(things) + 301 * sizeof(linedefs));

    std::string name;
    for (std::size_t i = after.size(); i-- > 0;) {
        ASSERT_TRUE(session.undo(name));
        EXPECT_EQ(history.bytes(), i == 0 ? 0u : after[i - 1]) << "after undoing step " << i;
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_TRUE(session.redo(name));
        EXPECT_EQ(history.bytes(), after[i]) << "after redoing step " << i;
    }

    // Each of the four lists of a level step counts: growing any one of them grows the step.
    const struct {
        const char* list;
        std::function<void(Level&)> grow;
        std::size_t bytes;
    } lists[] = {
        {"things", [](Level& lv) { lv.thinglist.resize(lv.thinglist.size() + 2000); }, 2000 * sizeof(things)},
        {"lines", [](Level& lv) { lv.linelist.resize(lv.linelist.size() + 2000); }, 2000 * sizeof(linedefs)},
        {"sectors", [](Level& lv) { lv.sectorlist.resize(lv.sectorlist.size() + 2000); }, 2000 * sizeof(sectors)},
        {"sides", [](Level& lv) { lv.sidelist.resize(lv.sidelist.size() + 2000); }, 2000 * sizeof(sidedefs)},
        {"vertices", [](Level& lv) { lv.vertexlist.resize(lv.vertexlist.size() + 2000); }, 2000 * sizeof(vertexs)},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        Level lv = session.level();
        lv.thinglist[0].x = 77;  // the small step, the same in every case
        const std::size_t before = history.bytes();
        session.replace_level(lv);
        const std::size_t small = history.bytes() - before;
        ASSERT_TRUE(session.undo(name));
        ASSERT_EQ(history.bytes(), before);
        l.grow(lv);
        session.replace_level(lv);
        EXPECT_GE(history.bytes() - before, small + l.bytes) << "the grown list counts in the step's after";
        ASSERT_TRUE(session.undo(name));
        EXPECT_EQ(history.bytes(), before);
    }
}

// Steps dropped off the old end of the history give their memory back too: the history stays
// within its bytes once it holds more than a thousand steps, and undone to its oldest step kept,
// counts nothing.
TEST_F(EditSessionTest, StepsDroppedOffTheOldEndGiveTheirMemoryBack) {
    // Steps of 4,000 things each way, 80 kB: more than a thousand of them are past the bound.
    std::vector<things> list(4000, things{});
    for (int i = 0; i < 1100; ++i) {
        list[0].x = static_cast<std::int16_t>(i + 1);
        session.replace_things(list);
    }
    EXPECT_EQ(session.history().steps(), EditHistory::kKeptSteps);
    const std::size_t perstep = session.history().bytes() / EditHistory::kKeptSteps;
    EXPECT_GE(perstep, 8000 * sizeof(things));
    EXPECT_LT(perstep, 8000 * sizeof(things) + 4096) << "a step counts its lists, not the dropped steps";
    std::string name;
    while (session.undo(name)) {
    }
    EXPECT_EQ(session.history().bytes(), 0u);
    EXPECT_EQ(session.level().thinglist[0].x, 100) << "the oldest step kept is the 101st";
}

// The history keeps the last thousand steps whatever their size, and more only within its bytes.
TEST_F(EditSessionTest, TheHistoryKeepsAThousandStepsAndIsBoundedInMemory) {
    for (int i = 0; i < 3000; ++i) session.set_thing(0, things{static_cast<std::int16_t>(i + 1), 0, 0, 3004, 7});
    EXPECT_EQ(session.history().steps(), 3000u) << "small steps all fit";
    EXPECT_LT(session.history().bytes(), EditHistory::kKeptBytes);
    // Big steps: whole thing lists of 20,000 things, 200 kB each way.
    std::vector<things> big(20000, things{});
    for (int i = 0; i < 1200; ++i) {
        big[0].x = static_cast<std::int16_t>(i);
        session.replace_things(big);
    }
    EXPECT_EQ(session.history().steps(), EditHistory::kKeptSteps);
    std::string name;
    for (std::size_t i = 0; i < EditHistory::kKeptSteps; ++i) ASSERT_TRUE(session.undo(name)) << i;
    EXPECT_FALSE(session.undo(name));
    EXPECT_EQ(session.level().thinglist.size(), 20000u);
    EXPECT_EQ(session.level().thinglist[0].x, 199);
}

}  // namespace
}  // namespace torvek
