// A step opened by scope: closed however the scope is left normally, abandoned when an exception
// leaves it, one step for nested scopes.
#include "session/step_scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "support/level_state.h"

namespace torvek {
namespace {

class StepScopeTest : public ::testing::Test, public TestSession {
  public:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) addthing(10 * i, 0, 3004);
        session.forget_history();
    }
    void move_thing(int n, int x) {
        things t = lv().thinglist[static_cast<std::size_t>(n)];
        t.x = static_cast<std::int16_t>(x);
        session.set_thing(n, t);
    }
    // The step the last undo took back, and whether there was one.
    std::string undone() {
        std::string name;
        return session.undo(name) ? name : "(none)";
    }
};

// A command of two edits that may leave after the first.
bool twoedits(StepScopeTest& t, bool leaveearly) {
    StepScope step(t.session, "two edits");
    t.move_thing(0, 100);
    if (leaveearly) return false;
    t.move_thing(1, 200);
    return true;
}

TEST_F(StepScopeTest, AnEarlyReturnClosesTheStepWithTheEditsMadeSoFar) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "early return" : "to the end");
        twoedits(*this, early);
        EXPECT_EQ(lv().thinglist[0].x, 100);
        EXPECT_EQ(lv().thinglist[1].x, early ? 10 : 200);
        // The step is closed: the next edit is a step of its own, not part of this one.
        move_thing(2, 300);
        EXPECT_EQ(session.history().steps(), 2u);
        EXPECT_EQ(undone(), "edit");
        EXPECT_EQ(undone(), "two edits");
        EXPECT_EQ(lv().thinglist[0].x, 0);
        EXPECT_EQ(lv().thinglist[1].x, 10);
        session.forget_history();
    }
}

TEST_F(StepScopeTest, AnExceptionAbandonsTheStepAndTheLevelIsAsItWas) {
    move_thing(0, 5);  // a step before, which stays
    const struct {
        const char* name;
        std::function<void()> fail;
    } failures[] = {
        {"memory", [] { throw std::bad_alloc(); }},
        {"length", [] { throw std::length_error("vector"); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        try {
            StepScope step(session, "failing");
            move_thing(1, 111);
            session.delete_thing(2);
            session.insert_thing(things{1, 2, 0, 2011, 7});
            f.fail();
        } catch (const std::exception&) {
        }
        ASSERT_EQ(lv().thinglist.size(), 3u);
        EXPECT_EQ(lv().thinglist[1].x, 10);
        EXPECT_EQ(lv().thinglist[2].x, 20);
        EXPECT_EQ(session.history().steps(), 1u) << "no step of the failed command";
        // No step is left open to swallow the next edit.
        move_thing(1, 7);
        EXPECT_EQ(session.history().steps(), 2u);
        EXPECT_EQ(undone(), "edit");
    }
    EXPECT_EQ(undone(), "edit");
    EXPECT_EQ(lv().thinglist[0].x, 0);
    EXPECT_EQ(undone(), "(none)");
}

TEST_F(StepScopeTest, NestedScopesAreOneStepNamedByTheOutermost) {
    {
        StepScope outer(session, "outer");
        move_thing(0, 1);
        {
            StepScope inner(session, "inner");
            move_thing(1, 2);
        }
        move_thing(2, 3);
    }
    EXPECT_EQ(session.history().steps(), 1u);
    EXPECT_EQ(undone(), "outer");
    EXPECT_EQ(lv().thinglist[0].x, 0);
    EXPECT_EQ(lv().thinglist[1].x, 10);
    EXPECT_EQ(lv().thinglist[2].x, 20);

    // An exception out of the inner scope abandons the whole step, the outer's edits with it.
    try {
        StepScope outer(session, "outer");
        move_thing(0, 1);
        StepScope inner(session, "inner");
        move_thing(1, 2);
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(lv().thinglist[0].x, 0);
    EXPECT_EQ(lv().thinglist[1].x, 10);
    EXPECT_EQ(session.history().steps(), 0u);
}

// Only an exception that leaves the scope abandons it: one caught inside, or one already in
// flight when the scope began (a step made while unwinding), closes the step as usual.
struct EditsWhileUnwinding {
    StepScopeTest& t;
    ~EditsWhileUnwinding() {
        StepScope step(t.session, "while unwinding");
        t.move_thing(2, 99);
    }
};

TEST_F(StepScopeTest, AnExceptionThatDoesNotLeaveTheScopeClosesTheStep) {
    {
        StepScope step(session, "caught inside");
        move_thing(0, 1);
        try {
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
        }
        move_thing(1, 2);
    }
    EXPECT_EQ(session.history().steps(), 1u);
    EXPECT_EQ(lv().thinglist[1].x, 2);

    try {
        EditsWhileUnwinding edits{*this};
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(lv().thinglist[2].x, 99);
    EXPECT_EQ(session.history().steps(), 2u);
    EXPECT_EQ(undone(), "while unwinding");
    EXPECT_EQ(undone(), "caught inside");
}

}  // namespace
}  // namespace torvek
