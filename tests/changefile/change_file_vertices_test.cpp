// Change files of a level whose vertices are not its WAD's: the layout that holds them, when it is
// written, how it loads (one undo step), its damage refused, and a later layout refused by name.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "change_file_fixture.h"
#include "changefile/change_file.h"
#include "changefile/compressed_stream.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "editor/session_change_file.h"
#include "level/level.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes decoded(const std::string& path) {
    cpifstream in(path.c_str());
    Bytes b;
    for (int c = in.get(); c != -1; c = in.get()) b.push_back(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(in.finished()) << path;
    return b;
}

void writecompressed(const std::string& path, const Bytes& b) {
    std::remove(path.c_str());
    cpofstream out(path.c_str());
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void put16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

std::string magicof(const Bytes& b) {
    return std::string(b.begin(), b.begin() + std::min<std::ptrdiff_t>(11, static_cast<std::ptrdiff_t>(b.size())));
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The geometry and records a change file can bring back, for comparing levels.
struct Geometry {
    std::vector<std::array<int, 2>> vertices;
    std::vector<std::array<int, 7>> lines;
    std::vector<std::array<int, 3>> sides;  // offset x, offset y, sector
    std::vector<std::array<int, 5>> things;
    std::size_t sectors = 0;
    bool operator==(const Geometry&) const = default;
};

Geometry geometry(const Level& lv) {
    Geometry g;
    for (const vertexs& v : lv.vertexlist) g.vertices.push_back({v.x, v.y});
    for (const linedefs& l : lv.linelist)
        g.lines.push_back({l.vertexa, l.vertexb, l.clip, l.type, l.trigger, l.sidedef1, l.sidedef2});
    for (const sidedefs& d : lv.sidelist) g.sides.push_back({d.x, d.y, d.sector});
    for (const things& t : lv.thinglist) g.things.push_back({t.x, t.y, t.angle, t.type, t.skill});
    g.sectors = lv.sectorlist.size();
    return g;
}

// A square room: 4 vertices, 4 one-sided lines, 4 sides facing sector 0, a player start and an imp.
Level squareroom() {
    Level lv;
    lv.vertexlist = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    for (int i = 0; i < 4; ++i) {
        linedefs l;
        l.vertexa = static_cast<std::int16_t>(i);
        l.vertexb = static_cast<std::int16_t>((i + 1) % 4);
        l.clip = 1;
        l.sidedef1 = static_cast<std::int16_t>(i);
        l.sidedef2 = -1;
        lv.linelist.push_back(l);
        sidedefs d;
        std::memcpy(d.wall3, "STARTAN3", 8);
        d.wall1[0] = d.wall2[0] = '-';
        lv.sidelist.push_back(d);
    }
    sectors s;
    s.ceilingalt = 128;
    std::memcpy(s.floor, "FLOOR4_8", 8);
    std::memcpy(s.ceiling, "CEIL3_5", 7);
    s.brightness = 160;
    lv.sectorlist.push_back(s);
    lv.thinglist.push_back(things{64, 64, 90, 1, 7});
    lv.thinglist.push_back(things{128, 128, 0, 3001, 7});
    return lv;
}

// The room with line 1 split at (256, 128): a fifth vertex, a fifth line and its side.
Level splitroom() {
    Level lv = squareroom();
    lv.vertexlist.push_back({256, 128});
    linedefs second = lv.linelist[1];
    lv.linelist[1].vertexb = 4;
    second.vertexa = 4;
    second.sidedef1 = 4;
    lv.linelist.push_back(second);
    sidedefs side = lv.sidelist[1];
    side.x = 128;
    lv.sidelist.push_back(side);
    return lv;
}

class ChangeFileVerticesTest : public ChangeFileFixture {
  protected:
    void SetUp() override {
        ChangeFileFixture::SetUp();
        fromwad(squareroom());
    }
    // The session edits lv as loaded from a WAD whose VERTEXES are lv's vertices.
    void fromwad(const Level& lv) {
        wadholds("E1M1", lv.vertexlist);
        setlevel(lv);
        session.saveinfo = saveinformation{};
        session.saveinfo.episode = 1;
        session.saveinfo.level = 1;
        session.forget_history();
    }
    ChangeFileSave save(const std::string& name) { return save_session_change(session, session.saveinfo, name, ""); }
};

// The vertex layout is the old one with another version in its magic and the vertices after the
// sides; a level with the WAD's vertices is written in the old layout.
TEST_F(ChangeFileVerticesTest, TheVertexLayoutIsTheOldOneWithTheVerticesAfterTheSides) {
    ASSERT_TRUE(save("same"));
    const Bytes old = decoded("SAME.tvk");
    EXPECT_EQ(magicof(old), "TORVEK 2.00");
    EXPECT_EQ(old.size(), 78u + 2 * 10 + 4 * 14 + 26 + 4 * 30);

    Level moved = lv();
    moved.vertexlist[2] = {300, -40};
    setlevel(moved);
    ASSERT_TRUE(save("moved"));
    Bytes expected = old;
    expected[10] = '1';
    for (const vertexs& v : moved.vertexlist) {
        expected.resize(expected.size() + 4);
        put16(expected, expected.size() - 4, v.x);
        put16(expected, expected.size() - 2, v.y);
    }
    EXPECT_EQ(decoded("MOVED.tvk"), expected);
    const ChangeFile file = readlevelthingst("MOVED");
    EXPECT_EQ(file.problem, "");
    EXPECT_EQ(file.version, "2.01");
    EXPECT_TRUE(file.hasvertices);
    Level read;
    read.vertexlist = file.vertexlist;
    EXPECT_EQ(geometry(read).vertices, geometry(moved).vertices);
}

// Whether the vertices go in is judged against the WAD as it is on disk at the write; when the
// WAD cannot say, they go in, so that nothing can be lost.
TEST_F(ChangeFileVerticesTest, TheWadOnDiskDecidesWhetherTheVerticesAreWritten) {
    // The whole records the file still holds are the level's three vertices, but the lump is not
    // whole: a WAD that ends inside a lump is refused at the next start, so it is no base.
    const auto cutinside = [&] {
        Level three = lv();
        three.vertexlist.pop_back();
        setlevel(three);
        const auto& entry = session.group.levobjects[kLumpVertexes];
        std::filesystem::resize_file("level.wad", static_cast<std::uintmax_t>(entry.pointstart + 3 * 4 + 2));
    };
    const auto othervertices = [&] {
        Level other = squareroom();
        other.vertexlist[0].x = 1;
        const Level kept = lv();
        fromwad(other);
        setlevel(kept);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* magic;
    };
    const std::vector<Case> cases = {
        {"the WAD holds these vertices", [] {}, "TORVEK 2.00"},
        {"the WAD is gone", [] { std::filesystem::remove("level.wad"); }, "TORVEK 2.01"},
        {"the WAD ends inside its VERTEXES", cutinside, "TORVEK 2.01"},
        {"the WAD holds other vertices now", othervertices, "TORVEK 2.01"},
        {"the level has no WAD", [&] { session.wad = nullptr; }, "TORVEK 2.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.wad = &wad;
        fromwad(squareroom());
        c.change();
        ASSERT_TRUE(save("judged"));
        EXPECT_EQ(magicof(decoded("JUDGED.tvk")), c.magic);
    }
}

// 'W' of a level with moved and added vertices, then 'L' on the level as the WAD holds it: the
// level comes back whole, vertices too, and one Ctrl+Z takes the whole load back.
TEST_F(ChangeFileVerticesTest, MovedAndAddedVerticesComeBackWithWThenLInOneStep) {
    Level moved = squareroom();
    moved.vertexlist[2] = {320, 288};
    struct Case {
        const char* name;
        Level edited;
    };
    for (const Case& c : {Case{"a vertex moved", moved}, Case{"a line split at a new vertex", splitroom()}}) {
        SCOPED_TRACE(c.name);
        fromwad(squareroom());
        setlevel(c.edited);
        typeline("mine");
        typeline("");
        {
            EditorState state(session);
            write_change_file(state);
        }
        EXPECT_TRUE(backend.script_done());
        fromwad(squareroom());
        const Geometry before = geometry(lv());
        out.str("");
        load("mine", 'y');
        EXPECT_TRUE(contains(out.str(), "Please wait.. Loading: MINE.tvk Ver: 2.01")) << out.str();
        EXPECT_TRUE(contains(out.str(), "Done.."));
        EXPECT_EQ(geometry(lv()), geometry(c.edited));
        std::string name;
        ASSERT_TRUE(session.undo(name));
        EXPECT_EQ(name, "load of MINE.tvk");
        EXPECT_EQ(geometry(lv()), before);
        EXPECT_FALSE(session.undo(name));
        ASSERT_TRUE(session.redo(name));
        EXPECT_EQ(geometry(lv()), geometry(c.edited));
    }
}

// A marked vertex the loaded level does not have is let go.
TEST_F(ChangeFileVerticesTest, AMarkOnAVertexTheFileDoesNotHaveIsLetGo) {
    fromwad(splitroom());
    setlevel(squareroom());
    ASSERT_TRUE(save("fewer"));
    fromwad(splitroom());
    setmarks(4, 1, 0);
    load("fewer", 'y');
    EXPECT_EQ(lv().vertexlist.size(), 4u);
    EXPECT_EQ(session.selection.svertex[0], -1);
    EXPECT_EQ(session.selection.svertex[1], 1);
}

// A file of a later layout is no file of things to be read as one: its version is named and
// nothing is asked or loaded. The older layouts' magics still load or ask as ever.
TEST_F(ChangeFileVerticesTest, ALaterLayoutIsRefusedNamingItsVersion) {
    ASSERT_TRUE(save("good"));
    const Bytes good = decoded("GOOD.tvk");
    for (const char* version : {"2.02", "2.10", "3.00", "9.99"}) {
        SCOPED_TRACE(version);
        Bytes later = good;
        std::memcpy(later.data() + 7, version, 4);
        writecompressed("LATER.tvk", later);
        Level edited = squareroom();
        edited.thinglist.pop_back();
        setlevel(edited);
        const Geometry before = geometry(lv());
        out.str("");
        load("LATER", 0);
        EXPECT_EQ(geometry(lv()), before);
        const std::string refusal = std::string("Not a change file this TORVEK reads: LATER.tvk is of version ") +
                                    version + ", this TORVEK reads 2.00 and 2.01..";
        EXPECT_TRUE(contains(out.str(), "Not loaded: " + refusal)) << out.str();
        const ChangeFile read = readlevelthingst("LATER");
        EXPECT_EQ(read.kind, ChangeFile::Kind::kChangeFile);
        EXPECT_EQ(read.problem, refusal);
        EXPECT_EQ(read.version, version);
    }
    // An earlier version, or no version at all, may be a 1.xx file: the question comes.
    for (const char* other : {"1.99", "2.0x", "v2.1"}) {
        SCOPED_TRACE(other);
        Bytes earlier = good;
        std::memcpy(earlier.data() + 7, other, 4);
        writecompressed("EARLIER.tvk", earlier);
        EXPECT_EQ(readlevelthingst("EARLIER").kind, ChangeFile::Kind::kOther);
    }
}

// A damaged vertex section is refused with what is wrong, and the level stays as it was.
TEST_F(ChangeFileVerticesTest, DamagedVertexSectionsAreRefusedAndTheLevelStays) {
    Level moved = squareroom();
    moved.vertexlist[1] = {300, 0};
    setlevel(moved);
    ASSERT_TRUE(save("good"));
    const Bytes good = decoded("GOOD.tvk");
    ASSERT_EQ(magicof(good), "TORVEK 2.01");
    const std::size_t vertexcount = 50 + 12;  // the fourth of the seven counts
    const std::size_t sides = good.size() - 4 * 4 - 4 * 30;
    const std::size_t vertices = good.size() - 4 * 4;
    const std::size_t lines = 78 + 2 * 10;
    const std::string damaged = "Damaged change file: BAD.tvk ";
    struct Case {
        const char* name;
        Bytes decoded;
        std::string message;
    };
    std::vector<Case> cases;
    Bytes more = good;
    put16(more, vertexcount, 5);
    cases.push_back({"one vertex more counted than held", more, damaged + "holds 316 bytes, its counts need 320.."});
    Bytes cut(good.begin(), good.end() - 1);
    cases.push_back({"the last vertex cut short", cut, damaged + "holds 315 bytes, its counts need 316.."});
    Bytes none(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(vertices));
    cases.push_back({"the vertex section missing", none, damaged + "holds 300 bytes, its counts need 316.."});
    Bytes huge = good;
    put16(huge, vertexcount, 0x0000);
    put16(huge, vertexcount + 2, 0x4000);  // a billion vertices: refused by its count, nothing allocated
    cases.push_back({"a count past 32767", huge, damaged + "counts more records than a level can number.."});
    Bytes negative = good;
    put16(negative, vertexcount + 2, 0xFFFF);
    cases.push_back({"a negative count", negative, damaged + "counts more records than a level can number.."});
    Bytes fewer = good;
    put16(fewer, vertexcount, 2);
    fewer.resize(fewer.size() - 8);
    cases.push_back({"lines on vertices the file lacks", fewer,
                     "Damaged change file: BAD.tvk: line 1 joins vertex 2, past its 2 vertices.."});
    Bytes noside = good;
    put16(noside, lines + 14 * 2 + 12, 9);  // line 2's second side
    cases.push_back(
        {"a side the file lacks", noside, "Damaged change file: BAD.tvk: line 2 has side 9, past its 4 sides.."});
    Bytes nosector = good;
    put16(nosector, sides + 30 * 3 + 28, 1);  // side 3's sector
    cases.push_back({"a sector the file lacks", nosector,
                     "Damaged change file: BAD.tvk: side 3 faces sector 1, past its 1 sectors.."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fromwad(squareroom());
        writecompressed("BAD.tvk", c.decoded);
        const Geometry before = geometry(lv());
        out.str("");
        load("BAD", 0);
        EXPECT_EQ(geometry(lv()), before);
        EXPECT_TRUE(contains(out.str(), "Not loaded: " + c.message)) << out.str();
        const ChangeFile read = readlevelthingst("BAD");
        EXPECT_EQ(read.problem, c.message);
        EXPECT_TRUE(read.vertexlist.empty() && read.linelist.empty());
    }
    // The file cut off before its end marker.
    std::filesystem::copy_file("GOOD.tvk", "BAD.tvk", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file("BAD.tvk", std::filesystem::file_size("BAD.tvk") - 2);
    EXPECT_EQ(readlevelthingst("BAD").problem, damaged + "ends before its end marker..");
}

// A file with vertices brings the whole geometry, so it fits a level of other line and side
// counts; its lines are judged against its own vertices only.
TEST_F(ChangeFileVerticesTest, AFileWithVerticesFitsByItsOwnReferences) {
    setlevel(splitroom());
    ASSERT_TRUE(save("split"));
    ChangeFile file = readlevelthingst("SPLIT");
    ASSERT_EQ(file.problem, "");
    fromwad(squareroom());
    EXPECT_EQ(change_file_fit(file, lv()), "");
    // The same lines without the file's vertices would be another level's.
    file.hasvertices = false;
    EXPECT_EQ(change_file_fit(file, lv()), "the file has 5 lines, this level 4");
    file.hasvertices = true;
    file.linelist[4].vertexb = 5;
    EXPECT_EQ(change_file_fit(file, lv()), "line 4 joins vertex 5, past its 5 vertices");
}

}  // namespace
}  // namespace torvek
