// The levels of the WADs users have, each loaded, saved unedited (the file must not change) and
// saved with a thing added (the file must then hold it and nothing else new): the IWADs of
// Freedoom (four episodes; DOOM II maps), FreeDM, the registered layout, a one-level PWAD and a
// level that has no nodes yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "level/wad_writer.h"
#include "platform/services/console.h"
#include "support/classic_wad.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

// Runs one load-and-save scenario over each entry of a case table. A case's make function puts a
// private copy of a WAD, or a small PWAD cut from one, into the fixture's temporary folder and
// returns its path; an empty path travels back through the helpers and turns into a skip. The test
// then reads the directory, loads one level, saves it untouched, appends a thing and saves again.
// It judges the saves by reading the file back from disk, both as raw bytes and through the
// readers.
std::vector<std::uint8_t> filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty string means the WAD is not there; copied and pwadof pass it on, so the test skips
// instead of failing.
std::string installed(const char* name) {
    const std::string path = std::string("/usr/share/games/doom/") + name;
    return std::filesystem::is_regular_file(path) ? path : std::string();
}

bool readwad(const std::string& path, Wad& wad, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    return readdirectory(in, path, wad, problem);
}

// A PWAD of one level of source: its marker and the lumps named in keep, in the source's order.
std::string pwadof(const std::string& source, const std::string& level, const std::vector<std::string>& keep,
                   const std::string& path) {
    Wad wad;
    std::string problem;
    if (source.empty() || !readwad(source, wad, problem)) return {};
    const LevelSlot* slot = wad.find_level(level);
    if (slot == nullptr) return {};
    const std::vector<std::uint8_t> bytes = filebytes(source);
    WadBuilder built("PWAD");
    built.lump(level);
    // The loop follows the group's slots, so keep decides only which lumps go in, never their
    // order.
    for (int k = 0; k < 10; ++k) {
        const object& o = slot->group.levobjects[k];
        const std::string name = entry_name(o.nameobject);
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) continue;
        // The lump is the half-open range from pointstart: a start of 1000 and a length of 50 take
        // bytes 1000 to 1049.
        built.lump(name, std::vector<std::uint8_t>(bytes.begin() + o.pointstart,
                                                   bytes.begin() + o.pointstart + o.objectlength));
    }
    built.write(path);
    return path;
}

const std::vector<std::string> kAllLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                            "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
const std::vector<std::string> kNoNodes = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};

// The label also becomes the test's name, so two labels must still differ once their punctuation
// is replaced.
struct Case {
    const char* label;
    // Called inside the test body, once the fixture's folder exists.
    std::function<std::string(const std::string& folder)> make;  // the WAD's path, copied into folder
    const char* level;
    int levels;  // levels the WAD holds
    bool nodes;
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

std::string copied(const std::string& from, const std::string& folder) {
    if (from.empty()) return {};
    const std::string to = folder + "/" + std::filesystem::path(from).filename().string();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    // The copy takes over the source's permissions, and an installed WAD may be read-only; without
    // owner write the saves could not open it.
    std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    return to;
}

const Case kCases[] = {
    {"freedoom1 E4M1", [](const std::string& f) { return copied(installed("freedoom1.wad"), f); }, "E4M1", 36, true},
    {"freedoom2 MAP01", [](const std::string& f) { return copied(installed("freedoom2.wad"), f); }, "MAP01", 32, true},
    {"freedoom2 MAP32", [](const std::string& f) { return copied(installed("freedoom2.wad"), f); }, "MAP32", 32, true},
    {"freedm MAP01", [](const std::string& f) { return copied(installed("freedm.wad"), f); }, "MAP01", 32, true},
    {"registered layout E1M1", [](const std::string& f) { return copied(classicwadpath(), f); }, "E1M1", 36, true},
    {"one-level PWAD",
     [](const std::string& f) { return pwadof(installed("freedoom1.wad"), "E1M1", kAllLumps, f + "/e1m1.wad"); },
     "E1M1", 1, true},
    {"level without nodes",
     [](const std::string& f) { return pwadof(installed("freedoom2.wad"), "MAP01", kNoNodes, f + "/nonodes.wad"); },
     "MAP01", 1, false},
};

class RealWadTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { redirect_console(nullptr, &said); }
    // Runs before the members are destroyed, so the console is turned away from said while that
    // stream still exists.
    void TearDown() override { redirect_console(nullptr, nullptr); }
    TempFolder folder;
    std::ostringstream said;
};

TEST_P(RealWadTest, LoadsSavesUneditedUnchangedAndKeepsAnInsertedThing) {
    const Case& c = GetParam();
    const std::string path = c.make(folder.path());
    if (path.empty()) GTEST_SKIP() << "the WAD for " << c.label << " is not installed";
    Wad wad;
    std::string problem;
    ASSERT_TRUE(readwad(path, wad, problem)) << problem;
    EXPECT_EQ(static_cast<int>(wad.levels.size()), c.levels);
    const LevelSlot* slot = wad.find_level(c.level);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->has_nodes(), c.nodes);
    // A copy, because slot points into wad, which both saves are handed.
    const level group = slot->group;
    Level lv = read_level_data(path.c_str(), group, slot->map - 1, 0);
    ASSERT_FALSE(lv.thinglist.empty());
    ASSERT_FALSE(lv.linelist.empty());
    // An empty list would let the loop below pass without checking a vertex.
    ASSERT_FALSE(lv.vertexlist.empty());
    // The blockmap, read or made from the vertices when the level has none, covers every vertex
    // in its 128-unit blocks.
    for (const vertexs& v : lv.vertexlist) {
        ASSERT_GE(v.x, lv.blockmap.x);
        ASSERT_GE(v.y, lv.blockmap.y);
        // The upper edge is exclusive: with an origin of -64 and 3 columns the map spans -64 to
        // 319, and a vertex at 320 would need a fourth column.
        ASSERT_LT(v.x, lv.blockmap.x + 128 * lv.blockmap.columns) << v.x << "," << v.y;
        ASSERT_LT(v.y, lv.blockmap.y + 128 * lv.blockmap.rows) << v.x << "," << v.y;
    }

    // Serves twice: for the unedited save, and at the end as the reference for the other levels'
    // things.
    const std::vector<std::uint8_t> before = filebytes(path);
    ASSERT_TRUE(save_level_into_wad(wad, lv, group, problem)) << problem;
    // Compared inside EXPECT_TRUE so that a failure does not print the contents of two whole WADs.
    EXPECT_TRUE(filebytes(path) == before) << "an unedited save changed the file";

    things added;
    added.x = 64;
    // Opposite signs expose swapped coordinates, and a lost sign would read back as 65472.
    added.y = -64;
    added.angle = 90;
    added.type = 2011;
    added.skill = 7;
    append_thing(lv, added);
    ASSERT_TRUE(save_level_into_wad(wad, lv, group, problem)) << problem;
    Wad after;
    ASSERT_TRUE(readwad(path, after, problem)) << problem;
    ASSERT_EQ(after.levels.size(), wad.levels.size());
    // A lump that grows may move within the file, but it must keep its directory entry.
    EXPECT_EQ(after.doomhead.entries, wad.doomhead.entries) << "a save added directory entries";
    const LevelSlot* saved = after.find_level(c.level);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->has_nodes(), c.nodes) << "a save must not invent node lumps";
    const Level reread = read_level_data(path.c_str(), saved->group, saved->map - 1, 0);
    // The list in memory already includes the added thing, so equal sizes mean exactly one more
    // than was first loaded.
    ASSERT_EQ(reread.thinglist.size(), lv.thinglist.size());
    const things& last = reread.thinglist.back();
    EXPECT_EQ(last.x, 64);
    EXPECT_EQ(last.y, -64);
    EXPECT_EQ(last.type, 2011);
    EXPECT_EQ(reread.linelist.size(), lv.linelist.size());
    EXPECT_EQ(reread.sectorlist.size(), lv.sectorlist.size());
    // Every other level still holds the things it had.
    const std::vector<std::uint8_t> now = filebytes(path);
    for (std::size_t i = 0; i < after.levels.size(); ++i) {
        if (after.levels[i].name == c.level) continue;
        const object& a = after.levels[i].group.levobjects[kLumpThings];
        // Levels are paired by index, which needs both directories to list them in the same order.
        // These offsets index the bytes read before the saves, so they hold only while the saves
        // leave other levels' entries in wad alone.
        const object& b = wad.levels[i].group.levobjects[kLumpThings];
        // Must stop the test on a mismatch: the comparison below takes its length from b alone and
        // has no end for the second range.
        ASSERT_EQ(a.objectlength, b.objectlength) << after.levels[i].name;
        EXPECT_TRUE(std::equal(before.begin() + b.pointstart, before.begin() + b.pointstart + b.objectlength,
                               now.begin() + a.pointstart))
            << after.levels[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Wads, RealWadTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores here, so "one-level PWAD"
        // becomes "one_level_PWAD". The cast matters because isalnum is undefined for negative
        // char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

}  // namespace
}  // namespace torvek
