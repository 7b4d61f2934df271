// The map check on small built levels, each with one fault, and on the text it prints.
#include "check/map_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "check/check_fixtures.h"
#include "check/check_report.h"
#include "textures/texture_resources.h"

namespace torvek {
namespace {

using namespace check_fixtures;

// MapCheckTexturesTest skips itself when this file is not installed; the other tests build all
// they need and do not read it.
constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";

// The shipped actions.lst, as the program reads it.
const ActionTable& shipped_actions() {
    // The list is read on the first call and then kept for the whole run, so the address that the
    // tests put in context.actions stays valid however many levels they check.
    static const ActionTable table = [] {
        // TORVEK_SOURCE_DIR has to be a string literal, as it is joined to the rest of the path
        // when compiling. Binary mode hands the line ends to the reader just as they are in the
        // file.
        std::ifstream in(TORVEK_SOURCE_DIR "/data/actions.lst", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return read_action_list(text).table;
    }();
    return table;
}

// Joins the name and text of every problem found, so that a failed count shows which problems came
// up and not just how many.
std::string names_of(const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& p : problems) out += p.check + " (" + p.text + "); ";
    return out;
}

TEST(MapCheckTest, TwoSoundRoomsPassEveryCheck) {
    CheckContext context;
    // Brings the nodes into the check. has_nodes keeps its default, which the NoNodes case below
    // must turn off to get its problem.
    context.nodes_known = true;
    const std::vector<Problem> problems = check_level(two_rooms(), context);
    EXPECT_TRUE(problems.empty()) << names_of(problems);
}

// The name is what a FaultCase and the severity lookup go by, so two checks of one name could not
// be told apart. insert returns false in second when the name was there already.
TEST(MapCheckTest, EveryCheckHasAUniqueNameAndAFamily) {
    std::set<std::string> seen;
    const std::set<std::string> families = {"references", "shape", "textures", "things", "actions", "limits"};
    for (const CheckInfo& info : check_list()) {
        EXPECT_TRUE(seen.insert(info.name).second) << info.name;
        EXPECT_EQ(families.count(info.family), 1u) << info.name;
    }
}

// One row of the table below. The fault gets the context as well as the level, since some cases
// change just the port or what is known of the nodes.
struct FaultCase {
    // Also becomes the name of the test, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    std::function<void(Level&, CheckContext&)> fault;
    const char* check;
    std::size_t count;           // problems of that check, and none of another
    RecordRef first;             // the first record the first problem names
    const char* text = nullptr;  // its text, when it matters word for word
};

// A case prints as its name, as ctest lists it.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class MapCheckFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Each case starts from a fresh sound level, so whatever is reported comes from its fault. The
// count is asserted first: the lines after it take front(), which needs at least one problem, so a
// case cannot have a count of 0.
TEST_P(MapCheckFaultTest, ReportsExactlyThatProblem) {
    const FaultCase& c = GetParam();
    Level lv = two_rooms();
    CheckContext context;
    context.actions = &shipped_actions();
    // An actions.lst that could not be opened gives an empty text. Stopping here shows that as the
    // cause, instead of action cases that fail one by one.
    ASSERT_FALSE(shipped_actions().rows.empty());
    c.fault(lv, context);
    const std::vector<Problem> problems = check_level(lv, context);
    ASSERT_EQ(problems.size(), c.count) << names_of(problems);
    for (const Problem& p : problems) EXPECT_EQ(p.check, c.check) << names_of(problems);
    // 0 is a real record number, so only a negative one, as in kNone, means that the case does not
    // look at the records.
    if (c.first.number >= 0) {
        ASSERT_FALSE(problems.front().records.empty());
        EXPECT_EQ(problems.front().records.front(), c.first) << names_of(problems);
    }
    if (c.text != nullptr) {
        EXPECT_EQ(problems.front().text, c.text);
    }
    // The cases do not state a severity: it is looked up by name in the list of checks, and the
    // problem must carry the same one. Comparing with a std::string compares the characters, not
    // pointers.
    for (const CheckInfo& info : check_list()) {
        if (info.name == std::string(c.check)) {
            EXPECT_EQ(problems.front().severity, info.severity);
        }
    }
}

// For problems where the case expects no particular record, such as a missing player start or
// exit.
const RecordRef kNone{RecordKind::kLine, -1};

RecordRef line(std::int32_t n) {
    return {RecordKind::kLine, n};
}
RecordRef thing(std::int32_t n) {
    return {RecordKind::kThing, n};
}

INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, MapCheckFaultTest,
    ::testing::Values(
        FaultCase{"VertexPastTheList", [](Level& lv, CheckContext&) { lv.linelist[0].vertexb = 99; }, "line-vertex", 1,
                  line(0), "line 0: its end vertex is 99, the level has 6 vertices"},
        FaultCase{"SidePastTheList", [](Level& lv, CheckContext&) { lv.linelist[5].sidedef1 = 300; }, "line-side", 1,
                  line(5), "line 5: its first side is 300, the level has 8 sides"},
        FaultCase{"SectorPastTheList", [](Level& lv, CheckContext&) { lv.sidelist[4].sector = 900; }, "side-sector", 1,
                  line(3), "line 3: its second side names sector 900, the level has 2 sectors"},
        FaultCase{"NoFirstSide", [](Level& lv, CheckContext&) { lv.linelist[1].sidedef1 = -1; }, "no-first-side", 1,
                  line(1), "line 1: it has no first side"},
        FaultCase{"FlagWithoutSecondSide", [](Level& lv, CheckContext&) { lv.linelist[3].clip = 0; }, "two-sided-flag",
                  1, line(3), "line 3: it has a second side without the two-sided flag"},
        FaultCase{"TooManyThings",
                  [](Level& lv, CheckContext&) {
                      // resize keeps thing 0, so the player start is still there, and fills the
                      // list up to 32768, one more than a signed 16-bit number can hold. The
                      // copies are pick-ups, which may lie on one another without a problem of
                      // their own.
                      lv.thinglist.resize(32768, things{128, 128, 0, 2014, 7});
                  },
                  "too-many-records", 1, kNone},
        FaultCase{"NoNodes",
                  [](Level&, CheckContext& c) {
                      // The fault is in the context alone; the level stays sound.
                      c.nodes_known = true;
                      c.has_nodes = false;
                  },
                  "no-nodes", 1, kNone},
        FaultCase{"ZeroLength", [](Level& lv, CheckContext&) { add_wall(lv, 0, 0, 0); }, "zero-length", 1, line(7)},
        FaultCase{"DanglingWall",
                  [](Level& lv, CheckContext&) { add_wall(lv, add_vertex(lv, 64, 200), add_vertex(lv, 128, 200), 0); },
                  "open-sector", 1, RecordRef{RecordKind::kSector, 0}},
        FaultCase{"CrossInRoomB",
                  [](Level& lv, CheckContext&) {
                      // The two diagonals of a box from (300, 64) to (460, 192) meet at (380,
                      // 128), inside room B. Both sides of each name sector 1, so they face the
                      // sector they name and only the crossing is left to report, once for the
                      // pair.
                      add_opening(lv, add_vertex(lv, 300, 64), add_vertex(lv, 460, 192), 1, 1);
                      add_opening(lv, add_vertex(lv, 300, 192), add_vertex(lv, 460, 64), 1, 1);
                  },
                  "crossing-lines", 1, line(7), "line 7: it crosses or overlaps line 8"},
        FaultCase{"PillarNamingTheOtherRoom",
                  [](Level& lv, CheckContext&) {
                      // A closed pillar in A whose outer sides name B: they, and the walls of A
                      // that look at them across the room, face another sector than they name.
                      const std::int16_t a = add_vertex(lv, 96, 96), b = add_vertex(lv, 160, 96);
                      const std::int16_t c = add_vertex(lv, 160, 160), d = add_vertex(lv, 96, 160);
                      add_wall(lv, a, b, 1);
                      add_wall(lv, b, c, 1);
                      add_wall(lv, c, d, 1);
                      add_wall(lv, d, a, 1);
                  },
                  "side-facing", 8, line(0), "line 0: its first side names sector 0 but faces sector 1"},
        FaultCase{"UnusedVertex",
                  [](Level& lv, CheckContext&) {
                      lv.vertexlist.insert(lv.vertexlist.begin(), vertexs{50, 50});
                      for (linedefs& l : lv.linelist) {
                          ++l.vertexa;
                          ++l.vertexb;
                      }
                  },
                  "unused-vertex", 1, RecordRef{RecordKind::kVertex, 0}},
        FaultCase{"UnusedSide", [](Level& lv, CheckContext&) { lv.sidelist.push_back(side(0)); }, "unused-side", 1,
                  RecordRef{RecordKind::kSide, 8}},
        FaultCase{"UnusedSector", [](Level& lv, CheckContext&) { lv.sectorlist.push_back(room_sector()); },
                  "unused-sector", 1, RecordRef{RecordKind::kSector, 2}},
        FaultCase{"WallWithoutTexture", [](Level& lv, CheckContext&) { name8(lv.sidelist[1].wall3, "-"); },
                  "missing-texture", 1, line(1)},
        FaultCase{"StepWithoutLowerTexture", [](Level& lv, CheckContext&) { lv.sectorlist[1].flooralt = 24; },
                  "missing-texture", 1, line(3), "line 3: the lower texture of its first side (side 3) is missing"},
        FaultCase{"UnknownType", [](Level& lv, CheckContext&) { lv.thinglist.push_back({128, 128, 0, 9999, 7}); },
                  "unknown-thing", 1, thing(1)},
        FaultCase{"DoomTwoMonsterOnDoomLevel",
                  [](Level& lv, CheckContext&) { lv.thinglist.push_back({400, 128, 0, 65, 7}); }, "other-game-thing", 1,
                  thing(1)},
        FaultCase{"ThingInTheVoid", [](Level& lv, CheckContext&) { lv.thinglist.push_back({-500, -500, 0, 2014, 7}); },
                  "thing-outside", 1, thing(1)},
        FaultCase{"ImpInTheWestWall", [](Level& lv, CheckContext&) { lv.thinglist.push_back({10, 200, 0, 3001, 7}); },
                  "thing-in-wall", 1, thing(1)},
        FaultCase{"ImpOnThePlayer", [](Level& lv, CheckContext&) { lv.thinglist.push_back({80, 70, 0, 3001, 4}); },
                  "thing-overlap", 1, thing(0)},
        FaultCase{"NoPlayerStart", [](Level& lv, CheckContext&) { lv.thinglist[0].type = 2; }, "no-player1-start", 1,
                  kNone},
        FaultCase{"DoorWithTagZero", [](Level& lv, CheckContext&) { lv.linelist[5].type = 2; }, "tag-zero", 1, line(5),
                  "line 5: its action 2 (W1 Door open stay) needs a tag and has tag 0"},
        FaultCase{"DoorWithTagOfNoSector",
                  [](Level& lv, CheckContext&) {
                      // Type and tag are both needed: with the type alone the problem would be
                      // tag-zero, as in the case before.
                      lv.linelist[5].type = 2;
                      lv.linelist[5].trigger = 5;
                  },
                  "tag-no-sector", 1, line(5)},
        FaultCase{"SectorTagNoLineUses", [](Level& lv, CheckContext&) { lv.sectorlist[1].trigger = 7; }, "unused-tag",
                  1, RecordRef{RecordKind::kSector, 1}},
        FaultCase{"NoExit", [](Level& lv, CheckContext&) { lv.linelist[4].type = 0; }, "no-exit", 1, kNone},
        FaultCase{"ActionNoPortKnows", [](Level& lv, CheckContext&) { lv.linelist[5].type = 9999; }, "unknown-action",
                  1, line(5), "line 5: its action 9999 is unknown to DOOM, Boom and MBF21"},
        FaultCase{"ActionPastTheSignedRange",
                  [](Level& lv, CheckContext& c) {
                      c.port = Port::kMbf21;
                      // 40000 does not fit the signed field and is stored as 40000 - 65536 =
                      // -25536. The expected text still says 40000, so the check has to read the
                      // field as unsigned.
                      lv.linelist[5].type = std::int16_t(40000);
                  },
                  "unknown-action", 1, line(5), "line 5: its action 40000 is unknown to DOOM, Boom and MBF21"},
        FaultCase{"BoomActionOnVanilla", [](Level& lv, CheckContext&) { lv.linelist[5].type = 260; }, "port-action", 1,
                  line(5),
                  "line 5: its action 260 (-- Translucent middle texture (tagged lines or this one)) is Boom's; the "
                  "level is for vanilla"},
        FaultCase{"BoomExitOnVanilla", [](Level& lv, CheckContext&) { lv.linelist[4].type = 197; }, "port-action", 1,
                  line(4), "line 4: its action 197 (G1 Exit level) is Boom's; the level is for vanilla"},
        FaultCase{"GeneralizedDoorOnVanilla", [](Level& lv, CheckContext&) { lv.linelist[5].type = 0x3C07; },
                  "port-action", 1, line(5)},
        FaultCase{"Mbf21ScrollerOnBoom",
                  [](Level& lv, CheckContext& c) {
                      // Cases that set no port are checked for vanilla, as their texts say. Here
                      // the port is Boom, to show that an action of a later port is refused there
                      // too.
                      c.port = Port::kBoom;
                      lv.linelist[5].type = 1024;
                  },
                  "port-action", 1, line(5),
                  "line 5: its action 1024 (-- Scroll tagged walls by side offsets) is MBF21's; the level is for boom"},
        FaultCase{"OneDeathmatchStart", [](Level& lv, CheckContext&) { lv.thinglist.push_back({200, 200, 0, 11, 7}); },
                  "few-deathmatch-starts", 1, thing(1)}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// What a sound level does not trip: things on no skill, monsters beside each other, a wall touched.
TEST(MapCheckTest, NearMissesAreNotProblems) {
    Level lv = two_rooms();
    // With a radius of 20 the body spans x 0 to 40 and ends exactly on the wall at x 0.
    // ImpInTheWestWall stands at x 10, reaches -10 and is reported.
    lv.thinglist.push_back({20, 200, 0, 3001, 7});    // its body touches the west wall, no more
    lv.thinglist.push_back({60, 200, 0, 3001, 7});    // beside the first imp: 40 apart, radius 20 each
    lv.thinglist.push_back({64, 64, 0, 3001, 0});     // on the player, but on no skill
    lv.thinglist.push_back({80, 70, 0, 2014, 7});     // a pick-up on the player
    // The two stand 10 apart and would overlap, but their flags 1 and 6 have no bit in common, so
    // no skill has both.
    lv.thinglist.push_back({300, 100, 0, 3004, 1});   // easy only
    lv.thinglist.push_back({300, 110, 0, 3004, 6});   // the other skills
    lv.thinglist.push_back({100, 100, 0, 32000, 0});  // an unknown type on no skill is never spawned
    // 16 sets none of the three low bits that stand for the skills, so it counts like the 0 above.
    lv.thinglist.push_back({100, 180, 0, 65, 16});    // nor is a DOOM II type on none
    lv.vertexlist.push_back({128, 64});               // a node builder's vertex after the lines' ones
    name8(lv.sectorlist[0].ceiling, "F_SKY1");
    name8(lv.sectorlist[1].ceiling, "F_SKY1");
    lv.sectorlist[1].ceilingalt = 100;  // an upper wall between two skies is not drawn
    // A tagged door whose sector is there, and a boss tag no line needs.
    lv.linelist[5].type = 2;
    // The line and the sector must carry the same number: on the line alone it would be
    // tag-no-sector, on the sector alone unused-tag.
    lv.linelist[5].trigger = 3;
    lv.sectorlist[1].trigger = 3;
    // Unlike the 7 in SectorTagNoLineUses, this tag is accepted although no line has it.
    lv.sectorlist[0].trigger = 666;
    CheckContext context;
    context.actions = &shipped_actions();
    const std::vector<Problem> problems = check_level(lv, context);
    EXPECT_TRUE(problems.empty()) << names_of(problems);
}

// Each port passes its own actions and those of the ports before it; a Boom action that moves
// tagged sectors is checked for its tag as DOOM's are.
TEST(MapCheckTest, ActionsThePortHasPass) {
    const struct {
        Port port;
        int action;
        int tag;  // of line 5, and of sector 1
    } cases[] = {
        {Port::kVanilla, 1, 0},   {Port::kBoom, 1, 0},    {Port::kBoom, 260, 0},     {Port::kBoom, 242, 4},
        {Port::kBoom, 0x3C07, 0}, {Port::kMbf21, 223, 4}, {Port::kMbf21, 255, 0},    {Port::kMbf21, 272, 4},
        {Port::kMbf21, 1026, 0},  {Port::kMbf21, 197, 0}, {Port::kMbf21, 0x61C9, 4},
    };
    for (const auto& c : cases) {
        Level lv = two_rooms();
        // The largest action in the table, 0x61C9, is 25033, so none changes its value in the
        // signed field.
        lv.linelist[5].type = std::int16_t(c.action);
        lv.linelist[5].trigger = std::int16_t(c.tag);
        // The sector gets the line's tag, so a tag of 4 is neither without a sector nor unused; a
        // tag of 0 leaves both untagged.
        lv.sectorlist[1].trigger = std::int16_t(c.tag);
        CheckContext context;
        context.actions = &shipped_actions();
        context.port = c.port;
        const std::vector<Problem> problems = check_level(lv, context);
        EXPECT_TRUE(problems.empty()) << c.action << " on " << port_name(c.port) << ": " << names_of(problems);
    }
    // A Boom action that moves tagged sectors, without its tag.
    Level lv = two_rooms();
    lv.linelist[5].type = 242;
    CheckContext context;
    context.actions = &shipped_actions();
    context.port = Port::kBoom;
    const std::vector<Problem> problems = check_level(lv, context);
    ASSERT_EQ(problems.size(), 1u) << names_of(problems);
    EXPECT_EQ(problems[0].check, "tag-zero");
}

// Levels that end otherwise than by a line.
TEST(MapCheckTest, EndingSectorsAndBossesAreExits) {
    CheckContext context;
    context.actions = &shipped_actions();
    Level lv = two_rooms();
    // Takes away the exit switch. The steps below build on one another in the same level, so their
    // order matters.
    lv.linelist[4].type = 0;
    context.level = "E2M8";
    // The name of a boss level is not enough: until the boss is placed, the missing exit is still
    // reported.
    ASSERT_EQ(check_level(lv, context).size(), 1u);
    lv.thinglist.push_back({400, 128, 0, 16, 7});
    EXPECT_TRUE(check_level(lv, context).empty()) << names_of(check_level(lv, context));
    // The boss of E2M8 is still in the level but does not end E3M8, so the name and the thing type
    // have to match.
    context.level = "E3M8";
    EXPECT_EQ(check_level(lv, context).size(), 1u);
    // A sector of special 11 ends the level when the player is nearly dead in it, so it counts as
    // an exit whatever the level is called.
    lv.sectorlist[1].special = 11;
    EXPECT_TRUE(check_level(lv, context).empty());
}

TEST(MapCheckTest, BlockmapGridPastSixteenBits) {
    // Room A adds 256, so the level is 30256 by 30000 units and its coordinates still fit 16 bits.
    // With blocks of 128 units it takes at least 237 by 235 of them, or 55695, against 181 * 181 =
    // 32761 for the level below.
    const std::vector<Problem> wide = check_level(two_rooms(30000, 30000), CheckContext{});
    ASSERT_EQ(wide.size(), 1u) << names_of(wide);
    EXPECT_EQ(wide[0].check, "blockmap-too-large");
    // 181 by 181 blocks and their offsets still fit.
    EXPECT_TRUE(check_level(two_rooms(22800, 23000), CheckContext{}).empty());
}

TEST(MapCheckTest, BrokenReferencesLeaveTheGeometryAloneButStillCheckThings) {
    Level lv = two_rooms();
    lv.linelist[0].vertexa = -3;
    lv.thinglist.push_back({128, 128, 0, 9999, 7});
    const std::vector<Problem> problems = check_level(lv, CheckContext{});
    ASSERT_EQ(problems.size(), 2u) << names_of(problems);
    EXPECT_EQ(problems[0].check, "line-vertex");
    EXPECT_EQ(problems[1].check, "unknown-thing");
}

class MapCheckTexturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the read below is not reached, and the test body does
        // not run either.
        if (!std::filesystem::exists(kFreedoom1)) GTEST_SKIP() << kFreedoom1 << " is not installed";
        resources_ = TextureResources::read({kFreedoom1});
        context_.textures = &resources_;
    }
    // context_ holds a pointer to this member, so the two must live together. Declared first, it
    // is destroyed last.
    TextureResources resources_;
    CheckContext context_;
};

TEST_F(MapCheckTexturesTest, NamesTheResourcesLackAreErrors) {
    Level lv = two_rooms();
    // Shows first that the names two_rooms uses are all in the IWAD, so the two problems below can
    // only come from the names put in after this.
    EXPECT_TRUE(check_level(lv, context_).empty()) << names_of(check_level(lv, context_));
    name8(lv.sidelist[5].wall3, "NOSUCHTX");
    name8(lv.sectorlist[1].floor, "NOFLAT");
    const std::vector<Problem> problems = check_level(lv, context_);
    ASSERT_EQ(problems.size(), 2u) << names_of(problems);
    EXPECT_EQ(problems[0].check, "unknown-texture");
    EXPECT_EQ(problems[0].text,
              "line 4: the middle texture of its first side (side 5) is NOSUCHTX, which neither the "
              "WAD nor its IWAD has");
    EXPECT_EQ(problems[1].check, "unknown-flat");
    // The parentheses around the RecordRef are needed: the macro would otherwise split its
    // arguments at the comma within the braces.
    EXPECT_EQ(problems[1].records.front(), (RecordRef{RecordKind::kSector, 1}));
    EXPECT_EQ(problems[0].severity, Severity::kError);
}

TEST(CheckReportTest, CompilerLineAndJson) {
    Problem p{"side-sector",
              Severity::kError,
              {{RecordKind::kLine, 123}, {RecordKind::kSide, 7}},
              "line 123: its second side names sector 900, the level has 85 sectors"};
    // The records do not appear in this form, only the text; the JSON below lists them.
    EXPECT_EQ(problem_line("freedoom1.wad", "E1M1", p),
              "freedoom1.wad:E1M1: error: line 123: its second side names sector 900, the level has 85 sectors "
              "[side-sector]");
    // A name from the file cannot break the line.
    p.text = "its middle texture is AB\nCD\\";
    // The line break becomes \x0a. The backslash is written as \x5c, so a name that really
    // contains the characters \x0a cannot be taken for an escaped line break.
    EXPECT_EQ(problem_line("my.wad", "MAP01", p),
              "my.wad:MAP01: error: its middle texture is AB\\x0aCD\\x5c [side-sector]");
    p.text = "a \"quoted\" \\ name\x01";
    EXPECT_EQ(problems_json("MAP01", {p}),
              "{\"level\": \"MAP01\", \"problems\": [{\"check\": \"side-sector\", \"severity\": \"error\", \"text\": "
              "\"a \\\"quoted\\\" \\\\ name\\u0001\", \"records\": [{\"kind\": \"line\", \"number\": 123}, {\"kind\": "
              "\"side\", \"number\": 7}]}]}");
}

}  // namespace
}  // namespace torvek
