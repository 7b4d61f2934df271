// Saving into the WAD in place: unchanged bytes, moved and grown THINGS lumps, refusals and failed writes.
#include "level/wad_writer.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>

#include "level/level_lump_reader.h"
#include "support/classic_wad.h"
#include "support/level_state.h"
#include "wad_reader_fixture.h"

namespace torvek {
namespace {

std::vector<std::uint8_t> filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The directory as the file holds it, read here field by field rather than through the reader.
struct Entry {
    std::int32_t offset;
    std::int32_t length;
    std::string name;
};
std::vector<Entry> directoryof(const std::vector<std::uint8_t>& wad) {
    std::vector<Entry> dir;
    for (std::int32_t i = 0; i < peek32(wad, 4); ++i) {
        const std::size_t at = direntry(wad, static_cast<std::size_t>(i));
        std::string name(reinterpret_cast<const char*>(wad.data() + at + 8), 8);
        name.resize(std::strlen(name.c_str()));
        dir.push_back({peek32(wad, at), peek32(wad, at + 4), name});
    }
    return dir;
}
// Directory index of the THINGS entry of the named level, or -1.
int thingsindex(const std::vector<Entry>& dir, const std::string& level_name) {
    for (std::size_t i = 0; i + 1 < dir.size(); ++i) {
        if (dir[i].name == level_name && dir[i + 1].name == "THINGS") return static_cast<int>(i + 1);
    }
    return -1;
}
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size) {
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}
std::string copyinto(const std::string& from, const TempFolder& folder, const std::string& name) {
    const std::string to = folder.file(name);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

// The source WADs of the table tests: the registered layout and freedoom1.wad read by name.
struct Source {
    const char* label;
    std::function<std::string()> path;
};
const Source kSources[] = {
    {"registered layout", [] { return classicwadpath(); }},
    {"freedoom1 by name",
     [] { return std::filesystem::exists(kFreedoomWadPath) ? std::string(kFreedoomWadPath) : std::string(); }},
};

class WadWriterTest : public WadReaderTest {
  protected:
    // Copies the WAD into the temp folder (never writing the original) and loads the level.
    std::string loadcopy(const std::string& source, const std::string& level_name) {
        const std::string path = copyinto(source, folder, "edit.wad");
        load(path, level_name);
        return path;
    }
    void load(const std::string& path, const std::string& level_name) {
        std::string problem;
        ASSERT_TRUE(readwad(path, problem)) << problem;
        const LevelSlot* slot = wad.find_level(level_name);
        ASSERT_NE(slot, nullptr) << level_name;
        group = slot->group;
        lv = read_level_data(path.c_str(), group, slot->map - 1, 0);
        out.str("");
    }
    void addthing(std::int16_t x, std::int16_t y, std::int16_t type) { append_thing(lv, things{x, y, 90, type, 7}); }
    // The thing list in record-number order as lump bytes, encoded here by hand.
    std::vector<std::uint8_t> thinglist() const {
        std::vector<std::uint8_t> bytes;
        for (std::int32_t i = 0; i < lv.counts().numthings; ++i) {
            const things* t = nullptr;
            setlink(lv, t, i);
            if (t == nullptr) return {};
            for (std::uint8_t b : shorts({t->x, t->y, t->angle, t->type, t->skill})) bytes.push_back(b);
        }
        return bytes;
    }
    // Releases the level between cases of a table, keeping the console captured.
    void clearlevel() {
        lv = Level{};
        statuses.clear();
        out.str("");
    }
    // Saves the level into the WAD file at path, recording the status texts the writer tells.
    bool save(const std::string& path, std::string& problem) {
        wad.fname = path;
        return save_level_into_wad(wad, lv, group, problem, recorder());
    }
    SaveProgress recorder() {
        return [this](const std::string& text) { statuses += text; };
    }
    using WadReaderTest::save;

    level group;
    std::string statuses;  // every status text of the saves so far, one after the other
};

TEST_F(WadWriterTest, UneditedSaveLeavesTheFileAsItWasAndReportsEveryLevel) {
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.label);
        const std::string original = source.path();
        if (original.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
        const std::string path = loadcopy(original, "E1M1");
        const std::vector<std::uint8_t> before = filebytes(path);
        const std::vector<Entry> dir = directoryof(before);
        // Every level the WAD holds is rewritten: freedoom1.wad, in either layout, has a fourth
        // episode, so E4M1 to E4M9 follow the 27 levels of episodes 1 to 3.
        std::string expected;
        for (int e = 0; e < 4; ++e) {
            for (int l = 0; l < 9; ++l) {
                const int t = thingsindex(dir, level_name(e + 1, l + 1));
                if (t >= 0)
                    expected += "Episode: " + std::to_string(e) + "; Level: " + std::to_string(l) +
                                "; At: " + std::to_string(dir[static_cast<std::size_t>(t)].offset);
            }
        }
        expected += "Write header";
        const things* const head = lv.thinglist.data();
        const std::vector<std::uint8_t> list = thinglist();
        const numbers counts = lv.counts();
        std::string problem;
        ASSERT_TRUE(save(path, problem)) << problem;
        EXPECT_EQ(statuses, expected);
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(filebytes(path) == before) << "the file changed";
        EXPECT_EQ(lv.thinglist.data(), head);
        EXPECT_TRUE(thinglist() == list);
        EXPECT_EQ(lv.counts().numthings, counts.numthings);
        clearlevel();
    }
}

// Adding, saving again, adding again and deleting, on a level whose THINGS lump lies inside the file.
TEST_F(WadWriterTest, ThingsLumpMovesOnceThenChangesSizeInPlaceAtTheEnd) {
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.label);
        const std::string original = source.path();
        if (original.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
        const std::string path = loadcopy(original, "E1M1");
        const std::vector<std::uint8_t> start = filebytes(path);
        const int t = thingsindex(directoryof(start), "E1M1");
        ASSERT_GT(t, 0);
        const std::size_t entryat = direntry(start, static_cast<std::size_t>(t));
        const std::vector<std::uint8_t> oldlump = slice(start, static_cast<std::size_t>(peek32(start, entryat)),
                                                        static_cast<std::size_t>(peek32(start, entryat + 4)));
        std::string problem;

        addthing(100, -200, 2011);
        ASSERT_TRUE(save(path, problem)) << problem;
        std::vector<std::uint8_t> now = filebytes(path);
        std::vector<std::uint8_t> lump = oldlump;
        for (std::uint8_t b : shorts({100, -200, 90, 2011, 7})) lump.push_back(b);
        ASSERT_EQ(now.size(), start.size() + lump.size()) << "the lump is appended";
        EXPECT_EQ(peek32(now, entryat), static_cast<std::int32_t>(start.size()));
        EXPECT_EQ(peek32(now, entryat + 4), static_cast<std::int32_t>(lump.size()));
        EXPECT_TRUE(slice(now, start.size(), lump.size()) == lump);
        std::vector<std::uint8_t> kept = slice(now, 0, start.size());
        for (std::size_t i = 0; i < 8; ++i) kept[entryat + i] = start[entryat + i];
        EXPECT_TRUE(kept == start) << "nothing but the entry changes before the old end";

        const std::vector<std::uint8_t> first = now;
        ASSERT_TRUE(save(path, problem)) << problem;
        EXPECT_TRUE(filebytes(path) == first) << "saving again rewrites the lump where it is now";

        addthing(-7, 8, 3004);
        ASSERT_TRUE(save(path, problem)) << problem;
        now = filebytes(path);
        for (std::uint8_t b : shorts({-7, 8, 90, 3004, 7})) lump.push_back(b);
        ASSERT_EQ(now.size(), start.size() + lump.size()) << "the last lump grows in place";
        EXPECT_EQ(peek32(now, entryat), static_cast<std::int32_t>(start.size()));
        EXPECT_EQ(peek32(now, entryat + 4), static_cast<std::int32_t>(lump.size()));
        EXPECT_TRUE(slice(now, start.size(), lump.size()) == lump);

        const std::vector<std::uint8_t> grown = now;
        ASSERT_TRUE(remove_thing(lv, lv.counts().numthings - 1));
        ASSERT_TRUE(remove_thing(lv, 0));
        const std::vector<std::uint8_t> shorter = thinglist();
        ASSERT_TRUE(save(path, problem)) << problem;
        now = filebytes(path);
        ASSERT_EQ(now.size(), grown.size()) << "the file keeps its length";
        EXPECT_EQ(peek32(now, entryat), static_cast<std::int32_t>(start.size()));
        EXPECT_EQ(peek32(now, entryat + 4), static_cast<std::int32_t>(shorter.size()));
        EXPECT_TRUE(slice(now, start.size(), shorter.size()) == shorter);
        EXPECT_TRUE(slice(now, start.size() + shorter.size(), 20) == slice(grown, start.size() + shorter.size(), 20))
            << "the bytes behind the new end stay";

        // What a fresh load finds is what was in memory.
        const std::vector<std::uint8_t> edited = thinglist();
        clearlevel();
        load(path, "E1M1");
        EXPECT_TRUE(thinglist() == edited);
        clearlevel();
    }
}

// Synthetic WADs for the lump-shape cases: all 27 levels, each with two things.
WadBuilder classicbuilder() {
    WadBuilder built;
    built.opening();
    for (int e = 0; e < 3; ++e) {
        for (int l = 0; l < 9; ++l)
            built.level(level_name(e + 1, l + 1),
                        {{1, 2, 0, 1, 7}, {static_cast<std::int16_t>(10 * e + l), 5, 90, 3001, 7}});
    }
    built.lump("TEXTURE1", {1, 2, 3, 4});
    return built;
}

TEST_F(WadWriterTest, PartialRecordsAreDroppedAndTheLumpAppended) {
    WadBuilder built = classicbuilder();
    std::vector<std::uint8_t>& things25 = built.levellump("E2M3", "THINGS").data;
    things25.resize(25, 0x55);
    const std::string path = save(built.build(), "partial.wad");
    load(path, "E1M1");
    const std::vector<std::uint8_t> before = filebytes(path);
    const int t = thingsindex(directoryof(before), "E2M3");
    const std::size_t entryat = direntry(before, static_cast<std::size_t>(t));
    const std::size_t oldat = static_cast<std::size_t>(peek32(before, entryat));
    std::string problem;
    ASSERT_TRUE(save(path, problem)) << problem;
    const std::vector<std::uint8_t> now = filebytes(path);
    ASSERT_EQ(now.size(), before.size() + 20);
    EXPECT_EQ(peek32(now, entryat), static_cast<std::int32_t>(before.size()));
    EXPECT_EQ(peek32(now, entryat + 4), 20);
    EXPECT_TRUE(slice(now, before.size(), 20) == slice(before, oldat, 20));
    EXPECT_TRUE(slice(now, oldat, 25) == slice(before, oldat, 25)) << "the old bytes stay";
}

TEST_F(WadWriterTest, EmptyThingsLumpKeepsItsEntryUntilAThingIsAdded) {
    WadBuilder built = classicbuilder();
    built.levellump("E3M9", "THINGS").data.clear();
    const std::string path = save(built.build(), "empty.wad");
    load(path, "E3M9");
    ASSERT_EQ(lv.thinglist.size(), 0u);
    const std::vector<std::uint8_t> before = filebytes(path);
    std::string problem;
    ASSERT_TRUE(save(path, problem)) << problem;
    EXPECT_TRUE(filebytes(path) == before);

    addthing(3, 4, 2012);
    ASSERT_TRUE(save(path, problem)) << problem;
    const std::vector<std::uint8_t> now = filebytes(path);
    const std::size_t entryat = direntry(now, static_cast<std::size_t>(thingsindex(directoryof(now), "E3M9")));
    ASSERT_EQ(now.size(), before.size() + 10);
    EXPECT_EQ(peek32(now, entryat), static_cast<std::int32_t>(before.size()));
    EXPECT_EQ(peek32(now, entryat + 4), 10);
    EXPECT_TRUE(slice(now, before.size(), 10) == shorts({3, 4, 90, 2012, 7}));
}

// E3M9's THINGS is the last lump of the file and grows; E1M1's, earlier in the same save, loses a
// partial record and is appended right behind it, so E3M9 may no longer grow where it is.
TEST_F(WadWriterTest, LumpDoesNotGrowOverOneAppendedInTheSameSave) {
    WadBuilder built = classicbuilder();
    built.levellump("E1M1", "THINGS").data.resize(25, 0x11);
    std::vector<std::uint8_t> bytes = built.build();
    const std::vector<Entry> dir = directoryof(bytes);
    const int t9 = thingsindex(dir, "E3M9");
    const std::size_t entry9 = direntry(bytes, static_cast<std::size_t>(t9));
    const std::vector<std::uint8_t> lump9 =
        slice(bytes, static_cast<std::size_t>(dir[static_cast<std::size_t>(t9)].offset), 20);
    poke32(bytes, entry9, static_cast<std::int32_t>(bytes.size()));
    bytes.insert(bytes.end(), lump9.begin(), lump9.end());
    const std::string path = save(bytes, "twomoves.wad");
    load(path, "E3M9");
    addthing(77, 88, 2001);
    const std::vector<std::uint8_t> edited = thinglist();
    std::string problem;
    ASSERT_TRUE(save(path, problem)) << problem;
    const std::vector<std::uint8_t> now = filebytes(path);
    const std::size_t entry1 = direntry(now, static_cast<std::size_t>(thingsindex(directoryof(now), "E1M1")));
    EXPECT_EQ(peek32(now, entry1), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(peek32(now, entry1 + 4), 20);
    EXPECT_EQ(peek32(now, entry9), static_cast<std::int32_t>(bytes.size() + 20));
    EXPECT_EQ(peek32(now, entry9 + 4), 30);
    ASSERT_EQ(now.size(), bytes.size() + 50);
    EXPECT_TRUE(slice(now, bytes.size(), 20) == slice(bytes, static_cast<std::size_t>(dir[1 + 6].offset), 20));
    EXPECT_TRUE(slice(now, bytes.size() + 20, 30) == edited);
}

// A side's offsets and textures change without the geometry changing: SIDEDEFS is written in
// place with SECTORS and LINEDEFS.
TEST_F(WadWriterTest, SectorLineAndSideEditsAreWrittenInPlace) {
    const std::string original = classicwadpath();
    if (original.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    const std::string path = loadcopy(original, "E1M2");
    const std::vector<std::uint8_t> before = filebytes(path);
    ASSERT_GT(lv.sectorlist.size(), 3u);
    ASSERT_GT(lv.linelist.size(), 5u);
    sectors& s = lv.sectorlist[3];
    s.flooralt = -24;
    s.ceilingalt = 200;
    linedefs& line = lv.linelist[5];
    line.clip = 0x21;
    ASSERT_GT(lv.sidelist.size(), 7u);
    sidedefs& side = lv.sidelist[7];
    side.x = 12;
    std::memcpy(side.wall3, "STARTAN3", 8);
    std::string problem;
    ASSERT_TRUE(save(path, problem)) << problem;
    std::vector<std::uint8_t> now = filebytes(path);
    ASSERT_EQ(now.size(), before.size());
    const std::size_t sat = static_cast<std::size_t>(group.levobjects[kLumpSectors].pointstart) + 3 * 26;
    const std::size_t lat = static_cast<std::size_t>(group.levobjects[kLumpLinedefs].pointstart) + 5 * 14;
    EXPECT_TRUE(slice(now, sat, 4) == shorts({-24, 200}));
    EXPECT_TRUE(slice(now, lat + 4, 2) == shorts({0x21}));
    const std::size_t sideat = static_cast<std::size_t>(group.levobjects[kLumpSidedefs].pointstart) + 7 * 30;
    EXPECT_TRUE(slice(now, sideat, 2) == shorts({12}));
    const std::vector<std::uint8_t> middle(now.begin() + static_cast<std::ptrdiff_t>(sideat + 20),
                                           now.begin() + static_cast<std::ptrdiff_t>(sideat + 28));
    EXPECT_EQ(std::string(middle.begin(), middle.end()), "STARTAN3");
    for (std::size_t i = 0; i < 4; ++i) now[sat + i] = before[sat + i];
    for (std::size_t i = 4; i < 6; ++i) now[lat + i] = before[lat + i];
    for (std::size_t i = 0; i < 30; ++i) now[sideat + i] = before[sideat + i];
    EXPECT_TRUE(now == before) << "nothing else changed";
}

TEST_F(WadWriterTest, CountsBeyondTheirLumpsAreRefusedWithNothingWritten) {
    const struct {
        const char* label;
        std::int32_t numbers::*count;
        int lump;
        std::int64_t size;
        const char* lumpname;
    } cases[] = {
        {"sectors", &numbers::numsectors, kLumpSectors, 26, "SECTORS"},
        {"lines", &numbers::numlines, kLumpLinedefs, 14, "LINEDEFS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WadBuilder built = classicbuilder();
        const std::string path = save(built.build(), "counts.wad");
        load(path, "E1M4");
        addthing(5, 5, 2011);
        const std::vector<std::uint8_t> before = filebytes(path);
        const std::vector<std::uint8_t> list = thinglist();
        // One record more than the lump holds: the count is the list's size.
        const std::int32_t count = static_cast<std::int32_t>(group.levobjects[c.lump].objectlength / c.size) + 1;
        while (lv.counts().*c.count < count) {
            if (c.lump == kLumpSectors)
                lv.sectorlist.push_back(sectors{});
            else
                lv.linelist.push_back(linedefs{});
        }
        const numbers counts = lv.counts();
        ASSERT_EQ(counts.*c.count, count);
        std::string problem;
        EXPECT_FALSE(save(path, problem));
        EXPECT_NE(problem.find(c.lumpname), std::string::npos) << problem;
        problem.clear();
        EXPECT_FALSE(c.lump == kLumpSectors ? savelevelsectors(lv, path.c_str(), group, problem)
                                            : savelevellinedefs(lv, path.c_str(), group, problem));
        EXPECT_NE(problem.find(c.lumpname), std::string::npos) << problem;
        EXPECT_TRUE(filebytes(path) == before) << "nothing was written";
        EXPECT_TRUE(thinglist() == list);
        EXPECT_EQ(lv.counts().*c.count, counts.*c.count);
        clearlevel();
    }
}

// A damaged WAD may have lumps, or its directory, lying over one another. A save that would
// change bytes it does not edit, or whose own writes would undo one another, is refused whole;
// where the writes stay clear of what lies over them, it goes ahead.
TEST_F(WadWriterTest, WritesOverBytesOfOtherLumpsAreRefusedWithNothingWritten) {
    const std::vector<ThingRecord> two = {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}};
    const std::vector<VertexRecord> square = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const std::vector<LineRecord> lines = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}};
    const auto twolevels = [&] {
        return WadBuilder("PWAD").level("E1M1", two, square, lines).level("E1M2", two, square, lines).build();
    };
    // E1M2's THINGS entry given E1M1's lump, as a tool that merges equal lumps leaves them.
    const auto shared = [&] {
        std::vector<std::uint8_t> bytes = twolevels();
        const std::vector<Entry> dir = directoryof(bytes);
        const std::size_t from = direntry(bytes, static_cast<std::size_t>(thingsindex(dir, "E1M1")));
        const std::size_t to = direntry(bytes, static_cast<std::size_t>(thingsindex(dir, "E1M2")));
        poke32(bytes, to, peek32(bytes, from));
        return bytes;
    };
    // E1M1's VERTEXES given the 16 bytes of its own THINGS entry in the directory.
    const auto overdirectory = [&] {
        std::vector<std::uint8_t> bytes = twolevels();
        const std::vector<Entry> dir = directoryof(bytes);
        const int vertexes = thingsindex(dir, "E1M1") + 3;
        poke32(bytes, direntry(bytes, static_cast<std::size_t>(vertexes)),
               static_cast<std::int32_t>(direntry(bytes, static_cast<std::size_t>(thingsindex(dir, "E1M1")))));
        poke32(bytes, direntry(bytes, static_cast<std::size_t>(vertexes)) + 4, 16);
        return bytes;
    };
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>()> bytes;
        bool addsathing;      // else one thing moves: the lump keeps its size and is written in place
        const char* problem;  // empty: the save goes ahead
    };
    const Case cases[] = {
        {"a moved thing in a THINGS lump another level shares", shared, false, "lies over it"},
        {"an added thing moves the shared lump away from the other level", shared, true, ""},
        {"a THINGS entry that is also the bytes of a lump", overdirectory, true, "VERTEXES"},
        {"a moved thing, the THINGS entry over VERTEXES unchanged", overdirectory, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = save(c.bytes(), "overlap.wad");
        load(path, "E1M1");
        const Level other = read_level_data(path.c_str(), wad.find_level("E1M2")->group, 1, 0);
        if (c.addsathing) {
            addthing(32, 32, 2011);
        } else {
            lv.thinglist[0].x = 16;
        }
        const std::vector<std::uint8_t> before = filebytes(path);
        const std::vector<std::uint8_t> list = thinglist();
        std::string problem;
        const bool saved = save(path, problem);
        if (*c.problem != '\0') {
            EXPECT_FALSE(saved);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_NE(problem.find("nothing was saved"), std::string::npos) << problem;
            EXPECT_TRUE(filebytes(path) == before) << "nothing was written";
        } else {
            ASSERT_TRUE(saved) << problem;
            // Read back afresh: the edit is there, and the other level and the vertices are as they were.
            const Level edited = (load(path, "E1M1"), lv);
            const Level kept = read_level_data(path.c_str(), wad.find_level("E1M2")->group, 1, 0);
            EXPECT_EQ(edited.thinglist.size(), list.size() / 10);
            EXPECT_EQ(edited.thinglist[0].x, c.addsathing ? 0 : 16);
            EXPECT_EQ(kept.thinglist.size(), other.thinglist.size());
            EXPECT_EQ(kept.thinglist[0].x, other.thinglist[0].x);
        }
        clearlevel();
    }
}

// The WAD's bytes with its directory moved from the end to just after the header, as some tools
// lay a WAD out: a file cut short then keeps its whole directory and loses only lumps.
std::vector<std::uint8_t> directoryfirst(const std::vector<std::uint8_t>& wad) {
    const std::int32_t entries = peek32(wad, 4);
    const std::size_t dir = static_cast<std::size_t>(peek32(wad, 8));
    const std::size_t dirbytes = 16 * static_cast<std::size_t>(entries);
    std::vector<std::uint8_t> moved(wad.begin(), wad.begin() + 12);
    moved.insert(moved.end(), wad.begin() + static_cast<std::ptrdiff_t>(dir), wad.end());
    moved.insert(moved.end(), wad.begin() + 12, wad.begin() + static_cast<std::ptrdiff_t>(dir));
    poke32(moved, 8, 12);
    for (std::int32_t i = 0; i < entries; ++i) {
        const std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
        poke32(moved, at, peek32(moved, at) + static_cast<std::int32_t>(dirbytes));
    }
    return moved;
}

// With the directory first, a file cut short since it was loaded still holds the directory the
// editor read: only the lumps tell that it lost bytes. Wherever the cut falls, in a lump of the
// edited level, of another level, or in one no save touches, nothing is written.
TEST_F(WadWriterTest, AWadWithItsDirectoryFirstCutShortInsideALumpIsRefused) {
    const std::vector<ThingRecord> two = {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}};
    const std::vector<VertexRecord> square = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const std::vector<LineRecord> lines = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}};
    const std::vector<std::uint8_t> sound = directoryfirst(WadBuilder("PWAD")
                                                               .level("E1M1", two, square, lines)
                                                               .level("E1M2", two, square, lines)
                                                               .lump("TEXTURE1", std::vector<std::uint8_t>(64, 9))
                                                               .build());
    const std::vector<Entry> dir = directoryof(sound);
    ASSERT_EQ(peek32(sound, 8), 12);
    const auto lumpof = [&](const std::string& level_name, int lump) {
        return dir.at(static_cast<std::size_t>(thingsindex(dir, level_name) + lump));
    };
    const struct {
        const char* where;
        Entry lump;
    } cases[] = {
        {"the last lump, which no save touches", dir.back()},
        {"the other level's BLOCKMAP", lumpof("E1M2", kLumpBlockmap)},
        {"the other level's THINGS", lumpof("E1M2", kLumpThings)},
        {"the edited level's SECTORS", lumpof("E1M1", kLumpSectors)},
        {"the edited level's THINGS", lumpof("E1M1", kLumpThings)},
    };
    for (const auto& c : cases) {
        for (const bool grows : {false, true}) {
            SCOPED_TRACE(std::string(c.where) + (grows ? ", a thing added" : ", a thing moved"));
            ASSERT_GT(c.lump.length, 1);
            const std::string path = save(sound, "first.wad");
            load(path, "E1M1");
            if (grows) {
                addthing(32, 32, 2011);
            } else {
                lv.thinglist[0].x = 16;
            }
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.lump.offset + c.lump.length / 2));
            const std::vector<std::uint8_t> before = filebytes(path);
            std::string problem;
            EXPECT_FALSE(save(path, problem));
            EXPECT_NE(problem.find("cut short"), std::string::npos) << problem;
            EXPECT_TRUE(filebytes(path) == before) << "the file is as it was";
            problem.clear();
            EXPECT_FALSE(saveallepisodes(wad, lv, group, problem));
            EXPECT_NE(problem.find("cut short"), std::string::npos) << problem;
            EXPECT_TRUE(filebytes(path) == before) << "the file is as it was";
            clearlevel();
        }
    }
    // The sound file takes both saves.
    const std::string path = save(sound, "first.wad");
    load(path, "E1M1");
    addthing(32, 32, 2011);
    std::string problem;
    ASSERT_TRUE(save(path, problem)) << problem;
    load(path, "E1M1");
    EXPECT_EQ(lv.thinglist.size(), 3u);
}

TEST_F(WadWriterTest, WadWithoutTheNeededLevelGroupsIsRefused) {
    WadBuilder built;
    built.opening().level("E1M1", {{1, 1, 0, 1, 7}}).lump("TEXTURE1", {9});
    const std::string path = save(built.build(), "pwad.wad");
    load(path, "E1M1");
    const std::vector<std::uint8_t> before = filebytes(path);
    const struct {
        const char* label;
        std::function<void()> damage;
        const char* says;
    } cases[] = {
        {"edited level not in the WAD", [this] { std::memcpy(group.objectname, "E2M5\0\0\0", 8); }, "E2M5"},
        {"no level groups at all", [this] { wad.levels.clear(); }, "no level group"},
        {"group past the directory", [this] { wad.levels.at(0).lumpentry[kLumpThings] = wad.doomhead.entries; },
         "past the end"},
        {"group changed on disk", [this] { wad.levels.at(0).entry = wad.doomhead.entries - 3; },
         "changed on disk since it was loaded"},
        // The group's last entry is compared too.
        {"blockmap entry changed on disk",
         [this] { wad.levels.at(0).group.levobjects[kLumpBlockmap].objectlength += 8; },
         "changed on disk since it was loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const level keptgroup = group;
        const Wad keptwad = wad;
        c.damage();
        std::string problem;
        EXPECT_FALSE(save(path, problem));
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_TRUE(filebytes(path) == before);
        group = keptgroup;
        wad = keptwad;
    }
    std::string problem;
    EXPECT_TRUE(save(path, problem)) << problem;
}

// Runs the save in a child process with the given restriction and reports its outcome as
// "result|memory intact|problem", so limits and identities never touch the test process.
std::string saveinchild(const std::function<bool()>& restrict, const std::function<std::string()>& run) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string report = restrict() ? run() : "skip";
        if (::write(fds[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

TEST_F(WadWriterTest, FailedWritesKeepTheDirectoryAndTheEdits) {
    const std::string original = classicwadpath();
    if (original.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    enum Where { kInProcess, kChild };
    const struct {
        const char* label;
        Where where;
        // Prepares the file (or its path) and returns the path to save to.
        std::function<std::string(const std::string& path)> prepare;
        std::function<bool()> restrict;  // in the child, before the save
        const char* says;
        bool fileremains;
    } cases[] = {
        {"read-only file", kChild,
         [this](const std::string& path) {
             chmod(folder.path().c_str(), 0755);  // a user other than root must reach the file
             chmod(path.c_str(), 0444);
             return path;
         },
         [] {
             // chmod does not stop root: write as an ordinary user instead.
             if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
             return true;
         },
         std::strerror(EACCES), true},
        {"file too large for the system's limit (disk full)", kChild, [](const std::string& path) { return path; },
         [this] {
             signal(SIGXFSZ, SIG_IGN);
             const auto size = static_cast<rlim_t>(std::filesystem::file_size(folder.file("edit.wad")));
             const rlimit limit{size, size};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         std::strerror(EFBIG), true},
        {"WAD deleted", kInProcess,
         [](const std::string& path) {
             std::filesystem::remove(path);
             return path;
         },
         nullptr, std::strerror(ENOENT), false},
        {"WAD truncated", kInProcess,
         [](const std::string& path) {
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
             return path;
         },
         nullptr, "cut short", true},
        {"path is a folder", kInProcess,
         [this](const std::string&) {
             std::filesystem::create_directory(folder.file("folder.wad"));
             return folder.file("folder.wad");
         },
         nullptr, std::strerror(EISDIR), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = loadcopy(original, "E1M1");
        addthing(10, 20, 2011);
        addthing(30, 40, 2012);  // one more than removed: the lump must be appended
        ASSERT_FALSE(lv.thinglist.empty());
        things& t = lv.thinglist[0];
        t.x = static_cast<std::int16_t>(t.x + 16);
        ASSERT_TRUE(remove_thing(lv, 1));
        const std::vector<std::uint8_t> list = thinglist();
        const numbers counts = lv.counts();
        const things* const head = lv.thinglist.data();
        const std::vector<LevelSlot> keptlevels = wad.levels;
        const auto memoryintact = [&] {
            const numbers now = lv.counts();
            bool same = lv.thinglist.data() == head && thinglist() == list && now.numthings == counts.numthings &&
                        now.numsectors == counts.numsectors && now.numlines == counts.numlines &&
                        wad.levels.size() == keptlevels.size();
            for (std::size_t i = 0; same && i < keptlevels.size(); ++i) {
                const object& a = wad.levels[i].group.levobjects[kLumpThings];
                const object& b = keptlevels[i].group.levobjects[kLumpThings];
                same = same && a.pointstart == b.pointstart && a.objectlength == b.objectlength;
            }
            return same;
        };
        const std::string target = c.prepare(path);
        const std::vector<std::uint8_t> before = filebytes(path);
        wad.fname = target;
        const auto run = [&] {
            std::string problem;
            const bool ok = save_level_into_wad(wad, lv, group, problem, recorder());
            return std::string(ok ? "saved" : "failed") + "|" + (memoryintact() ? "intact" : "changed") + "|" + problem;
        };
        const std::string report = c.where == kChild ? saveinchild(c.restrict, run) : run();
        if (report == "skip") {
            ADD_FAILURE() << "could not set up the restriction";
        } else {
            EXPECT_EQ(report.substr(0, 14), "failed|intact|") << report;
            EXPECT_NE(report.find(c.says), std::string::npos) << report;
        }
        if (c.fileremains) {
            EXPECT_TRUE(filebytes(path) == before) << "the file, its directory above all, is as it was";
        } else {
            EXPECT_FALSE(std::filesystem::is_regular_file(target)) << "no file is made";
        }
        chmod(path.c_str(), 0644);
        std::filesystem::remove(path);
        clearlevel();
    }
}

// After a failure the user can go on: the same edits are saved once the file is writable again.
TEST_F(WadWriterTest, SaveSucceedsAfterAFailureWithTheSameEdits) {
    const std::string original = classicwadpath();
    if (original.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    const std::string path = loadcopy(original, "E1M3");
    addthing(1, 2, 2014);
    const std::vector<std::uint8_t> edited = thinglist();
    const std::vector<std::uint8_t> bytes = filebytes(path);
    std::filesystem::remove(path);
    std::string problem;
    ASSERT_FALSE(save(path, problem));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(save(path, problem)) << problem;
    clearlevel();
    load(path, "E1M3");
    EXPECT_TRUE(thinglist() == edited);
}

}  // namespace
}  // namespace torvek
