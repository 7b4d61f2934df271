// Change files: save and load round trip, the exact decoded bytes, the 1.xx layout, damaged files refused.
#include "changefile/change_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "change_file_fixture.h"
#include "changefile/compressed_stream.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "level/level.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "support/level_state.h"
#include "support/wad_builder.h"
#include "testing/fault_injection.h"

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The level's editable records in record-number order, the counts and the header, for comparing.
struct Snapshot {
    std::vector<std::array<int, 5>> things;
    std::vector<std::array<int, 7>> lines;
    std::vector<std::string> sectors;
    std::vector<std::string> sides;
    std::vector<std::array<int, 2>> vertices;
    std::array<int, 7> counts;
    std::string header;
    bool operator==(const Snapshot&) const = default;
};

std::string flat(const char* text, std::size_t n) {
    return std::string(text, n);
}

Snapshot snapshot(const EditSession& session) {
    const Level& lv = session.level();
    Snapshot s;
    for (const things& p : lv.thinglist) s.things.push_back({p.x, p.y, p.angle, p.type, p.skill});
    for (const linedefs& p : lv.linelist) {
        s.lines.push_back({p.vertexa, p.vertexb, p.clip, p.type, p.trigger, p.sidedef1, p.sidedef2});
    }
    for (const sectors& p : lv.sectorlist) {
        s.sectors.push_back(std::to_string(p.flooralt) + "," + std::to_string(p.ceilingalt) + "," + flat(p.floor, 8) +
                            flat(p.ceiling, 8) + "," + std::to_string(p.brightness) + "," + std::to_string(p.special) +
                            "," + std::to_string(p.trigger));
    }
    for (const sidedefs& p : lv.sidelist) {
        s.sides.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," + flat(p.wall1, 8) + flat(p.wall2, 8) +
                          flat(p.wall3, 8) + "," + std::to_string(p.sector));
    }
    for (const vertexs& v : lv.vertexlist) s.vertices.push_back({v.x, v.y});
    const numbers num = lv.counts();
    s.counts = {num.numthings,  num.numlines, num.numsidedefs, num.numvertexs,
                num.numsectors, num.numssegs, num.numnodes};
    const saveinformation& saveinfo = session.saveinfo;
    s.header = std::to_string(saveinfo.episode) + "/" + std::to_string(saveinfo.level) + "/" +
               flat(saveinfo.description, sizeof saveinfo.description);
    return s;
}

// 3 things, 2 lines, 1 sector, 2 sides, and 5 vertices, 9 segments and 4 nodes, parts a change
// file counts but does not hold.
Level smalllevelrecords() {
    Level lv;
    for (int i = 0; i < 3; ++i) {
        things t;
        t.x = static_cast<std::int16_t>(100 * (i + 1));
        t.y = static_cast<std::int16_t>(-(i + 1));
        t.angle = 90;
        t.type = static_cast<std::int16_t>(3001 + i);
        t.skill = 7;
        lv.thinglist.push_back(t);
    }
    for (int i = 0; i < 2; ++i) {
        linedefs l;
        l.vertexa = static_cast<std::int16_t>(i);
        l.vertexb = static_cast<std::int16_t>(i + 1);
        l.clip = 1;
        l.sidedef1 = static_cast<std::int16_t>(i);
        l.sidedef2 = -1;
        lv.linelist.push_back(l);
    }
    sectors s;
    s.flooralt = 0;
    s.ceilingalt = 128;
    std::memcpy(s.floor, "FLOOR4_8", 8);
    std::memcpy(s.ceiling, "CEIL3_5", 7);
    s.brightness = 160;
    lv.sectorlist.push_back(s);
    for (int i = 0; i < 2; ++i) {
        sidedefs d;
        d.x = static_cast<std::int16_t>(i);
        d.wall1[0] = '-';
        d.wall2[0] = '-';
        std::memcpy(d.wall3, "STARTAN3", 8);
        lv.sidelist.push_back(d);
    }
    lv.vertexlist = {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {32, 32}};
    lv.seglist.resize(9);
    lv.nodelist.resize(4);
    return lv;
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

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ChangeFileTest : public ChangeFileFixture {
  protected:
    void clearlevel() {
        setlevel(Level{});
        session.saveinfo = saveinformation{};
    }
    // Edits all a change file holds as the editor edits them, and empties the header: the things
    // go, and the lines' attributes, the sectors' heights and the sides' textures change. How the
    // records are numbered and joined stays, so a file saved before still belongs to the level.
    void clearrecords() {
        Level lv = session.level();
        lv.thinglist.clear();
        for (linedefs& l : lv.linelist) {
            l.clip = 4;
            l.type = 11;
        }
        for (sectors& sec : lv.sectorlist) sec.flooralt = 64;
        for (sidedefs& d : lv.sidelist) std::memcpy(d.wall3, "BROWN1\0\0", 8);
        setlevel(std::move(lv));
        session.saveinfo = saveinformation{};
    }
    void smalllevel() {
        setlevel(smalllevelrecords());
        wadholds("E1M3", lv().vertexlist);
        session.saveinfo = saveinformation{};
        session.saveinfo.episode = 1;
        session.saveinfo.level = 3;
        std::strcpy(session.saveinfo.description, "Toxin refinery");
    }
    Snapshot snapshot() const { return ::torvek::snapshot(session); }
    // 'W' with the name typed and the held description kept.
    void write(const std::string& name) {
        typeline(name);
        typeline("");
        EditorState state(session);
        write_change_file(state);
        EXPECT_TRUE(backend.script_done());
    }
    ChangeFileSave save(const std::string& name, const std::string& description = "") {
        return savelevelthingst(session.level(), &session.level().vertexlist, session.saveinfo, name, description);
    }
};

TEST_F(ChangeFileTest, SaveThenLoadGivesBackTheLevel) {
    smalllevel();
    const Snapshot saved = snapshot();
    write("mine");
    EXPECT_TRUE(contains(out.str(), "Please wait.. Compressing and saving file: MINE"));
    EXPECT_FALSE(contains(out.str(), "Bad File Name.."));
    EXPECT_TRUE(contains(out.str(), "Written MINE.tvk"));
    EXPECT_FALSE(contains(out.str(), "Not loaded"));
    EXPECT_TRUE(std::ifstream("MINE.tvk").is_open());

    clearrecords();
    out.str("");
    load("mine", 'y');
    EXPECT_TRUE(contains(out.str(), "Done.."));
    EXPECT_EQ(snapshot(), saved);
    // Here case matters, so the save's spelling is the name that was found.
    EXPECT_TRUE(contains(out.str(), "Please wait.. Loading: MINE.tvk Ver: 2.00"));
    const things* p = nullptr;
    setlink(lv(), p, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, 3001);  // record numbers are kept
}

TEST_F(ChangeFileTest, TheNameAsTypedIsTriedFirst) {
    smalllevel();
    ASSERT_TRUE(save("mine"));
    std::rename("MINE.tvk", "mine.tvk");
    clearrecords();
    load("mine", 'y');
    EXPECT_TRUE(contains(out.str(), "Please wait.. Loading: mine.tvk Ver: 2.00"));
    EXPECT_EQ(lv().counts().numthings, 3);
}

TEST_F(ChangeFileTest, SmallLevelDecodesToItsExactBytes) {
    smalllevel();
    ASSERT_TRUE(save("small"));
    const Bytes bytes = decodedbytes("SMALL.tvk");
    EXPECT_EQ(bytes.size(), 222u);
    EXPECT_EQ(bytes, smalllevelbytes());
    // The same level gives the same file on every save.
    const Bytes first = readplain("SMALL.tvk");
    ASSERT_TRUE(save("small"));
    EXPECT_EQ(readplain("SMALL.tvk"), first);
    // 'W' writes the same file.
    write("small");
    EXPECT_EQ(readplain("SMALL.tvk"), first);
}

TEST_F(ChangeFileTest, AGivenDescriptionReplacesTheHeldOneInTheFileOnly) {
    smalllevel();
    ASSERT_TRUE(save("backup", "Save Backup"));
    const Bytes bytes = decodedbytes("BACKUP.tvk");
    ASSERT_GE(bytes.size(), 50u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 20), "Save Backup");
    EXPECT_STREQ(session.saveinfo.description, "Toxin refinery");
}

TEST_F(ChangeFileTest, ADeclinedLoadKeepsTheListsAndTheHeader) {
    smalllevel();
    ASSERT_TRUE(save("mine"));
    clearrecords();
    things t;
    t.type = 2001;
    session.insert_thing(t);
    session.saveinfo.episode = 2;
    const Snapshot before = snapshot();
    load("mine", 'n');
    EXPECT_FALSE(contains(out.str(), "Done..")) << "a declined load is not done";
    EXPECT_TRUE(contains(out.str(), "Not loaded"));
    Snapshot after = snapshot();
    EXPECT_EQ(after.things, before.things);
    EXPECT_EQ(after.counts, before.counts);
    EXPECT_EQ(session.saveinfo.episode, 2);
    EXPECT_EQ(session.saveinfo.level, 0);
    EXPECT_STREQ(session.saveinfo.description, "");
}

// One thing, one line naming vertices 30 and 31, one side and the header of E3M9.
Bytes otherlevelbytes(bool withsector) {
    Bytes b;
    puttext(b, "TORVEK 2.00", 12);
    puttext(b, "", 4);
    put16(b, 3);
    put16(b, 9);
    puttext(b, "Elsewhere", 30);
    for (int c : {1, 1, 1, 40, withsector ? 1 : 0, 0, 0}) put32(b, c);
    for (int v : {5, 6, 0, 1, 7}) put16(b, v);
    for (int v : {30, 31, 0, 0, 0, 0, -1}) put16(b, v);
    if (withsector) {
        put16(b, 8);
        put16(b, 72);
        puttext(b, "FLAT1", 8);
        puttext(b, "FLAT2", 8);
        put16(b, 144);
        put16(b, 0);
        put16(b, 0);
    }
    put16(b, 64);
    put16(b, 0);
    puttext(b, "-", 24);
    put16(b, 0);
    return b;
}

// A file whose lines are another level's gives its things only: its page says so before the
// question, the level's lines, sides, sectors and header stay, and the status line says what came.
TEST_F(ChangeFileTest, AFileOfAnotherLevelLoadsItsThingsOnly) {
    writecompressed("E3M9.tvk", otherlevelbytes(true));
    smalllevel();
    // Even with the vertices its line names, the file's one line is not the level's two.
    Level wide = session.level();
    wide.vertexlist.resize(40);
    setlevel(std::move(wide));
    const Snapshot before = snapshot();
    const ChangeFile file = readlevelthingst("E3M9");
    EXPECT_EQ(change_file_fit(file, lv()), "the file has 1 lines, this level 2");
    const std::vector<std::string> page = change_file_page(file.header, change_file_fit(file, lv()));
    ASSERT_EQ(page.size(), change_file_page(file.header).size() + 4);
    EXPECT_EQ(std::vector<std::string>(page.end() - 5, page.end()),
              (std::vector<std::string>{"Its lines are another level's:", "the file has 1 lines, this level 2",
                                        "Only its things will be loaded", "", "Continue with load?"}));
    EXPECT_EQ(change_file_page(file.header, ""), change_file_page(file.header));
    typeline("E3M9");
    backend.idle(2);
    backend.key(character_key('y'));
    EditorState state(session);
    load_change_file(state);
    EXPECT_TRUE(backend.script_done());
    const Snapshot s = snapshot();
    EXPECT_EQ(s.things, (std::vector<std::array<int, 5>>{{5, 6, 0, 1, 7}}));
    EXPECT_EQ(s.lines, before.lines);
    EXPECT_EQ(s.sectors, before.sectors);
    EXPECT_EQ(s.sides, before.sides);
    EXPECT_EQ(s.header, before.header);
    EXPECT_EQ(s.counts, (std::array<int, 7>{1, 2, 2, 40, 1, 9, 4}));
    EXPECT_EQ(state.message, "Loaded only the things of E3M9.tvk: its lines are another level's");
    EXPECT_FALSE(contains(out.str(), "Done.."));
    // One step: undone, the level's own things are back.
    std::string step;
    EXPECT_TRUE(session.undo(step));
    EXPECT_EQ(step, "load of the things of E3M9.tvk");
    EXPECT_EQ(snapshot(), before);
}

// Whether a file's lines, sides and sectors can stand in the level's: only when they are numbered
// and joined exactly as the level's, so its segments, nodes, blockmap and reject stay valid.
TEST_F(ChangeFileTest, AFileBelongsToTheLevelOnlyWhenItsLinesAreJoinedAsTheLevels) {
    smalllevel();
    ASSERT_TRUE(save("fits"));
    const ChangeFile fits = readlevelthingst("FITS");
    ASSERT_EQ(fits.problem, "");
    EXPECT_EQ(change_file_fit(fits, session.level()), "");
    // What the editor edits may all differ, and the things may be any number.
    ChangeFile edited = fits;
    edited.thinglist.resize(7);
    edited.linelist[0].clip = 0x24;
    edited.linelist[1].type = 97;
    edited.linelist[1].trigger = 5;
    edited.sectorlist[0].ceilingalt = 300;
    edited.sectorlist[0].special = 9;
    std::memcpy(edited.sidelist[1].wall1, "SUPPORT2", 8);
    edited.sidelist[1].x = 17;
    edited.counts.numvertexs = 99;  // a node builder adds vertices; the lines still name the same
    EXPECT_EQ(change_file_fit(edited, session.level()), "");

    const struct {
        const char* what;
        std::function<void(ChangeFile&)> damage;
        const char* says;
    } misfits[] = {
        {"a line more", [](ChangeFile& f) { f.linelist.push_back(f.linelist[0]); },
         "the file has 3 lines, this level 2"},
        {"no lines", [](ChangeFile& f) { f.linelist.clear(); }, "the file has 0 lines, this level 2"},
        {"a side fewer", [](ChangeFile& f) { f.sidelist.pop_back(); }, "the file has 1 sides, this level 2"},
        {"a sector more", [](ChangeFile& f) { f.sectorlist.push_back(f.sectorlist[0]); },
         "the file has 2 sectors, this level 1"},
        {"first vertex", [](ChangeFile& f) { f.linelist[1].vertexa = 3; },
         "line 1 joins vertices 3 and 2, this level's 1 and 2"},
        {"second vertex", [](ChangeFile& f) { f.linelist[0].vertexb = 4; },
         "line 0 joins vertices 0 and 4, this level's 0 and 1"},
        {"vertices swapped", [](ChangeFile& f) { std::swap(f.linelist[0].vertexa, f.linelist[0].vertexb); },
         "line 0 joins vertices 1 and 0, this level's 0 and 1"},
        {"first side", [](ChangeFile& f) { f.linelist[1].sidedef1 = 0; },
         "line 1 has sides 0 and -1, this level's 1 and -1"},
        {"a second side where the level has none", [](ChangeFile& f) { f.linelist[0].sidedef2 = 1; },
         "line 0 has sides 0 and 1, this level's 0 and -1"},
        {"sector", [](ChangeFile& f) { f.sidelist[1].sector = 1; }, "side 1 faces sector 1, this level's 0"},
    };
    for (const auto& m : misfits) {
        SCOPED_TRACE(m.what);
        ChangeFile file = fits;
        m.damage(file);
        EXPECT_EQ(change_file_fit(file, session.level()), m.says);
    }

    // A line of the level without its second side must not lose one either.
    Level two = smalllevelrecords();
    two.linelist[1].sidedef2 = 0;
    setlevel(two);
    EXPECT_EQ(change_file_fit(fits, session.level()), "line 1 has sides 1 and -1, this level's 1 and 0");
}

TEST_F(ChangeFileTest, OldLayoutLoadsWholeThingsOfKnownTypes) {
    Bytes b;
    for (int v : {1, 2, 3, 3001, 5, -6, -7, 8, 9, 10}) put16(b, v);
    writeplain("OLD.tvk", b);
    smalllevel();
    setidentity(0, 'e', 9, "Former human sergeant");  // 3001 the level holds, 9 items.lst knows
    load("OLD", 'y');
    const Snapshot s = snapshot();
    EXPECT_EQ(s.things, (std::vector<std::array<int, 5>>{{1, 2, 3, 3001, 5}, {-6, -7, 8, 9, 10}}));
    EXPECT_EQ(lv().counts().numthings, 2);
    EXPECT_EQ(lv().counts().numlines, 2);  // only the things are replaced
    EXPECT_EQ(s.lines.size(), 2u);
    EXPECT_TRUE(contains(out.str(), "Done.."));

    // As many things as a level can number are taken; one more and the file is refused whole.
    Bytes most(32767 * 10, 0);
    writeplain("MOST.tvk", most);
    std::vector<things> read;
    std::string problem;
    EXPECT_TRUE(load100tvk("MOST.tvk", read, problem)) << problem;
    EXPECT_EQ(read.size(), 32767u);
    most.resize(32768 * 10, 0);
    writeplain("OVER.tvk", most);
    EXPECT_FALSE(load100tvk("OVER.tvk", read, problem));
    EXPECT_EQ(problem, "Damaged file: OVER.tvk holds more things than a level can number..");
    EXPECT_EQ(read.size(), 32767u);  // the list given is left as it was
}

// Bytes that are not whole things of types a game has are refused after the 1.xx question, whole,
// with the level as it was: garbage never becomes thousands of things no engine plays.
TEST_F(ChangeFileTest, OldLayoutGarbageIsRefusedWhole) {
    Bytes good;
    for (int v : {1, 2, 3, 3001, 5}) put16(good, v);
    Bytes strange = good;
    for (int v : {0, 0, 0, 23130, 7}) put16(strange, v);
    Bytes doom2 = good;
    for (int v : {0, 0, 0, 65, 7}) put16(doom2, v);
    Bytes noise(10000 * 10);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    Bytes halfthing = good;
    halfthing.resize(15);
    const struct {
        const char* what;
        Bytes bytes;
        std::string says;
    } cases[] = {
        {"empty", {}, "Damaged file: OLD.tvk is empty, it holds no things.."},
        {"a half thing at the end", halfthing, "Damaged file: OLD.tvk holds 15 bytes, not whole things of 10 bytes.."},
        {"a type nobody knows", strange,
         "thing 1 of OLD.tvk has type 23130, which neither items.lst nor this level knows"},
        {"a type of DOOM II on a DOOM level", doom2, "thing 1 of OLD.tvk has type 65, a thing of DOOM II only"},
        {"random bytes", noise, "thing 0 of OLD.tvk has type "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        smalllevel();
        setidentity(0, 'e', 65, "Former human commando");
        session.settings.identify[0].game = kDoom2Only;
        session.mark_unmodified();
        const Snapshot before = snapshot();
        writeplain("OLD.tvk", c.bytes);
        out.str("");
        load("OLD", 'y');
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(session.modified());
        EXPECT_TRUE(contains(out.str(), "Not loaded: " + c.says)) << out.str();
        EXPECT_FALSE(contains(out.str(), "Done.."));
    }
}

// 'L' of a FIFO, a device or a folder named X.tvk: refused by name without opening it (a FIFO
// would wait for a writer for ever), and no 1.xx question is asked about it.
TEST_F(ChangeFileTest, WhatIsNoRegularFileIsRefusedWithoutOpeningIt) {
    ASSERT_EQ(::mkfifo("PIPE.tvk", 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", "ZERO.tvk"), 0);
    std::filesystem::create_directory("DIR.tvk");
    smalllevel();
    session.mark_unmodified();
    const Snapshot before = snapshot();
    for (const char* name : {"PIPE", "pipe", "ZERO", "DIR"}) {
        SCOPED_TRACE(name);
        out.str("");
        auto read = std::async(std::launch::async, [name] { return readlevelthingst(name); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits on " << name;
            ::close(::open("PIPE.tvk", O_WRONLY | O_NONBLOCK));
        }
        const ChangeFile file = read.get();
        const std::string upper = change_file_base(name) + ".tvk";
        EXPECT_EQ(file.kind, ChangeFile::Kind::kNotAFile);
        EXPECT_EQ(file.problem, upper + " is not a regular file..");
        if (file.kind != ChangeFile::Kind::kNotAFile) continue;  // 'L' would wait on it for ever
        load(name, 0);
        EXPECT_TRUE(contains(out.str(), "Not loaded: " + upper + " is not a regular file..")) << out.str();
        EXPECT_EQ(snapshot(), before);
    }
    std::vector<things> list;
    std::string problem;
    EXPECT_FALSE(load100tvk("ZERO.tvk", list, problem));
    EXPECT_EQ(problem, "ZERO.tvk is not a regular file..");
    EXPECT_FALSE(session.modified());
}

// A level with a first player start asks before a file without one replaces its things, for a
// change file and for a 1.xx file alike; 'n' and Esc leave the level as it was.
TEST_F(ChangeFileTest, AFileWithoutAPlayerStartIsAskedAbout) {
    smalllevel();
    ASSERT_TRUE(save("nostart"));  // types 3001 to 3003
    Bytes old;
    for (int v : {1, 2, 3, 3001, 5}) put16(old, v);
    writeplain("OLD.tvk", old);
    things start;
    start.type = 1;
    session.insert_thing(start);
    session.mark_unmodified();
    const Snapshot before = snapshot();
    for (const BiosKey no : {character_key('n'), BiosKey{27, 0x01, false}}) {
        typeline("nostart");
        backend.idle(2);
        backend.key(character_key('y'));  // the file's page
        backend.idle(4);                  // the page's wait for the key's release comes first
        backend.key(no);                  // the player start's question
        EditorState state(session);
        load_change_file(state);
        EXPECT_TRUE(backend.script_done());
        EXPECT_EQ(snapshot(), before);
        typeline("OLD");
        backend.idle(2);
        backend.key(character_key('y'));  // the 1.xx question
        backend.idle(4);                  // the page's wait for the key's release comes first
        backend.key(no);
        load_change_file(state);
        EXPECT_TRUE(backend.script_done());
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_FALSE(session.modified());
    typeline("nostart");
    backend.idle(2);
    backend.key(character_key('y'));
    backend.idle(4);
    backend.key(character_key('y'));
    EditorState state(session);
    load_change_file(state);
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(lv().thinglist.size(), 3u);
    EXPECT_TRUE(contains(out.str(), "Done.."));
}

TEST_F(ChangeFileTest, AMissingFileIsABadFileName) {
    smalllevel();
    const Snapshot before = snapshot();
    EXPECT_EQ(readlevelthingst("absent").kind, ChangeFile::Kind::kMissing);
    // No file is no 1.xx file: no question comes, so no answer is given.
    load("absent", 0);
    EXPECT_TRUE(contains(out.str(), "Not loaded: Bad File Name.."));
    EXPECT_FALSE(contains(out.str(), "Done.."));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ChangeFileTest, DamagedFilesAreRefusedAndTheLevelStays) {
    smalllevel();
    ASSERT_TRUE(save("good"));
    const Bytes good = smalllevelbytes();
    const Bytes file = readplain("GOOD.tvk");
    ASSERT_GT(file.size(), 4u);

    const std::string damaged = "Damaged change file: BAD.tvk ";
    const std::string cutshort = damaged + "ends before its end marker..";
    const std::string toomany = damaged + "counts more records than a level can number..";
    struct Case {
        const char* name;
        Bytes plain;          // the file as it lies on disk
        std::string message;  // the whole damage message; empty: the 1.xx question, answered no
    };
    std::vector<Case> cases;
    cases.push_back({"end marker cut off", Bytes(file.begin(), file.end() - 2), cutshort});
    cases.push_back(
        {"cut inside the block", Bytes(file.begin(), file.begin() + static_cast<long>(file.size() / 2)), ""});

    auto coded = [&](const Bytes& decoded) {
        std::remove("tmp.tvk");  // the stream writes over an older, longer file without cutting it
        writecompressed("tmp.tvk", decoded);
        return readplain("tmp.tvk");
    };
    Bytes badmagic = good;
    badmagic[7] = '1';
    cases.push_back({"bad magic", coded(badmagic), ""});
    Bytes morethings = good;
    morethings[50] = 4;  // 4 things counted, 3 held
    cases.push_back(
        {"counts larger than the data", coded(morethings), damaged + "holds 222 bytes, its counts need 232.."});
    Bytes fewer = good;
    fewer.pop_back();
    cases.push_back({"records end early", coded(fewer), damaged + "holds 221 bytes, its counts need 222.."});
    Bytes longer = good;
    longer.push_back(0);
    cases.push_back(
        {"more bytes than the counts need", coded(longer), damaged + "holds 223 bytes, its counts need 222.."});
    // 32,768 things, counted and held, so the size agrees with the counts and only the limit on
    // a count can refuse the file.
    Bytes huge = good;
    huge[50] = 0x00;
    huge[51] = 0x80;
    const std::size_t thingsend = 78 + 3 * 10;
    huge.insert(huge.begin() + static_cast<long>(thingsend), (32768 - 3) * 10, 0);
    cases.push_back({"count over 32767", coded(huge), toomany});
    Bytes negative = good;
    negative[62] = 0xFF;  // the vertex count's top byte: negative; vertices take no bytes in the file
    negative[65] = 0xFF;
    cases.push_back({"negative count", coded(negative), toomany});
    Bytes headeronly(good.begin(), good.begin() + 40);
    cases.push_back({"header cut short", coded(headeronly), cutshort});
    Bytes nomarker = coded(good);
    nomarker.resize(nomarker.size() - 2);
    cases.push_back({"no end marker", nomarker, cutshort});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool message = !c.message.empty();
        smalllevel();
        session.saveinfo.episode = 2;  // a header the file's must not replace
        const Snapshot before = snapshot();
        writeplain("BAD.tvk", c.plain);
        out.str("");
        load("BAD", message ? 0 : 'n');
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(contains(out.str(), "Damaged change file: BAD.tvk"), message);
        if (message) {
            EXPECT_TRUE(contains(out.str(), c.message)) << out.str();
        }
        // The reading alone names the same damage.
        const ChangeFile read = readlevelthingst("BAD");
        EXPECT_EQ(read.kind == ChangeFile::Kind::kChangeFile && !read.problem.empty(), message);
        if (message) {
            EXPECT_EQ(read.problem, c.message);
        }
    }
}

TEST_F(ChangeFileTest, DamageIsNamedBeforeAnyQuestion) {
    smalllevel();
    Bytes more = smalllevelbytes();
    more[54] = 9;  // 9 lines counted
    writecompressed("BAD.tvk", more);
    const Snapshot before = snapshot();
    const std::uint64_t start = backend.now_ms();
    load("BAD", 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(contains(out.str(), "Not loaded: Damaged change file: BAD.tvk holds 222 bytes, its counts need 320.."));
    // The refusal stays a second to be read.
    EXPECT_GE(backend.now_ms() - start, 1000u);
}

TEST_F(ChangeFileTest, ASaveIntoAMissingFolderIsABadFileName) {
    smalllevel();
    EXPECT_EQ(save("nofolder/mine").problem, "Bad File Name..");
    // The name typed at 'W' holds at most 8 characters.
    write("nf/mine");
    EXPECT_TRUE(contains(out.str(), "Bad File Name.."));
    EXPECT_FALSE(contains(out.str(), "Written")) << "a write that failed is not done";
    // A level without records is still reported: the end marker could not be written either.
    clearlevel();
    EXPECT_FALSE(save("nofolder/empty"));
    out.str("");
    write("nf/empty");
    EXPECT_TRUE(contains(out.str(), "Bad File Name.."));
}

std::size_t entriesin(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// One record more than a change file can count, of each kind it counts: the reader would refuse
// the file, so none is written and an old one stays as it was.
TEST_F(ChangeFileTest, ALevelWithTooManyRecordsOfAKindIsNotWritten) {
    struct Case {
        const char* kind;
        std::function<void(Level&)> grow;
    };
    const std::size_t over = 32768;
    const Case cases[] = {
        {"things", [&](Level& lv) { lv.thinglist.resize(over); }},
        {"lines", [&](Level& lv) { lv.linelist.resize(over); }},
        {"sectors", [&](Level& lv) { lv.sectorlist.resize(over); }},
        {"sides", [&](Level& lv) { lv.sidelist.resize(over); }},
        {"vertices", [&](Level& lv) { lv.vertexlist.resize(over); }},
        {"segments", [&](Level& lv) { lv.seglist.resize(over); }},
        {"nodes", [&](Level& lv) { lv.nodelist.resize(over); }},
    };
    const Bytes old = {'o', 'l', 'd', 0, 0xFF};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Level lv = smalllevelrecords();
        c.grow(lv);
        setlevel(std::move(lv));
        const std::string message =
            std::string("Not written: the level has 32768 ") + c.kind + ", more than a change file can hold (32767)";

        std::filesystem::remove("BIG.tvk");
        const std::size_t before = entriesin(".");
        EXPECT_EQ(save("big").problem, message);
        EXPECT_EQ(entriesin("."), before);  // not even an empty file

        writeplain("BIG.tvk", old);
        EXPECT_EQ(save("big", "Save Backup").problem, message);
        EXPECT_EQ(readplain("BIG.tvk"), old);
    }
}

// 32,767 records of every kind the file holds or counts: the file is written and reads back whole.
TEST_F(ChangeFileTest, ALevelAtTheLimitOfEveryKindIsWrittenAndReadsBack) {
    const int limit = 32767;
    Level lv;
    for (int i = 0; i < limit; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        things t;
        t.x = n;
        t.type = 3001;
        lv.thinglist.push_back(t);
        linedefs l;
        l.vertexa = n;
        l.vertexb = static_cast<std::int16_t>(limit - 1 - i);
        l.sidedef1 = n;
        l.sidedef2 = -1;
        lv.linelist.push_back(l);
        sectors s;
        s.flooralt = n;
        lv.sectorlist.push_back(s);
        sidedefs d;
        d.x = n;
        d.sector = n;
        lv.sidelist.push_back(d);
    }
    lv.vertexlist.resize(limit);
    lv.seglist.resize(limit);
    lv.nodelist.resize(limit);
    setlevel(lv);
    const ChangeFileSave saved = save("edge");
    ASSERT_TRUE(saved) << saved.problem;

    const ChangeFile file = readlevelthingst("EDGE");
    ASSERT_EQ(file.kind, ChangeFile::Kind::kChangeFile);
    EXPECT_EQ(file.problem, "");
    EXPECT_EQ(file.counts.numthings, limit);
    EXPECT_EQ(file.counts.numlines, limit);
    EXPECT_EQ(file.counts.numsectors, limit);
    EXPECT_EQ(file.counts.numsidedefs, limit);
    EXPECT_EQ(file.counts.numvertexs, limit);
    EXPECT_EQ(file.counts.numssegs, limit);
    EXPECT_EQ(file.counts.numnodes, limit);
    EXPECT_EQ(change_file_fit(file, lv), "");
    ASSERT_EQ(file.thinglist.size(), lv.thinglist.size());
    ASSERT_EQ(file.linelist.size(), lv.linelist.size());
    ASSERT_EQ(file.sectorlist.size(), lv.sectorlist.size());
    ASSERT_EQ(file.sidelist.size(), lv.sidelist.size());
    // The first record read back other than it was written, or -1.
    int different = -1;
    for (std::size_t i = 0; i < lv.thinglist.size() && different < 0; ++i) {
        const linedefs& a = file.linelist[i];
        const linedefs& b = lv.linelist[i];
        if (file.thinglist[i].x != lv.thinglist[i].x || file.thinglist[i].type != lv.thinglist[i].type ||
            a.vertexa != b.vertexa || a.vertexb != b.vertexb || a.sidedef1 != b.sidedef1 || a.sidedef2 != b.sidedef2 ||
            file.sectorlist[i].flooralt != lv.sectorlist[i].flooralt || file.sidelist[i].x != lv.sidelist[i].x ||
            file.sidelist[i].sector != lv.sidelist[i].sector) {
            different = static_cast<int>(i);
        }
    }
    EXPECT_EQ(different, -1);
}

// A change file is written beside its name and renamed over it: a failure at any step (a full
// disk, a failed flush or rename) names the file and the system's reason, and the old file is as
// it was, with nothing left beside it.
TEST_F(ChangeFileTest, AFailureAtAnyStepLeavesTheOldFileWholeAndSaysWhy) {
    const struct {
        const char* operation;
        int err;
        const char* reason;
    } cases[] = {
        {"create", EACCES, "Permission denied"},
        {"write", ENOSPC, "No space left on device"},
        {"flush", EIO, "Input/output error"},
        {"rename", ENOSPC, "No space left on device"},
    };
    smalllevel();
    ASSERT_TRUE(save("quit"));
    const Bytes old = readplain("QUIT.tvk");
    Level bigger = smalllevelrecords();
    bigger.thinglist.resize(3000);  // more than one block, so a write fails part way
    setlevel(std::move(bigger));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        set_fault_point([&](const char* operation) { return std::strcmp(operation, c.operation) == 0 ? c.err : 0; });
        const ChangeFileSave saved = save("quit", "Quit Backup");
        set_fault_point({});
        EXPECT_EQ(saved.problem, std::string("Not written: QUIT.tvk: ") + c.reason);
        EXPECT_EQ(readplain("QUIT.tvk"), old);
        EXPECT_FALSE(std::filesystem::exists("QUIT.tvk.new"));
    }
    // Without a fault the same save replaces the file.
    ASSERT_TRUE(save("quit", "Quit Backup"));
    EXPECT_EQ(readlevelthingst("QUIT").counts.numthings, 3000);
}

// The status line says so too, and 'W' does not claim it wrote the file.
TEST_F(ChangeFileTest, AFullDiskAtWIsReportedWithItsReason) {
    smalllevel();
    set_fault_point([](const char* operation) { return std::strcmp(operation, "write") == 0 ? ENOSPC : 0; });
    write("full");
    set_fault_point({});
    EXPECT_TRUE(contains(out.str(), "Not written: FULL.tvk: No space left on device"));
    EXPECT_FALSE(contains(out.str(), "Written FULL.tvk"));
    EXPECT_FALSE(std::filesystem::exists("FULL.tvk"));
}

// A real limit of the system rather than the seam: a file-size limit (ulimit -f) fails the write
// with its own reason, and the old file stays.
TEST_F(ChangeFileTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    smalllevel();
    ASSERT_TRUE(save("limit"));
    const Bytes old = readplain("LIMIT.tvk");
    // Things that do not compress to nothing.
    Level bigger = smalllevelrecords();
    std::uint32_t seed = 1;
    for (int i = 0; i < 20000; ++i) {
        things t;
        seed = seed * 1103515245u + 12345u;
        t.x = static_cast<std::int16_t>(seed >> 16);
        t.y = static_cast<std::int16_t>(seed);
        bigger.thinglist.push_back(t);
    }
    setlevel(std::move(bigger));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previoushandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ChangeFileSave saved = save("limit");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previoushandler);
    EXPECT_EQ(saved.problem, "Not written: LIMIT.tvk: File too large");
    EXPECT_EQ(readplain("LIMIT.tvk"), old);
    EXPECT_FALSE(std::filesystem::exists("LIMIT.tvk.new"));
}

// The process killed before each step of a save over an old file, in a child of the test: the
// old file is whole at every kill point, and the save that is not killed replaces it.
TEST_F(ChangeFileTest, AKillAtEveryStepLeavesTheOldFileWhole) {
    smalllevel();
    ASSERT_TRUE(save("kill"));
    const Bytes old = readplain("KILL.tvk");
    Level bigger = smalllevelrecords();
    bigger.thinglist.resize(3000);
    setlevel(std::move(bigger));
    int killed = 0;
    for (int n = 1; n < 200; ++n) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int calls = 0;
            set_fault_point([&](const char*) {
                if (++calls == n) ::kill(::getpid(), SIGKILL);
                return 0;
            });
            ::_exit(save("kill") ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++killed;
        ASSERT_EQ(readplain("KILL.tvk"), old) << "killed before step " << n;
    }
    EXPECT_GE(killed, 4);  // create, the blocks, flush and rename were each a kill point
    EXPECT_NE(readplain("KILL.tvk"), old);
    EXPECT_EQ(readlevelthingst("KILL").counts.numthings, 3000);
}

}  // namespace
}  // namespace torvek

namespace torvek {
namespace {

// A change file names the level it was made of: ExMy as episode and level, a DOOM II map as
// episode 0 and its number, shown on the page as the map's name.
TEST(ChangeFilePageTest, NamesTheEpisodeAndLevelOrTheMap) {
    const struct {
        int episode, level;
        std::vector<std::string> names;
    } cases[] = {
        {1, 1, {"Intended for Episode", "1", "Level", "1"}},
        {4, 9, {"Intended for Episode", "4", "Level", "9"}},
        {0, 1, {"Intended for Map", "MAP01"}},
        {0, 9, {"Intended for Map", "MAP09"}},  // the last with a leading zero
        {0, 10, {"Intended for Map", "MAP10"}},
        {0, 32, {"Intended for Map", "MAP32"}},
    };
    for (const auto& c : cases) {
        saveinformation header;
        header.episode = static_cast<std::int16_t>(c.episode);
        header.level = static_cast<std::int16_t>(c.level);
        std::strcpy(header.description, "Entryway");
        const std::vector<std::string> page = change_file_page(header);
        ASSERT_GE(page.size(), 5 + c.names.size() + 2);
        EXPECT_EQ(page[3], "Entryway");
        EXPECT_EQ(
            std::vector<std::string>(page.begin() + 5, page.begin() + 5 + static_cast<std::ptrdiff_t>(c.names.size())),
            c.names);
        EXPECT_EQ(page.back(), "Continue with load?");
    }
}

// A file of E1M1 loaded on MAP01 asks first, as for any other level, and loads on yes.
TEST_F(ChangeFileTest, AFileOfAnExMyLevelLoadsOnAMapAfterItsPage) {
    smalllevel();
    ASSERT_TRUE(save("e1m1"));
    const Snapshot saved = snapshot();
    clearrecords();
    session.group = level{};
    std::memcpy(session.group.objectname, "MAP01", 5);
    session.saveinfo.episode = 0;
    session.saveinfo.level = 1;
    ASSERT_EQ(session.game(), Game::kDoom2);
    load("e1m1", 'y');
    EXPECT_EQ(snapshot().things, saved.things);
    EXPECT_EQ(session.saveinfo.episode, 1);
    EXPECT_EQ(session.saveinfo.level, 3);
}

}  // namespace
}  // namespace torvek
