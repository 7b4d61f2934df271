// Change files: save and load round trip, the exact decoded bytes, the 1.xx layout, damaged files refused.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "changefile/change_file.h"
#include "changefile/compressed_stream.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The level's editable records in record-number order, the counts and the header, for comparing.
struct Snapshot {
    std::vector<std::array<int, 5>> things;
    std::vector<std::array<int, 7>> lines;
    std::vector<std::string> sectors;
    std::vector<std::string> sides;
    std::array<int, 7> counts;
    std::string header;
    bool operator==(const Snapshot&) const = default;
};

std::string flat(const char* text, std::size_t n) { return std::string(text, n); }

Snapshot snapshot() {
    Snapshot s;
    for (const things* p = thingfirst; p != nullptr; p = p->next) {
        s.things.insert(s.things.begin(), {p->x, p->y, p->angle, p->type, p->skill});
    }
    for (const linedefs* p = linedeffirst; p != nullptr; p = p->next) {
        s.lines.insert(s.lines.begin(), {p->vertexa, p->vertexb, p->clip, p->type, p->trigger, p->sidedef1, p->sidedef2});
    }
    for (const sectors* p = sectorfirst; p != nullptr; p = p->next) {
        s.sectors.insert(s.sectors.begin(), std::to_string(p->flooralt) + "," + std::to_string(p->ceilingalt) + "," +
                                                flat(p->floor, 8) + flat(p->ceiling, 8) + "," +
                                                std::to_string(p->brightness) + "," + std::to_string(p->special) +
                                                "," + std::to_string(p->trigger));
    }
    for (const sidedefs* p = sidedeffirst; p != nullptr; p = p->next) {
        s.sides.insert(s.sides.begin(), std::to_string(p->x) + "," + std::to_string(p->y) + "," + flat(p->wall1, 8) +
                                            flat(p->wall2, 8) + flat(p->wall3, 8) + "," + std::to_string(p->sector));
    }
    s.counts = {num.numthings, num.numlines,  num.numsidedefs, num.numvertexs,
                num.numsectors, num.numssegs, num.numnodes};
    s.header = std::to_string(saveinfo.episode) + "/" + std::to_string(saveinfo.level) + "/" +
               flat(saveinfo.description, sizeof saveinfo.description);
    return s;
}

void clearlevel() {
    releaselevel();
    saveinfo = saveinformation{};
}

// 3 things, 2 lines, 1 sector, 2 sides, and counts of parts a change file does not hold.
void smalllevel() {
    clearlevel();
    for (int i = 0; i < 3; ++i) {
        auto* t = new things{};
        t->x = static_cast<std::int16_t>(100 * (i + 1));
        t->y = static_cast<std::int16_t>(-(i + 1));
        t->angle = 90;
        t->type = static_cast<std::int16_t>(3001 + i);
        t->skill = 7;
        linkfront(t);
    }
    for (int i = 0; i < 2; ++i) {
        auto* l = new linedefs{};
        l->vertexa = static_cast<std::int16_t>(i);
        l->vertexb = static_cast<std::int16_t>(i + 1);
        l->clip = 1;
        l->sidedef1 = static_cast<std::int16_t>(i);
        l->sidedef2 = -1;
        linkfront(l);
    }
    auto* s = new sectors{};
    s->flooralt = 0;
    s->ceilingalt = 128;
    std::memcpy(s->floor, "FLOOR4_8", 8);
    std::memcpy(s->ceiling, "CEIL3_5", 7);
    s->brightness = 160;
    linkfront(s);
    for (int i = 0; i < 2; ++i) {
        auto* d = new sidedefs{};
        d->x = static_cast<std::int16_t>(i);
        d->wall1[0] = '-';
        d->wall2[0] = '-';
        std::memcpy(d->wall3, "STARTAN3", 8);
        linkfront(d);
    }
    num = numbers{3, 2, 2, 5, 1, 9, 4};
    saveinfo.episode = 1;
    saveinfo.level = 3;
    std::strcpy(saveinfo.description, "Toxin refinery");
}

void put16(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::int32_t v) {
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF));
}
void puttext(Bytes& b, const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i < std::strlen(text) ? text[i] : 0));
}

// The decoded bytes of the change file of smalllevel(), field by field.
Bytes smalllevelbytes() {
    Bytes b;
    puttext(b, "TORVEK 2.00", 12);
    puttext(b, "", 4);
    put16(b, 1);
    put16(b, 3);
    puttext(b, "Toxin refinery", 30);
    for (int c : {3, 2, 2, 5, 1, 9, 4}) put32(b, c);
    for (int i = 0; i < 3; ++i) {
        put16(b, 100 * (i + 1));
        put16(b, -(i + 1));
        put16(b, 90);
        put16(b, 3001 + i);
        put16(b, 7);
    }
    for (int i = 0; i < 2; ++i) {
        for (int v : {i, i + 1, 1, 0, 0, i, -1}) put16(b, v);
    }
    put16(b, 0);
    put16(b, 128);
    puttext(b, "FLOOR4_8", 8);
    puttext(b, "CEIL3_5", 8);
    put16(b, 160);
    put16(b, 0);
    put16(b, 0);
    for (int i = 0; i < 2; ++i) {
        put16(b, i);
        put16(b, 0);
        puttext(b, "-", 8);
        puttext(b, "-", 8);
        puttext(b, "STARTAN3", 8);
        put16(b, 0);
    }
    return b;
}

Bytes decodedbytes(const std::string& path) {
    cpifstream in(path.c_str());
    Bytes b;
    for (int c = in.get(); c != -1; c = in.get()) b.push_back(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(in.finished());
    EXPECT_FALSE(in.fail());
    return b;
}

void writecompressed(const std::string& path, const Bytes& b) {
    cpofstream out(path.c_str());
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void writeplain(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes readplain(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ChangeFileTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        redirectconsole(&in, &out);
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        previous = here;
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        clearlevel();
    }
    void TearDown() override {
        clearlevel();
        EXPECT_EQ(::chdir(previous.c_str()), 0);
        redirectconsole(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    // answer 0: no page is expected, so no key is given.
    void load(const std::string& name, char answer) {
        if (answer != 0) {
            backend.idle(2);
            backend.key(characterkey(answer));
            backend.idle(4);
        }
        level info;
        readlevelthingst(name, info);
    }
    void save(const std::string& name, const std::string& description = "") {
        level info;
        savelevelthingst(num, name, info, description);
    }

    TempFolder folder;
    std::string previous;
    std::istringstream in;
    std::ostringstream out;
};

TEST_F(ChangeFileTest, SaveThenLoadGivesBackTheLevel) {
    smalllevel();
    const Snapshot saved = snapshot();
    save("mine");
    EXPECT_TRUE(contains(out.str(), "Please wait.. Compressing and saving file: MINE"));
    EXPECT_FALSE(contains(out.str(), "Bad File Name.."));
    EXPECT_TRUE(std::ifstream("MINE.tvk").is_open());

    clearlevel();
    out.str("");
    load("mine", 'y');
    EXPECT_EQ(snapshot(), saved);
    // Here case matters, so the save's spelling is the name that was found.
    EXPECT_TRUE(contains(out.str(), "Please wait.. Loading: MINE.tvk Ver: 2.00"));
    things* p = nullptr;
    setlink(p, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, 3001);  // record numbers are kept
}

TEST_F(ChangeFileTest, TheNameAsTypedIsTriedFirst) {
    smalllevel();
    save("mine");
    std::rename("MINE.tvk", "mine.tvk");
    clearlevel();
    load("mine", 'y');
    EXPECT_TRUE(contains(out.str(), "Please wait.. Loading: mine.tvk Ver: 2.00"));
    EXPECT_EQ(num.numthings, 3);
}

TEST_F(ChangeFileTest, SmallLevelDecodesToItsExactBytes) {
    smalllevel();
    save("small");
    const Bytes bytes = decodedbytes("SMALL.tvk");
    EXPECT_EQ(bytes.size(), 222u);
    EXPECT_EQ(bytes, smalllevelbytes());
    // The same level gives the same file on every save.
    const Bytes first = readplain("SMALL.tvk");
    save("small");
    EXPECT_EQ(readplain("SMALL.tvk"), first);
}

TEST_F(ChangeFileTest, AGivenDescriptionReplacesTheHeldOneInTheFileOnly) {
    smalllevel();
    save("backup", "Save Backup");
    const Bytes bytes = decodedbytes("BACKUP.tvk");
    ASSERT_GE(bytes.size(), 50u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 20), "Save Backup");
    EXPECT_STREQ(saveinfo.description, "Toxin refinery");
}

TEST_F(ChangeFileTest, ADeclinedLoadKeepsTheListsButTakesTheHeader) {
    smalllevel();
    save("mine");
    clearlevel();
    auto* t = new things{};
    t->type = 2001;
    linkfront(t);
    num.numthings = 1;
    saveinfo.episode = 2;
    const Snapshot before = snapshot();
    load("mine", 'n');
    Snapshot after = snapshot();
    EXPECT_EQ(after.things, before.things);
    EXPECT_EQ(after.counts, before.counts);
    EXPECT_EQ(saveinfo.episode, 1);
    EXPECT_EQ(saveinfo.level, 3);
    EXPECT_STREQ(saveinfo.description, "Toxin refinery");
}

TEST_F(ChangeFileTest, AFileOfAnotherLevelLoadsWithItsNumbers) {
    Bytes b;
    puttext(b, "TORVEK 2.00", 12);
    puttext(b, "", 4);
    put16(b, 3);
    put16(b, 9);
    puttext(b, "Elsewhere", 30);
    for (int c : {1, 1, 1, 40, 0, 0, 0}) put32(b, c);
    for (int v : {5, 6, 0, 1, 7}) put16(b, v);
    for (int v : {30, 31, 0, 0, 0, 0, -1}) put16(b, v);
    put16(b, 64);
    put16(b, 0);
    puttext(b, "-", 24);
    put16(b, 0);
    writecompressed("E3M9.tvk", b);
    smalllevel();
    load("E3M9", 'y');
    const Snapshot s = snapshot();
    EXPECT_EQ(s.things, (std::vector<std::array<int, 5>>{{5, 6, 0, 1, 7}}));
    EXPECT_EQ(s.lines, (std::vector<std::array<int, 7>>{{30, 31, 0, 0, 0, 0, -1}}));
    EXPECT_TRUE(s.sectors.empty());
    EXPECT_EQ(s.sides.size(), 1u);
    EXPECT_EQ(s.counts, (std::array<int, 7>{1, 1, 1, 40, 0, 0, 0}));
    EXPECT_EQ(saveinfo.episode, 3);
    EXPECT_EQ(saveinfo.level, 9);
}

TEST_F(ChangeFileTest, OldLayoutLoadsWholeThingsOnly) {
    Bytes b;
    for (int v : {1, 2, 3, 4, 5, -6, -7, 8, 9, 10}) put16(b, v);
    for (int i = 0; i < 5; ++i) b.push_back(0x55);  // 25 bytes: the half record at the end is no thing
    ASSERT_EQ(b.size(), 25u);
    writeplain("OLD.tvk", b);
    smalllevel();
    load("OLD", 'y');
    const Snapshot s = snapshot();
    EXPECT_EQ(s.things, (std::vector<std::array<int, 5>>{{1, 2, 3, 4, 5}, {-6, -7, 8, 9, 10}}));
    EXPECT_EQ(num.numthings, 2);
    EXPECT_EQ(num.numlines, 2);  // only the things are replaced
    EXPECT_EQ(s.lines.size(), 2u);

    writeplain("EMPTY.tvk", {});
    load("EMPTY", 'y');
    EXPECT_EQ(thingfirst, nullptr);
    EXPECT_EQ(num.numthings, 0);
}

TEST_F(ChangeFileTest, AMissingFileIsABadFileName) {
    smalllevel();
    const Snapshot before = snapshot();
    load("absent", 'y');
    EXPECT_TRUE(contains(out.str(), "Bad File Name.."));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ChangeFileTest, DamagedFilesAreRefusedAndTheLevelStays) {
    smalllevel();
    save("good");
    const Bytes good = smalllevelbytes();
    const Bytes file = readplain("GOOD.tvk");
    ASSERT_GT(file.size(), 4u);

    struct Case {
        const char* name;
        Bytes plain;     // the file as it lies on disk
        bool message;    // a damage message, else the 1.xx question answered no
    };
    std::vector<Case> cases;
    cases.push_back({"end marker cut off", Bytes(file.begin(), file.end() - 2), true});
    cases.push_back({"cut inside the block", Bytes(file.begin(), file.begin() + static_cast<long>(file.size() / 2)), false});

    auto coded = [&](const Bytes& decoded) {
        writecompressed("tmp.tvk", decoded);
        return readplain("tmp.tvk");
    };
    Bytes badmagic = good;
    badmagic[7] = '1';
    cases.push_back({"bad magic", coded(badmagic), false});
    Bytes morethings = good;
    morethings[50] = 4;  // 4 things counted, 3 held
    cases.push_back({"counts larger than the data", coded(morethings), true});
    Bytes fewer = good;
    fewer.pop_back();
    cases.push_back({"records end early", coded(fewer), true});
    Bytes huge = good;
    huge[50] = 0x00;
    huge[51] = 0x80;  // 32768 things
    cases.push_back({"count over 32767", coded(huge), true});
    Bytes negative = good;
    negative[62] = 0xFF;  // the vertex count's top byte: negative
    negative[65] = 0xFF;
    cases.push_back({"negative count", coded(negative), true});
    Bytes headeronly(good.begin(), good.begin() + 40);
    cases.push_back({"header cut short", coded(headeronly), true});
    Bytes nomarker = coded(good);
    nomarker.resize(nomarker.size() - 2);
    cases.push_back({"no end marker", nomarker, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smalllevel();
        saveinfo.episode = 2;  // a header the file's must not replace
        const Snapshot before = snapshot();
        writeplain("BAD.tvk", c.plain);
        out.str("");
        load("BAD", c.message ? 0 : 'n');
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(contains(out.str(), "Damaged change file: BAD.tvk"), c.message);
    }
}

TEST_F(ChangeFileTest, DamageIsNamedBeforeAnyQuestion) {
    smalllevel();
    Bytes more = smalllevelbytes();
    more[54] = 9;  // 9 lines counted
    writecompressed("BAD.tvk", more);
    const Snapshot before = snapshot();
    load("BAD", 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(contains(out.str(), "Damaged change file: BAD.tvk holds 222 bytes, its counts need 320.."));
}

TEST_F(ChangeFileTest, ASaveIntoAMissingFolderIsABadFileName) {
    smalllevel();
    save("nofolder/mine");
    EXPECT_TRUE(contains(out.str(), "Bad File Name.."));
    // A level without records is still reported: the end marker could not be written either.
    clearlevel();
    out.str("");
    save("nofolder/empty");
    EXPECT_TRUE(contains(out.str(), "Bad File Name.."));
}

TEST_F(ChangeFileTest, AFullDiskLeavesAFileThatDoesNotLoad) {
    if (!std::ifstream("/dev/full").is_open()) GTEST_SKIP() << "no /dev/full here";
    ASSERT_EQ(::symlink("/dev/full", "FULL.tvk"), 0);
    smalllevel();
    save("full");
    EXPECT_TRUE(contains(out.str(), "Bad File Name.."));
}

}  // namespace
}  // namespace torvek
