// Lookup by record number, insertion at the end, removal and release of the level's record lists.
#include "level/level.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace torvek {
namespace {

class LevelTest : public ::testing::Test {
  protected:
    // Reads things with types 100, 101, ... in lump order after those the list already holds.
    void readthings(int count) {
        for (int i = 0; i < count; ++i) {
            things t{};
            t.type = static_cast<std::int16_t>(100 + i);
            lv.thinglist.push_back(t);
        }
    }
    int typeat(std::int32_t n) const {
        const things* p = nullptr;
        setlink(lv, p, n);
        return p == nullptr ? -1 : p->type;
    }

    Level lv;
};

TEST_F(LevelTest, NumbersAreLumpOrderAndTheLastIsTheRecordReadLast) {
    readthings(3);  // A = 100, B = 101, C = 102
    EXPECT_EQ(lv.thinglist.back().type, 102);
    struct Case {
        std::int32_t n;
        int type;
    };
    for (const Case& c : {Case{0, 100}, Case{1, 101}, Case{2, 102}, Case{5, 102}, Case{-1, -1}}) {
        EXPECT_EQ(typeat(c.n), c.type) << c.n;
    }
    EXPECT_EQ(lv.thinglist.size(), 3u);
    EXPECT_EQ(lv.counts().numthings, 3);
}

TEST_F(LevelTest, AnEmptyListGivesNull) {
    const things* p = reinterpret_cast<const things*>(0x1);
    setlink(lv, p, 0);
    EXPECT_EQ(p, nullptr);
    readthings(2);
    resetlink(lv, static_cast<const things*>(nullptr));
    EXPECT_TRUE(lv.thinglist.empty());
    p = reinterpret_cast<const things*>(0x1);
    setlink(lv, p, 0);
    EXPECT_EQ(p, nullptr);
}

TEST_F(LevelTest, AnInsertedThingTakesTheNextNumber) {
    readthings(10);
    things added{};
    added.type = 7;
    EXPECT_EQ(append_thing(lv, added), 10);
    EXPECT_EQ(typeat(10), 7);
    EXPECT_EQ(typeat(9), 109);
    EXPECT_EQ(typeat(0), 100);
}

// Reading the same records twice into one list without releasing it gives one list of both
// readings in lump order: numbers run through the first reading, then the second.
TEST_F(LevelTest, TwoReadingsIntoOneListAreNumberedInOrder) {
    readthings(4);
    readthings(4);
    EXPECT_EQ(lv.thinglist.size(), 8u);
    EXPECT_EQ(typeat(3), 103);
    EXPECT_EQ(typeat(0), 100);
    EXPECT_EQ(typeat(4), 100);
    EXPECT_EQ(typeat(7), 103);
    const things* p = nullptr;
    setlink(lv, p, 0);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(typeat(19), 103);
}

TEST_F(LevelTest, RemovingAThingRenumbersTheOnesAfterIt) {
    readthings(5);
    ASSERT_TRUE(remove_thing(lv, 1));
    EXPECT_EQ(lv.thinglist.size(), 4u);
    const int expected[] = {100, 102, 103, 104};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(typeat(n), expected[n]);
    ASSERT_TRUE(remove_thing(lv, 3));  // the last
    EXPECT_EQ(lv.thinglist.back().type, 103);
    ASSERT_TRUE(remove_thing(lv, 0));  // the first
    EXPECT_EQ(typeat(0), 102);
    EXPECT_FALSE(remove_thing(lv, 2));
    EXPECT_FALSE(remove_thing(lv, -1));
}

// Whole lists swapped in and out of a level: lookups follow the list the level holds now.
TEST_F(LevelTest, LookupsFollowAListSwappedIn) {
    readthings(3);
    std::vector<things> editor;
    editor.swap(lv.thinglist);
    readthings(2);
    EXPECT_EQ(typeat(1), 101);
    std::vector<things> other;
    other.swap(lv.thinglist);
    lv.thinglist.swap(editor);
    EXPECT_EQ(typeat(2), 102);
    EXPECT_EQ(typeat(0), 100);
    lv.thinglist.swap(other);
    EXPECT_EQ(typeat(2), 101);
    resetlink(lv, static_cast<const things*>(nullptr));
    lv.thinglist = std::move(other);
    EXPECT_EQ(typeat(2), 102);
}

TEST_F(LevelTest, EachListHasItsOwnCount) {
    readthings(2);
    for (int i = 0; i < 5; ++i) {
        linedefs l{};
        l.type = static_cast<std::int16_t>(i);
        lv.linelist.push_back(l);
    }
    EXPECT_EQ(lv.counts().numthings, 2);
    EXPECT_EQ(lv.counts().numlines, 5);
    const linedefs* l = nullptr;
    setlink(lv, l, 4);
    EXPECT_EQ(l->type, 4);
    setlink(lv, l, 0);
    EXPECT_EQ(l->type, 0);
    const vertexs* v = reinterpret_cast<const vertexs*>(0x10);
    setlink(lv, v, 3);
    EXPECT_EQ(v, reinterpret_cast<const vertexs*>(0x10));
}

}  // namespace
}  // namespace torvek
