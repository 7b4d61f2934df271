// What a WAD may claim: directories and level lumps bounded by the file and by sane limits, so a
// header of a sparse file larger than memory is refused with a message instead of ending the
// program, and a lump larger than a level can have is never allocated.
#include "level/wad_bounds.h"

#include <unistd.h>

#include <filesystem>

#include "level/iwad_search.h"
#include "level/level_lump_reader.h"
#include "level/wad_file.h"
#include "wad_reader_fixture.h"

namespace torvek {
namespace {

constexpr std::int64_t k32GiB = std::int64_t{32} << 30;

class WadBoundsTest : public WadReaderTest {
  protected:
    // A file of size bytes holding only a 12-byte header: the rest is a hole, which takes no
    // room on the disk however large it is.
    std::string sparseheader(const std::string& name, std::int32_t entries, std::int32_t at, std::int64_t size) {
        std::vector<std::uint8_t> bytes = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 0, 0, 0, 0};
        poke32(bytes, 4, entries);
        poke32(bytes, 8, at);
        const std::string path = save(bytes, name);
        EXPECT_EQ(::truncate(path.c_str(), size), 0) << path;
        return path;
    }
    // A WAD of E1M1 and E1M2 whose E1M2 lump is moved past the end of the file and given length
    // bytes there, the file grown (sparsely) to hold them.
    std::string withlonglump(const std::string& lump, std::int64_t length) {
        WadBuilder built;
        built.level("E1M1").level("E1M2");
        const std::size_t index = static_cast<std::size_t>(&built.levellump("E1M2", lump) - built.entries().data());
        std::vector<std::uint8_t> bytes = built.build();
        const std::int64_t end = static_cast<std::int64_t>(bytes.size());
        poke32(bytes, direntry(bytes, index), static_cast<std::int32_t>(end));
        poke32(bytes, direntry(bytes, index) + 4, static_cast<std::int32_t>(length));
        const std::string path = save(bytes, "long.wad");
        EXPECT_EQ(::truncate(path.c_str(), end + length), 0);
        return path;
    }
    bool reported(const std::string& text) const { return out.str().find(text) != std::string::npos; }
};

TEST_F(WadBoundsTest, DirectoriesLargerThanAnyWadAreRefusedWithAMessageAndChangeNothing) {
    const struct {
        const char* what;
        std::int32_t entries;
        std::int32_t at;
        std::int64_t size;
        std::string message;
    } cases[] = {
        // The whole 32 GiB file is the directory the header claims.
        {"two billion entries in a 32 GiB file", 2147483647, 12, k32GiB,
         "its header claims 2147483647 directory entries, more than the 1048576 TORVEK reads"},
        {"a 512 MiB directory inside the file", 33554432, 12, k32GiB,
         "its header claims 33554432 directory entries, more than the 1048576 TORVEK reads"},
        {"one entry over the limit", kMostDirectoryEntries + 1, 12, k32GiB,
         "its header claims 1048577 directory entries, more than the 1048576 TORVEK reads"},
        {"a directory one entry longer than the file", 1000, 12, 12 + 16 * 1000 - 1,
         "its directory of 1000 entries at offset 12 runs past the end of the file (16011 bytes)"},
        {"a directory past the largest offset", 2147483647, 2147483647, k32GiB, "runs past the end of the file"},
        {"a directory over the header", 1, 4, 100, "its directory at offset 4 lies over the 12-byte WAD header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sparseheader("huge.wad", c.entries, c.at, c.size);
        wad.fname = "as it was";
        std::string problem;
        EXPECT_FALSE(readwad(path, problem));
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        EXPECT_EQ(wad.fname, "as it was");
        EXPECT_TRUE(wad.levels.empty());
    }
}

// The largest directory read is read whole, and its entries are checked like any other.
TEST_F(WadBoundsTest, ADirectoryAtTheLimitIsReadWhole) {
    const std::string path = sparseheader("largest.wad", kMostDirectoryEntries, 12, k32GiB);
    std::string problem;
    EXPECT_FALSE(readwad(path, problem));
    // All its entries are blank: inside the file, and no level among them.
    EXPECT_EQ(problem.rfind("it holds no level", 0), 0u) << problem;

    // Entry 1,048,575, the last, lying outside the file is found (no offset a WAD can give lies
    // past the end of a 32 GiB file: a negative one does).
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        const std::int64_t last = 12 + 16 * std::int64_t{kMostDirectoryEntries - 1};
        f.seekp(last);
        const char entry[16] = {'\xff', '\xff', '\xff', '\xff', 1, 0, 0, 0, 'L', 'A', 'S', 'T'};
        f.write(entry, sizeof entry);
    }
    EXPECT_FALSE(readwad(path, problem));
    EXPECT_EQ(problem.rfind("directory entry 1048575 (LAST) lies outside the file: offset -1", 0), 0u) << problem;
}

TEST_F(WadBoundsTest, ALevelWithALumpLongerThanALevelCanHaveIsLeftOut) {
    const struct {
        const char* lump;
        std::int64_t record_bytes;
        std::int64_t most;
        const char* records;
    } cases[] = {
        {"THINGS", 10, kMostThings, "things"},
        {"LINEDEFS", 14, kMostNumberedRecords, "lines"},
        {"SIDEDEFS", 30, kMostNumberedRecords, "sides"},
        {"VERTEXES", 4, kMostNumberedRecords, "vertices"},
        {"SECTORS", 26, kMostNumberedRecords, "sectors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lump);
        std::string problem;
        // At the limit the level is read, with all its records.
        ASSERT_TRUE(readwad(withlonglump(c.lump, c.most * c.record_bytes), problem)) << problem;
        ASSERT_TRUE(wad.level_present(1, 2));
        ASSERT_TRUE(wad.level_present(1, 1));
        // One record more and it is left out, saying why; the other level stays.
        ASSERT_TRUE(readwad(withlonglump(c.lump, (c.most + 1) * c.record_bytes), problem)) << problem;
        EXPECT_TRUE(wad.level_present(1, 1));
        EXPECT_FALSE(wad.level_present(1, 2));
        const std::string why = "E1M2 is left out: its " + std::string(c.lump) + " lump holds " +
                                std::to_string(c.most + 1) + " " + c.records + ", more than the " +
                                std::to_string(c.most) + " TORVEK reads";
        EXPECT_TRUE(reported(why)) << out.str();
    }
    // A WAD whose only level is too large is refused with the reason.
    WadBuilder built;
    built.level("MAP01");
    std::vector<std::uint8_t> bytes = built.build();
    const std::int64_t end = static_cast<std::int64_t>(bytes.size());
    poke32(bytes, direntry(bytes, 2), static_cast<std::int32_t>(end));
    poke32(bytes, direntry(bytes, 2) + 4, 14 * (kMostNumberedRecords + 1));
    const std::string path = save(bytes, "one.wad");
    ASSERT_EQ(::truncate(path.c_str(), end + 14 * (kMostNumberedRecords + 1)), 0);
    std::string problem;
    EXPECT_FALSE(readwad(path, problem));
    EXPECT_NE(problem.find(": MAP01 is left out: its LINEDEFS lump holds 65537 lines"), std::string::npos) << problem;
}

// The test read takes the records a level can number of a longer node lump, and says so; the
// blockmap is read for its header only, whatever its length.
TEST_F(WadBoundsTest, NodeLumpsAreReadUpToTheLimitAndTheBlockmapForItsHeader) {
    for (const auto& [lump, record_bytes, name] :
         {std::tuple{"NODES", 28, "nodes"}, std::tuple{"SEGS", 12, "segments"}}) {
        SCOPED_TRACE(lump);
        std::string problem;
        ASSERT_TRUE(readwad(withlonglump(lump, std::int64_t{record_bytes} * (kMostNumberedRecords + 5)), problem))
            << problem;
        const LevelSlot& slot = *wad.find_level(1, 2);
        out.str("");
        Level read;
        const std::int32_t count = std::string(lump) == "NODES"
                                       ? readlevelnodes(read, 1, wad.fname.c_str(), slot.group)
                                       : readlevelssegs(read, 1, wad.fname.c_str(), slot.group);
        EXPECT_EQ(count, kMostNumberedRecords);
        EXPECT_TRUE(reported("Only the first 65536 " + std::string(name) + " are read")) << out.str();
    }
    std::string problem;
    ASSERT_TRUE(readwad(withlonglump("BLOCKMAP", 2000000000), problem)) << problem;
    const LevelSlot& slot = *wad.find_level(1, 2);
    Level read;
    readlevelblockmap(read, 1, wad.fname.c_str(), slot.group);
    // The moved lump's bytes are a hole: a blank header.
    EXPECT_EQ(read.blockmap.columns, 0);
}

// An IWAD found for a PWAD's pictures is bounded the same way: passed over, never a crash.
TEST_F(WadBoundsTest, AnIwadClaimingAHugeDirectoryIsPassedOver) {
    std::string problem;
    ASSERT_TRUE(readwad(save(WadBuilder("PWAD").level("E1M1").build(), "pwad.wad"), problem)) << problem;
    std::filesystem::create_directories(folder.file("iwads"));
    const std::string iwad = sparseheader("iwads/doom.wad", 2147483647, 12, k32GiB);
    std::string report;
    EXPECT_FALSE(borrow_pictures_from(wad, {folder.file("iwads")}, report));
    EXPECT_NE(report.find(iwad + " was refused (its header claims 2147483647 directory entries"), std::string::npos)
        << report;
}

// The save's reads of the WAD ask for what the directory loaded says; a file cut short since is
// told, and nothing is allocated for the bytes it no longer holds.
TEST_F(WadBoundsTest, AReadPastTheFilesEndAllocatesNothing) {
    const std::string path = save(std::vector<std::uint8_t>(100, 5), "short.wad");
    WadFile file;
    std::string problem;
    ASSERT_TRUE(file.open(path, problem)) << problem;
    const struct {
        std::int64_t at;
        std::size_t size;
        bool read;
        std::string problem;
    } cases[] = {
        {0, 100, true, ""},
        {90, std::size_t{1} << 40, false, path + " ends early at offset 100: the file was cut short"},
        {99, 2, false, path + " ends early at offset 100: the file was cut short"},
        {200, 1, false, path + " ends early at offset 200: the file was cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.size));
        std::vector<std::uint8_t> bytes(3, 1);
        problem.clear();
        EXPECT_EQ(file.read_at(c.at, c.size, bytes, problem), c.read);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(bytes.size(), c.read ? c.size : 0u);
    }
}

}  // namespace
}  // namespace torvek
