// Boom's generalized actions: numbers whose bits were worked out by hand from Boom's published
// layout, decoded into their fields and composed back; every number of the ranges round trips.
#include "actions/generalized.h"

#include <gtest/gtest.h>

#include <string>

namespace torvek {
namespace {

struct GeneralizedCase {
    const char* name;
    int number;
    Generalized fields;
    const char* text;
};

Generalized fields_of(GeneralizedKind kind) {
    Generalized g;
    g.kind = kind;
    return g;
}

Generalized floor_case() {
    Generalized g = fields_of(GeneralizedKind::kFloor);
    g.trigger = 1;    // WR, bits 0-2
    g.speed = 1;      // normal, bits 3-4: 0x08
    g.direction = 1;  // up, bit 6: 0x40
    g.target = 3;     // lowest neighbour ceiling, bits 7-9: 0x180
    return g;         // 0x6000 + 0x1C9
}
Generalized floor_monsters_case() {
    Generalized g = fields_of(GeneralizedKind::kFloor);
    g.trigger = 2;   // S1
    g.monsters = 1;  // bit 5 without a change: 0x20
    return g;        // 0x6022
}
Generalized floor_all_case() {
    Generalized g = fields_of(GeneralizedKind::kFloor);
    g.trigger = 7;  // DR
    g.speed = 3;    // turbo 0x18
    g.model = 1;    // numeric, bit 5 with a change: 0x20
    g.target = 7;   // by 32: 0x380
    g.change = 3;   // texture and effect, bits 10-11: 0xC00
    g.crush = 1;    // bit 12: 0x1000
    return g;       // 0x7FBF
}
Generalized ceiling_case() {
    Generalized g = fields_of(GeneralizedKind::kCeiling);
    g.trigger = 3;    // SR
    g.speed = 1;      // 0x08
    g.direction = 1;  // 0x40; target 0 highest neighbour ceiling
    return g;         // 0x404B
}
Generalized door_case() {
    Generalized g = fields_of(GeneralizedKind::kDoor);
    g.trigger = 7;   // DR
    g.speed = 2;     // fast 0x10
    g.monsters = 1;  // bit 7: 0x80
    g.delay = 1;     // 4 s, bits 8-9: 0x100
    return g;        // 0x3D97
}
Generalized locked_case() {
    Generalized g = fields_of(GeneralizedKind::kLockedDoor);
    g.trigger = 6;        // D1
    g.speed = 1;          // 0x08
    g.door = 1;           // open stay, bit 5: 0x20
    g.lock = 2;           // blue card, bits 6-8: 0x80
    g.skull_is_card = 1;  // bit 9: 0x200
    return g;             // 0x3AAE
}
Generalized lift_case() {
    Generalized g = fields_of(GeneralizedKind::kLift);
    g.trigger = 1;   // WR
    g.speed = 3;     // 0x18
    g.monsters = 1;  // 0x20
    g.delay = 2;     // 5 s, bits 6-7: 0x80
    g.target = 3;    // up and down, bits 8-9: 0x300
    return g;        // 0x37B9
}
Generalized stairs_case() {
    Generalized g = fields_of(GeneralizedKind::kStairs);
    g.trigger = 2;         // S1
    g.speed = 1;           // 0x08
    g.step = 1;            // 8 units, bits 6-7: 0x40
    g.direction = 1;       // up, bit 8: 0x100
    g.ignore_texture = 1;  // bit 9: 0x200
    return g;              // 0x334A
}
Generalized crusher_case() {
    Generalized g = fields_of(GeneralizedKind::kCrusher);
    g.trigger = 1;   // WR
    g.speed = 2;     // 0x10
    g.monsters = 1;  // 0x20
    g.silent = 1;    // 0x40
    return g;        // 0x2F80 + 0x71
}

const GeneralizedCase kCases[] = {
    {"FloorUpToLowestCeiling", 0x61C9, floor_case(), "generalized floor: WR normal up to lowest ceiling"},
    {"FloorMonsters", 0x6022, floor_monsters_case(), "generalized floor: S1 slow down to highest floor, monsters"},
    {"FloorChangeNumericCrush", 0x7FBF, floor_all_case(),
     "generalized floor: DR turbo down by 32, change texture and effect (numeric), crush"},
    {"CeilingUp", 0x404B, ceiling_case(), "generalized ceiling: SR normal up to highest ceiling"},
    {"DoorMonstersFourSeconds", 0x3D97, door_case(), "generalized door: DR fast open wait close 4s, monsters"},
    {"LockedBlueSkullOrCard", 0x3AAE, locked_case(),
     "generalized locked door: D1 normal open stay, blue card (skull or card)"},
    {"LiftPerpetual", 0x37B9, lift_case(), "generalized lift: WR turbo up and down, wait 5s, monsters"},
    {"StairsUpEight", 0x334A, stairs_case(), "generalized stairs: S1 normal up 8, over any texture"},
    {"CrusherSilent", 0x2FF1, crusher_case(), "generalized crusher: WR fast silent, monsters"},
};

class GeneralizedLayoutTest : public testing::TestWithParam<GeneralizedCase> {};

void expect_same(const Generalized& a, const Generalized& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.trigger, b.trigger);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.monsters, b.monsters);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.change, b.change);
    EXPECT_EQ(a.crush, b.crush);
    EXPECT_EQ(a.door, b.door);
    EXPECT_EQ(a.delay, b.delay);
    EXPECT_EQ(a.lock, b.lock);
    EXPECT_EQ(a.skull_is_card, b.skull_is_card);
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.ignore_texture, b.ignore_texture);
    EXPECT_EQ(a.silent, b.silent);
}

TEST_P(GeneralizedLayoutTest, DecodesComposesAndDescribes) {
    const GeneralizedCase& c = GetParam();
    const auto decoded = decode_generalized(c.number);
    ASSERT_TRUE(decoded);
    expect_same(*decoded, c.fields);
    EXPECT_EQ(compose_generalized(c.fields), c.number);
    EXPECT_EQ(describe_generalized(c.fields), c.text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeneralizedLayoutTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GeneralizedCase>& info) { return info.param.name; });

TEST(GeneralizedRanges, KindsStartAtTheirBasesAndEveryNumberRoundTrips) {
    EXPECT_FALSE(generalized_kind(0x2F7F));
    EXPECT_FALSE(generalized_kind(0x8000));
    EXPECT_FALSE(generalized_kind(141));
    EXPECT_EQ(generalized_kind(0x2F80), GeneralizedKind::kCrusher);
    EXPECT_EQ(generalized_kind(0x2FFF), GeneralizedKind::kCrusher);
    EXPECT_EQ(generalized_kind(0x3000), GeneralizedKind::kStairs);
    EXPECT_EQ(generalized_kind(0x3400), GeneralizedKind::kLift);
    EXPECT_EQ(generalized_kind(0x3800), GeneralizedKind::kLockedDoor);
    EXPECT_EQ(generalized_kind(0x3C00), GeneralizedKind::kDoor);
    EXPECT_EQ(generalized_kind(0x4000), GeneralizedKind::kCeiling);
    EXPECT_EQ(generalized_kind(0x5FFF), GeneralizedKind::kCeiling);
    EXPECT_EQ(generalized_kind(0x6000), GeneralizedKind::kFloor);
    EXPECT_EQ(generalized_kind(0x7FFF), GeneralizedKind::kFloor);
    for (int n = kGenCrusherBase; n < kGenEnd; ++n) {
        const auto g = decode_generalized(n);
        ASSERT_TRUE(g) << n;
        ASSERT_EQ(compose_generalized(*g), n) << n;
    }
}

TEST(GeneralizedRanges, FieldsOutOfRangeOrOfAnotherKindAreRefused) {
    Generalized g = floor_case();
    g.target = 8;
    EXPECT_FALSE(compose_generalized(g));
    g = floor_case();
    g.model = 1;  // a model needs a change
    EXPECT_FALSE(compose_generalized(g));
    g = floor_all_case();
    g.monsters = 1;  // with a change the bit is the model's
    EXPECT_FALSE(compose_generalized(g));
    g = door_case();
    g.lock = 1;  // a plain door has no lock
    EXPECT_FALSE(compose_generalized(g));
    g = crusher_case();
    g.trigger = -1;
    EXPECT_FALSE(compose_generalized(g));
}

TEST(GeneralizedRanges, ManualDoorsNeedNoTag) {
    EXPECT_FALSE(generalized_needs_tag(door_case()));    // DR
    EXPECT_FALSE(generalized_needs_tag(locked_case()));  // D1
    EXPECT_TRUE(generalized_needs_tag(floor_monsters_case()));
    EXPECT_TRUE(generalized_needs_tag(lift_case()));
}

TEST(SectorBits, BoomAndMbf21BitsBesideTheEffect) {
    struct Case {
        int special;
        bool mbf21;
        int effect;
        const char* words;
    };
    const Case cases[] = {
        {9, false, 9, ""},
        {0x20 | 8, false, 8, " damage 5"},
        {0x60 | 0x80, false, 0, " damage 20, secret"},
        {0x100 | 0x200 | 1, false, 1, " friction, pushers"},
        {0x1000 | 0x40, true, 0, " kills and exits"},
        {0x1000 | 0x40, false, 0, " damage 10"},  // Boom reads no alternate damage
        {0x2000, true, 0, " kills grounded monsters"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_sector_bits(c.special).effect, c.effect) << c.special;
        EXPECT_EQ(describe_sector_bits(c.special, c.mbf21), c.words) << c.special;
    }
    const SectorBits b = decode_sector_bits(0x3FFF);
    EXPECT_TRUE(b.secret && b.friction && b.pushers && b.alternate_damage && b.kill_grounded);
    EXPECT_EQ(b.damage, 3);
}

TEST(LineFlags, BoomAndMbf21Names) {
    EXPECT_STREQ(extended_line_flag_name(10, false), "pass use");
    EXPECT_EQ(extended_line_flag_name(13, false), nullptr);
    EXPECT_STREQ(extended_line_flag_name(13, true), "block land monsters");
    EXPECT_STREQ(extended_line_flag_name(14, true), "block players");
    EXPECT_EQ(extended_line_flag_name(11, true), nullptr);
    EXPECT_EQ(extended_line_flag_name(9, true), nullptr);
}

}  // namespace
}  // namespace torvek
