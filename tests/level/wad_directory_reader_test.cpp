// The WAD directory: the registered layout by position, other files by name, damaged files refused.
#include <algorithm>

#include "support/classic_wad.h"
#include "wad_reader_fixture.h"

namespace torvek {
namespace {

using WadDirectoryTest = WadReaderTest;

// Makes lump data whose content carries no meaning: n bytes of 7. These tests care about where a
// lump lies and how long it is, so the length is what each caller chooses.
std::vector<std::uint8_t> bytesof(int n) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(n), 7);
}

// Entries are numbered as built: the opening is 0 to 5, the 27 level groups of 11 entries fill 6
// to 302, the textures are 303 and 304, S_START is 305, the five sprites are 306 to 310 and S_END
// is 311. That makes the 312 entries the report gives, and every index below follows from this
// count, so a lump added to the builder chain shifts them all.
TEST_F(WadDirectoryTest, RegisteredLayoutIsReadByPositionWithItsReport) {
    WadBuilder built;
    built.opening().classiclevels().lump("TEXTURE1", bytesof(4)).lump("TEXTURE2", bytesof(4)).lump("S_START");
    for (int i = 0; i < 5; ++i) built.lump("SPR" + std::to_string(i), bytesof(8));
    built.lump("S_END");
    const std::vector<std::uint8_t> bytes = built.build();
    std::string problem;
    const std::string path = save(bytes);
    ASSERT_TRUE(readwad(path, problem)) << problem;
    EXPECT_TRUE(wad.positional);
    EXPECT_EQ(wad.fname, path);
    ASSERT_EQ(wad.levels.size(), 27u);
    // Asserted rather than expected, because the find_level results for these levels are
    // dereferenced further down and a missing one must end the test here.
    ASSERT_TRUE(wad.level_present(1, 1));
    ASSERT_TRUE(wad.level_present(2, 5));
    ASSERT_TRUE(wad.level_present(3, 1));
    ASSERT_TRUE(wad.level_present(3, 9));
    // The header keeps the directory's offset in bytes 8 to 11. Reading it from the built bytes
    // lets the expected offsets follow the builder instead of being fixed numbers.
    const std::int32_t dir = peek32(bytes, 8);
    // E1M1 is entry 6, so its THINGS is entry 7.
    EXPECT_EQ(wad.find_level(1, 1)->group.levobjects[kLumpThings].pointstart, peek32(bytes, direntry(bytes, 7)));
    EXPECT_EQ(entry_name(wad.find_level(3, 9)->group.objectname), "E3M9");
    EXPECT_EQ(entry_name(wad.find_level(2, 5)->group.levobjects[kLumpBlockmap].nameobject), "BLOCKMAP");
    // The directory offset of each episode's first group: 16 bytes an entry, 99 entries an episode.
    const auto groupoffset = [&](int e) { return static_cast<std::uint32_t>(dir + 16 * wad.find_level(e, 1)->entry); };
    // The six opening entries take 6 * 16 = 96 bytes, so E1M1's marker lies 96 bytes into the
    // directory. An episode is 9 groups of 11 entries, 99 * 16 = 1584 bytes, which puts E3M1 two
    // episodes further on.
    EXPECT_EQ(groupoffset(1), static_cast<std::uint32_t>(dir + 96));
    EXPECT_EQ(groupoffset(3), static_cast<std::uint32_t>(dir + 96 + 2 * 1584));
    // Entries after the level groups: entry k in slot k - 297; S_START is entry 305.
    EXPECT_EQ(wad.items.start, 305 - 297);
    EXPECT_EQ(wad.items.end, 311 - 297);
    // The count is end minus start, 14 - 8 = 6, so it is one more than the five sprites between
    // the markers.
    EXPECT_EQ(wad.items.objects, 6);
    EXPECT_EQ(entry_name(wad.objects[0].nameobject), "PLAYPAL");
    // The first six slots are the opening entries under their own numbers. TEXTURE1 is entry 303,
    // the first after the level groups, and 303 - 297 = 6 places it directly behind them.
    EXPECT_EQ(entry_name(wad.objects[6].nameobject), "TEXTURE1");

    const std::vector<std::string> lines = reportlines();
    const std::vector<std::string> head = {"Read Header: ",
                                           "Number of entries 312",
                                           "First entry at " + std::to_string(dir),
                                           "------",
                                           "Standard opening",
                                           "----",
                                           "Object 0",
                                           "Start of object at 12",
                                           "Length of object is 10752",
                                           "Name of object is PLAYPAL",
                                           "----",
                                           "Object 1"};
    // The three-iterator std::equal below reads as many report lines as head has, so a shorter
    // report has to stop the test before it.
    ASSERT_GE(lines.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), lines.begin()));
    const std::vector<std::string> tail = {"---",
                                           "Episode 0",
                                           "---",
                                           "Episode 1",
                                           "---",
                                           "Episode 2",
                                           "Texture 1 start",
                                           "Texture 2 start",
                                           "Beginning of item pictures",
                                           "End of item pictures"};
    // Compared backwards from the last line, so the end of the report is matched without working
    // out where it begins. The 12 lines asserted above are enough for these 10.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), lines.rbegin()));
    // Five header lines, five lines for each of the six opening objects, two for each of the three
    // episodes, and four for the textures and sprite markers: 45. Lines slipped in between head
    // and tail would pass both comparisons but fail here.
    EXPECT_EQ(lines.size(), 5 + 6 * 5 + 6 + 4u);

    // The layout needs nothing after its last group: 303 entries are enough.
    WadBuilder bare;
    bare.opening().classiclevels();
    // 6 opening entries and 27 groups of 11 make 303, with no textures and no sprite markers
    // behind them.
    ASSERT_EQ(bare.entries().size(), 303u);
    ASSERT_TRUE(readwad(save(bare.build()), problem)) << problem;
    EXPECT_TRUE(wad.positional);
    EXPECT_EQ(wad.levels.size(), 27u);
}

// Sprite markers and a last entry far beyond the first few hundred slots. Each loop fills up to a
// total entry count, so the next lump gets that count as its index: S_START is 1500, S_END 1700
// and LAST 3200. Less the 297 level entries, these are slots 1203, 1403 and 2903.
TEST_F(WadDirectoryTest, SpriteRangeAndLongDirectoriesFitTheirSlots) {
    WadBuilder built;
    built.opening().classiclevels();
    while (built.entries().size() < 1500) built.lump("FILL");
    built.lump("S_START");
    while (built.entries().size() < 1700) built.lump("SPRITE");
    built.lump("S_END");
    while (built.entries().size() < 3200) built.lump("MORE");
    built.lump("LAST", bytesof(3));
    std::string problem;
    ASSERT_TRUE(readwad(save(built.build()), problem)) << problem;
    EXPECT_EQ(wad.items.start, 1203);
    EXPECT_EQ(wad.items.end, 1403);
    EXPECT_EQ(wad.items.objects, 200);
    // 3201 entries: slots 6 to 2903, the last holding entry 3200.
    ASSERT_GE(wad.objects.size(), 2904u);
    // The name and the length of 3 belong to LAST alone, so a slot number off by one would find a
    // MORE entry or nothing.
    EXPECT_EQ(entry_name(wad.objects[2903].nameobject), "LAST");
    EXPECT_EQ(wad.objects[2903].objectlength, 3);
}

// Layouts that miss the registered one in different ways: an opening one entry too long, too few
// episodes, and a PWAD without any opening. Each must be recognised as not positional and have its
// levels found by their marker names.
TEST_F(WadDirectoryTest, OtherLayoutsAreReadByName) {
    struct Case {
        const char* what;
        WadBuilder wad;
        std::vector<std::string> levels;
    };
    std::vector<Case> cases;
    {
        Case c{"a seventh opening entry and a fourth episode", WadBuilder(), {}};
        // The seventh opening entry moves E1M1 from entry 6 to entry 7. The 27 registered levels
        // are all there, but reading them by position would be off by one entry throughout.
        c.wad.opening().lump("DEMO4", bytesof(14)).classiclevels();
        for (int l = 1; l <= 9; ++l) c.wad.level("E4M" + std::to_string(l));
        c.wad.lump("S_START").lump("TROOA1", bytesof(9)).lump("S_END");
        cases.push_back(std::move(c));
    }
    {
        Case c{"one episode", WadBuilder(), {}};
        c.wad.opening();
        for (int l = 1; l <= 9; ++l) c.wad.level("E1M" + std::to_string(l));
        // Groups under names that are no level's: they are not counted among the levels.
        c.wad.level("E1M0").level("E0M1").level("MAP00");
        cases.push_back(std::move(c));
    }
    {
        Case c{"a PWAD with two levels and no palette", WadBuilder("PWAD"), {}};
        c.wad.level("E2M3").lump("README", bytesof(20)).level("E1M1");
        cases.push_back(std::move(c));
    }
    // Episode and level counted from 1.
    const std::vector<std::vector<std::pair<int, int>>> present = {
        {{1, 1}, {3, 9}}, {{1, 1}, {1, 9}}, {{1, 1}, {2, 3}}};
    // 27 registered levels and 9 of episode 4 make 36. The one-episode file counts 9 although it
    // holds 12 groups, and the PWAD counts 2. This array and present run parallel to cases, so a
    // new case needs a row in each.
    const std::size_t levels[] = {36, 9, 2};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string problem;
        ASSERT_TRUE(readwad(save(cases[i].wad.build()), problem)) << problem;
        EXPECT_FALSE(wad.positional);
        EXPECT_EQ(wad.levels.size(), levels[i]);
        for (const auto& [e, l] : present[i]) EXPECT_TRUE(wad.level_present(e, l)) << e << " " << l;
    }
    // The last case, the PWAD: only its two levels, found where they are.
    EXPECT_FALSE(wad.level_present(1, 2));
    EXPECT_FALSE(wad.level_present(3, 1));
    ASSERT_TRUE(wad.level_present(2, 3));
    ASSERT_TRUE(wad.level_present(1, 1));
    // E2M3 is the first group and takes entries 0 to 10, README is entry 11, so E1M1's marker is
    // entry 12. Levels keep their own directory positions even when the file holds them out of
    // order.
    EXPECT_EQ(wad.find_level(2, 3)->entry, 0);
    EXPECT_EQ(wad.find_level(1, 1)->entry, 12);
    EXPECT_EQ(entry_name(wad.find_level(1, 1)->group.objectname), "E1M1");
    EXPECT_EQ(wad.find_level(1, 1)->group.levobjects[kLumpThings].objectlength, 0);
    std::ifstream in(folder.file("test.wad"), std::ios::binary);
    // The PWAD has no PLAYPAL, so reading the palette reports failure although the WAD itself was
    // accepted.
    EXPECT_FALSE(readpalette(in, wad));
}

// A level needs THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS; the lumps a node builder makes
// may be missing, as they are from a level fresh from a map tool.
TEST_F(WadDirectoryTest, AGroupWithoutANeededLumpIsNoLevelOneWithoutNodesIs) {
    // nodes is looked at only where level is true: the rows of the needed lumps leave the loop
    // before has_nodes is asked. Without SEGS or NODES the level stays but has no nodes, while a
    // missing REJECT or BLOCKMAP changes neither answer.
    const struct {
        const char* lump;
        bool level;
        bool nodes;
    } cases[] = {
        {"SECTORS", false, true}, {"VERTEXES", false, true}, {"THINGS", false, true},  {"SEGS", true, false},
        {"NODES", true, false},   {"REJECT", true, true},    {"BLOCKMAP", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lump);
        WadBuilder built;
        built.level("E1M1").level("E1M2");
        std::vector<WadEntry>& entries = built.entries();
        // levellump refers to an element inside the entries vector, so its address less the start
        // of the data is its index. The index is worked out before the erase, which shifts the
        // later entries down and would leave such a reference pointing at another lump.
        entries.erase(entries.begin() + (&built.levellump("E1M2", c.lump) - entries.data()));
        std::string problem;
        ASSERT_TRUE(readwad(save(built.build()), problem)) << problem;
        // E1M1 is left whole in every row, so the WAD still has a level and is accepted even when
        // E1M2 is dropped.
        EXPECT_TRUE(wad.level_present(1, 1));
        ASSERT_EQ(wad.level_present(1, 2), c.level);
        if (!c.level) continue;
        const LevelSlot& slot = *wad.find_level(1, 2);
        EXPECT_EQ(slot.has_nodes(), c.nodes);
        // No row that gets this far has lost THINGS, so it directly follows the marker. SECTORS
        // moves up by one entry when SEGS or NODES is gone, so it is only required to have been
        // found.
        EXPECT_EQ(slot.lumpentry[kLumpThings], slot.entry + 1);
        EXPECT_GE(slot.lumpentry[kLumpSectors], 0);
    }
}

// The group ends at the first entry that is not a level lump: what follows is not the level's.
TEST_F(WadDirectoryTest, AGroupEndsAtTheFirstOtherName) {
    WadBuilder built;
    built.level("E1M1").level("E1M2");
    // Renaming differs from removing here. With SEGS removed the group runs on to SECTORS and the
    // level is kept; under a foreign name it ends the group before SECTORS is reached, and a
    // needed lump is then missing.
    built.levellump("E1M2", "SEGS").name = "OTHERLMP";
    std::string problem;
    ASSERT_TRUE(readwad(save(built.build()), problem)) << problem;
    EXPECT_TRUE(wad.level_present(1, 1));
    EXPECT_FALSE(wad.level_present(1, 2));
}

// With no second level to fall back on, the same incomplete group turns from a level left out into
// a refused WAD. The message must give both the general reason and the marker with the lump it
// lacks.
TEST_F(WadDirectoryTest, AWadWhoseOnlyMarkerLacksALumpIsRefusedNamingIt) {
    WadBuilder built;
    built.level("MAP01");
    built.levellump("MAP01", "SECTORS").name = "OTHERLMP";
    std::string problem;
    EXPECT_FALSE(readwad(save(built.build()), problem));
    EXPECT_NE(problem.find("holds no level"), std::string::npos) << problem;
    EXPECT_NE(problem.find("MAP01 lacks SECTORS"), std::string::npos) << problem;
}

// One good WAD is loaded first, and every damaged one is then read into the same wad object. In
// the good file E1M1's marker is entry 6, THINGS 7, LINEDEFS 8 and SIDEDEFS 9. Within an entry the
// offset is at byte 0, the length at 4 and the name at 8.
TEST_F(WadDirectoryTest, DamagedFilesAreRefusedWithTheirProblemAndChangeNothing) {
    WadBuilder good;
    good.opening().level("E1M1", {{10, 20, 90, 1, 7}});
    const std::vector<std::uint8_t> base = good.build();
    std::string problem;
    ASSERT_TRUE(readwad(save(base), problem));
    const header before = wad.doomhead;

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    std::vector<Damage> table;
    // Applies change to a fresh copy of the good bytes, so each row has a single fault and its
    // message cannot come from an earlier row's damage.
    auto damaged = [&](const char* what, auto change, const char* expected) {
        std::vector<std::uint8_t> b = base;
        change(b);
        table.push_back({what, b, expected});
    };
    damaged(
        "empty file", [](auto& b) { truncate(b, 0); }, "too short for the 12-byte WAD header");
    damaged(
        "short header", [](auto& b) { truncate(b, 7); }, "too short for the 12-byte WAD header");
    damaged(
        "negative entry count", [](auto& b) { poke32(b, 4, -3); }, "negative number of directory entries");
    // 2^30 entries of 16 bytes are 2^34 bytes, a size that would wrap to 0 in 32 bits. The count
    // is also over the limit on entries, but in so small a file the message is the one about the
    // end of the file.
    damaged(
        "entry count too large", [](auto& b) { poke32(b, 4, 1 << 30); }, "runs past the end of the file");
    damaged(
        "directory past the end", [](auto& b) { poke32(b, 8, static_cast<std::int32_t>(b.size())); },
        "runs past the end of the file");
    // A negative offset shares the message for a directory past the end; it is not reported as
    // lying over the header.
    damaged(
        "negative directory offset", [](auto& b) { poke32(b, 8, -16); }, "runs past the end of the file");
    // Only the last entry is incomplete: 5 of its 16 bytes are gone, while the header still claims
    // it.
    damaged(
        "file cut inside the directory", [](auto& b) { truncate(b, b.size() - 5); }, "runs past the end");
    damaged(
        "lump past the end", [](auto& b) { poke32(b, direntry(b, 7), 0x7FFFFFF0); }, "lies outside the file");
    damaged(
        "lump too long", [](auto& b) { poke32(b, direntry(b, 7) + 4, 1 << 24); }, "lies outside the file");
    damaged(
        "negative lump length", [](auto& b) { poke32(b, direntry(b, 8) + 4, -1); }, "lies outside the file");
    damaged(
        "negative lump offset", [](auto& b) { poke32(b, direntry(b, 9), -100); }, "lies outside the file");
    // Turns the marker E1M1 into X1M1. All offsets and lengths remain valid, so the refusal comes
    // from the search for levels and not from the bounds checks.
    damaged(
        "no level group", [](auto& b) { b[direntry(b, 6) + 8] = 'X'; }, "holds no level");
    {
        WadBuilder nolevel;
        nolevel.opening().lump("TEXTURE1", bytesof(8));
        table.push_back({"no level at all", nolevel.build(), "holds no level"});
    }
    for (const Damage& d : table) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(readwad(save(d.bytes, "damaged.wad"), problem));
        EXPECT_NE(problem.find(d.expected), std::string::npos) << problem;
        // The directory of the good file must survive every refusal in the table, since wad is not
        // loaded again between rows.
        EXPECT_EQ(wad.doomhead.entries, before.entries);
        EXPECT_EQ(wad.doomhead.pointstart, before.pointstart);
    }
}

// A lump name is eight bytes of any value; the console shows the name and cannot be made to act.
TEST_F(WadDirectoryTest, ALumpNamedAsATerminalCommandIsReportedAsText) {
    // An escape character followed by [2J, which a terminal takes as the command to clear the
    // screen. The report must show the escape character as a question mark and leave the printable
    // rest.
    const std::string hostile = "\x1b[2J";
    WadBuilder built("PWAD");
    built.lump("PLAYPAL", bytesof(768)).lump(hostile, bytesof(4)).level("E1M1");
    std::vector<std::uint8_t> bytes = built.build();
    std::string problem;
    ASSERT_TRUE(readwad(save(bytes), problem)) << problem;
    EXPECT_EQ(entry_name(wad.objects[1].nameobject), hostile) << "the name itself is kept";
    const std::vector<std::string> lines = reportlines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Name of object is ?[2J"), lines.end());
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);

    // Refused, the file's problem names the entry, and the console shows that name as text too.
    poke32(bytes, direntry(bytes, 1) + 4, 1 << 24);
    // The length of entry 1 is now 16 MiB, far beyond the file, so the entry with the hostile name
    // is the one the problem has to quote.
    EXPECT_FALSE(readwad(save(bytes), problem));
    console_write_line(problem);
    EXPECT_NE(out.str().find("directory entry 1 (?[2J) lies outside the file"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

// A WAD read by name reports the levels of each episode, counted from 0, up to the last it
// holds and at least the registered IWAD's three, then its maps when it has any.
TEST_F(WadDirectoryTest, TheReportNamesTheLevelsOfEveryEpisodeAndTheMaps) {
    // The lists give the levels in file order and the tails in number order: E4M3 before E4M1 in
    // the file is reported as E4M1 E4M3. The label is one less than the number in the name, so
    // E5M9 appears under Episode 4, and the empty episodes before it are still listed with none.
    const struct {
        const char* what;
        std::vector<std::string> levels;
        std::vector<std::string> tail;  // the report's last lines
    } cases[] = {
        {"episode 1 only",
         {"E1M1", "E1M3"},
         {"Episode 0", "Levels found by name: E1M1 E1M3", "---", "Episode 1", "Levels found by name: none", "---",
          "Episode 2", "Levels found by name: none"}},
        {"a fourth episode, out of order, and maps",
         {"MAP05", "E4M3", "E1M2", "MAP01", "E4M1"},
         {"Episode 0", "Levels found by name: E1M2", "---", "Episode 1", "Levels found by name: none", "---",
          "Episode 2", "Levels found by name: none", "---", "Episode 3", "Levels found by name: E4M1 E4M3", "---",
          "Maps found by name: MAP01 MAP05"}},
        {"a fifth episode",
         {"E5M9", "E2M2"},
         {"Levels found by name: none", "---", "Episode 1", "Levels found by name: E2M2", "---", "Episode 2",
          "Levels found by name: none", "---", "Episode 3", "Levels found by name: none", "---", "Episode 4",
          "Levels found by name: E5M9"}},
        {"maps only",
         {"MAP32", "MAP02"},
         {"---", "Episode 0", "Levels found by name: none", "---", "Episode 1", "Levels found by name: none", "---",
          "Episode 2", "Levels found by name: none", "---", "Maps found by name: MAP02 MAP32"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WadBuilder built("PWAD");
        built.lump("PLAYPAL", bytesof(768));
        for (const std::string& name : c.levels) built.level(name);
        std::string problem;
        ASSERT_TRUE(readwad(save(built.build()), problem)) << problem;
        const std::vector<std::string> lines = reportlines();
        // Needed before the subtraction below, which would step in front of the first line if the
        // report were shorter than the tail.
        ASSERT_GE(lines.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.tail.size()), lines.end()),
                  c.tail)
            << out.str();
        // Each episode's lines once, and nothing past the last.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Episode 0"), 1);
        // Episode 5 would be the sixth, and no row has a level beyond the fifth.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Episode 5"), 0);
    }
}

// Runs on the real file when it is installed and is skipped otherwise. The entry count of 3081
// ties it to one particular build of that file, so another build fails here even if it is read
// correctly.
TEST_F(WadDirectoryTest, FreedoomIsReadByName) {
    std::ifstream probe(kFreedoomWadPath, std::ios::binary);
    if (!probe) GTEST_SKIP() << "freedoom1.wad is not installed";
    std::string problem;
    ASSERT_TRUE(readwad(kFreedoomWadPath, problem)) << problem;
    EXPECT_FALSE(wad.positional);
    EXPECT_EQ(wad.doomhead.entries, 3081);
    ASSERT_TRUE(wad.level_present(1, 1));
    EXPECT_EQ(wad.find_level(1, 1)->entry, 0);
    for (int e = 1; e <= 3; ++e)
        for (int l = 1; l <= 9; ++l) EXPECT_TRUE(wad.level_present(e, l));
    // E1M1's marker is directory entry 0, yet slot 0 holds PLAYPAL: the level entries in front of
    // it take no slots. Slot numbers and directory entry numbers therefore must not be mixed, and
    // items.start and items.end are slot numbers.
    EXPECT_EQ(entry_name(wad.objects[0].nameobject), "PLAYPAL");
    EXPECT_EQ(entry_name(wad.objects[wad.items.start].nameobject), "S_START");
    EXPECT_EQ(entry_name(wad.objects[wad.items.end].nameobject), "S_END");
    EXPECT_GT(wad.items.objects, 100);
    std::ifstream in(kFreedoomWadPath, std::ios::binary);
    ASSERT_TRUE(readpalette(in, wad));
    EXPECT_NE(out.str().find("Levels found by name: E1M1 E1M2 E1M3 E1M4 E1M5 E1M6 E1M7 E1M8 E1M9"), std::string::npos);
}

// The counterpart of the test above: Freedoom's data arranged in the registered layout, with an
// opening of PLAYPAL to DEMO3 in front of the levels, must take the positional path.
TEST_F(WadDirectoryTest, FreedoomInTheRegisteredLayoutIsReadByPosition) {
    const std::string path = classicwadpath();
    if (path.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    std::string problem;
    ASSERT_TRUE(readwad(path, problem)) << problem;
    EXPECT_TRUE(wad.positional);
    EXPECT_EQ(entry_name(wad.objects[0].nameobject), "PLAYPAL");
    EXPECT_EQ(entry_name(wad.objects[5].nameobject), "DEMO3");
    ASSERT_TRUE(wad.level_present(1, 1));
    ASSERT_TRUE(wad.level_present(3, 9));
    EXPECT_EQ(entry_name(wad.find_level(1, 1)->group.objectname), "E1M1");
    EXPECT_EQ(entry_name(wad.find_level(3, 9)->group.objectname), "E3M9");
    EXPECT_EQ(entry_name(wad.objects[wad.items.start].nameobject), "S_START");
    const std::vector<std::string> lines = reportlines();
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(lines[9], "Name of object is PLAYPAL");
    EXPECT_EQ(lines[34], "Name of object is DEMO3");
    EXPECT_EQ(lines[35], "---");
    EXPECT_EQ(lines[36], "Episode 0");
}

}  // namespace
}  // namespace torvek
