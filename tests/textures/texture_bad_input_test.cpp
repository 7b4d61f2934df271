// Damaged texture lumps, patch names, patches and flats: each is named in one line, what it
// spoils is left out or drawn as a placeholder, and everything else is read as it is.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/texture_lump_builder.h"
#include "support/wad_builder.h"
#include "textures/texture_resources.h"

namespace torvek {
namespace {

using Rows = std::vector<std::string>;

// Three textures over two patches, two flats.
WadBuilder sound_wad() {
    // Some cases below reach into these entries by position: entry 3 is WALLB and entry 6 is
    // FLOOR2, counting from PNAMES as 0. A lump added or moved here shifts those numbers, and a
    // texture changed here shifts the offsets in record().
    WadBuilder b("IWAD");
    b.lump("PNAMES", pnames_lump({"WALLA", "WALLB"}))
        .lump("TEXTURE1", texture_lump({{"BRICK", 2, 2, {{0, 0, 0}}},
                                        {"STONE", 3, 1, {{0, 0, 1}, {1, 0, 0}}},
                                        {"PLAIN", 2, 1, {{0, 0, 1}}}}))
        .lump("WALLA", patch_lump({"aa", "aa"}))
        .lump("WALLB", patch_lump({"bbb"}))
        .lump("F_START")
        .lump("FLOOR1", flat_lump(11))
        .lump("FLOOR2", flat_lump(12))
        .lump("F_END");
    return b;
}

// Hands back the bytes inside the builder, so a case damages the lump in place before it is
// written. The first entry of that name wins. A misspelt name throws instead of leaving the WAD
// whole and the case testing nothing.
Bytes& lump(WadBuilder& b, const std::string& name) {
    for (WadEntry& e : b.entries()) {
        if (e.name == name) return e.data;
    }
    throw std::out_of_range(name);
}

// Writes the low byte first, as WAD numbers are stored: 3000 is 0x0BB8 and becomes B8 0B. The
// checked at() throws if the place lies outside the lump.
void poke16(Bytes& bytes, std::size_t at, int v) {
    bytes.at(at) = static_cast<std::uint8_t>(v & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Low byte first again, four bytes. Going through an unsigned 64-bit value makes the shifts of a
// negative number well defined: -3 becomes FD FF FF FF.
void poke32(Bytes& bytes, std::size_t at, std::int64_t v) {
    for (int k = 0; k < 4; ++k)
        bytes.at(at + static_cast<std::size_t>(k)) =
            static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF);
}

// Where the sound WAD's TEXTURE1 keeps texture t's record: 16 bytes of count and offsets, then
// records of 32, 42 and 32 bytes.
std::size_t record(int t) {
    // The first 16 bytes are a 4-byte count and three 4-byte offsets. A record is 22 bytes and 10
    // more for each patch, so BRICK takes 32 and STONE, with two patches, 42: 16 + 32 = 48, 48 +
    // 42 = 90. The index is not checked, so t must be 0, 1 or 2.
    const std::size_t at[] = {16, 48, 90};
    return at[t];
}

// False for a texture that was left out as well as for one read whole, so a case can tell "drawn
// as a placeholder" from "not there at all".
bool placeholder(const TextureResources& r, const char* name) {
    const Picture* p = r.texture(name);
    return p != nullptr && p->placeholder;
}

// Not the opposite of placeholder(): a missing texture fails both.
bool sound(const TextureResources& r, const char* name) {
    const Picture* p = r.texture(name);
    return p != nullptr && !p->placeholder;
}

struct BadInputCase {
    const char* name;
    std::function<void(WadBuilder&)> damage;
    // Matched as a part of the line, so a case may give just the words that matter to it.
    const char* said;  // in the one problem line
    std::function<void(const TextureResources&)> check;
};

// googletest finds this by argument lookup and prints the case's name when a test fails, in place
// of the raw bytes of the struct.
void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureBadInputTest : public testing::TestWithParam<BadInputCase> {};

TEST_P(TextureBadInputTest, IsNamedOnceAndSpoilsNothingElse) {
    const BadInputCase& c = GetParam();
    TempFolder folder;
    WadBuilder b = sound_wad();
    // The damage has to come before the write, since the reader sees the file and not the builder.
    c.damage(b);
    b.write(folder.file("bad.wad"));
    const TextureResources r = TextureResources::read({folder.file("bad.wad")});
    // An assertion that stops the test, because the lines below index the first problem. Exactly
    // one is wanted: a fault reported twice fails here just as a silent one does.
    ASSERT_EQ(r.problems().size(), 1u) << testing::PrintToString(r.problems());
    EXPECT_NE(r.problems()[0].find(c.said), std::string::npos) << r.problems()[0];
    EXPECT_EQ(r.problems()[0].find('\n'), std::string::npos);
    c.check(r);
}

const BadInputCase kBadInputCases[] = {
    {"TextureCountPastLumpEnd", [](WadBuilder& b) { poke32(lump(b, "TEXTURE1"), 0, 10000); },
     "TEXTURE1: it counts 10000 textures but holds the offsets of 3",
     [](const TextureResources& r) {
         // The names come back sorted, not in the lump's order, which is BRICK, STONE, PLAIN.
         EXPECT_EQ(r.texture_names(), (std::vector<std::string>{"BRICK", "PLAIN", "STONE"}));
         EXPECT_TRUE(sound(r, "STONE"));
     }},
    {"NegativeTextureCount", [](WadBuilder& b) { poke32(lump(b, "TEXTURE1"), 0, -3); }, "is negative",
     [](const TextureResources& r) { EXPECT_TRUE(r.texture_names().empty()); }},
    {"TextureLumpTooShortForItsCount", [](WadBuilder& b) { lump(b, "TEXTURE1").resize(2); }, "too short",
     [](const TextureResources& r) { EXPECT_TRUE(r.texture_names().empty()); }},
    {"TextureOffsetPastLumpEnd", [](WadBuilder& b) { poke32(lump(b, "TEXTURE1"), 8, 99999); },
     "texture 1 starts at byte 99999",
     [](const TextureResources& r) {
         // Byte 8 holds the offset of texture 1, after the 4-byte count and the offset of texture
         // 0. So STONE is lost and its neighbours on both sides must survive.
         EXPECT_FALSE(r.has_texture("STONE"));
         EXPECT_TRUE(sound(r, "BRICK"));
         EXPECT_TRUE(sound(r, "PLAIN"));
     }},
    {"TextureOffsetIntoItsOwnTable", [](WadBuilder& b) { poke32(lump(b, "TEXTURE1"), 8, 4); },
     "inside the table of offsets", [](const TextureResources& r) { EXPECT_FALSE(r.has_texture("STONE")); }},
    {"RecordHeaderCutByLumpEnd", [](WadBuilder& b) { lump(b, "TEXTURE1").resize(record(2) + 10); },
     "texture 2 starts at byte 90, its record does not fit",
     [](const TextureResources& r) {
         // The lump is cut to 90 + 10 = 100 bytes, which leaves 10 of the 22 header bytes of
         // PLAIN. Without a full header it is left out, not drawn as a placeholder.
         EXPECT_FALSE(r.has_texture("PLAIN"));
         EXPECT_TRUE(sound(r, "STONE"));
     }},
    {"PatchCountPastLumpEnd", [](WadBuilder& b) { poke16(lump(b, "TEXTURE1"), record(2) + 20, 50); },
     "texture PLAIN: its 50 patches run past the end",
     [](const TextureResources& r) {
         // The patch count sits 20 bytes into the record. Fifty patches need 500 bytes, and just
         // 10 are left in the lump.
         EXPECT_TRUE(placeholder(r, "PLAIN"));
         // The header itself was readable, so the placeholder keeps the texture's own width.
         EXPECT_EQ(r.texture("PLAIN")->width, 2);
         EXPECT_TRUE(sound(r, "STONE"));
     }},
    {"PnamesIndexPastItsCount", [](WadBuilder& b) { poke16(lump(b, "TEXTURE1"), record(1) + 22 + 10 + 4, 7); },
     "texture STONE: its patch 1 is number 7 of PNAMES, which has 2",
     [](const TextureResources& r) {
         // The poked place is 48 + 22 + 10 + 4 = 84: past STONE's header, past its first patch,
         // and past the two origin numbers of its second.
         EXPECT_TRUE(placeholder(r, "STONE"));
         EXPECT_TRUE(sound(r, "BRICK"));
     }},
    {"PnamesCountPastLumpEnd", [](WadBuilder& b) { poke32(lump(b, "PNAMES"), 0, 500); },
     "PNAMES: it counts 500 patch names but holds 2",
     [](const TextureResources& r) {
         EXPECT_TRUE(sound(r, "STONE"));
         // WALLB fills the row with bbb, then WALLA at column 1 covers the last two, which shows
         // that both names were still read.
         EXPECT_EQ(picture_rows(*r.texture("STONE")), (Rows{"baa"}));
     }},
    {"PatchNameWithControlByte", [](WadBuilder& b) { lump(b, "PNAMES")[4 + 8 + 2] = 0x07; },
     "patch name 1 (\"WA?LB\") is empty or holds a control byte",
     [](const TextureResources& r) {
         // Byte 14 is the third letter of the second name: 4 bytes of count, 8 of the first name,
         // then 2 letters.
         EXPECT_TRUE(placeholder(r, "PLAIN"));
         EXPECT_TRUE(sound(r, "BRICK"));
     }},
    {"TextureNameWithControlBytes", [](WadBuilder& b) { lump(b, "TEXTURE1")[record(0) + 1] = 0x1B; },
     "texture 0's name \"B?ICK\" is empty or holds a control byte",
     [](const TextureResources& r) {
         // The name opens the record, so its second letter was hit. BRICK is left out whole and
         // not listed under the damaged name.
         EXPECT_EQ(r.texture_names(), (std::vector<std::string>{"PLAIN", "STONE"}));
     }},
    {"TextureOfAGigabyte",
     [](WadBuilder& b) {
         // Width is at 12 and height at 14 in the record. At one byte a pixel, 32767 x 32767 would
         // be 1,073,676,289 bytes.
         poke16(lump(b, "TEXTURE1"), record(0) + 12, 32767);
         poke16(lump(b, "TEXTURE1"), record(0) + 14, 32767);
     },
     "texture BRICK: its size 32767 x 32767 is out of range",
     [](const TextureResources& r) {
         ASSERT_TRUE(placeholder(r, "BRICK"));
         // The placeholder is 64 x 64 here, as the stated size must not be allocated.
         EXPECT_EQ(r.texture("BRICK")->pixels.size(), 64u * 64u);
     }},
    // Both faults of one record: the patch list is cut at the lump's end all the same.
    {"TextureOutOfRangeWithPatchesPastLumpEnd",
     [](WadBuilder& b) {
         // Width 0 and 3000 patches, which would need 30000 bytes. The test still wants a single
         // line, and it is the one about the size.
         poke16(lump(b, "TEXTURE1"), record(2) + 12, 0);
         poke16(lump(b, "TEXTURE1"), record(2) + 20, 3000);
     },
     "texture PLAIN: its size 0 x 1 is out of range",
     [](const TextureResources& r) {
         EXPECT_TRUE(placeholder(r, "PLAIN"));
         EXPECT_TRUE(sound(r, "STONE"));
     }},
    {"MissingPatch", [](WadBuilder& b) { b.entries().erase(b.entries().begin() + 3); },
     "Patch WALLB is in no WAD read; textures PLAIN, STONE show a placeholder",
     [](const TextureResources& r) {
         // Entry 3 is WALLB, which PNAMES goes on listing. Both textures that use it share one
         // problem line.
         EXPECT_TRUE(placeholder(r, "PLAIN"));
         EXPECT_TRUE(placeholder(r, "STONE"));
         EXPECT_TRUE(sound(r, "BRICK"));
     }},
    {"PatchColumnPastItsLump", [](WadBuilder& b) { poke32(lump(b, "WALLA"), 8 + 4, 5000); },
     "Patch WALLA: column 1 starts at byte 5000, outside the",
     [](const TextureResources& r) {
         // A patch has 8 bytes of header and then 4 for each column's offset, so byte 12 belongs
         // to column 1. The two textures using WALLA are spoiled, while PLAIN uses WALLB alone.
         EXPECT_TRUE(placeholder(r, "BRICK"));
         EXPECT_TRUE(placeholder(r, "STONE"));
         EXPECT_TRUE(sound(r, "PLAIN"));
     }},
    {"PatchPostPastItsLump", [](WadBuilder& b) { lump(b, "WALLB").resize(lump(b, "WALLB").size() - 4); },
     "Patch WALLB: the post at byte",
     [](const TextureResources& r) {
         EXPECT_TRUE(placeholder(r, "PLAIN"));
         EXPECT_TRUE(sound(r, "BRICK"));
     }},
    {"PatchColumnWithoutItsEnd", [](WadBuilder& b) { lump(b, "WALLB").pop_back(); }, "without its closing 255",
     [](const TextureResources& r) { EXPECT_TRUE(placeholder(r, "PLAIN")); }},
    {"PatchColumnTableCut", [](WadBuilder& b) { lump(b, "WALLB").resize(12); }, "column offsets runs past the end",
     [](const TextureResources& r) { EXPECT_TRUE(placeholder(r, "STONE")); }},
    {"FlatTooShort", [](WadBuilder& b) { lump(b, "FLOOR2").resize(100); },
     "flat FLOOR2: its lump is 100 bytes, a flat is 4096",
     [](const TextureResources& r) {
         ASSERT_TRUE(r.has_flat("FLOOR2"));
         // A short flat stays in the list under its name, with a full 4096-pixel placeholder.
         EXPECT_TRUE(r.flat("FLOOR2")->placeholder);
         EXPECT_EQ(r.flat("FLOOR2")->pixels.size(), 4096u);
         EXPECT_FALSE(r.flat("FLOOR1")->placeholder);
     }},
    {"FlatTooLong", [](WadBuilder& b) { lump(b, "FLOOR2").resize(4160, 99); }, "its first 4096 are used",
     [](const TextureResources& r) {
         EXPECT_FALSE(r.flat("FLOOR2")->placeholder);
         // The 64 extra bytes are all 99, so equality with the undamaged flat shows that the tail
         // was dropped.
         EXPECT_EQ(r.flat("FLOOR2")->pixels, flat_lump(12));
     }},
    {"FlatNameWithControlByte", [](WadBuilder& b) { b.entries()[6].name = std::string("FL\x02OR2"); },
     "1 directory names hold control bytes (the first \"FL?OR2\")",
     [](const TextureResources& r) { EXPECT_EQ(r.flat_names(), (std::vector<std::string>{"FLOOR1"})); }},
};

// The case names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Textures, TextureBadInputTest, testing::ValuesIn(kBadInputCases),
                         [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

// Ten thousand textures, as a large texture pack may hold, are all read and found.
TEST(TextureManyTest, TenThousandTexturesAreAllRead) {
    std::vector<TextureSpec> specs;
    // The patch is 2 wide, as is the texture, so x = 0 covers it, x = 1 leaves the left column
    // see-through and x = 2 puts the patch wholly outside.
    for (int i = 0; i < 10000; ++i) specs.push_back({"T" + std::to_string(i), 2, 2, {{i % 3, 0, 0}}});
    TempFolder folder;
    WadBuilder("IWAD")
        .lump("PNAMES", pnames_lump({"WALLA"}))
        .lump("TEXTURE1", texture_lump(specs))
        .lump("WALLA", patch_lump({"aa", "aa"}))
        .write(folder.file("many.wad"));
    const TextureResources r = TextureResources::read({folder.file("many.wad")});
    // A patch placed wholly outside its texture is not a problem to report.
    EXPECT_TRUE(r.problems().empty()) << testing::PrintToString(r.problems());
    ASSERT_EQ(r.texture_names().size(), 10000u);
    EXPECT_TRUE(r.has_texture("t9999"));
    // 9998 % 3 is 2, so nothing is drawn; 9997 % 3 is 1, so the left column stays empty.
    EXPECT_EQ(picture_rows(*r.texture("T9998")), (Rows{"..", ".."}));
    EXPECT_EQ(picture_rows(*r.texture("T9997")), (Rows{".a", ".a"}));
}

}  // namespace
}  // namespace torvek
