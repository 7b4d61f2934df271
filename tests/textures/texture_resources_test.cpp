// The textures and flats of an IWAD and a PWAD read together, the PWAD's over the IWAD's, and
// those of the real Freedoom IWADs.
#include "textures/texture_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/classic_wad.h"
#include "support/texture_lump_builder.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

using Rows = std::vector<std::string>;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// An IWAD of two textures sharing the patch WALLA, a third of WALLB, two flats, and a palette.
WadBuilder iwad_builder() {
    WadBuilder b("IWAD");
    Bytes palette(768, 0);
    for (int i = 0; i < 256; ++i) palette[3 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    b.lump("PLAYPAL", palette)
        .lump("PNAMES", pnames_lump({"WALLA", "WALLB"}))
        .lump("TEXTURE1", texture_lump({{"BRICK", 2, 2, {{0, 0, 0}}},
                                        {"STONE", 3, 1, {{0, 0, 1}, {1, 0, 0}}},
                                        {"PLAIN", 2, 1, {{0, 0, 1}}}}))
        .lump("P_START")
        .lump("WALLA", patch_lump({"aa", "aa"}))
        .lump("WALLB", patch_lump({"bbb"}))
        .lump("P_END")
        .lump("F_START")
        .lump("F1_START")
        .lump("FLOOR1", flat_lump(11))
        .lump("FLOOR2", flat_lump(12))
        .lump("F1_END")
        .lump("F_END");
    return b;
}

class TextureResourcesTest : public testing::Test {
  protected:
    TempFolder folder;
    std::string iwad = folder.file("game.wad");
    std::string pwad = folder.file("mod.wad");
};

TEST_F(TextureResourcesTest, IwadAloneGivesItsTexturesAndFlatsByNameInAnyCase) {
    iwad_builder().write(iwad);
    const TextureResources r = TextureResources::read({iwad});
    EXPECT_EQ(joined(r.problems()), "");
    EXPECT_EQ(r.texture_names(), (std::vector<std::string>{"BRICK", "PLAIN", "STONE"}));
    EXPECT_EQ(r.flat_names(), (std::vector<std::string>{"FLOOR1", "FLOOR2"}));
    EXPECT_TRUE(r.has_texture("brick"));
    EXPECT_TRUE(r.has_texture("Stone"));
    EXPECT_FALSE(r.has_texture("BRICKS"));
    EXPECT_FALSE(r.has_texture("BRICK    "));  // longer than 8
    EXPECT_FALSE(r.has_texture("WALLA"));      // a patch is not a texture
    EXPECT_TRUE(r.has_flat("floor2"));
    EXPECT_FALSE(r.has_flat("F1_START"));
    EXPECT_FALSE(r.has_flat("BRICK"));
    ASSERT_NE(r.texture("stone"), nullptr);
    EXPECT_EQ(picture_rows(*r.texture("stone")), (Rows{"baa"}));
    ASSERT_NE(r.flat("FLOOR2"), nullptr);
    EXPECT_EQ(r.flat("FLOOR2")->pixels, flat_lump(12));
    EXPECT_EQ(r.texture("NOSUCH"), nullptr);
    EXPECT_EQ(r.flat("NOSUCH"), nullptr);
    EXPECT_TRUE(r.has_palette());
    EXPECT_EQ(r.palette()[3 * 200], 200);
}

TEST_F(TextureResourcesTest, PictureIsComposedOnceAndKept) {
    iwad_builder().write(iwad);
    const TextureResources r = TextureResources::read({iwad});
    const std::size_t before = r.memory_bytes();
    const Picture* first = r.texture("BRICK");
    EXPECT_GT(r.memory_bytes(), before);
    EXPECT_EQ(r.texture("brick"), first);
    EXPECT_EQ(r.flat("FLOOR1"), r.flat("floor1"));
}

// The patches and flats are checked when read but their bytes are not kept: a picture reads them
// again from the file when it is first composed. A file cut short since gives placeholders, not
// garbage; a file removed since still gives the pictures, from the file as it was opened.
TEST_F(TextureResourcesTest, PatchesAndFlatsAreReadAgainWhenFirstDrawnNotKept) {
    const std::vector<std::string> tall(128, std::string(64, 'a'));
    const Bytes big = patch_lump(tall);
    WadBuilder b("IWAD");
    b.lump("PNAMES", pnames_lump({"WALLA"}))
        .lump("TEXTURE1", texture_lump({{"BIG", 64, 128, {{0, 0, 0}}}, {"OTHER", 64, 128, {{0, 0, 0}}}}))
        .lump("WALLA", big)
        .lump("F_START")
        .lump("FLOOR1", flat_lump(11))
        .lump("FLOOR2", flat_lump(12))
        .lump("F_END");
    b.write(iwad);
    {
        const TextureResources r = TextureResources::read({iwad});
        EXPECT_EQ(joined(r.problems()), "");
        EXPECT_LT(r.memory_bytes(), big.size()) << "the patch's bytes are kept after the check";
        std::filesystem::remove(iwad);
        ASSERT_NE(r.texture("BIG"), nullptr);
        EXPECT_FALSE(r.texture("BIG")->placeholder);
        EXPECT_EQ(picture_rows(*r.texture("BIG")), tall);
        EXPECT_EQ(r.flat("FLOOR1")->pixels, flat_lump(11));
    }
    b.write(iwad);
    const TextureResources r = TextureResources::read({iwad});
    const Picture* drawn = r.texture("BIG");
    ASSERT_NE(drawn, nullptr);
    ASSERT_FALSE(drawn->placeholder);
    std::filesystem::resize_file(iwad, 12);
    EXPECT_EQ(r.texture("BIG"), drawn) << "a picture composed is kept";
    ASSERT_NE(r.texture("OTHER"), nullptr);
    EXPECT_TRUE(r.texture("OTHER")->placeholder);
    EXPECT_EQ(r.texture("OTHER")->width, 64);
    ASSERT_NE(r.flat("FLOOR2"), nullptr);
    EXPECT_TRUE(r.flat("FLOOR2")->placeholder);
}

TEST_F(TextureResourcesTest, PwadTexturePatchAndFlatOfANameReplaceTheIwads) {
    iwad_builder().write(iwad);
    // The PWAD redefines BRICK, adds NEWONE, replaces the patch WALLA (which the IWAD's STONE uses
    // too) and the flat FLOOR1, in the FF_START range deutex writes.
    WadBuilder("PWAD")
        .lump("PNAMES", pnames_lump({"WALLA", "WALLC"}))
        .lump("TEXTURE1", texture_lump({{"brick", 1, 1, {{0, 0, 1}}}, {"NEWONE", 2, 1, {{0, 0, 0}}}}))
        .lump("WALLA", patch_lump({"zz", "zz"}))
        .lump("WALLC", patch_lump({"c"}))
        .lump("FF_START")
        .lump("FLOOR1", flat_lump(99))
        .lump("FLOOR9", flat_lump(98))
        .lump("FF_END")
        .write(pwad);
    const TextureResources r = TextureResources::read({iwad, pwad});
    EXPECT_EQ(joined(r.problems()), "");
    EXPECT_EQ(r.texture_names(), (std::vector<std::string>{"BRICK", "NEWONE", "PLAIN", "STONE"}));
    EXPECT_EQ(r.flat_names(), (std::vector<std::string>{"FLOOR1", "FLOOR2", "FLOOR9"}));
    EXPECT_EQ(picture_rows(*r.texture("BRICK")), (Rows{"c"}));
    EXPECT_EQ(picture_rows(*r.texture("NEWONE")), (Rows{"zz"}));
    EXPECT_EQ(picture_rows(*r.texture("STONE")), (Rows{"bzz"}));
    EXPECT_EQ(picture_rows(*r.texture("PLAIN")), (Rows{"bb"}));
    EXPECT_EQ(r.flat("FLOOR1")->pixels, flat_lump(99));
    EXPECT_EQ(r.flat("FLOOR2")->pixels, flat_lump(12));
}

TEST_F(TextureResourcesTest, PwadTexturesWithoutPnamesOfTheirOwnUseTheIwads) {
    iwad_builder().write(iwad);
    WadBuilder("PWAD").lump("TEXTURE2", texture_lump({{"EXTRA", 4, 1, {{0, 0, 1}, {3, 0, 0}}}})).write(pwad);
    const TextureResources r = TextureResources::read({iwad, pwad});
    EXPECT_EQ(joined(r.problems()), "");
    EXPECT_EQ(picture_rows(*r.texture("EXTRA")), (Rows{"bbba"}));
}

TEST_F(TextureResourcesTest, WithinOneWadTheFirstTextureOfANameIsKept) {
    WadBuilder b = iwad_builder();
    b.lump("TEXTURE2", texture_lump({{"BRICK", 1, 1, {{0, 0, 1}}}}));
    b.write(iwad);
    const TextureResources r = TextureResources::read({iwad});
    EXPECT_EQ(picture_rows(*r.texture("BRICK")), (Rows{"aa", "aa"}));
    EXPECT_EQ(r.texture_names().size(), 3u);
}

TEST_F(TextureResourcesTest, SpriteServesAsPatchOnlyWhenNoOtherLumpHasItsName) {
    WadBuilder b = iwad_builder();
    b.lump("S_START").lump("WALLA", patch_lump({"ss", "ss"})).lump("FOGA0", patch_lump({"f"})).lump("S_END");
    b.lump("PNAMES", pnames_lump({"WALLA", "WALLB", "FOGA0"}));
    b.lump("TEXTURE2", texture_lump({{"FOGGY", 1, 1, {{0, 0, 2}}}}));
    b.write(iwad);
    const TextureResources r = TextureResources::read({iwad});
    EXPECT_EQ(joined(r.problems()), "");
    EXPECT_EQ(picture_rows(*r.texture("BRICK")), (Rows{"aa", "aa"}));
    EXPECT_EQ(picture_rows(*r.texture("FOGGY")), (Rows{"f"}));
}

TEST_F(TextureResourcesTest, UnreadableFileIsNamedAndTheOthersAreStillRead) {
    iwad_builder().write(iwad);
    const std::string missing = folder.file("gone.wad");
    const TextureResources r = TextureResources::read({iwad, missing});
    ASSERT_EQ(r.problems().size(), 1u);
    EXPECT_NE(r.problems()[0].find("gone.wad: its textures and flats were not read"), std::string::npos);
    EXPECT_TRUE(r.has_texture("BRICK"));
    EXPECT_EQ(r.files(), (std::vector<std::string>{iwad}));
}

TEST_F(TextureResourcesTest, PwadOfALevelFindsTheIwadOfItsGameInTheFolders) {
    iwad_builder().write(folder.file("freedoom2.wad"));
    Wad wad;
    wad.fname = pwad;
    std::copy_n("PWAD", 4, wad.doomhead.iden);
    LevelSlot map01;
    map01.name = "MAP01";
    map01.map = 1;
    wad.levels.push_back(map01);
    WadBuilder("PWAD").lump("PNAMES", pnames_lump({"WALLB"})).write(pwad);
    // doom2.wad comes first among the IWAD names, but is no WAD: it is passed over and named.
    std::ofstream(folder.file("doom2.wad")) << "not a WAD at all";
    const TextureResources r = TextureResources::read_for(wad, {folder.path()});
    EXPECT_EQ(r.files(), (std::vector<std::string>{folder.file("freedoom2.wad"), pwad}));
    EXPECT_TRUE(r.has_texture("STONE"));
    ASSERT_EQ(r.problems().size(), 1u);
    EXPECT_NE(r.problems()[0].find(folder.file("doom2.wad") + " was refused (it does not start with IWAD or PWAD)"),
              std::string::npos)
        << r.problems()[0];

    // An IWAD edited is its own game: no other is read under it.
    iwad_builder().write(iwad);
    Wad own = wad;
    own.fname = iwad;
    std::copy_n("IWAD", 4, own.doomhead.iden);
    const TextureResources itself = TextureResources::read_for(own, {folder.path()});
    EXPECT_EQ(itself.files(), (std::vector<std::string>{iwad}));
    EXPECT_TRUE(itself.problems().empty());

    // A DOOM level's PWAD looks for DOOM's IWADs, and says when there is none.
    wad.levels[0].episode = 1;
    const TextureResources alone = TextureResources::read_for(wad, {folder.path()});
    EXPECT_EQ(alone.files(), (std::vector<std::string>{pwad}));
    ASSERT_FALSE(alone.problems().empty());
    EXPECT_NE(alone.problems()[0].find("no IWAD"), std::string::npos);
}

// Every texture of the Freedoom IWADs composes from patches that are all there.
class RealIwadTextures : public testing::TestWithParam<const char*> {};

TEST_P(RealIwadTextures, EveryTextureComposesWithNoMissingPatch) {
    const std::string path = std::string("/usr/share/games/doom/") + GetParam();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    const TextureResources r = TextureResources::read({path});
    EXPECT_EQ(joined(r.problems()), "");
    EXPECT_GT(r.texture_names().size(), 700u);
    EXPECT_GT(r.flat_names().size(), 200u);
    for (const std::string& name : r.texture_names()) {
        const Picture* p = r.texture(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_FALSE(p->placeholder) << name;
        bool covered = false;
        for (int y = 0; y < p->height && !covered; ++y) {
            for (int x = 0; x < p->width && !covered; ++x) covered = p->opaque(x, y);
        }
        EXPECT_TRUE(covered) << name;
    }
    for (const std::string& name : r.flat_names()) EXPECT_FALSE(r.flat(name)->placeholder) << name;
    // The names every DOOM map leans on.
    EXPECT_TRUE(r.has_texture("STARTAN3"));
    EXPECT_TRUE(r.has_flat("FLOOR4_8"));
    EXPECT_TRUE(r.has_flat("F_SKY1"));
}

// The registered game's layout, whose directory the level reader reads by position, gives the same
// textures and flats: they are found by name in the directory as the file holds it.
TEST(ClassicLayoutTextures, AreThoseOfTheWadItWasMadeFrom) {
    const std::string classic = classicwadpath();
    if (classic.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    const TextureResources a = TextureResources::read({kFreedoomWadPath});
    const TextureResources b = TextureResources::read({classic});
    EXPECT_TRUE(b.problems().empty()) << joined(b.problems());
    ASSERT_EQ(a.texture_names(), b.texture_names());
    EXPECT_EQ(a.flat_names(), b.flat_names());
    for (const std::string& name : a.texture_names()) {
        EXPECT_EQ(a.texture(name)->pixels, b.texture(name)->pixels) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Freedoom, RealIwadTextures, testing::Values("freedoom1.wad", "freedoom2.wad"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

}  // namespace
}  // namespace torvek
