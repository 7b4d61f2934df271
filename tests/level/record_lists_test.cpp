// Lookup by record number, insertion in front, removal and release of the record lists.
#include <gtest/gtest.h>

#include "level/level_globals.h"
#include "level/record_lists.h"

namespace torvek {
namespace {

class RecordListsTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        resetlink(static_cast<things*>(nullptr));
        resetlink(static_cast<linedefs*>(nullptr));
        num = numbers{};
    }
    // Reads things with types 100, 101, ... in lump order, as a reader does.
    static void readthings(int count) {
        for (int i = 0; i < count; ++i) {
            auto* t = new things{};
            t->type = static_cast<std::int16_t>(100 + i);
            linkfront(t);
        }
        num.numthings = count;
    }
    static int typeat(std::int32_t n) {
        things* p = nullptr;
        setlink(p, n);
        return p == nullptr ? -1 : p->type;
    }
};

TEST_F(RecordListsTest, NumbersAreLumpOrderAndTheHeadIsTheRecordReadLast) {
    readthings(3);  // A = 100, B = 101, C = 102
    EXPECT_EQ(thingfirst->type, 102);
    struct Case {
        std::int32_t n;
        int type;
    };
    for (const Case& c : {Case{0, 100}, Case{1, 101}, Case{2, 102}, Case{5, 102}, Case{-1, -1}}) {
        EXPECT_EQ(typeat(c.n), c.type) << c.n;
    }
    EXPECT_EQ(listlength(thingfirst), 3);
}

TEST_F(RecordListsTest, AnEmptyListGivesItsNullHead) {
    things* p = reinterpret_cast<things*>(0x1);
    setlink(p, 0);
    EXPECT_EQ(p, nullptr);
    resetlink(static_cast<things*>(nullptr));
    EXPECT_EQ(thingfirst, nullptr);
}

TEST_F(RecordListsTest, AnInsertedThingTakesTheNextNumber) {
    readthings(10);
    auto* added = new things{};
    added->type = 7;
    linkfront(added);
    // Until the count is raised, the new head already answers for numbers past the count.
    EXPECT_EQ(typeat(9), 7);
    ++num.numthings;
    EXPECT_EQ(typeat(10), 7);
    EXPECT_EQ(typeat(9), 109);
    EXPECT_EQ(typeat(0), 100);
}

// Reading a level twice without releasing doubles the list while the count stays the lump's:
// numbers then refer to the second reading, as a walk from the head finds them.
TEST_F(RecordListsTest, ACountShorterThanTheListCountsFromTheHead) {
    readthings(4);
    readthings(4);
    EXPECT_EQ(listlength(thingfirst), 8);
    EXPECT_EQ(typeat(3), 103);
    EXPECT_EQ(typeat(0), 100);
    things* p = nullptr;
    setlink(p, 0);
    EXPECT_NE(p, nullptr);
    // A count longer than the list leads past its end: null, not a wild record.
    num.numthings = 20;
    EXPECT_EQ(typeat(0), -1);
    EXPECT_EQ(typeat(19), 103);
}

TEST_F(RecordListsTest, RemovingAThingRenumbersTheOnesAfterIt) {
    readthings(5);
    ASSERT_TRUE(removething(1));
    --num.numthings;
    EXPECT_EQ(listlength(thingfirst), 4);
    const int expected[] = {100, 102, 103, 104};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(typeat(n), expected[n]);
    ASSERT_TRUE(removething(3));  // the head
    --num.numthings;
    EXPECT_EQ(thingfirst->type, 103);
    ASSERT_TRUE(removething(0));  // the tail
    --num.numthings;
    EXPECT_EQ(typeat(0), 102);
    EXPECT_FALSE(removething(2));
    EXPECT_FALSE(removething(-1));
}

// The WAD writer swaps whole lists in and out through the head; lookups follow the head.
TEST_F(RecordListsTest, LookupsFollowAListSwappedInThroughItsHead) {
    readthings(3);
    things* editor = thingfirst;
    thingfirst = nullptr;
    readthings(2);
    EXPECT_EQ(typeat(1), 101);
    things* other = thingfirst;
    thingfirst = editor;
    num.numthings = 3;
    EXPECT_EQ(typeat(2), 102);
    EXPECT_EQ(typeat(0), 100);
    thingfirst = other;
    num.numthings = 2;
    resetlink(static_cast<things*>(nullptr));
    thingfirst = editor;
}

TEST_F(RecordListsTest, EachListHasItsOwnCount) {
    readthings(2);
    for (int i = 0; i < 5; ++i) {
        auto* l = new linedefs{};
        l->type = static_cast<std::int16_t>(i);
        linkfront(l);
    }
    num.numlines = 5;
    linedefs* l = nullptr;
    setlink(l, 4);
    EXPECT_EQ(l->type, 4);
    setlink(l, 0);
    EXPECT_EQ(l->type, 0);
    vertexs* v = reinterpret_cast<vertexs*>(0x10);
    setlink(v, 3);
    EXPECT_EQ(v, reinterpret_cast<vertexs*>(0x10));
}

}  // namespace
}  // namespace torvek
