// Level lumps into the level's lists: counts, record order, partial records, the blockmap header.
#include "level/level_lump_reader.h"

#include "wad_reader_fixture.h"

namespace torvek {
namespace {

using LevelLumpReaderTest = WadReaderTest;

// One level goes through each lump reader in turn, all filling the same lv, and the lists are then
// checked against the numbers handed to the builder.
TEST_F(LevelLumpReaderTest, ThingsLinesVerticesAndBlockmapOfALevel) {
    WadBuilder built;
    // In a thing the fourth number comes back as type and the fifth as skill; in a line the fourth
    // is type, the fifth trigger and the last sidedef2.
    built.level("E1M1", {{10, 20, 90, 9, 7}, {-5, 6, 0, 3004, 1}, {1, 2, 3, 4, 5}}, {{0, 0}, {64, 0}, {64, -64}},
                {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 5, 11, 3, 1, 2}}, {-1000, -2000, 12, 9});
    const std::string path = save(built.build());
    std::string problem;
    ASSERT_TRUE(readwad(path, problem)) << problem;
    const level group = wad.levels.at(0).group;
    // Drops what readwad wrote, so that the comparison below sees only the report of
    // readlevelthings.
    out.str("");
    const std::int32_t numthings = readlevelthings(lv, 0, path.c_str(), group, 1);
    EXPECT_EQ(out.str(), "---\nExamine level 0\nNumber of objects 3\n");
    ASSERT_EQ(numthings, 3);
    ASSERT_EQ(lv.thinglist.size(), 3u);
    const things* t = nullptr;
    setlink(lv, t, 0);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->type, 9);
    EXPECT_EQ(t->skill, 7);
    setlink(lv, t, 1);
    EXPECT_EQ(t->x, -5);
    EXPECT_EQ(t->type, 3004);
    EXPECT_EQ(lv.thinglist.back().type, 4);  // the record read last is the last of the list

    const std::int32_t numlines = readlevellines(lv, 0, path.c_str(), group);
    ASSERT_EQ(numlines, 2);
    ASSERT_EQ(lv.linelist.size(), 2u);
    const linedefs* l = nullptr;
    setlink(lv, l, 1);
    EXPECT_EQ(l->vertexa, 1);
    EXPECT_EQ(l->type, 11);
    EXPECT_EQ(l->trigger, 3);
    EXPECT_EQ(l->sidedef2, 2);

    out.str("");
    EXPECT_EQ(readlevelvertexs(lv, 0, path.c_str(), group), 3);
    EXPECT_EQ(out.str(), "Number of vertexs: 3\n");
    ASSERT_EQ(lv.vertexlist.size(), 3u);
    EXPECT_EQ(lv.vertexlist[1].x, 64);
    EXPECT_EQ(lv.vertexlist[2].y, -64);

    // No sidedefs or sectors are passed to the builder above; the 3 expected here matches the
    // sides 0, 1 and 2 that the two lines name, with -1 standing for no side.
    EXPECT_EQ(readlevelsidedefs(lv, 0, path.c_str(), group), 3);
    EXPECT_EQ(lv.sidelist.size(), 3u);
    const std::int32_t numsectors = readlevelsectors(lv, 0, path.c_str(), group);
    ASSERT_EQ(numsectors, 1);
    ASSERT_EQ(lv.sectorlist.size(), 1u);
    EXPECT_EQ(lv.sectorlist.back().ceilingalt, 128);

    readlevelblockmap(lv, 0, path.c_str(), group);
    EXPECT_EQ(lv.blockmap.x, -1000);
    EXPECT_EQ(lv.blockmap.y, -2000);
    EXPECT_EQ(lv.blockmap.columns, 12);
    EXPECT_EQ(lv.blockmap.rows, 9);
}

TEST_F(LevelLumpReaderTest, CountsComeFromWholeRecordsOnly) {
    struct Case {
        std::size_t bytes;
        int things;
    };
    // A thing takes 10 bytes, so 9 bytes give none, and 25 give two with the last 5 bytes dropped.
    for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{25, 2}, Case{30, 3}}) {
        WadBuilder built;
        built.level("E1M1");
        built.levellump("E1M1", "THINGS").data.assign(c.bytes, 1);
        const std::string path = save(built.build());
        std::string problem;
        ASSERT_TRUE(readwad(path, problem));
        out.str("");
        EXPECT_EQ(readlevelthings(lv, 0, path.c_str(), wad.levels.at(0).group, 0), c.things) << c.bytes;
        // The same lv serves every pass, so this also fails if records of an earlier pass stay in
        // the list: 25 bytes after 10 would then leave 3 things instead of 2.
        EXPECT_EQ(lv.thinglist.size(), static_cast<std::size_t>(c.things));
        // A non-null start value shows that setlink itself writes null for an empty list; the
        // pointer is only compared, never followed.
        const things* p = reinterpret_cast<const things*>(0x8);
        setlink(lv, p, 0);
        EXPECT_EQ(p == nullptr, c.things == 0);
        EXPECT_EQ(out.str(), "");  // no report without showstatus
    }
}

// The readers open the file again for every lump. When it has been cut since its directory was
// read, they take the records it still holds and invent none.
TEST_F(LevelLumpReaderTest, AFileCutUnderTheReaderGivesTheRecordsItStillHolds) {
    WadBuilder built;
    std::vector<ThingRecord> many(50, ThingRecord{1, 2, 3, 4, 5});
    built.level("E1M1", many);
    std::vector<std::uint8_t> bytes = built.build();
    const std::string path = save(bytes);
    std::string problem;
    ASSERT_TRUE(readwad(path, problem));
    // Taken before the cut, so the group still describes a THINGS lump of 50 records.
    const level group = wad.levels.at(0).group;
    const std::size_t thingsat = static_cast<std::size_t>(group.levobjects[kLumpThings].pointstart);
    // Leaves 205 bytes of the lump: 20 whole things of 10 bytes and half of the next, which must
    // not be counted.
    truncate(bytes, thingsat + 205);
    save(bytes);
    EXPECT_EQ(readlevelthings(lv, 0, path.c_str(), group, 0), 20);
    EXPECT_EQ(lv.thinglist.size(), 20u);
    // The sectors and the blockmap lie behind the things in the file, so nothing of them is left
    // after the cut.
    EXPECT_EQ(readlevelsectors(lv, 0, path.c_str(), group), 0);
    readlevelblockmap(lv, 0, path.c_str(), group);
    EXPECT_EQ(lv.blockmap.columns, 0);
}

TEST_F(LevelLumpReaderTest, SegmentsWithAnOffsetAreReportedWithTheirLineLength) {
    WadBuilder built;
    built.level("E1M1", {}, {{0, 0}, {30, 40}}, {{0, 1, 0, 0, 0, 0, -1}});
    // One seg along the line with offset 7.
    built.levellump("E1M1", "SEGS").data = shorts({0, 1, 0, 0, 0, 7});
    built.levellump("E1M1", "NODES").data = shorts({0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    const std::string path = save(built.build());
    std::string problem;
    ASSERT_TRUE(readwad(path, problem));
    const level group = wad.levels.at(0).group;
    // A seg holds only the numbers of its vertices and line, so the length in its report has to
    // come from lists already in lv; read these before the segs.
    readlevellines(lv, 0, path.c_str(), group);
    readlevelvertexs(lv, 0, path.c_str(), group);
    out.str("");
    EXPECT_EQ(readlevelssegs(lv, 0, path.c_str(), group), 1);
    EXPECT_EQ(lv.seglist.size(), 1u);
    // The 7 is the seg's offset and the 50 the length from (0, 0) to (30, 40), the root of 900 +
    // 1600.
    EXPECT_EQ(out.str(), "Check me out\n7\n50\n--\n");
    out.str("");
    EXPECT_EQ(readlevelnodes(lv, 0, path.c_str(), group), 1);
    ASSERT_EQ(lv.nodelist.size(), 1u);
    // The last of the 14 shorts that make up the single node record.
    EXPECT_EQ(lv.nodelist[0].index2, 2);
    EXPECT_EQ(out.str(), "Number of nodes: 1\n");
}

}  // namespace
}  // namespace torvek
