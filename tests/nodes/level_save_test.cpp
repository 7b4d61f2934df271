// Saving a level whose geometry changed: the whole group with nodes built by zdbsp, read back
// sound, every other lump as it was; the same save as ever when the geometry did not change; a
// WAD saved again and again that does not grow; nothing written when no nodes can be built.
#include "nodes/level_save.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "geometry/geometry.h"
#include "level/byte_codec.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "node_fixtures.h"
#include "platform/services/console.h"
#include "platform/system/command_words.h"
#include "session/edit_session.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// Read in one piece: the WADs here are 28 MB, too many for a byte at a time under the sanitizers.
Bytes filebytes(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    Bytes bytes(error ? 0 : static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

using node_fixtures::builder_on_path;

NodeBuilderChoice builder_named(const std::string& setting) {
    return node_fixtures::builder_on_path(setting.c_str());
}

// A square room (E1M1) with its player start, a second level after it and a lump after both, so
// that E1M1's group lies inside the file and a grown group cannot stay where it is.
void write_small_wad(const std::string& path) {
    WadBuilder()
        .level("E1M1", {{128, 128, 90, 1, 7}, {64, 64, 0, 2011, 7}}, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
               {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1}, {3, 0, 1, 0, 0, 3, -1}})
        .level("E1M2", {{32, 32, 0, 1, 7}}, {{0, 0}, {0, 128}, {128, 128}},
               {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 0, 1, 0, 0, 2, -1}})
        .lump("TEXTURE1", Bytes(48, 5))
        .write(path);
}

// A directory as its entries, read from the bytes of a WAD.
std::vector<object> directory_of(const Bytes& wad) {
    header head{};
    std::vector<object> entries;
    if (!decode_record(wad.data(), wad.size(), head)) return entries;
    for (std::int32_t i = 0; i < head.entries; ++i) {
        object entry{};
        const std::size_t at = static_cast<std::size_t>(head.pointstart) + 16 * static_cast<std::size_t>(i);
        if (at + 16 > wad.size() || !decode_record(wad.data() + at, 16, entry)) return {};
        entries.push_back(entry);
    }
    return entries;
}

Bytes lump_of(const Bytes& wad, const object& entry) {
    if (entry.objectlength <= 0) return {};
    return Bytes(wad.begin() + entry.pointstart, wad.begin() + entry.pointstart + entry.objectlength);
}

// Empty when every entry but the ten lumps of marker's group has the same name and the same
// bytes in both WADs (and the group the same names); else the first that differs.
std::string others_unchanged(const Bytes& before, const Bytes& after, const std::string& marker) {
    const std::vector<object> a = directory_of(before), b = directory_of(after);
    if (a.empty() || a.size() != b.size()) return "the directories differ in size";
    std::size_t group = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (entry_name(a[i].nameobject) != entry_name(b[i].nameobject))
            return "entry " + std::to_string(i) + " renamed";
        if (entry_name(a[i].nameobject) == marker) group = i;
        const bool ingroup = i > group && i <= group + 10;
        if (!ingroup && lump_of(before, a[i]) != lump_of(after, b[i]))
            return "the lump " + entry_name(a[i].nameobject) + " (entry " + std::to_string(i) + ") changed";
    }
    return group < a.size() ? std::string() : "no group " + marker;
}

using node_fixtures::read_level;

// A copy of a WAD opened as the editor opens it, with a session on its first level.
class OpenedWad {
  public:
    explicit OpenedWad(const std::string& file) : path(file) {
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        std::string problem;
        Level lv;
        level group{};
        opened = loadfirstlevel(path, 0, problem, wad, lv, &group);
        redirect_console(nullptr, nullptr);
        EXPECT_TRUE(opened) << problem;
        session.emplace(settings, &wad, std::move(lv), group);
        marker = entry_name(group.objectname);
    }
    // The session's level becomes lv through the edit path, as one undo step.
    void edit(Level lv) {
        session->begin_step("edit");
        session->replace_level(std::move(lv), true);
        session->end_step();
    }
    // The geometry of lv (a geometry edit's result) becomes the level's, as the editor's
    // geometry commands make it: one undo step.
    void edit_geometry(const Level& lv) {
        session->begin_step("geometry edit");
        EXPECT_EQ(session->apply_geometry(lv), "");
        session->end_step();
    }
    bool save(std::string& problem, const NodeBuilderChoice& builder) {
        return save_level_with_nodes(wad, session->level(), session->group, session->nodememory, problem, {}, &builder);
    }

    std::string path;
    bool opened = false;
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
    std::string marker;
};

// The number of lines at each vertex.
std::vector<int> degrees(const Level& lv) {
    std::vector<int> d(lv.vertexlist.size(), 0);
    for (const linedefs& l : lv.linelist) {
        ++d[static_cast<std::uint16_t>(l.vertexa)];
        ++d[static_cast<std::uint16_t>(l.vertexb)];
    }
    return d;
}

// The first two-sided line between two different sectors, or -1.
std::int32_t two_sided_line(const Level& lv) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        if (l.sidedef2 < 0) continue;
        if (lv.sidelist[l.sidedef1].sector != lv.sidelist[l.sidedef2].sector) return static_cast<std::int32_t>(i);
    }
    return -1;
}

struct GeometryEdit {
    const char* name;
    bool real;  // freedoom2's MAP01, else the small room
    std::function<GeometryResult(const Level&)> apply;
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const GeometryEdit& e, std::ostream* os) {
    *os << e.name;
}

GeometryResult moved_vertex(const Level& lv) {
    GeometryResult r{lv, {}};
    vertexs& v = r.level.vertexlist[r.level.linelist[0].vertexa];
    v.x = static_cast<std::int16_t>(v.x + 8);
    return r;
}

GeometryResult split_first_line(const Level& lv) {
    const linedefs& l = lv.linelist[0];
    const vertexs a = lv.vertexlist[l.vertexa], b = lv.vertexlist[l.vertexb];
    return split_line(lv, 0, (a.x + b.x) / 2, (a.y + b.y) / 2);
}

GeometryResult delete_corner(const Level& lv) {
    const std::vector<int> d = degrees(lv);
    for (std::size_t v = 0; v < d.size(); ++v) {
        if (d[v] == 2) return delete_vertex(lv, static_cast<std::int32_t>(v));
    }
    return {{}, "no vertex with two lines"};
}

GeometryResult merge_line_ends(const Level& lv) {
    return merge_vertices(lv, lv.linelist[0].vertexb, lv.linelist[0].vertexa);
}

GeometryResult flip_two_sided(const Level& lv) {
    const std::int32_t line = two_sided_line(lv);
    return line < 0 ? GeometryResult{{}, "no two-sided line"} : flip_line(lv, line);
}

GeometryResult join_across(const Level& lv) {
    const std::int32_t line = two_sided_line(lv);
    if (line < 0) return {{}, "no two-sided line"};
    const linedefs& l = lv.linelist[line];
    return join_sectors(lv, {lv.sidelist[l.sidedef1].sector, lv.sidelist[l.sidedef2].sector});
}

const GeometryEdit kEdits[] = {
    {"RoomVertexMoved", false, moved_vertex},    {"RoomLineSplit", false, split_first_line},
    {"RoomVertexDeleted", false, delete_corner}, {"RoomVerticesMerged", false, merge_line_ends},
    {"Map01VertexMoved", true, moved_vertex},    {"Map01LineSplit", true, split_first_line},
    {"Map01VertexDeleted", true, delete_corner}, {"Map01VerticesMerged", true, merge_line_ends},
    {"Map01LineFlipped", true, flip_two_sided},  {"Map01SectorsJoined", true, join_across},
};

class GeometrySaveTest : public ::testing::TestWithParam<GeometryEdit> {
  protected:
    // The WAD of the case copied into the test's folder; false when it is not installed.
    bool copy_wad() {
        path = folder.file("edit.wad");
        if (!GetParam().real) {
            write_small_wad(path);
            return true;
        }
        if (!fs::exists(kFreedoom2)) return false;
        fs::copy_file(kFreedoom2, path);
        return true;
    }
    TempFolder folder;
    std::string path;
};

// The saved group is the builder's, sound as read back; the level read back from the WAD keeps
// every thing, side and sector byte for byte and every line but its vertex numbers, with its
// ends where the session has them; every other lump is as it was; and the session's own level
// keeps its numbering.
TEST_P(GeometrySaveTest, TheWholeGroupIsSavedWithNodesThatFitAndNothingElseChanges) {
    const NodeBuilderChoice builder = builder_on_path();
    if (builder.argv.empty() || !copy_wad()) GTEST_SKIP() << "needs zdbsp and freedoom2.wad";
    const Bytes before = filebytes(path);
    OpenedWad open(path);
    ASSERT_TRUE(open.opened);
    const GeometryResult edited = GetParam().apply(open.session->level());
    ASSERT_TRUE(edited) << edited.problem;
    ASSERT_FALSE(same_geometry(edited.level, open.session->level()));
    open.edit_geometry(edited.level);

    std::string problem;
    ASSERT_TRUE(open.save(problem, builder)) << problem;
    const Bytes after = filebytes(path);
    EXPECT_EQ(others_unchanged(before, after, open.marker), "");
    const BuiltGroup group = read_built_group(after, open.marker);
    ASSERT_TRUE(group) << group.problem;
    const Level back = read_level(path, open.marker);
    EXPECT_EQ(kept_records_problem(open.session->level(), back), "");
    EXPECT_EQ(back.thinglist.size(), edited.level.thinglist.size());
    EXPECT_TRUE(same_geometry(open.session->level(), edited.level)) << "the session's level was renumbered";
    // The WAD object describes the file as it now is: a second save finds it as it expects.
    EXPECT_EQ(open.wad.find_level(open.marker)->group.levobjects[kLumpNodes].pointstart,
              open.session->group.levobjects[kLumpNodes].pointstart);
    ASSERT_TRUE(open.save(problem, builder)) << problem;
    EXPECT_TRUE(read_built_group(filebytes(path), open.marker)) << "after a second save";
}

INSTANTIATE_TEST_SUITE_P(Edits, GeometrySaveTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// A save tells a changed geometry by the lumps in the file: every level of the WADs installed,
// as loaded, must be found unchanged, or an unchanged level would get new nodes.
TEST(LevelGroupTest, EveryInstalledLevelAsLoadedHasTheGeometryOfItsLumps) {
    int levels = 0;
    for (const char* name : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
        const std::string path = std::string("/usr/share/games/doom/") + name;
        if (!fs::exists(path)) continue;
        Wad wad;
        std::string problem;
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(readdirectory(in, path, wad, problem)) << problem;
        for (const LevelSlot& slot : wad.levels) {
            const Level lv = read_level_data(path.c_str(), slot.group, 0, 0);
            GroupLumps lumps;
            ASSERT_TRUE(read_group_lumps(path, geometry_entries(slot.group), lumps, problem)) << problem;
            EXPECT_TRUE(lumps[kLumpNodes].empty() && lumps[kLumpThings].empty()) << "only the geometry is read";
            Level geometry = geometry_of(lumps);
            EXPECT_TRUE(same_geometry(lv, geometry)) << name << " " << slot.name;
            ++levels;
            // One field of each kind the comparison covers, changed, is a change.
            geometry.sidelist.back().sector = static_cast<std::int16_t>(geometry.sidelist.back().sector + 1);
            EXPECT_FALSE(same_geometry(lv, geometry)) << name << " " << slot.name;
        }
        redirect_console(nullptr, nullptr);
    }
    if (levels == 0) GTEST_SKIP() << "no WAD installed";
}

TEST(LevelGroupTest, WhatTheGeometryComparisonCovers) {
    Level a;
    a.vertexlist = {{0, 0}, {64, 0}};
    a.linelist = {linedefs{0, 1, 1, 0, 0, 0, -1}};
    a.sidelist = {sidedefs{}};
    a.sectorlist = {sectors{}};
    const struct {
        const char* label;
        std::function<void(Level&)> change;
        bool same;
    } cases[] = {
        {"a vertex moved", [](Level& l) { l.vertexlist[1].x = 65; }, false},
        {"a vertex more",
         [](Level& l) {
             l.vertexlist.push_back({9, 9});
         },
         false},
        {"a line's end", [](Level& l) { l.linelist[0].vertexb = 0; }, false},
        {"a line's second side", [](Level& l) { l.linelist[0].sidedef2 = 0; }, false},
        {"a side's sector", [](Level& l) { l.sidelist[0].sector = 1; }, false},
        {"a sector more", [](Level& l) { l.sectorlist.push_back({}); }, false},
        {"a line's flags", [](Level& l) { l.linelist[0].clip = 5; }, true},
        {"a side's texture", [](Level& l) { l.sidelist[0].x = 8; }, true},
        {"a sector's floor", [](Level& l) { l.sectorlist[0].flooralt = 8; }, true},
        {"a thing more", [](Level& l) { l.thinglist.push_back({}); }, true},
    };
    for (const auto& c : cases) {
        Level b = a;
        c.change(b);
        EXPECT_EQ(same_geometry(a, b), c.same) << c.label;
    }
}

// Lumps the file does not hold whole, or more than a group is read with, are refused before
// anything is allocated for them (the file is sparse: its size costs no disk).
TEST(LevelGroupTest, AGroupPastTheFileOrTooLargeIsNotRead) {
    TempFolder folder;
    const std::string path = folder.file("sparse.wad");
    std::ofstream(path, std::ios::binary) << "PWAD";
    fs::resize_file(path, kMostGroupBytes + 4096);
    const struct {
        const char* label;
        object entry;
        const char* said;
    } cases[] = {
        {"past the end", {8192, static_cast<std::int32_t>(kMostGroupBytes), "REJECT"}, "too short for the lump REJECT"},
        {"too large", {16, static_cast<std::int32_t>(kMostGroupBytes) + 1, "REJECT"}, "more than the 268435456"},
        {"whole", {16, 64, "REJECT"}, ""},
    };
    for (const auto& c : cases) {
        level group{};
        group.levobjects[kLumpReject] = c.entry;
        GroupLumps lumps;
        std::string problem;
        EXPECT_EQ(read_group_lumps(path, group, lumps, problem), std::string(c.said).empty()) << c.label;
        EXPECT_NE(problem.find(c.said), std::string::npos) << c.label << ": " << problem;
        EXPECT_EQ(lumps[kLumpReject].size(), std::string(c.said).empty() ? 64u : 0u) << c.label;
    }
}

class LevelSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = folder.file("edit.wad");
        write_small_wad(path);
    }
    TempFolder folder;
    std::string path;
};

// Things moved, a sector's heights and a line's flags changed, the geometry as it was: the same
// bytes as the save of before, and no builder asked for (there is none here).
TEST_F(LevelSaveTest, AnUnchangedGeometryIsSavedByteForByteAsBefore) {
    const std::string other = folder.file("other.wad");
    write_small_wad(other);
    OpenedWad open(path), plain(other);
    ASSERT_TRUE(open.opened && plain.opened);
    Level lv = open.session->level();
    lv.thinglist[0].x = static_cast<std::int16_t>(lv.thinglist[0].x + 16);
    append_thing(lv, things{100, 100, 0, 2012, 7});
    lv.sectorlist[0].flooralt = 16;
    lv.linelist[2].clip = 3;
    open.edit(lv);
    std::string problem;
    ASSERT_TRUE(open.save(problem, builder_named("/nonexistent/zdbsp"))) << problem;
    ASSERT_TRUE(save_level_into_wad(plain.wad, lv, plain.session->group, problem)) << problem;
    EXPECT_TRUE(filebytes(path) == filebytes(other));
}

// Without a builder, or with one that fails or writes an unsound level, nothing is written and
// the reason is the builder's own; the session keeps its edits for the next try.
TEST_F(LevelSaveTest, NoNodesBuiltMeansNothingWrittenAndSaysWhy) {
    const std::string copy = folder.file("copy.sh");
    std::ofstream(copy) << "#!/bin/sh\n# writes its input back unchanged: no nodes at all\ncp \"$3\" \"$2\"\n";
    fs::permissions(copy, fs::perms::owner_all);
    const std::string failing = folder.file("failing.sh");
    std::ofstream(failing) << "#!/bin/sh\necho 'Error: the map is broken' >&2\nexit 3\n";
    fs::permissions(failing, fs::perms::owner_all);
    const struct {
        const char* label;
        NodeBuilderChoice builder;
        const char* said;
    } cases[] = {
        {"none installed", choose_node_builder(nullptr, {folder.path()}), "apt-get install zdbsp"},
        {"none where named", builder_named("/nonexistent/zdbsp"), "no such program (for zdbsp: apt-get install zdbsp)"},
        {"fails", builder_named(failing), "failing.sh failed (status 3): Error: the map is broken"},
        {"unsound output", builder_named(copy), "copy.sh's output is not a sound level: it has lines but no segments"},
    };
    const Bytes before = filebytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        OpenedWad open(path);
        ASSERT_TRUE(open.opened);
        open.edit_geometry(moved_vertex(open.session->level()).level);
        std::string problem;
        EXPECT_FALSE(open.save(problem, c.builder));
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        EXPECT_NE(problem.find("nothing was written"), std::string::npos) << problem;
        EXPECT_TRUE(filebytes(path) == before);
        EXPECT_TRUE(open.session->modified());
        EXPECT_FALSE(open.session->nodememory.built.known);
    }
}

// A group that comes out no larger is written where the old one was, inside the file: the file
// keeps its length and the next level and lump stay where they are.
TEST_F(LevelSaveTest, AGroupThatFitsItsOldPlaceStaysThere) {
    const NodeBuilderChoice builder = builder_on_path();
    if (builder.argv.empty()) GTEST_SKIP() << "needs zdbsp";
    const Bytes before = filebytes(path);
    OpenedWad open(path);
    ASSERT_TRUE(open.opened);
    const std::int32_t oldstart = open.session->group.levobjects[kLumpThings].pointstart;
    open.edit_geometry(delete_corner(open.session->level()).level);
    std::string problem;
    ASSERT_TRUE(open.save(problem, builder)) << problem;
    EXPECT_EQ(fs::file_size(path), before.size());
    EXPECT_EQ(open.session->group.levobjects[kLumpThings].pointstart, oldstart);
    EXPECT_EQ(others_unchanged(before, filebytes(path), "E1M1"), "");
    EXPECT_TRUE(read_built_group(filebytes(path), "E1M1"));
}

// Another entry whose bytes lie inside the group (a damaged or hand-made WAD shares them): the
// group's old place is not free, so the group goes to the end and those bytes stay.
TEST_F(LevelSaveTest, AGroupWhoseBytesAnotherLumpSharesIsAppended) {
    const NodeBuilderChoice builder = builder_on_path();
    if (builder.argv.empty()) GTEST_SKIP() << "needs zdbsp";
    Bytes wad = filebytes(path);
    const std::vector<object> entries = directory_of(wad);
    header head{};
    ASSERT_TRUE(decode_record(wad.data(), wad.size(), head));
    std::size_t sides = 0, texture = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entry_name(entries[i].nameobject) == "SIDEDEFS" && sides == 0) sides = i;
        if (entry_name(entries[i].nameobject) == "TEXTURE1") texture = i;
    }
    ASSERT_TRUE(sides > 0 && texture > 0);
    object shared = entries[texture];
    shared.pointstart = entries[sides].pointstart;
    shared.objectlength = 30;
    encode_record(shared, wad.data() + head.pointstart + 16 * texture);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));

    OpenedWad open(path);
    ASSERT_TRUE(open.opened);
    open.edit_geometry(delete_corner(open.session->level()).level);
    std::string problem;
    ASSERT_TRUE(open.save(problem, builder)) << problem;
    EXPECT_GE(open.session->group.levobjects[kLumpThings].pointstart, static_cast<std::int32_t>(wad.size()));
    EXPECT_EQ(others_unchanged(wad, filebytes(path), "E1M1"), "");
}

// A hundred saves, each of a new geometry and every fourth one with a line more, so the group
// grows now and then: it goes to the end of the file once and is rewritten there from then on,
// so the file grows by about one group, not a hundred.
TEST_F(LevelSaveTest, AHundredSavesGrowTheFileByOneGroupAtMost) {
    const NodeBuilderChoice builder = builder_on_path();
    if (builder.argv.empty()) GTEST_SKIP() << "needs zdbsp";
    const std::int64_t start = static_cast<std::int64_t>(fs::file_size(path));
    OpenedWad open(path);
    ASSERT_TRUE(open.opened);
    std::int64_t largest = 0;
    for (int i = 1; i <= 100; ++i) {
        Level lv = open.session->level();
        lv.vertexlist[0].x = static_cast<std::int16_t>(-i);
        if (i % 4 == 0) {
            // One of the room's four walls, each split six times at most: every half stays long.
            const std::int32_t wall = (i / 4) % 4;
            const vertexs a = lv.vertexlist[lv.linelist[wall].vertexa], b = lv.vertexlist[lv.linelist[wall].vertexb];
            GeometryResult split = split_line(lv, wall, (a.x + b.x) / 2, (a.y + b.y) / 2);
            ASSERT_TRUE(split) << split.problem;
            lv = std::move(split.level);
        }
        open.edit_geometry(lv);
        std::string problem;
        ASSERT_TRUE(open.save(problem, builder)) << "save " << i << ": " << problem;
        std::int64_t group = 0;
        for (const object& e : open.session->group.levobjects) group += e.objectlength;
        largest = std::max(largest, group);
    }
    EXPECT_LE(static_cast<std::int64_t>(fs::file_size(path)), start + largest);
    const Level back = read_level(path, "E1M1");
    ASSERT_EQ(back.vertexlist.empty(), false);
    EXPECT_EQ(kept_records_problem(open.session->level(), back), "");
    EXPECT_TRUE(read_built_group(filebytes(path), "E1M1"));
}

// Back at the geometry loaded, after a save of another, the level gets its own group again: its
// records and nodes exactly as loaded, with no builder needed, and in between the group built
// last is used again when the geometry comes back to it.
TEST_F(LevelSaveTest, UndoneBackToTheLoadedGeometryTheOriginalGroupIsSavedAgain) {
    if (!fs::exists(kFreedoom2)) GTEST_SKIP() << "needs freedoom2.wad";
    fs::remove(path);
    fs::copy_file(kFreedoom2, path);
    const Bytes original = filebytes(path);
    const NodeBuilderChoice builder = builder_on_path();
    if (builder.argv.empty()) GTEST_SKIP() << "needs zdbsp";
    OpenedWad open(path);
    ASSERT_TRUE(open.opened);
    const level loadedgroup = open.session->group;
    open.edit_geometry(split_first_line(open.session->level()).level);
    std::string problem;
    ASSERT_TRUE(open.save(problem, builder)) << problem;
    const Bytes built = filebytes(path);
    ASSERT_FALSE(built == original);

    // A thing moved on the new geometry: the nodes built last fit it, no builder is run.
    ASSERT_EQ(open.session->move_things({0}, 1, 0), "");
    const Level& lv = open.session->level();
    const NodeBuilderChoice none = builder_named("/nonexistent/zdbsp");
    ASSERT_TRUE(open.save(problem, none)) << problem;
    const BuiltGroup again = read_built_group(filebytes(path), open.marker);
    ASSERT_TRUE(again) << again.problem;
    EXPECT_EQ(again.level.thinglist[0].x, lv.thinglist[0].x);

    std::string name;
    ASSERT_TRUE(open.session->undo(name));
    ASSERT_TRUE(open.session->undo(name));
    ASSERT_TRUE(open.save(problem, none)) << problem;
    const Bytes now = filebytes(path);
    const std::vector<object> was = directory_of(original), is = directory_of(now);
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(lump_of(original, loadedgroup.levobjects[k]) == lump_of(now, open.session->group.levobjects[k]))
            << level_lump_names()[k] << " is not the one loaded";
    }
    EXPECT_EQ(others_unchanged(original, now, open.marker), "");
}

}  // namespace
}  // namespace torvek
