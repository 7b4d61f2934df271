// The shipped actions.lst, damaged rows, and what a number says in the status line.
#include "actions/line_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace torvek {
namespace {

std::string shipped_list() {
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/data/actions.lst", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ActionList, ShippedListHoldsEveryVanillaAction) {
    const ActionListRead read = read_action_list(shipped_list());
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    // DOOM and DOOM II define 1 to 141 but 78 and 85, which Boom added later.
    for (int n = 1; n <= 141; ++n) EXPECT_EQ(action_info(read.table, n) != nullptr, n != 78 && n != 85) << n;
    EXPECT_EQ(read.table.rows.size(), 139u);
    struct Row {
        int number;
        const char* trigger;
        ActionKind kind;
        bool tag;
        bool exit;
    };
    const Row rows[] = {
        {1, "DR", ActionKind::kDoors, false, false},     {26, "DR", ActionKind::kDoors, false, false},
        {2, "W1", ActionKind::kDoors, true, false},      {11, "S1", ActionKind::kExits, false, true},
        {51, "S1", ActionKind::kExits, false, true},     {52, "W1", ActionKind::kExits, false, true},
        {124, "W1", ActionKind::kExits, false, true},    {62, "SR", ActionKind::kLifts, true, false},
        {97, "WR", ActionKind::kTeleports, true, false}, {141, "W1", ActionKind::kCrushers, true, false},
        {48, "--", ActionKind::kOthers, false, false},   {7, "S1", ActionKind::kStairs, true, false},
        {13, "W1", ActionKind::kLights, true, false},    {41, "S1", ActionKind::kCeilings, true, false},
        {36, "W1", ActionKind::kFloors, true, false},    {118, "D1", ActionKind::kDoors, false, false},
    };
    for (const Row& r : rows) {
        const ActionInfo* info = action_info(read.table, r.number);
        ASSERT_NE(info, nullptr) << r.number;
        EXPECT_EQ(info->trigger, r.trigger) << r.number;
        EXPECT_EQ(info->kind, r.kind) << r.number;
        EXPECT_EQ(needs_tag(read.table, r.number), r.tag) << r.number;
        EXPECT_EQ(is_exit(read.table, r.number), r.exit) << r.number;
    }
    // Every action used by a door's own line needs no tag, every other one but exits and the scroller does.
    for (const ActionInfo& row : read.table.rows) {
        const bool by_hand = row.trigger[0] == 'D';
        if (by_hand || row.kind == ActionKind::kExits || row.number == 48)
            EXPECT_FALSE(row.tag) << row.number;
        else
            EXPECT_TRUE(row.tag) << row.number;
    }
}

TEST(ActionList, DamagedRowsAreNamedAndLeftOut) {
    const std::string text =
        "# comment\n"
        "\n"
        "1,DR,doors,-,Door open wait close\r\n"
        "2,W1,doors,tag\n"                 // line 4: too few fields
        "x,W1,doors,tag,Bad number\n"      // 5
        "70000,W1,doors,tag,Too big\n"     // 6
        "3,W3,doors,tag,Bad trigger\n"     // 7
        "4,W1,windows,tag,Bad kind\n"      // 8
        "5,W1,floors,yes,Bad tag field\n"  // 9
        "6,W1,floors,tag,\n"               // 10: no name
        "1,WR,doors,tag,Twice\n"           // 11
        "7,S1,stairs,tag,Stairs, up 8\n";  // 12: a comma inside the name is the name's
    const ActionListRead read = read_action_list(text);
    ASSERT_EQ(read.problems.size(), 8u);
    const char* starts[] = {
        "actions.lst line 4: ", "actions.lst line 5: ", "actions.lst line 6: ",  "actions.lst line 7: ",
        "actions.lst line 8: ", "actions.lst line 9: ", "actions.lst line 10: ", "actions.lst line 11: "};
    for (std::size_t i = 0; i < read.problems.size(); ++i)
        EXPECT_EQ(read.problems[i].rfind(starts[i], 0), 0u) << read.problems[i];
    ASSERT_EQ(read.table.rows.size(), 2u);
    EXPECT_EQ(read.table.rows[0].name, "Door open wait close");
    EXPECT_EQ(read.table.rows[0].trigger, "DR");  // the first row of a number is kept
    EXPECT_EQ(read.table.rows[1].name, "Stairs, up 8");
}

TEST(ActionList, TextOfListedGeneralizedAndUnknownNumbers) {
    const ActionListRead read = read_action_list(shipped_list());
    EXPECT_EQ(action_text(read.table, 0), "");
    EXPECT_EQ(action_text(read.table, 1), "DR Door open wait close");
    EXPECT_EQ(action_text(read.table, 78), "unknown action 78");
    EXPECT_EQ(action_text(read.table, 999), "unknown action 999");
    EXPECT_EQ(action_text(read.table, 0x61C9), "generalized floor: WR normal up to lowest ceiling");
    EXPECT_TRUE(needs_tag(read.table, 0x61C9));
    EXPECT_FALSE(needs_tag(read.table, 999));
    EXPECT_FALSE(is_exit(read.table, 0x61C9));
    EXPECT_TRUE(port_offers(read.table, 1, Port::kVanilla));
    EXPECT_FALSE(port_offers(read.table, 0x61C9, Port::kVanilla));
    EXPECT_TRUE(port_offers(read.table, 0x61C9, Port::kBoom));
    EXPECT_TRUE(port_offers(read.table, 0x61C9, Port::kMbf21));
    EXPECT_FALSE(port_offers(read.table, 999, Port::kBoom));
    Port port = Port::kBoom;
    EXPECT_TRUE(port_of_name("mbf21", port));
    EXPECT_EQ(port, Port::kMbf21);
    EXPECT_FALSE(port_of_name("Boom", port));
    EXPECT_EQ(port, Port::kMbf21);
}

}  // namespace
}  // namespace torvek
