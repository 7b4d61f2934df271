// The test-data helpers: the WAD builder's bytes, and the rewrite into the registered IWAD layout.
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "../../tools/classic_wad_conversion.h"
#include "support/classic_wad.h"

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Read back here by hand, bounds-checked by at(), so a builder fault cannot agree with itself.
std::uint32_t u32at(const Bytes& b, std::size_t at) {
    // Each byte is widened to 32 unsigned bits before its shift. A plain byte would promote to
    // int, and a top byte of 0x80 or more shifted by 24 would reach the sign bit. The bytes 78 56
    // 34 12 (hex) read as 0x12345678.
    return std::uint32_t{b.at(at)} | (std::uint32_t{b.at(at + 1)} << 8) | (std::uint32_t{b.at(at + 2)} << 16) |
           (std::uint32_t{b.at(at + 3)} << 24);
}
std::int16_t i16at(const Bytes& b, std::size_t at) {
    // The two bytes join as an int between 0 and 65535, and the casts then read the low 16 bits as
    // two's complement: FF FF gives -1, and 00 80 gives -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8)));
}
// Reads a fixed-width name field: it stops at the first NUL or after n bytes. The length test
// comes first, so a name that fills all eight bytes ends without reading the byte after the field.
std::string textat(const Bytes& b, std::size_t at, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n && b.at(at + i) != 0; ++i) s.push_back(static_cast<char>(b.at(at + i)));
    return s;
}

// The parts of a WAD read back by parse(). It owns copies of the bytes, so the tests can parse a
// temporary straight from build(). An entry keeps rawname, with its padding, beside name, which is
// cut at the first NUL, so a test can tell wrong padding from a wrong name.
struct Parsed {
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::array<std::uint8_t, 8> rawname{};
        std::string name;
        Bytes data;
    };
    std::string iden;
    std::uint32_t directory = 0;
    std::vector<Entry> entries;
};

// Walks the header, then the directory, and copies each lump out. The input must hold at least
// four bytes, because the iden is taken by iterator before any checked read. Directory reads that
// run off the end throw std::out_of_range, which fails the calling test.
Parsed parse(const Bytes& wad) {
    Parsed p;
    p.iden = std::string(wad.begin(), wad.begin() + 4);
    const std::uint32_t count = u32at(wad, 4);
    p.directory = u32at(wad, 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A directory entry takes 16 bytes: offset at +0, length at +4, name at +8. With the
        // directory at 316, entry 2 starts at 348.
        const std::size_t at = std::size_t{p.directory} + 16 * std::size_t{i};
        Parsed::Entry e;
        e.offset = u32at(wad, at);
        e.length = u32at(wad, at + 4);
        for (std::size_t c = 0; c < 8; ++c) e.rawname[c] = wad.at(at + 8 + c);
        e.name = textat(wad, at + 8, 8);
        // Touching the lump's last byte makes a lump that runs past the end throw before the
        // unchecked iterators below are used. An empty lump has no last byte: at offset 12 the sum
        // would point at byte 11, inside the header.
        if (e.length > 0) (void)wad.at(std::size_t{e.offset} + e.length - 1);
        e.data.assign(wad.begin() + e.offset, wad.begin() + e.offset + e.length);
        p.entries.push_back(std::move(e));
    }
    return p;
}

std::vector<std::string> names(const Parsed& p) {
    std::vector<std::string> out;
    for (const auto& e : p.entries) out.push_back(e.name);
    return out;
}

// The stream-buffer iterators copy raw bytes, whitespace included. A file that can't be opened
// gives an empty vector, not an error, so compare the result with bytes known not to be empty.
Bytes readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The step of 7 is odd, so the values run through all 256 bytes before they repeat, and shifted or
// swapped data shows. The sum wraps at 256: pattern(3, 250) gives 250, 1, 8.
Bytes pattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// The order in which a level's lumps follow its marker. The marker is entry 0 of the group, so the
// name at index k belongs to entry k + 1.
const std::vector<std::string> kLevelLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                              "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// ---- the builder ----

TEST(WadBuilder, EmptyWadIsTheHeaderAlone) {
    const Bytes wad = WadBuilder().build();
    // With no lumps the count is 0 and the directory offset is 12, just after the header, although
    // the directory is empty.
    EXPECT_EQ(wad, (Bytes{'I', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0}));
}

TEST(WadBuilder, IdenIsPaddedOrCutToFourBytes) {
    const struct {
        const char* given;
        std::array<std::uint8_t, 4> written;
    } cases[] = {
        {"IWAD", {'I', 'W', 'A', 'D'}},
        {"PWAD", {'P', 'W', 'A', 'D'}},
        {"XY", {'X', 'Y', 0, 0}},
        {"TOOLONG", {'T', 'O', 'O', 'L'}},
    };
    for (const auto& c : cases) {
        const Bytes wad = WadBuilder(c.given).build();
        // The size is asserted before the first four bytes are read. It also shows that a short or
        // long iden doesn't move the two header fields behind it.
        ASSERT_EQ(wad.size(), 12u) << c.given;
        EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), wad.begin())) << c.given;
    }
}

TEST(WadBuilder, LumpsFollowTheHeaderInOrderAndTheDirectoryComesLast) {
    const struct {
        const char* name;
        Bytes data;
        std::array<std::uint8_t, 8> rawname;
    } lumps[] = {
        {"A", {1, 2, 3}, {'A', 0, 0, 0, 0, 0, 0, 0}},
        {"EMPTY", {}, {'E', 'M', 'P', 'T', 'Y', 0, 0, 0}},
        {"EIGHTCHR", {0xFF}, {'E', 'I', 'G', 'H', 'T', 'C', 'H', 'R'}},  // no NUL when all eight are used
        {"B", pattern(300, 9), {'B', 0, 0, 0, 0, 0, 0, 0}},
    };
    // The lumps cover the lengths that matter to the layout: an empty one between two others, a
    // single byte, and one whose length of 300 needs more than the low byte of its field.
    WadBuilder builder;
    for (const auto& l : lumps) builder.lump(l.name, l.data);
    const Bytes wad = builder.build();

    const Parsed p = parse(wad);
    EXPECT_EQ(p.iden, "IWAD");
    ASSERT_EQ(p.entries.size(), std::size(lumps));
    EXPECT_EQ(p.directory, 12u + 3 + 0 + 1 + 300);
    EXPECT_EQ(wad.size(), p.directory + 16 * std::size(lumps));
    // Adds up where each lump has to start: A at 12, EMPTY at 15, EIGHTCHR also at 15 because
    // EMPTY takes no room, and B at 16. The directory then follows at 316.
    std::uint32_t expected = 12;
    for (std::size_t i = 0; i < std::size(lumps); ++i) {
        EXPECT_EQ(p.entries[i].offset, expected) << lumps[i].name;
        EXPECT_EQ(p.entries[i].length, lumps[i].data.size()) << lumps[i].name;
        EXPECT_EQ(p.entries[i].rawname, lumps[i].rawname) << lumps[i].name;
        EXPECT_EQ(p.entries[i].data, lumps[i].data) << lumps[i].name;
        expected += static_cast<std::uint32_t>(lumps[i].data.size());
    }
}

TEST(WadBuilder, NamesOverEightCharactersAreRefused) {
    WadBuilder builder;
    // This call stands outside EXPECT_THROW because lump() has to accept the long name. The
    // refusal belongs to build(), which leaves tests free to rename entries in between.
    builder.lump("NINECHARS");
    EXPECT_THROW(builder.build(), std::invalid_argument);
}

TEST(WadBuilder, LevelGroupHoldsTheRecordsGivenAndSmallValidFillers) {
    // The things use both ends of the 16-bit range, so a lost sign or a swapped byte shows. The
    // vertices are the corners of a square; the first four lines go round it and the fifth is its
    // diagonal, which gives the segs five different directions.
    const std::vector<ThingRecord> things = {{-32768, 32767, 90, 1, 7}, {16, -16, 270, 3004, 12}};
    const std::vector<VertexRecord> vertices = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const std::vector<LineRecord> lines = {
        {0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1},
        {3, 0, 1, 0, 0, 3, -1}, {0, 2, 4, 0, 0, 4, 5},  // the last one two-sided
    };
    const Parsed p = parse(WadBuilder().level("E2M7", things, vertices, lines, {-64, -128, 3, 2}).build());

    ASSERT_EQ(p.entries.size(), 11u);
    EXPECT_EQ(p.entries[0].name, "E2M7");
    EXPECT_EQ(p.entries[0].length, 0u);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(p.entries[k + 1].name, kLevelLumps[k]);
    // Takes an index into kLevelLumps, not an entry index: lump(0) is THINGS, in entry 1, because
    // the marker comes first.
    const auto& lump = [&](int k) -> const Bytes& { return p.entries[static_cast<std::size_t>(k) + 1].data; };

    // Splits a lump into 16-bit fields and checks its size against the n fields expected. The loop
    // leaves out an odd last byte, so the size check is what reports one.
    const auto fieldsof = [](const Bytes& data, std::size_t n) {
        std::vector<std::int16_t> out;
        for (std::size_t at = 0; at + 1 < data.size(); at += 2) out.push_back(i16at(data, at));
        EXPECT_EQ(data.size(), n * 2);
        return out;
    };
    std::vector<std::int16_t> want;
    // The records are flattened in order, so one comparison covers the field order, the record
    // order and the absence of padding between records.
    for (const auto& t : things) want.insert(want.end(), t.begin(), t.end());
    EXPECT_EQ(fieldsof(lump(0), want.size()), want);
    want.clear();
    for (const auto& l : lines) want.insert(want.end(), l.begin(), l.end());
    EXPECT_EQ(fieldsof(lump(1), want.size()), want);
    want.clear();
    for (const auto& v : vertices) want.insert(want.end(), v.begin(), v.end());
    EXPECT_EQ(fieldsof(lump(3), want.size()), want);

    // One side per line side: four one-sided lines and a two-sided one.
    const Bytes& sides = lump(2);
    // Four one-sided lines give one side each and the diagonal gives two, so there are six. A side
    // takes 30 bytes, with three eight-byte names at +4, +12 and +20 and the sector at +28.
    ASSERT_EQ(sides.size(), 6u * 30);
    const struct {
        std::size_t side;
        const char* middle;
    } middles[] = {{0, "STARTAN3"}, {3, "STARTAN3"}, {4, "-"}, {5, "-"}};
    // Sides 0 and 3 belong to one-sided lines and carry a middle texture. Sides 4 and 5 are the
    // two faces of the diagonal, where the middle is left as "-".
    for (const auto& m : middles) {
        EXPECT_EQ(textat(sides, m.side * 30 + 4, 8), "-") << m.side;
        EXPECT_EQ(textat(sides, m.side * 30 + 12, 8), "-") << m.side;
        EXPECT_EQ(textat(sides, m.side * 30 + 20, 8), m.middle) << m.side;
        EXPECT_EQ(i16at(sides, m.side * 30 + 28), 0) << m.side;
    }

    // A seg per line, with the line's vertices, its direction and its index.
    const Bytes& segs = lump(4);
    ASSERT_EQ(segs.size(), lines.size() * 12);
    const struct {
        std::size_t seg;
        std::int16_t angle;
    } angles[] = {{0, 0}, {1, 0x4000}, {2, -0x8000}, {3, -0x4000}, {4, 0x2000}};
    for (const auto& a : angles) {
        EXPECT_EQ(i16at(segs, a.seg * 12), lines[a.seg][0]) << a.seg;
        EXPECT_EQ(i16at(segs, a.seg * 12 + 2), lines[a.seg][1]) << a.seg;
        EXPECT_EQ(i16at(segs, a.seg * 12 + 4), a.angle) << a.seg;
        EXPECT_EQ(i16at(segs, a.seg * 12 + 6), static_cast<std::int16_t>(a.seg)) << a.seg;
    }
    EXPECT_EQ(lump(5), shorts({5, 0}));  // one subsector of all five segs
    EXPECT_TRUE(lump(6).empty());
    ASSERT_EQ(lump(7).size(), 26u);
    EXPECT_EQ(i16at(lump(7), 0), 0);
    EXPECT_EQ(i16at(lump(7), 2), 128);
    EXPECT_EQ(lump(8).size(), 1u);

    // Header, six offsets to the shared list just after them, and the list: 0, then the end mark.
    const Bytes& blockmap = lump(9);
    ASSERT_EQ(blockmap.size(), 8u + 6 * 2 + 4);
    EXPECT_EQ(fieldsof(Bytes(blockmap.begin(), blockmap.begin() + 8), 4), (std::vector<std::int16_t>{-64, -128, 3, 2}));
    // Block offsets count 16-bit words from the start of the lump, not bytes. Four header words
    // and six offsets put the shared list at word 10, which is byte 20, where the next two checks
    // read it.
    for (std::size_t b = 0; b < 6; ++b) EXPECT_EQ(i16at(blockmap, 8 + 2 * b), 10) << b;
    EXPECT_EQ(i16at(blockmap, 20), 0);
    EXPECT_EQ(i16at(blockmap, 22), -1);
}

TEST(WadBuilder, LevelWithoutLinesHasNoSidesSegsOrSubsectors) {
    const Parsed p = parse(WadBuilder().level("E1M1").build());
    ASSERT_EQ(p.entries.size(), 11u);
    // Indices 0 to 6 are THINGS to NODES. The lumps after them still have contents without any
    // lines: one sector of 26 bytes, and a blockmap for the default grid of one block, 8 + 2 + 4 =
    // 14 bytes.
    for (int k : {0, 1, 2, 3, 4, 5, 6}) EXPECT_TRUE(p.entries[static_cast<std::size_t>(k) + 1].data.empty()) << k;
    EXPECT_EQ(p.entries[8].length, 26u);
    EXPECT_EQ(p.entries[10].length, 8u + 2 + 4);
}

TEST(WadBuilder, BlockmapGridsNoLumpCanHoldGetTheHeaderAlone) {
    // The cases stand on both sides of the limit. 255 x 256 is 65280 blocks, which still leaves
    // the list within a 16-bit offset, and one more column doesn't. For -32768 x -32768 the
    // product is positive, so the sign of the product alone would not show that the grid is
    // impossible.
    const struct {
        BlockmapHeader header;
        std::size_t length;
    } cases[] = {
        {{0, 0, 1, 1}, 8 + 2 + 4},
        {{5, 5, 255, 256}, 8 + 2 * 65280 + 4},  // the list lands at word 65284, still reachable
        {{0, 0, 256, 256}, 8},                  // 65536 offsets: the list would be out of reach
        {{0, 0, 0, 5}, 8},
        {{0, 0, 5, -1}, 8},
        {{0, 0, -32768, -32768}, 8},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(WadBuilder().level("E1M1", {}, {}, {}, c.header).build());
        const Bytes& blockmap = p.entries.at(10).data;
        ASSERT_EQ(blockmap.size(), c.length) << c.header[2] << " x " << c.header[3];
        // The four header fields are written as given even when the grid is refused, so a test can
        // hand a reader an impossible grid.
        for (std::size_t f = 0; f < 4; ++f) EXPECT_EQ(i16at(blockmap, 2 * f), c.header[f]);
    }
}

TEST(WadBuilder, OpeningIsTheRegisteredIwadsFirstSixLumps) {
    const Parsed p = parse(WadBuilder().opening().build());
    const struct {
        const char* name;
        std::uint32_t length;
    } expected[] = {{"PLAYPAL", 768 * 14}, {"COLORMAP", 256 * 34}, {"ENDOOM", 4000},
                    {"DEMO1", 14},         {"DEMO2", 14},          {"DEMO3", 14}};
    ASSERT_EQ(p.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(p.entries[i].name, expected[i].name);
        EXPECT_EQ(p.entries[i].length, expected[i].length) << expected[i].name;
    }
    const Bytes& playpal = p.entries[0].data;
    // Palette 1 starts at byte 768 and its colour 2 is 6 bytes further on. By the builder's
    // formula its parts are 2, 255 - 2 = 253 and 2 + 17 = 19. A palette other than 0 is used
    // because the 17 p term vanishes there.
    EXPECT_EQ(playpal.at(768 * 1 + 3 * 2), 2);
    EXPECT_EQ(playpal.at(768 * 1 + 3 * 2 + 1), 253);
    EXPECT_EQ(playpal.at(768 * 1 + 3 * 2 + 2), 19);
    EXPECT_EQ(p.entries[1].data.at(256 * 33 + 200), 200);  // the last map is an identity too
    EXPECT_EQ(p.entries[4].data.at(3), 2);                 // DEMO2 starts on E1M2
}

TEST(WadBuilder, ClassicLevelsAreE1M1ToE3M9InOrder) {
    const Parsed p = parse(WadBuilder().classiclevels().build());
    ASSERT_EQ(p.entries.size(), 27u * 11);
    // A group is a marker and ten lumps, so markers stand 11 entries apart: E2M1 is level 9
    // counted from 0 and its marker is entry 99.
    for (int e = 1; e <= 3; ++e)
        for (int m = 1; m <= 9; ++m)
            EXPECT_EQ(p.entries[static_cast<std::size_t>(((e - 1) * 9 + m - 1) * 11)].name,
                      "E" + std::to_string(e) + "M" + std::to_string(m));
}

TEST(WadBuilder, LevelLumpFindsTheLumpOfTheNamedGroupOnly) {
    WadBuilder builder;
    // E1M1 takes entries 0 to 10, E1M2 takes 11 to 21 and PLAYPAL is 22. The THINGS of E1M2 is
    // therefore entry 12, and the THINGS of the first group, entry 1, has to stay empty.
    builder.level("E1M1").level("E1M2").lump("PLAYPAL");
    builder.levellump("E1M2", "THINGS").data = shorts({1, 2, 3, 4, 5});
    builder.entries()[0].name = "E1M9";
    const Parsed p = parse(builder.build());
    EXPECT_EQ(p.entries.at(0).name, "E1M9");
    EXPECT_TRUE(p.entries.at(1).data.empty());
    EXPECT_EQ(p.entries.at(12).data, shorts({1, 2, 3, 4, 5}));
    EXPECT_THROW(builder.levellump("E1M1", "THINGS"), std::out_of_range);   // renamed away
    EXPECT_THROW(builder.levellump("E1M2", "PLAYPAL"), std::out_of_range);  // after the group
}

// ---- damaging a built WAD ----

TEST(WadDamage, PokeAndPeekAreLittleEndian) {
    // The lump fills bytes 12 to 15, so a four-byte poke at 12 replaces exactly its data. The peek
    // at offset 8 at the end shows that the header was left alone.
    Bytes wad = WadBuilder().lump("A", {9, 9, 9, 9}).build();
    poke32(wad, 12, 0x12345678);
    EXPECT_EQ((Bytes(wad.begin() + 12, wad.begin() + 16)), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(peek32(wad, 12), 0x12345678);
    poke32(wad, 12, -2);
    EXPECT_EQ((Bytes(wad.begin() + 12, wad.begin() + 16)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(peek32(wad, 12), -2);
    EXPECT_EQ(peek32(wad, 8), 16);  // the directory offset
}

TEST(WadDamage, PokeAndPeekNeverReachPastTheBuffer) {
    Bytes wad = WadBuilder().build();
    // In a 12-byte buffer the last offset where a 32-bit field fits is 8. Offset 9 is one byte too
    // far and 12 starts at the end. For the largest value, offset + 4 wraps round to 2, so a
    // bounds check written as that sum would let it through.
    const std::size_t offsets[] = {9, 12, 100, std::numeric_limits<std::size_t>::max() - 1};
    for (std::size_t offset : offsets) {
        EXPECT_THROW(poke32(wad, offset, 1), std::out_of_range) << offset;
        EXPECT_THROW(peek32(wad, offset), std::out_of_range) << offset;
    }
    EXPECT_EQ(wad.size(), 12u);
}

TEST(WadDamage, DirentryPointsAtTheEntrysFields) {
    Bytes wad = WadBuilder().lump("A", {1, 2}).lump("B", {3, 4, 5}).build();
    const std::size_t second = direntry(wad, 1);
    // The two lumps take 2 + 3 bytes after the header, which puts the directory at 17 and its
    // second entry at 33. The data of B starts at 14, after the two bytes of A.
    EXPECT_EQ(second, 12u + 5 + 16);
    EXPECT_EQ(peek32(wad, second), 14);
    EXPECT_EQ(peek32(wad, second + 4), 3);
    EXPECT_EQ(wad.at(second + 8), 'B');
    // Eight bytes hold the iden and the count but not the directory offset at 8, so there is
    // nothing to work out the position from.
    EXPECT_THROW(direntry(Bytes(8), 0), std::out_of_range);
}

TEST(WadDamage, TruncateCutsButNeverGrows) {
    const Bytes whole = WadBuilder().lump("A", {1, 2, 3}).build();
    Bytes wad = whole;
    truncate(wad, 14);
    // The header still gives one entry and a directory at 15, past the new end. Truncating leaves
    // the fields as they were, and the conversion tests depend on that to make damaged input.
    EXPECT_EQ(wad, (Bytes{'I', 'W', 'A', 'D', 1, 0, 0, 0, 15, 0, 0, 0, 1, 2}));
    EXPECT_THROW(truncate(wad, 15), std::out_of_range);
    EXPECT_EQ(wad.size(), 14u);
}

// ---- files ----

TEST(WadBuilderFiles, WriteSavesTheBuiltBytes) {
    // The folder is declared first, so it is destroyed last, after the builder and the file
    // streams are finished with.
    TempFolder folder;
    WadBuilder builder;
    builder.opening().level("E1M1", {{1, 2, 3, 4, 5}});
    builder.write(folder.file("test.wad"));
    EXPECT_EQ(readfile(folder.file("test.wad")), builder.build());
}

TEST(WadBuilderFiles, WriteIntoAMissingFolderThrows) {
    TempFolder folder;
    EXPECT_THROW(WadBuilder().write(folder.file("no/such/folder.wad")), std::runtime_error);
}

TEST(WadBuilderFiles, TempFoldersAreFreshAndGoAwayWithTheirFiles) {
    // The paths are copied to strings outside the inner scope because the checks at the end need
    // them after both TempFolder objects are destroyed.
    std::string first, second;
    {
        // Both folders are alive at once, so their paths have to differ. One gets a file directly
        // and the other a file in a subfolder, which the destructor can only remove by going down
        // the tree.
        TempFolder a;
        TempFolder b;
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        ASSERT_TRUE(std::filesystem::is_directory(first));
        EXPECT_TRUE(std::filesystem::is_empty(first));
        EXPECT_EQ(a.file("x.wad"), (std::filesystem::path(first) / "x.wad").string());
        WadBuilder().write(a.file("x.wad"));
        std::filesystem::create_directory(b.file("sub"));
        WadBuilder().write(b.file("sub/y.wad"));
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}

// ---- the rewrite into the registered layout ----

// Laid out as Freedoom is: four episodes from the first entry, then the other lumps, the opening
// ones among them. Every lump's bytes differ, so a lump copied from the wrong entry shows.
WadBuilder freedoomlike() {
    // The iden is PWAD so that the IWAD in the converted output has to come from the conversion.
    // The result has 36 levels of 11 entries, 396 in all, and then the 13 other lumps.
    WadBuilder b("PWAD");
    for (int e = 1; e <= 4; ++e)
        for (int m = 1; m <= 9; ++m)
            b.level("E" + std::to_string(e) + "M" + std::to_string(m),
                    {{static_cast<std::int16_t>(e), static_cast<std::int16_t>(m), 0, 1, 7}});
    const char* rest[] = {"PLAYPAL", "COLORMAP", "GENMIDI",  "FREEDOOM", "ENDOOM", "DEMO1", "DEMO2",
                          "DEMO3",   "DEMO4",    "TEXTURE1", "S_START",  "POSSA1", "S_END"};
    std::uint8_t seed = 1;
    for (const char* name : rest) b.lump(name, pattern(std::string(name).size() * 3, seed++));
    // The entry index is added as a last byte, which tells apart lumps that level() fills alike,
    // such as the SECTORS of two levels. It wraps at 256, but lumps of the same kind stand a
    // multiple of 11 entries apart, at most 385, and so never exactly 256. Empty lumps stay empty,
    // so markers keep a length of 0.
    for (std::size_t i = 0; i < b.entries().size(); ++i) {
        Bytes& data = b.entries()[i].data;
        if (!data.empty()) data.push_back(static_cast<std::uint8_t>(i));
    }
    return b;
}

// Which input entry each output entry should copy, worked out here on its own: -1 for a stand-in.
std::vector<long> expectedorder(const Parsed& in) {
    std::vector<long> order;
    std::vector<bool> used(in.entries.size(), false);
    // Returns the first entry with the name, so a later lump of the same name is left to the last
    // loop. A linear search is enough for test data.
    const auto find = [&](const std::string& name) -> long {
        for (std::size_t i = 0; i < in.entries.size(); ++i)
            if (in.entries[i].name == name) return static_cast<long>(i);
        return -1;
    };
    for (const char* name : {"PLAYPAL", "COLORMAP", "ENDOOM", "DEMO1", "DEMO2", "DEMO3"}) {
        const long i = find(name);
        order.push_back(i);
        // A missing opening lump still takes its place in the order as -1, but there is no input
        // entry to mark as used.
        if (i >= 0) used[static_cast<std::size_t>(i)] = true;
    }
    for (int e = 1; e <= 3; ++e)
        for (int m = 1; m <= 9; ++m) {
            // The input must have the marker of every level in the three episodes. For a missing
            // one find() gives -1, and used.at() below then throws instead of marking a wrong
            // entry.
            const long marker = find("E" + std::to_string(e) + "M" + std::to_string(m));
            for (long k = 0; k < 11; ++k) {
                order.push_back(marker + k);
                used.at(static_cast<std::size_t>(marker + k)) = true;
            }
        }
    // What is left keeps its input order: the fourth episode, the other lumps and any second lump
    // with an opening name.
    for (std::size_t i = 0; i < in.entries.size(); ++i)
        if (!used[i]) order.push_back(static_cast<long>(i));
    return order;
}

// Checks the whole layout and every lump's bytes against the input.
void expectclassic(const Bytes& input, const Bytes& output) {
    const Parsed in = parse(input);
    const Parsed out = parse(output);
    EXPECT_EQ(out.iden, "IWAD");
    const char* opening[] = {"PLAYPAL", "COLORMAP", "ENDOOM", "DEMO1", "DEMO2", "DEMO3"};
    // A failed ASSERT here leaves this helper but not the test that called it. It has to come
    // first, because the loops below index 303 entries without a check.
    ASSERT_GE(out.entries.size(), 6u + 27 * 11);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(out.entries[i].name, opening[i]);
    for (std::size_t g = 0; g < 27; ++g) {
        const std::size_t at = 6 + 11 * g;
        // Group g counts levels from 0 across the episodes: g = 13 gives 13 / 9 + 1 = 2 and 13 % 9
        // + 1 = 5, so E2M5, whose marker is entry 6 + 11 * 13 = 149.
        EXPECT_EQ(out.entries[at].name, "E" + std::to_string(g / 9 + 1) + "M" + std::to_string(g % 9 + 1));
        for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(out.entries[at + 1 + k].name, kLevelLumps[k]) << at;
    }
    const std::vector<long> order = expectedorder(in);
    ASSERT_EQ(out.entries.size(), order.size());
    std::uint32_t next = 12;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(out.entries[i].offset, next) << i;  // packed in directory order
        next += out.entries[i].length;
        if (order[i] < 0) {
            EXPECT_EQ(out.entries[i].length, 0u) << out.entries[i].name;
            continue;
        }
        const Parsed::Entry& from = in.entries[static_cast<std::size_t>(order[i])];
        EXPECT_EQ(out.entries[i].rawname, from.rawname) << i;
        // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing two whole lumps; the
        // message names the entry instead.
        EXPECT_TRUE(out.entries[i].data == from.data) << "entry " << i << " " << from.name;
    }
    EXPECT_EQ(out.directory, next);
    EXPECT_EQ(output.size(), next + 16 * out.entries.size());
}

TEST(ClassicWadConversion, PutsTheOpeningThenE1M1ToE3M9ThenTheRestInOrder) {
    const Bytes input = freedoomlike().build();
    std::vector<std::string> notes;
    const Bytes output = makeclassicwad(input, notes);
    EXPECT_TRUE(notes.empty());
    expectclassic(input, output);
    const std::vector<std::string> n = names(parse(output));
    EXPECT_EQ(n.at(303), "E4M1");  // E4 follows, where it was among the rest
    EXPECT_EQ(std::vector<std::string>(n.end() - 7, n.end()),
              (std::vector<std::string>{"GENMIDI", "FREEDOOM", "DEMO4", "TEXTURE1", "S_START", "POSSA1", "S_END"}));
}

TEST(ClassicWadConversion, OpeningLumpsTheInputLacksStandInEmptyWithANote) {
    const struct {
        const char* missing;
        std::size_t position;
    } cases[] = {{"PLAYPAL", 0}, {"ENDOOM", 2}, {"DEMO3", 5}};
    for (const auto& c : cases) {
        WadBuilder b = freedoomlike();
        auto& e = b.entries();
        // find_if has to find the lump, since erasing end() is undefined. freedoomlike() holds
        // each of these names once, so after this the input lacks it entirely.
        e.erase(std::find_if(e.begin(), e.end(), [&](const WadEntry& x) { return x.name == c.missing; }));
        const Bytes input = b.build();
        std::vector<std::string> notes;
        const Bytes output = makeclassicwad(input, notes);
        ASSERT_EQ(notes.size(), 1u) << c.missing;
        EXPECT_NE(notes[0].find(c.missing), std::string::npos) << notes[0];
        const Parsed out = parse(output);
        EXPECT_EQ(out.entries.size(), parse(input).entries.size() + 1) << c.missing;
        EXPECT_EQ(out.entries.at(c.position).name, c.missing);
        EXPECT_EQ(out.entries.at(c.position).length, 0u) << c.missing;
        expectclassic(input, output);
    }
}

TEST(ClassicWadConversion, TheFirstOfTwoSameNamedLumpsOpensTheWad) {
    WadBuilder b = freedoomlike();
    // Added after the whole layout, so the input has two lumps named PLAYPAL. The first goes to
    // the front and this one counts as one of the rest, which keeps it last.
    b.lump("PLAYPAL", {42});
    const Bytes input = b.build();
    std::vector<std::string> notes;
    const Parsed out = parse(makeclassicwad(input, notes));
    EXPECT_NE(out.entries.at(0).data, Bytes{42});
    EXPECT_EQ(out.entries.back().name, "PLAYPAL");  // the one the game reads stays last
    EXPECT_EQ(out.entries.back().data, Bytes{42});
    expectclassic(input, makeclassicwad(input, notes));
}

// Passes when the conversion throws ClassicWadError with fragment in its message. An exception of
// another type is not caught here and fails the test through GoogleTest.
void expectrefused(const Bytes& input, const std::string& fragment, const std::string& label) {
    std::vector<std::string> notes;
    try {
        makeclassicwad(input, notes);
        ADD_FAILURE() << label << ": accepted";
    } catch (const ClassicWadError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(fragment), std::string::npos) << label << ": " << message;
    }
}

TEST(ClassicWadConversion, RefusesDamagedFieldsWithAMessageNamingTheFault) {
    const Bytes good = freedoomlike().build();
    const std::size_t entries = parse(good).entries.size();
    // The damage is done to the built bytes, since the builder would write consistent fields. The
    // values aim at sums that overflow: a count of 0x7FFFFFFF times 16 doesn't fit 32 bits. An
    // empty lump whose offset lies past the end is refused too, although it has no bytes to read.
    const struct {
        const char* label;
        std::function<void(Bytes&)> damage;
        const char* fragment;
    } cases[] = {
        {"five bytes", [](Bytes& w) { truncate(w, 5); }, "too short"},
        {"no file", [](Bytes& w) { w.clear(); }, "too short"},
        {"bad iden", [](Bytes& w) { w[0] = 'J'; }, "IWAD or PWAD"},
        {"negative count", [](Bytes& w) { poke32(w, 4, -1); }, "negative number of entries"},
        {"negative directory", [](Bytes& w) { poke32(w, 8, -16); }, "negative directory offset"},
        {"count too big", [&](Bytes& w) { poke32(w, 4, static_cast<std::int32_t>(entries + 1)); }, "runs past the end"},
        {"huge count", [](Bytes& w) { poke32(w, 4, 0x7FFFFFFF); }, "runs past the end"},
        {"directory past end", [](Bytes& w) { poke32(w, 8, static_cast<std::int32_t>(w.size())); },
         "runs past the end"},
        {"directory cut", [](Bytes& w) { truncate(w, w.size() - 1); }, "runs past the end"},
        {"directory on header", [](Bytes& w) { poke32(w, 8, 4); }, "overlaps the header"},
        {"lump past end", [](Bytes& w) { poke32(w, direntry(w, 8), static_cast<std::int32_t>(w.size())); },
         "entry 8 (SECTORS)"},
        {"empty lump past end", [](Bytes& w) { poke32(w, direntry(w, 3), static_cast<std::int32_t>(w.size() + 1)); },
         "entry 3 (SIDEDEFS)"},
        {"lump too long", [](Bytes& w) { poke32(w, direntry(w, 1) + 4, static_cast<std::int32_t>(w.size())); },
         "past the end of the file"},
        {"lump wraps",
         [](Bytes& w) {
             // Each value fits a signed 32-bit field, but their sum, 0xFFFFFFE0, would wrap to -32
             // there and look smaller than the file. The end of the lump has to be worked out in a
             // wider type or by subtraction.
             poke32(w, direntry(w, 2), 0x7FFFFFF0);
             poke32(w, direntry(w, 2) + 4, 0x7FFFFFF0);
         },
         "past the end of the file"},
        {"negative length", [](Bytes& w) { poke32(w, direntry(w, 5) + 4, -1); }, "negative offset or length"},
        {"negative offset", [](Bytes& w) { poke32(w, direntry(w, 5), -100); }, "negative offset or length"},
    };
    for (const auto& c : cases) {
        Bytes wad = good;
        c.damage(wad);
        expectrefused(wad, c.fragment, c.label);
    }
}

TEST(ClassicWadConversion, RefusesMissingOrIncompleteLevels) {
    // Positions follow from 11 entries per level: 26 * 11 is the marker of E3M9 and 13 * 11 that
    // of E2M5, with NODES 7 entries after it. The swapped case has all ten lumps but in the wrong
    // order, and the last case ends the directory after four lumps of E3M9.
    const struct {
        const char* label;
        std::function<void(std::vector<WadEntry>&)> damage;
        const char* fragment;
    } cases[] = {
        {"no E3M9", [](auto& e) { e[26 * 11].name = "E3M0"; }, "level E3M9 is missing"},
        {"no E1M1 at all", [](auto& e) { e.erase(e.begin(), e.begin() + 11); }, "level E1M1 is missing"},
        {"E2M5 without NODES", [](auto& e) { e.erase(e.begin() + 13 * 11 + 7); }, "E2M5 is incomplete"},
        {"E2M5 without NODES names it", [](auto& e) { e.erase(e.begin() + 13 * 11 + 7); }, "NODES"},
        {"lumps swapped", [](auto& e) { std::swap(e[1], e[2]); }, "E1M1 is incomplete"},
        {"E3M9 cut off", [](auto& e) { e.erase(e.begin() + 26 * 11 + 5, e.end()); }, "directory ends"},
    };
    for (const auto& c : cases) {
        WadBuilder b = freedoomlike();
        // The entries are changed before build(), so the header, offsets and directory are
        // consistent and the refusal has to come from the level check.
        c.damage(b.entries());
        expectrefused(b.build(), c.fragment, c.label);
    }
}

TEST(ClassicWadConversion, FileVersionWritesTheSameBytes) {
    TempFolder folder;
    const WadBuilder b = freedoomlike();
    b.write(folder.file("in.wad"));
    std::vector<std::string> notes;
    makeclassicwadfile(folder.file("in.wad"), folder.file("out.wad"), notes);
    std::vector<std::string> again;
    EXPECT_EQ(readfile(folder.file("out.wad")), makeclassicwad(b.build(), again));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.wad.partial")));

    // in.wad still holds the original input at this point, so converting it onto itself has to
    // give the same bytes as out.wad.
    makeclassicwadfile(folder.file("in.wad"), folder.file("in.wad"), notes);  // in place
    EXPECT_EQ(readfile(folder.file("in.wad")), readfile(folder.file("out.wad")));
}

TEST(ClassicWadConversion, FileVersionRefusesWithoutWriting) {
    TempFolder folder;
    Bytes damaged = freedoomlike().build();
    // The directory is the last part of the file, so losing three bytes cuts its last entry short
    // while the header still counts it.
    truncate(damaged, damaged.size() - 3);
    {
        // The inner scope closes the stream, which flushes the bytes to disk before the conversion
        // opens the file. WadBuilder::write() can't be used, as it saves only what build() makes.
        std::ofstream out(folder.file("damaged.wad"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    freedoomlike().write(folder.file("good.wad"));
    const struct {
        std::string in, out, fragment;
    } cases[] = {
        {folder.file("damaged.wad"), folder.file("out.wad"), "runs past the end"},
        {folder.file("missing.wad"), folder.file("out.wad"), "no such file"},
        {folder.path(), folder.file("out.wad"), "not a regular file"},
        {folder.file("good.wad"), folder.file("no/such/out.wad"), "cannot create"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        try {
            makeclassicwadfile(c.in, c.out, notes);
            ADD_FAILURE() << c.in << ": accepted";
        } catch (const ClassicWadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
            // Every case has its input and output under the temp folder, so finding the folder's
            // path shows that the message names a file, whichever of the two is at fault.
            EXPECT_NE(message.find(folder.path()), std::string::npos) << "names no file: " << message;
        }
        // A refusal must leave neither the output nor the ".partial" file beside it.
        EXPECT_FALSE(std::filesystem::exists(c.out)) << c.in;
        EXPECT_FALSE(std::filesystem::exists(c.out + ".partial")) << c.in;
    }
}

TEST(ClassicFreedoomWad, HasTheRegisteredLayoutAndFreedoomsBytes) {
    const std::string path = classicwadpath();
    // An empty path means the installed WAD isn't there to convert, so the test is skipped and not
    // failed.
    if (path.empty()) GTEST_SKIP() << kFreedoomWadPath << " is not installed";
    EXPECT_EQ(classicwadpath(), path);  // made once
    const Bytes input = readfile(kFreedoomWadPath);
    const Bytes output = readfile(path);
    expectclassic(input, output);
    const Parsed out = parse(output);
    EXPECT_EQ(out.entries.size(), parse(input).entries.size());  // Freedoom has all six opening lumps
    EXPECT_EQ(out.entries.at(303).name, "E4M1");
}

}  // namespace
}  // namespace torvek
