// The shipped actions.lst, damaged rows, and what a number says in the status line.
#include "actions/line_actions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace torvek {
namespace {

// Checks the action list reader and the lookups that work on its table, from two sources: the
// shipped list, read from the source tree, and short lists written inside the tests. Each test
// parses its text with read_action_list, looks at the problems it reports, and then asks the table
// about single numbers through action_info, needs_tag, is_exit, port_offers, action_port or
// action_text. Generalized numbers are asked for as well, although they have no row of their own.
// The tests share no state, so they can run in any order.
std::string shipped_list() {
    // Binary mode hands the bytes to the reader unchanged, so line endings are the reader's work
    // on every platform.
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/data/actions.lst", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A row of the shipped list as the tests expect it.
struct Row {
    int number;
    const char* trigger;
    ActionKind kind;
    bool tag;  // it moves the sectors its tag names
    bool exit;
};

// N is deduced from the array, so a test can add rows without keeping a count in step.
template <std::size_t N>
void expect_rows(const ActionTable& table, const Row (&rows)[N]) {
    for (const Row& r : rows) {
        const ActionInfo* info = action_info(table, r.number);
        // A missing number must stop here because info is dereferenced next. The assertion leaves
        // only this helper: the remaining rows go unchecked, while the calling test carries on.
        ASSERT_NE(info, nullptr) << r.number;
        EXPECT_EQ(info->trigger, r.trigger) << r.number;
        EXPECT_EQ(info->kind, r.kind) << r.number;
        // Tag and exit are asked by number through the table, not read from info, so these lookups
        // are tested along with the row.
        EXPECT_EQ(needs_tag(table, r.number), r.tag) << r.number;
        EXPECT_EQ(is_exit(table, r.number), r.exit) << r.number;
    }
}

TEST(ActionList, ShippedListHoldsEveryVanillaAction) {
    const ActionListRead read = read_action_list(shipped_list());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    // DOOM and DOOM II define 1 to 141 but 78 and 85, which Boom added later.
    for (int n = 1; n <= 141; ++n) {
        const ActionInfo* info = action_info(read.table, n);
        ASSERT_NE(info, nullptr) << n;
        // The conditional binds more loosely than the || before it: 78 and 85 expect kBoom, and
        // the other numbers up to 141 expect kVanilla.
        EXPECT_EQ(info->port, n == 78 || n == 85 ? Port::kBoom : Port::kVanilla) << n;
    }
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
    expect_rows(read.table, rows);
    // Every action used by a door's own line needs no tag, every other one but exits and the scroller does.
    for (const ActionInfo& row : read.table.rows) {
        // The rule below holds for the vanilla rows only. Boom's 243, for instance, is a W1
        // teleport that needs no tag, as the next test expects.
        if (row.port != Port::kVanilla) continue;
        // Covers both D1 and DR, the triggers of a door worked through its own line, where the
        // sector is found without a tag.
        const bool by_hand = row.trigger[0] == 'D';
        if (by_hand || row.kind == ActionKind::kExits || row.number == 48)
            EXPECT_FALSE(row.tag) << row.number;
        else
            EXPECT_TRUE(row.tag) << row.number;
    }
}

TEST(ActionList, ShippedListHoldsBoomsAndMbf21sOwnActions) {
    const ActionListRead read = read_action_list(shipped_list());
    ASSERT_TRUE(read.problems.empty()) << read.problems.front();
    // Boom 2.02 numbers every action from 142 to 269; MBF adds 271 and 272, MBF21 1024 to 1026.
    for (int n = 142; n <= 1100; ++n) {
        const ActionInfo* info = action_info(read.table, n);
        // Testing only the upper bound for Boom is enough because the loop starts at 142. The
        // numbers in neither group, such as 270, 273 to 1023 and 1027 to 1100, must have no row.
        const bool boom = n <= 269, mbf21 = n == 271 || n == 272 || (n >= 1024 && n <= 1026);
        ASSERT_EQ(info != nullptr, boom || mbf21) << n;
        if (info) {
            EXPECT_EQ(info->port, boom ? Port::kBoom : Port::kMbf21) << n;
        }
    }
    // The terms are 1 to 141 without 78 and 85, then those two, 142 to 269, 271 and 272, and 1024
    // to 1026: 274 rows. The total also catches a stray row above 1100, which the loop never looks
    // up. A row added to the shipped list has to be counted here.
    EXPECT_EQ(read.table.rows.size(), 139u + 2u + 128u + 2u + 3u);
    // The trigger alone does not decide the tag: among the "--" rows 242 needs one and 260 does
    // not, and among the W1 teleports 207 needs one and 243 does not.
    const Row rows[] = {
        {78, "SR", ActionKind::kFloors, true, false},      {85, "--", ActionKind::kOthers, false, false},
        {142, "W1", ActionKind::kFloors, true, false},     {145, "W1", ActionKind::kCeilings, true, false},
        {150, "WR", ActionKind::kCrushers, true, false},   {162, "S1", ActionKind::kLifts, true, false},
        {175, "S1", ActionKind::kDoors, true, false},      {197, "G1", ActionKind::kExits, false, true},
        {198, "G1", ActionKind::kExits, false, true},      {207, "W1", ActionKind::kTeleports, true, false},
        {213, "--", ActionKind::kLights, true, false},     {223, "--", ActionKind::kOthers, true, false},
        {227, "W1", ActionKind::kLifts, true, false},      {242, "--", ActionKind::kOthers, true, false},
        {243, "W1", ActionKind::kTeleports, false, false}, {252, "--", ActionKind::kOthers, true, false},
        {254, "--", ActionKind::kOthers, false, false},    {255, "--", ActionKind::kOthers, false, false},
        {258, "SR", ActionKind::kStairs, true, false},     {260, "--", ActionKind::kOthers, false, false},
        {261, "--", ActionKind::kLights, true, false},     {269, "WR", ActionKind::kTeleports, true, false},
        {271, "--", ActionKind::kOthers, true, false},     {272, "--", ActionKind::kOthers, true, false},
        {1024, "--", ActionKind::kOthers, false, false},   {1026, "--", ActionKind::kOthers, false, false},
    };
    expect_rows(read.table, rows);
}

TEST(ActionList, APortIsOfferedItsOwnRowsAndThoseOfThePortsBefore) {
    const ActionListRead read = read_action_list(shipped_list());
    const struct {
        int number;
        bool vanilla, boom, mbf21;
    } cases[] = {
        {1, true, true, true},      {141, true, true, true},     {78, false, true, true},   {242, false, true, true},
        {260, false, true, true},   {0x61C9, false, true, true}, {271, false, false, true}, {1024, false, false, true},
        {270, false, false, false}, {9999, false, false, false}, {0, false, false, false},
    };
    // Once a port offers a number the later ones do too. 0x61C9 is offered from Boom on without a
    // row in the list, while 9999 is 0x270F, below 0x2F80 where the generalized numbers begin, and
    // so belongs to no port.
    for (const auto& c : cases) {
        EXPECT_EQ(port_offers(read.table, c.number, Port::kVanilla), c.vanilla) << c.number;
        EXPECT_EQ(port_offers(read.table, c.number, Port::kBoom), c.boom) << c.number;
        EXPECT_EQ(port_offers(read.table, c.number, Port::kMbf21), c.mbf21) << c.number;
    }
    EXPECT_EQ(action_port(read.table, 1), Port::kVanilla);
    EXPECT_EQ(action_port(read.table, 213), Port::kBoom);
    // 0x3C00 is the first number of the generalized doors. It has no row, so its port comes from
    // the range it lies in.
    EXPECT_EQ(action_port(read.table, 0x3C00), Port::kBoom);
    EXPECT_EQ(action_port(read.table, 272), Port::kMbf21);
    EXPECT_EQ(action_port(read.table, 270), std::nullopt);
    EXPECT_EQ(action_port(read.table, 0), std::nullopt);
    // The status line names them on every port: the text does not depend on it.
    EXPECT_EQ(action_text(read.table, 242), "-- Deep water: floor and ceiling of first side's sector");
    EXPECT_EQ(action_text(read.table, 271), "-- Sky from upper texture");
}

TEST(ActionList, APortFieldAfterTheNameAndOldListsReadAsBefore) {
    const std::string text =
        "8,W1,floors,tag,Floor up 512,boom\n"        // line 1
        "9,--,others,tag,Sky, flipped , mbf21 \r\n"  // 2: trimmed; a comma inside the name stays
        "10,W1,floors,tag,Floor,doom\n"              // 3: not a port: the whole is the name
        "11,W1,floors,tag,Floor,vanilla\n"           // 4
        "12,W1,floors,tag,,boom\n"                   // 5: no name
        "13,W1,floors,tag,Floor,Boom\n"              // 6: the names are lower case
        "14,S1,stairs,tag,Stairs up 8\n";            // 7: no port, as every old row
    const ActionListRead read = read_action_list(text);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], "actions.lst line 5: the action has no name");
    const struct {
        int number;
        const char* name;
        Port port;
    } rows[] = {
        {8, "Floor up 512", Port::kBoom}, {9, "Sky, flipped", Port::kMbf21},  {10, "Floor,doom", Port::kVanilla},
        {11, "Floor", Port::kVanilla},    {13, "Floor,Boom", Port::kVanilla}, {14, "Stairs up 8", Port::kVanilla},
    };
    // The sizes must agree: number 12 is left out, and the six other lines each give a row.
    ASSERT_EQ(read.table.rows.size(), std::size(rows));
    for (const auto& r : rows) {
        const ActionInfo* info = action_info(read.table, r.number);
        ASSERT_NE(info, nullptr) << r.number;
        EXPECT_EQ(info->name, r.name) << r.number;
        EXPECT_EQ(info->port, r.port) << r.number;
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
    // Indexing starts by the number of problems is in bounds only because the assertion above
    // fixed that number at eight. Just the beginning of each message is compared, so its wording
    // may change.
    for (std::size_t i = 0; i < read.problems.size(); ++i)
        EXPECT_EQ(read.problems[i].rfind(starts[i], 0), 0u) << read.problems[i];
    ASSERT_EQ(read.table.rows.size(), 2u);
    EXPECT_EQ(read.table.rows[0].name, "Door open wait close");
    EXPECT_EQ(read.table.rows[0].trigger, "DR");  // the first row of a number is kept
    EXPECT_EQ(read.table.rows[1].name, "Stairs, up 8");
}

TEST(ActionList, TextOfListedGeneralizedAndUnknownNumbers) {
    const ActionListRead read = read_action_list(shipped_list());
    // Zero stands for no action and gives empty text, unlike an unlisted number such as 270, which
    // is named as unknown.
    EXPECT_EQ(action_text(read.table, 0), "");
    EXPECT_EQ(action_text(read.table, 1), "DR Door open wait close");
    EXPECT_EQ(action_text(read.table, 270), "unknown action 270");
    EXPECT_EQ(action_text(read.table, 999), "unknown action 999");
    EXPECT_EQ(action_text(read.table, 0x61C9), "generalized floor: WR normal up to lowest ceiling");
    // The trigger is WR, not one of the manual door triggers, so the sectors to move must be found
    // by tag.
    EXPECT_TRUE(needs_tag(read.table, 0x61C9));
    EXPECT_FALSE(needs_tag(read.table, 999));
    EXPECT_FALSE(is_exit(read.table, 0x61C9));
    EXPECT_TRUE(port_offers(read.table, 1, Port::kVanilla));
    EXPECT_FALSE(port_offers(read.table, 0x61C9, Port::kVanilla));
    EXPECT_TRUE(port_offers(read.table, 0x61C9, Port::kBoom));
    EXPECT_TRUE(port_offers(read.table, 0x61C9, Port::kMbf21));
    EXPECT_FALSE(port_offers(read.table, 999, Port::kBoom));
    // Starts at a value other than the expected one, so the check after the call shows that
    // port_of_name really wrote to it.
    Port port = Port::kBoom;
    EXPECT_TRUE(port_of_name("mbf21", port));
    EXPECT_EQ(port, Port::kMbf21);
    EXPECT_FALSE(port_of_name("Boom", port));
    // A refused name leaves the variable alone: it still holds the result of the earlier call. Had
    // "Boom" been matched without regard to case, it would now be kBoom.
    EXPECT_EQ(port, Port::kMbf21);
}

}  // namespace
}  // namespace torvek
