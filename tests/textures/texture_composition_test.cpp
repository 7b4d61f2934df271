// Textures composed from hand-made patches whose every expected pixel is written out.
#include "textures/texture_composition.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/texture_lump_builder.h"
#include "textures/patch_picture.h"

namespace torvek {
namespace {

using Rows = std::vector<std::string>;

// One string is one row and one letter one pixel, with a dot for a hole. The origin may be
// negative, which puts part of the patch left of or above the texture.
struct PlacedPatch {
    Rows rows;
    int x = 0;
    int y = 0;
};

// The patches are listed in drawing order, later ones over earlier ones. In the expected rows a
// dot is a pixel that no patch covers.
struct CompositionCase {
    const char* name;
    int width;
    int height;
    std::vector<PlacedPatch> patches;
    Rows expected;
};

void PrintTo(const CompositionCase& c, std::ostream* os) {
    *os << c.name;
}

class CompositionTest : public testing::TestWithParam<CompositionCase> {};

TEST_P(CompositionTest, PixelsAreThoseOfThePatchesPlacedAndClipped) {
    const CompositionCase& c = GetParam();
    // Sized in full before the loop, because pointers to its elements are kept. Growing it inside
    // the loop could move them and leave those pointers dangling.
    std::vector<PatchPicture> read(c.patches.size());
    TextureDefinition def;
    def.name = "T";
    def.width = c.width;
    def.height = c.height;
    std::vector<const PatchPicture*> pointers;
    for (std::size_t k = 0; k < c.patches.size(); ++k) {
        std::string problem;
        // The rows are packed into a lump and read back, so a case also goes through the patch
        // reader and its posts.
        ASSERT_TRUE(read_patch(patch_lump(c.patches[k].rows), read[k], problem)) << problem;
        // The patch's number is k, its place in the list of pointers, so both lists must be filled
        // in step.
        def.patches.push_back(TexturePatch{static_cast<std::int16_t>(c.patches[k].x),
                                           static_cast<std::int16_t>(c.patches[k].y), static_cast<std::int32_t>(k)});
        pointers.push_back(&read[k]);
    }
    const Picture picture = compose_texture(def, pointers);
    // Holds even where every patch misses the texture: that gives an empty picture, not a
    // placeholder.
    EXPECT_FALSE(picture.placeholder);
    EXPECT_EQ(picture_rows(picture), c.expected);
}

// In OverlapAtNegativeOrigin the second patch sits at -1, 1: p falls off the left, q lands at
// column 0 of row 1, and the row rs falls below the texture, which gives qxx.
const CompositionCase kCompositionCases[] = {
    {"OnePatchAtItsOrigin", 3, 2, {{{"ab", "cd"}, 1, 0}}, {".ab", ".cd"}},
    {"LaterPatchOverEarlier", 4, 3, {{{"aaa", "aaa", "aaa"}, 0, 0}, {{"bb", "bb"}, 2, 1}}, {"aaa.", "aabb", "aabb"}},
    // A hole in the later patch shows the earlier one through it.
    {"HoleInLaterShowsEarlier",
     3,
     3,
     {{{"aaa", "aaa", "aaa"}, 0, 0}, {{"bbb", "b.b", "bbb"}, 0, 0}},
     {"bbb", "bab", "bbb"}},
    {"NegativeOriginsCutLeftAndTop", 3, 3, {{{"abc", "def", "ghi"}, -1, -2}}, {"hi.", "...", "..."}},
    // A post starting above the top keeps its lower pixels in their own rows.
    {"PostAboveTopKeepsItsRows", 1, 3, {{{"a", "b", "c", "d"}, 0, -1}}, {"b", "c", "d"}},
    {"PatchTallerThanTexture", 2, 3, {{{"ab", "cd", "ef", "gh", "ij", "kl"}, 0, 0}}, {"ab", "cd", "ef"}},
    {"PatchWiderThanTextureAndPastRight", 3, 1, {{{"abcdef"}, 1, 0}}, {".ab"}},
    {"PatchWhollyOutside", 2, 2, {{{"ab"}, 5, 0}, {{"cd"}, 0, 9}, {{"ef"}, -2, 0}}, {"..", ".."}},
    {"PostsWithGapsLeaveSeeThrough", 2, 4, {{{"a.", ".b", "c.", ".."}, 0, 0}}, {"a.", ".b", "c.", ".."}},
    {"OverlapAtNegativeOrigin", 3, 2, {{{"xxx", "xxx"}, 0, 0}, {{"pq", "rs"}, -1, 1}}, {"xxx", "qxx"}},
};

INSTANTIATE_TEST_SUITE_P(Textures, CompositionTest, testing::ValuesIn(kCompositionCases),
                         [](const testing::TestParamInfo<CompositionCase>& info) { return info.param.name; });

TEST(CompositionMaskTest, KeptOnlyWhereSomethingIsSeeThrough) {
    std::vector<PatchPicture> read(2);
    std::string problem;
    ASSERT_TRUE(read_patch(patch_lump({"ab", "cd"}), read[0], problem)) << problem;
    ASSERT_TRUE(read_patch(patch_lump({"a.", "cd"}), read[1], problem)) << problem;
    // Its one patch is number 0, so the same definition draws whichever patch is passed first.
    TextureDefinition def{"T", 2, 2, {TexturePatch{0, 0, 0}}, ""};
    const Picture whole = compose_texture(def, {&read[0]});
    // An empty mask means that every pixel is opaque.
    EXPECT_TRUE(whole.covered.empty());
    EXPECT_EQ(picture_rows(whole), (Rows{"ab", "cd"}));
    const Picture holed = compose_texture(def, {&read[1]});
    // One entry a pixel, row by row: the hole in "a." is the second.
    EXPECT_EQ(holed.covered, (std::vector<std::uint8_t>{1, 0, 1, 1}));
}

TEST(PlaceholderTest, IsACheckerOfTwoColoursMarkedAsPlaceholder) {
    // 16 x 9 is just enough to cross from one 8-pixel square to the next in both directions.
    const Picture p = placeholder_picture(16, 9, PlaceholderColours{7, 3});
    EXPECT_TRUE(p.placeholder);
    ASSERT_EQ(p.pixels.size(), 16u * 9u);
    EXPECT_EQ(p.at(0, 0), 7);
    EXPECT_EQ(p.at(8, 0), 3);
    EXPECT_EQ(p.at(0, 8), 3);
    // Column 15 is in the second square across and row 8 in the second down, so the two changes of
    // colour cancel out.
    EXPECT_EQ(p.at(15, 8), 7);
    EXPECT_TRUE(p.opaque(5, 5));
}

TEST(PlaceholderTest, ColoursAreNearestMagentaAndBlackOfThePalette) {
    // 256 entries of red, green and blue, all middle grey but for the two set below.
    std::vector<std::uint8_t> palette(768, 128);
    // Near magenta and near black but not equal to either, so a search for an exact match would
    // fail.
    palette[3 * 40] = 250, palette[3 * 40 + 1] = 10, palette[3 * 40 + 2] = 240;
    palette[3 * 200] = 5, palette[3 * 200 + 1] = 5, palette[3 * 200 + 2] = 5;
    const PlaceholderColours colours = placeholder_colours(palette.data());
    EXPECT_EQ(colours.light, 40);
    EXPECT_EQ(colours.dark, 200);
}

}  // namespace
}  // namespace torvek
