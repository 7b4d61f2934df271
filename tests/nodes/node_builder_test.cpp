// Nodes built by zdbsp for real levels and read back; builders that are missing, fail or write
// garbage; groups damaged one reference at a time.
#include "nodes/node_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/byte_codec.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "node_fixtures.h"
#include "platform/services/console.h"
#include "platform/system/command_words.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

// Gives an empty string when the file isn't there, so a test can check empty() and skip. The path
// also goes to read_level unchecked in BadBuilders, where a file that cannot be read comes back as
// an empty level.
std::string installed(const char* name) {
    const std::string path = std::string("/usr/share/games/doom/") + name;
    return std::filesystem::is_regular_file(path) ? path : std::string();
}

using node_fixtures::read_level;

// Each record is encoded at i times its size on disk, not sizeof(T), so padding in memory cannot
// shift later records. The result can be compared with a lump byte for byte; an empty list gives
// an empty vector.
template <class T>
std::vector<std::uint8_t> bytes_of(const std::vector<T>& list) {
    std::vector<std::uint8_t> out(list.size() * disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], out.data() + i * disk_size<T>());
    return out;
}

using node_fixtures::builder_on_path;

// The name becomes the test's suffix, wad is a file name for installed(), and marker is the
// level's name inside that WAD.
struct RealLevel {
    const char* name;
    const char* wad;
    const char* marker;
};

class RealLevelNodes : public ::testing::TestWithParam<RealLevel> {};

// zdbsp renumbers the vertices (first use by the lines, then the ones its segments add); every
// other record comes back byte for byte, and each line's ends stay where they were.
TEST_P(RealLevelNodes, BuiltAndReadBackWithItsRecordsKept) {
    const std::string wad = installed(GetParam().wad);
    const NodeBuilderChoice zdbsp = builder_on_path();
    // Both the WAD and the builder come from the machine, so a machine without either skips the
    // test instead of failing it.
    if (wad.empty() || zdbsp.argv.empty()) GTEST_SKIP() << "needs " << GetParam().wad << " and zdbsp";
    const Level given = read_level(wad, GetParam().marker);
    // read_level reports a failure only by returning an empty level. Without this check the loop
    // over the lines below would compare nothing and still pass.
    ASSERT_FALSE(given.linelist.empty());

    const BuiltGroup built = build_nodes(given, GetParam().marker, zdbsp);
    ASSERT_TRUE(built) << built.problem;
    const Level& out = built.level;
    // These three lumps can be compared as raw bytes because none of their records holds a vertex
    // number. Linedefs do, so they are compared field by field below.
    EXPECT_EQ(built.lumps[kLumpThings], bytes_of(given.thinglist));
    EXPECT_EQ(built.lumps[kLumpSidedefs], bytes_of(given.sidelist));
    EXPECT_EQ(built.lumps[kLumpSectors], bytes_of(given.sectorlist));
    // This has to stop the test on a mismatch, since the loop uses an index from the given list on
    // the built one.
    ASSERT_EQ(out.linelist.size(), given.linelist.size());
    for (std::size_t i = 0; i < given.linelist.size(); ++i) {
        const linedefs& a = given.linelist[i];
        const linedefs& b = out.linelist[i];
        // Each end is looked up through its own level's vertex list, because the same corner may
        // be number 7 in one and number 0 in the other. Only the coordinates are comparable.
        EXPECT_EQ(given.vertexlist[a.vertexa].x, out.vertexlist[b.vertexa].x) << "line " << i;
        EXPECT_EQ(given.vertexlist[a.vertexa].y, out.vertexlist[b.vertexa].y) << "line " << i;
        EXPECT_EQ(given.vertexlist[a.vertexb].x, out.vertexlist[b.vertexb].x) << "line " << i;
        EXPECT_EQ(given.vertexlist[a.vertexb].y, out.vertexlist[b.vertexb].y) << "line " << i;
        // The tuples of references compare the five remaining fields in one go. The vertex numbers
        // are left out because they are allowed to change.
        EXPECT_EQ(std::tie(a.clip, a.type, a.trigger, a.sidedef1, a.sidedef2),
                  std::tie(b.clip, b.type, b.trigger, b.sidedef1, b.sidedef2))
            << "line " << i;
    }
    // The node lumps parse into records that reach each other.
    EXPECT_FALSE(out.seglist.empty());
    EXPECT_FALSE(out.nodelist.empty());
    // A segment takes 12 bytes on disk and a node 28, so equal sizes show that the whole lump was
    // parsed with no bytes left over.
    EXPECT_EQ(built.lumps[kLumpSegs].size(), out.seglist.size() * 12);
    EXPECT_EQ(built.lumps[kLumpNodes].size(), out.nodelist.size() * 28);
    EXPECT_FALSE(built.lumps[kLumpSsectors].empty());
    const std::size_t sectorcount = given.sectorlist.size();
    // REJECT has one bit for each ordered pair of sectors, rounded up to whole bytes: 3 sectors
    // make 9 bits, and (9 + 7) / 8 gives 2 bytes.
    EXPECT_EQ(built.lumps[kLumpReject].size(), (sectorcount * sectorcount + 7) / 8);
    // A zero bit rules out no line of sight between its two sectors. The assertion ends the test
    // at the first other byte, so a wrong table doesn't print a failure for every byte.
    for (std::uint8_t b : built.lumps[kLumpReject]) ASSERT_EQ(b, 0);
    EXPECT_GT(out.blockmap.columns, 0);
    EXPECT_GT(out.blockmap.rows, 0);
    EXPECT_GE(out.vertexlist.size(), 1u);
    std::cout << GetParam().marker << ": " << given.vertexlist.size() << " vertices in, " << out.vertexlist.size()
              << " out, " << out.seglist.size() << " segments, " << out.nodelist.size() << " nodes\n";
}

// The last argument names each case after its name field, which must be unique and made of
// letters, digits or underscores for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Freedoom, RealLevelNodes,
                         ::testing::Values(RealLevel{"E1M1", "freedoom1.wad", "E1M1"},
                                           RealLevel{"MAP01", "freedoom2.wad", "MAP01"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A vertex moved by one unit is where the built level has it, and the nodes change with it.
TEST(NodeBuilder, MovedVertexChangesTheNodes) {
    const std::string wad = installed("freedoom2.wad");
    const NodeBuilderChoice zdbsp = builder_on_path();
    if (wad.empty() || zdbsp.argv.empty()) GTEST_SKIP() << "needs freedoom2.wad and zdbsp";
    // Not const: the same level is built once as read, then again after one vertex has been
    // changed in place.
    Level given = read_level(wad, "MAP01");
    const BuiltGroup before = build_nodes(given, "MAP01", zdbsp);
    ASSERT_TRUE(before) << before.problem;
    const std::int16_t moved = given.linelist[0].vertexa;
    given.vertexlist[moved].x = static_cast<std::int16_t>(given.vertexlist[moved].x + 1);
    const BuiltGroup after = build_nodes(given, "MAP01", zdbsp);
    ASSERT_TRUE(after) << after.problem;
    const vertexs& v = after.level.vertexlist[after.level.linelist[0].vertexa];
    EXPECT_EQ(v.x, given.vertexlist[moved].x);
    EXPECT_EQ(v.y, given.vertexlist[moved].y);
    // Differing lumps show that the second build worked from the moved vertex and didn't repeat
    // the first result.
    EXPECT_NE(before.lumps[kLumpSegs], after.lumps[kLumpSegs]);
    EXPECT_NE(before.lumps[kLumpNodes], after.lumps[kLumpNodes]);
}

// A builder that cannot be found says how to get zdbsp, and nothing runs.
TEST(NodeBuilder, MissingBuilderSaysHowToInstall) {
    // An empty folder is the only one searched, so a zdbsp installed on the machine cannot turn up
    // and spoil the test.
    TempFolder empty;
    const NodeBuilderChoice none = choose_node_builder(nullptr, {empty.path()});
    EXPECT_TRUE(none.argv.empty());
    EXPECT_NE(none.problem.find("apt-get install zdbsp"), std::string::npos) << none.problem;

    const NodeBuilderChoice named = choose_node_builder("/no/such/zdbsp -q", {empty.path()});
    EXPECT_TRUE(named.argv.empty());
    EXPECT_NE(named.problem.find("TORVEK_NODEBUILDER names /no/such/zdbsp"), std::string::npos) << named.problem;

    // The quote is never closed, so the setting cannot be split into words and there is no program
    // name to look for.
    const NodeBuilderChoice unreadable = choose_node_builder("zdbsp 'open", {empty.path()});
    EXPECT_NE(unreadable.problem.find("cannot be read"), std::string::npos) << unreadable.problem;

    // A choice without a program makes the build fail with the choice's own problem text
    // unchanged. An empty level is enough, as no builder gets to see it.
    const BuiltGroup built = build_nodes(Level{}, "MAP01", named);
    EXPECT_FALSE(built);
    EXPECT_EQ(built.problem, named.problem);

    // The environment's setting goes through the same choice.
    setenv("TORVEK_NODEBUILDER", "/no/such/zdbsp", 1);
    // With no choice passed in, build_nodes makes its own from the environment. The variable is
    // cleared before the check so that later tests in this process don't inherit it.
    const BuiltGroup fromenv = build_nodes(Level{}, "MAP01");
    unsetenv("TORVEK_NODEBUILDER");
    EXPECT_NE(fromenv.problem.find("no such program"), std::string::npos) << fromenv.problem;
}

// TORVEK_NODEBUILDER's words come first, then -o OUTPUT INPUT: a script sees them as $1 $2 $3.
struct BadBuilder {
    const char* name;
    const char* script;    // a shell script's body; empty to use words instead
    const char* words;     // after the builder's program, when the script is empty
    const char* expected;  // part of the problem text
};

class BadBuilders : public ::testing::TestWithParam<BadBuilder> {};

// A case supplies either a script that stands in for the builder or extra switches for the real
// zdbsp. Both go through choose_node_builder, so the splitting into words is exercised too.
TEST_P(BadBuilders, AreRefusedWithWhatWentWrong) {
    TempFolder folder;
    NodeBuilderChoice builder;
    if (*GetParam().script != '\0') {
        const std::string script = folder.file("builder.sh");
        // The temporary stream closes at the end of this statement. That matters because the
        // system can refuse to run a program file that is still open for writing.
        std::ofstream(script) << "#!/bin/sh\n" << GetParam().script << "\n";
        ::chmod(script.c_str(), 0755);
        builder = choose_node_builder(script.c_str(), {});
    } else {
        const NodeBuilderChoice zdbsp = builder_on_path();
        if (zdbsp.argv.empty()) GTEST_SKIP() << "needs zdbsp";
        // The program already found on PATH is named directly, followed by the case's switches, so
        // no folders need searching.
        builder = choose_node_builder((zdbsp.argv.front() + " " + GetParam().words).c_str(), {});
    }
    // The choice itself has to succeed; otherwise the refusal checked below would come from the
    // search and not from the builder's run.
    ASSERT_FALSE(builder.argv.empty()) << builder.problem;
    Level given = read_level(installed("freedoom2.wad"), "MAP01");
    // This must come before the next line, because front() on the empty sector list of an unread
    // level is undefined.
    if (given.linelist.empty()) GTEST_SKIP() << "needs freedoom2.wad";
    given.sectorlist.push_back(given.sectorlist.front());  // unused: pruned unless -q keeps it
    const BuiltGroup built = build_nodes(given, "MAP01", builder);
    EXPECT_FALSE(built);
    EXPECT_NE(built.problem.find(GetParam().expected), std::string::npos) << built.problem;
}

// Scripts find the output path in $2 and the input in $3. In ExitsOne only the last printed line
// is expected after the status. KilledBySignal uses $$, the shell's own process number, so the
// builder itself dies. RenamesTheLevel swaps names of equal length, which leaves the WAD's offsets
// valid. PrunesSectors leaves out -q, so the extra sector is dropped and the records no longer
// match.
INSTANTIATE_TEST_SUITE_P(
    Builders, BadBuilders,
    ::testing::Values(
        BadBuilder{"ExitsOne", "echo building; echo 'Unable to open the map'; exit 1", "",
                   "builder.sh failed (status 1): Unable to open the map"},
        BadBuilder{"KilledBySignal", "kill -9 $$", "", "failed (signal 9)"},
        BadBuilder{"WritesNothing", "exit 0", "", "builder.sh wrote no output"},
        BadBuilder{"WritesGarbage", "printf 'garbage, not a WAD at all' > \"$2\"", "", "it is not a WAD"},
        BadBuilder{"WritesAHugeDirectory", "printf 'PWAD\\377\\377\\377\\177\\014\\000\\000\\000' > \"$2\"", "",
                   "not a sound level"},
        BadBuilder{"CopiesItsInput", "cp \"$3\" \"$2\"", "", "it has lines but no segments"},
        BadBuilder{"RenamesTheLevel", "sed 's/MAP01/MAP02/' \"$3\" > \"$2\"", "", "it holds no level MAP01"},
        BadBuilder{"EmptyReject", "", "-q -r", "its REJECT holds 0 bytes"},
        BadBuilder{"ExtendedNodes", "", "-q -R -X", "extended nodes"},
        BadBuilder{"PrunesSectors", "", "-R", "it changed the"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound group damaged in one place is refused, naming the place.
struct Damage {
    const char* name;
    // Index into the group's ten lumps, given as one of the kLump constants.
    int lump;
    std::size_t offset;  // from the lump's start; SIZE_MAX for its last two bytes
    std::uint16_t value;
    // When set, offset and value are not used.
    bool truncate;  // drop the lump's last byte instead
    const char* expected;
};

class DamagedGroups : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedGroups, AreRefused) {
    const NodeBuilderChoice zdbsp = builder_on_path();
    const std::string wad = installed("freedoom2.wad");
    if (wad.empty() || zdbsp.argv.empty()) GTEST_SKIP() << "needs freedoom2.wad and zdbsp";
    const BuiltGroup good = build_nodes(read_level(wad, "MAP01"), "MAP01", zdbsp);
    ASSERT_TRUE(good) << good.problem;

    // Wraps ten lumps in a PWAD behind a MAP01 marker, in the order of level_lump_names(), so that
    // read_built_group can be tested on altered lumps without running the builder again.
    const auto group_wad = [](std::array<std::vector<std::uint8_t>, 10> lumps) {
        WadBuilder out("PWAD");
        out.lump("MAP01");
        for (int k = 0; k < 10; ++k) out.lump(level_lump_names()[k], lumps[k]);
        return out.build();
    };
    // If the untouched lumps were refused here, the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(read_built_group(group_wad(good.lumps), "MAP01"));  // the copy itself is sound

    std::array<std::vector<std::uint8_t>, 10> lumps = good.lumps;
    std::vector<std::uint8_t>& lump = lumps[GetParam().lump];
    if (GetParam().truncate) {
        lump.pop_back();
    } else {
        // SIZE_MAX picks the last two bytes, whatever the lump's length: a lump of 56 bytes is
        // written at 54 and 55. For the nodes that is the last node's second child.
        const std::size_t at = GetParam().offset == SIZE_MAX ? lump.size() - 2 : GetParam().offset;
        // Low byte first, as WAD numbers are stored: 30000 is 0x7530, so 0x30 goes in at the
        // offset and 0x75 after it.
        lump[at] = static_cast<std::uint8_t>(GetParam().value & 0xFF);
        lump[at + 1] = static_cast<std::uint8_t>(GetParam().value >> 8);
    }
    const BuiltGroup damaged = read_built_group(group_wad(lumps), "MAP01");
    EXPECT_FALSE(damaged);
    EXPECT_NE(damaged.problem.find(GetParam().expected), std::string::npos) << damaged.problem;
}

// Most cases write 30000, a number past the end of the list it points into. A segment's direction
// is 0 or 1, so 2 is already out of range. In a node's child the bit 0x8000 marks a subsector; the
// two child cases set and clear it to reach both range checks. EmptySubsector sets the segment
// count to 0, which is refused with the same words as a range past the end.
INSTANTIATE_TEST_SUITE_P(
    OnePlace, DamagedGroups,
    ::testing::Values(Damage{"LineVertex", kLumpLinedefs, 0, 30000, false, "line 0 has a vertex past"},
                      Damage{"LineSide", kLumpLinedefs, 10, 30000, false, "line 0 has a side past"},
                      Damage{"SideSector", kLumpSidedefs, 28, 30000, false, "side 0 faces a sector past"},
                      Damage{"SegLine", kLumpSegs, 6, 30000, false, "segment 0 has"},
                      Damage{"SegDirection", kLumpSegs, 8, 2, false, "segment 0 has"},
                      Damage{"SubsectorSegs", kLumpSsectors, 2, 30000, false, "subsector 0 holds segments past"},
                      Damage{"EmptySubsector", kLumpSsectors, 0, 0, false, "subsector 0 holds segments past"},
                      Damage{"NodeChild", kLumpNodes, SIZE_MAX, 0x8000 | 30000, false, "has a child out of range"},
                      Damage{"NodeChildNode", kLumpNodes, SIZE_MAX, 30000, false, "has a child out of range"},
                      Damage{"BlockmapSize", kLumpBlockmap, 4, 30000, false, "BLOCKMAP is smaller"},
                      Damage{"ShortReject", kLumpReject, 0, 0, true, "its REJECT holds"},
                      Damage{"PartRecord", kLumpSegs, 0, 0, true, "not a whole number of records"}),
    [](const auto& info) { return std::string(info.param.name); });

// The scratch PWAD holds the level's records in the group's order and reads back as the level.
TEST(NodeBuilder, ScratchWadHoldsTheLevel) {
    // The smallest level with a line: it runs from vertex 0 to vertex 1, has side 0 in front and
    // -1 for no side behind. Neither zdbsp nor an installed WAD is needed, so this test doesn't
    // skip.
    Level lv;
    lv.thinglist = {things{1, 2, 90, 1, 7}};
    lv.vertexlist = {vertexs{0, 0}, vertexs{64, 0}};
    lv.sidelist.resize(1);
    lv.sectorlist.resize(1);
    lv.linelist = {linedefs{0, 1, 1, 0, 0, 0, -1}};
    const std::vector<std::uint8_t> wad = level_pwad(lv, "E1M1");
    const BuiltGroup read = read_built_group(wad, "E1M1");
    // It has no nodes yet: the check says so, after finding every lump in its place.
    EXPECT_NE(read.problem.find("it has lines but no segments"), std::string::npos) << read.problem;
    // The lumps are filled in even though the group was refused, which is what lets them be
    // compared here.
    EXPECT_EQ(read.lumps[kLumpThings], bytes_of(lv.thinglist));
    EXPECT_EQ(read.lumps[kLumpLinedefs], bytes_of(lv.linelist));
    EXPECT_EQ(read.lumps[kLumpVertexes], bytes_of(lv.vertexlist));
    EXPECT_EQ(read.lumps[kLumpSidedefs], bytes_of(lv.sidelist));
    EXPECT_EQ(read.lumps[kLumpSectors], bytes_of(lv.sectorlist));
    EXPECT_TRUE(read.lumps[kLumpSegs].empty());
}

}  // namespace
}  // namespace torvek
