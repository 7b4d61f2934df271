// Level lumps into lists and tables: counts, record order, partial records, the blockmap header.
#include "level/disk_tables.h"
#include "level/level_lump_reader.h"
#include "level/wad_layout.h"
#include "wad_reader_fixture.h"

namespace torvek {
namespace {

using LevelLumpReaderTest = WadReaderTest;

TEST_F(LevelLumpReaderTest, ThingsLinesVerticesAndBlockmapOfALevel) {
    WadBuilder wad;
    wad.level("E1M1", {{10, 20, 90, 9, 7}, {-5, 6, 0, 3004, 1}, {1, 2, 3, 4, 5}},
              {{0, 0}, {64, 0}, {64, -64}}, {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 5, 11, 3, 1, 2}},
              {-1000, -2000, 12, 9});
    const std::string path = save(wad.build());
    std::string problem;
    ASSERT_TRUE(readwad(path, problem)) << problem;
    const level group = episode[0].levelinfo[0];
    out.str("");
    num.numthings = readlevelthings(0, path.c_str(), group, 1);
    EXPECT_EQ(out.str(), "---\nExamine level 0\nNumber of objects 3\n");
    ASSERT_EQ(num.numthings, 3);
    things* t = nullptr;
    setlink(t, 0);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->type, 9);
    EXPECT_EQ(t->skill, 7);
    setlink(t, 1);
    EXPECT_EQ(t->x, -5);
    EXPECT_EQ(t->type, 3004);
    EXPECT_EQ(thingfirst->type, 4);  // the record read last leads the list

    num.numlines = readlevellines(0, path.c_str(), group);
    ASSERT_EQ(num.numlines, 2);
    linedefs* l = nullptr;
    setlink(l, 1);
    EXPECT_EQ(l->vertexa, 1);
    EXPECT_EQ(l->type, 11);
    EXPECT_EQ(l->trigger, 3);
    EXPECT_EQ(l->sidedef2, 2);

    out.str("");
    num.numvertexs = readlevelvertexs(0, path.c_str(), group);
    EXPECT_EQ(out.str(), "Number of vertexs: 3\n");
    EXPECT_EQ(vertex[1].x, 64);
    EXPECT_EQ(vertex[2].y, -64);

    num.numsidedefs = readlevelsidedefs(0, path.c_str(), group);
    EXPECT_EQ(num.numsidedefs, 3);
    num.numsectors = readlevelsectors(0, path.c_str(), group);
    ASSERT_EQ(num.numsectors, 1);
    EXPECT_EQ(sectorfirst->ceilingalt, 128);

    readlevelblockmap(0, path.c_str(), group);
    EXPECT_EQ(blockmap.x, -1000);
    EXPECT_EQ(blockmap.y, -2000);
    EXPECT_EQ(blockmap.columns, 12);
    EXPECT_EQ(blockmap.rows, 9);
}

TEST_F(LevelLumpReaderTest, CountsComeFromWholeRecordsOnly) {
    struct Case {
        std::size_t bytes;
        int things;
    };
    for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{25, 2}, Case{30, 3}}) {
        WadBuilder wad;
        wad.level("E1M1");
        wad.levellump("E1M1", "THINGS").data.assign(c.bytes, 1);
        const std::string path = save(wad.build());
        std::string problem;
        ASSERT_TRUE(readwad(path, problem));
        resetlink(static_cast<things*>(nullptr));
        out.str("");
        num.numthings = readlevelthings(0, path.c_str(), episode[0].levelinfo[0], 0);
        EXPECT_EQ(num.numthings, c.things) << c.bytes;
        EXPECT_EQ(listlength(thingfirst), c.things);
        things* p = reinterpret_cast<things*>(0x8);
        setlink(p, 0);
        EXPECT_EQ(p == nullptr, c.things == 0);
        EXPECT_EQ(out.str(), "");  // no report without showstatus
    }
}

// The readers open the file again for every lump. When it has been cut since its directory was
// read, they take the records it still holds and invent none.
TEST_F(LevelLumpReaderTest, AFileCutUnderTheReaderGivesTheRecordsItStillHolds) {
    WadBuilder wad;
    std::vector<ThingRecord> many(50, ThingRecord{1, 2, 3, 4, 5});
    wad.level("E1M1", many);
    std::vector<std::uint8_t> bytes = wad.build();
    const std::string path = save(bytes);
    std::string problem;
    ASSERT_TRUE(readwad(path, problem));
    const level group = episode[0].levelinfo[0];
    const std::size_t thingsat = static_cast<std::size_t>(group.levobjects[kLumpThings].pointstart);
    truncate(bytes, thingsat + 205);
    save(bytes);
    EXPECT_EQ(readlevelthings(0, path.c_str(), group, 0), 20);
    EXPECT_EQ(readlevelsectors(0, path.c_str(), group), 0);
    readlevelblockmap(0, path.c_str(), group);
    EXPECT_EQ(blockmap.columns, 0);
}

TEST_F(LevelLumpReaderTest, SegmentsWithAnOffsetAreReportedWithTheirLineLength) {
    WadBuilder wad;
    wad.level("E1M1", {}, {{0, 0}, {30, 40}}, {{0, 1, 0, 0, 0, 0, -1}});
    // One seg along the line with offset 7.
    wad.levellump("E1M1", "SEGS").data = shorts({0, 1, 0, 0, 0, 7});
    wad.levellump("E1M1", "NODES").data = shorts({0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    const std::string path = save(wad.build());
    std::string problem;
    ASSERT_TRUE(readwad(path, problem));
    const level group = episode[0].levelinfo[0];
    num.numlines = readlevellines(0, path.c_str(), group);
    readlevelvertexs(0, path.c_str(), group);
    out.str("");
    num.numssegs = readlevelssegs(0, path.c_str(), group);
    EXPECT_EQ(num.numssegs, 1);
    EXPECT_EQ(out.str(), "Check me out\n7\n50\n--\n");
    out.str("");
    EXPECT_EQ(readlevelnodes(0, path.c_str(), group), 1);
    EXPECT_EQ(node[0].index2, 2);
    EXPECT_EQ(out.str(), "Number of nodes: 1\n");
}

}  // namespace
}  // namespace torvek
