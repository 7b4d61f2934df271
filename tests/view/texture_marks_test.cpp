// The wall parts a side needs and the marks of missing and unknown names, in the status line too.
#include "view/texture_marks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/texture_lump_builder.h"
#include "support/wad_builder.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// Builds a tiny level in memory and checks on it which wall parts are needed, how a texture or
// flat name is marked, and what the status text and the lack test make of both. The level from
// two_sectors feeds the first and last tests, while the fixture writes a small WAD and reads it
// back to supply the known names. Name fields are filled through this helper, which zeroes eight
// bytes and copies at most eight, so a full-length name such as STARTAN3 has no NUL after it.
void name(char (&field)[8], const char* text) {
    std::memset(field, 0, 8);
    std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), 8));
}

// Line 0: one-sided, sector 0. Line 1: sector 0 in front, sector 1 behind.
Level two_sectors(int floor0, int ceiling0, int floor1, int ceiling1) {
    Level lv;
    lv.vertexlist = {{0, 0}, {64, 0}, {64, 64}};
    linedefs one;
    one.vertexa = 0;
    one.vertexb = 1;
    one.sidedef1 = 0;
    // The -1 stands for no second side and makes this line one-sided.
    one.sidedef2 = -1;
    linedefs two;
    two.vertexa = 1;
    two.vertexb = 2;
    two.sidedef1 = 1;
    two.sidedef2 = 2;
    lv.linelist = {one, two};
    lv.sidelist.resize(3);
    lv.sidelist[0].sector = 0;
    lv.sidelist[1].sector = 0;
    lv.sidelist[2].sector = 1;
    lv.sectorlist.resize(2);
    // Heights are narrowed to 16 bits, so callers must stay within -32768 to 32767.
    lv.sectorlist[0].flooralt = static_cast<std::int16_t>(floor0);
    lv.sectorlist[0].ceilingalt = static_cast<std::int16_t>(ceiling0);
    lv.sectorlist[1].flooralt = static_cast<std::int16_t>(floor1);
    lv.sectorlist[1].ceilingalt = static_cast<std::int16_t>(ceiling1);
    return lv;
}

TEST(TextureMarksTest, TheWallNeedsTheMiddleOfAOneSidedLineAndThePartsWhereHeightsStepDown) {
    struct Case {
        const char* what;
        int floor0, ceiling0, floor1, ceiling1;
        int line;
        bool first;
        WallPart part;
        bool needed;
    };
    const Case cases[] = {
        {"one-sided middle", 0, 128, 0, 128, 0, true, WallPart::kMiddle, true},
        {"one-sided upper", 0, 128, 0, 128, 0, true, WallPart::kUpper, false},
        {"no second side of a one-sided line", 0, 128, 0, 128, 0, false, WallPart::kMiddle, false},
        {"two-sided middle", 0, 128, 0, 128, 1, true, WallPart::kMiddle, false},
        {"same heights: no upper", 0, 128, 0, 128, 1, true, WallPart::kUpper, false},
        {"lower ceiling behind: upper in front", 0, 128, 0, 96, 1, true, WallPart::kUpper, true},
        {"lower ceiling behind: no upper behind", 0, 128, 0, 96, 1, false, WallPart::kUpper, false},
        {"higher floor behind: lower in front", 0, 128, 24, 128, 1, true, WallPart::kLower, true},
        {"higher floor in front: lower behind", 24, 128, 0, 128, 1, false, WallPart::kLower, true},
        {"higher floor in front: no lower in front", 24, 128, 0, 128, 1, true, WallPart::kLower, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Level lv = two_sectors(c.floor0, c.ceiling0, c.floor1, c.ceiling1);
        EXPECT_EQ(part_needed(lv, c.line, c.first, c.part), c.needed);
    }
    // This is the step from 128 to 96 that needs an upper in the table, so only the ceiling names
    // decide the next two results.
    Level sky = two_sectors(0, 128, 0, 96);
    name(sky.sectorlist[0].ceiling, "F_SKY1");
    EXPECT_TRUE(part_needed(sky, 1, true, WallPart::kUpper)) << "only one sky ceiling";
    name(sky.sectorlist[1].ceiling, "F_SKY1");
    EXPECT_FALSE(part_needed(sky, 1, true, WallPart::kUpper)) << "the sky shows between two sky ceilings";
    EXPECT_FALSE(part_needed(sky, 7, true, WallPart::kMiddle)) << "no such line";
}

class TextureMarksWithResources : public testing::Test {
  protected:
    void SetUp() override {
        WadBuilder b("IWAD");
        // STARTAN3 is built from one patch, entry 0 of PNAMES, so WALLA is both listed there and
        // stored between the patch markers.
        b.lump("PNAMES", pnames_lump({"WALLA"}))
            .lump("TEXTURE1", texture_lump({{"STARTAN3", 2, 2, {{0, 0, 0}}}}))
            .lump("P_START")
            .lump("WALLA", patch_lump({"aa", "aa"}))
            .lump("P_END")
            .lump("F_START")
            .lump("FLOOR4_8", flat_lump(3))
            .lump("F_END");
        b.write(folder.file("game.wad"));
        resources = TextureResources::read({folder.file("game.wad")});
    }
    TempFolder folder;
    TextureResources resources;
};

TEST_F(TextureMarksWithResources, NamesTheGameLacksGetAQuestionMarkAndMissingNeededOnesADash) {
    char known[8], unknown[8], empty[8], dash[8];
    // The lower-case spelling has to match STARTAN3 and still be shown as the field holds it.
    name(known, "startan3");
    name(unknown, "STARTAN9");
    name(empty, "");
    name(dash, "-");
    const struct {
        // A pointer to the whole array keeps the length of eight in its type, which a plain char
        // pointer would lose.
        const char (*field)[8];
        bool needed;
        const TextureResources* r;
        std::string shown;
    } cases[] = {
        {&known, true, &resources, "startan3"},
        {&unknown, true, &resources, "STARTAN9?"},
        {&unknown, false, &resources, "STARTAN9?"},
        {&unknown, true, nullptr, "STARTAN9"},
        {&empty, true, &resources, "-"},
        {&dash, true, &resources, "-"},
        {&empty, false, &resources, ""},
        {&dash, false, nullptr, ""},
    };
    // Without resources an unknown name gets no question mark, as there is nothing to look it up
    // in. An empty name and "-" count alike: a dash when the part is needed, nothing when it is
    // not.
    for (const auto& c : cases) EXPECT_EQ(texture_mark(c.r, *c.field, c.needed), c.shown) << c.shown;
    char flat[8], noflat[8];
    name(flat, "FLOOR4_8");
    name(noflat, "NUKAGE9");
    EXPECT_EQ(flat_mark(&resources, flat), "FLOOR4_8");
    EXPECT_EQ(flat_mark(&resources, noflat), "NUKAGE9?");
    // Flats take no needed flag, so an empty flat name gives the dash directly.
    EXPECT_EQ(flat_mark(&resources, empty), "-");
}

TEST_F(TextureMarksWithResources, TheStatusLineShowsAllThreeTexturesAndTheFlatsMarked) {
    Level lv = two_sectors(0, 128, 16, 96);
    name(lv.sidelist[1].wall3, "");
    name(lv.sidelist[1].wall1, "STARTAN3");  // the upper the step down needs
    name(lv.sidelist[0].wall3, "BADNAME");
    name(lv.sectorlist[1].floor, "FLOOR4_8");
    name(lv.sectorlist[1].ceiling, "NOFLAT");
    EXPECT_EQ(line_description(lv, 0, &resources), "   Line: 0  Texture 1a:BADNAME?   Att:");
    // The lower part is needed and empty; the middle of a two-sided line is not needed.
    EXPECT_EQ(line_description(lv, 1, &resources), "   Line: 1  Texture 1a:  Up:STARTAN3  Lo:-   Att:");
    // The flats are printed floor first, although the ceiling height comes before the floor
    // height.
    EXPECT_EQ(sector_description(lv, 1, &resources),
              " Sector 1; Ceiling Alt:96; Floor Alt:16; Brghtnss:0; Specl#:0  Flats:FLOOR4_8/NOFLAT?");
    EXPECT_TRUE(line_lacks_texture(lv, &resources, 0));  // an unknown name
    EXPECT_TRUE(line_lacks_texture(lv, &resources, 1));  // a needed lower part
    name(lv.sidelist[0].wall3, "STARTAN3");
    name(lv.sidelist[1].wall2, "STARTAN3");
    EXPECT_FALSE(line_lacks_texture(lv, &resources, 0));
    EXPECT_FALSE(line_lacks_texture(lv, &resources, 1));
    // Without resources only the dashes can be told.
    EXPECT_FALSE(line_lacks_texture(lv, nullptr, 0));
}

}  // namespace
}  // namespace torvek
