// A PWAD's things shown with the pictures and palette of an IWAD, and the message when there are none.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "config/config_loader.h"
#include "config/configuration_tables.h"
#include "level/iwad_search.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "picview/picture_viewer.h"
#include "platform/screen/indexed_screen.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

constexpr int kWidth = 320;

// A picture of one column: a post of these colours from row top, drawn at screen column 1.
std::vector<std::uint8_t> columnpicture(int top, const std::vector<std::uint8_t>& colours) {
    std::vector<std::uint8_t> b = {1, 0, static_cast<std::uint8_t>(colours.size()), 0, 0, 0, 0, 0, 12, 0, 0, 0};
    b.push_back(static_cast<std::uint8_t>(top));
    b.push_back(static_cast<std::uint8_t>(colours.size()));
    b.push_back(0);
    b.insert(b.end(), colours.begin(), colours.end());
    b.push_back(0);
    b.push_back(255);
    return b;
}

std::vector<std::uint8_t> screenpixels() {
    const IndexedScreen& screen = current_screen();
    std::vector<std::uint8_t> s;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) s.push_back(screen.pixel(x, y));
    }
    return s;
}

class BorrowedPicturesTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        redirect_console(nullptr, &console);
    }
    void TearDown() override {
        redirect_console(nullptr, nullptr);
        PlatformTest::TearDown();
    }

    // An IWAD of the usual opening with a palette of its own, a level and two item pictures.
    static WadBuilder iwad() {
        WadBuilder built("IWAD");
        built.opening().level("E1M1").lump("S_START");
        built.lump("TROOA1", columnpicture(3, {31, 32})).lump("BOSSA1", columnpicture(10, {61, 62, 63})).lump("S_END");
        for (std::uint8_t& b : built.entries().at(0).data) b = static_cast<std::uint8_t>(255 - b);
        return built;
    }
    // E1M1 alone, with a Baron of Hell in it, and neither palette nor pictures.
    static WadBuilder pwad() {
        WadBuilder built("PWAD");
        built.level("E1M1", {{0, 0, 90, 3003, 7}});
        return built;
    }
    Wad read(const WadBuilder& built, const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        built.write(path);
        std::ifstream in(path, std::ios::binary);
        Wad wad;
        std::string problem;
        EXPECT_TRUE(readdirectory(in, path, wad, problem)) << problem;
        return wad;
    }
    void start256() {
        int driver = installuserdriver("Svga256m", DetectVGA256);
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), kGraphOk);
    }
    // The screen showpicture leaves when started on a clear one, and what it returned.
    std::vector<std::uint8_t> shown(int p, const Wad& wad, std::string& problem) {
        clearviewport();
        problem = showpicture(p, wad);
        return screenpixels();
    }
    // The picture number start-up gives a type whose items.lst row names this sprite.
    static int picturenumberof(const char* sprite, const Wad& wad) {
        Settings settings;
        settings.identify[0].num = 3003;
        std::strcpy(settings.identify[0].picname, sprite);
        resolve_picture_names(settings, wad);
        return settings.identify[0].picnum;
    }

    TempFolder folder;
    std::ostringstream console;
};

TEST_F(BorrowedPicturesTest, AThingOfAPwadShowsItsSpriteFromTheIwadAsTheIwadItselfWould) {
    const WadBuilder built = iwad();
    const std::string iwadpath = folder.file("iwads/freedoom1.wad");
    const Wad own = read(built, iwadpath);
    Wad pw = read(pwad(), folder.file("e1m1.wad"));
    std::string report;
    ASSERT_TRUE(borrow_pictures_from(pw, {folder.file("iwads")}, report)) << report;

    const int p = picturenumberof("BOSSA1", pw);
    ASSERT_EQ(p, 2);
    start256();
    std::string problem;
    const std::vector<std::uint8_t> got = shown(p, pw, problem);
    EXPECT_EQ(problem, "");
    std::string ownproblem;
    EXPECT_TRUE(got == shown(p, own, ownproblem)) << "the screen differs from the IWAD's own picture";
    EXPECT_EQ(ownproblem, "");
    for (int y = 0; y < 20; ++y) {
        const int want = y >= 10 && y <= 12 ? 61 + (y - 10) : 0;
        EXPECT_EQ(got[static_cast<std::size_t>(y * kWidth + 1)], want) << "row " << y;
    }

    // From the editor, in the IWAD's colours.
    std::uint8_t palette[768];
    ASSERT_TRUE(read_game_palette(pw, palette));
    const std::vector<std::uint8_t>& playpal = built.entries().at(0).data;
    EXPECT_TRUE(std::equal(palette, palette + 768, playpal.begin()));
    startvga();
    DacColor colour61{};
    int pixel = -1;
    backend.run([&] {
        colour61 = current_screen().dac()[61];
        pixel = get_pixel(1, 10);
    });
    backend.idle(2);
    backend.click(kButtonLeft);
    EXPECT_EQ(initshow(p, pw), "");
    EXPECT_EQ(pixel, 61);
    EXPECT_EQ(colour61.r, playpal[3 * 61] >> 2);
    EXPECT_EQ(colour61.g, playpal[3 * 61 + 1] >> 2);
    EXPECT_EQ(colour61.b, playpal[3 * 61 + 2] >> 2);
    EXPECT_TRUE(backend.script_done());
}

// With pictures to be had, a type whose list row names no sprite of them is the list's fault.
TEST_F(BorrowedPicturesTest, ATypeTheIwadHasNoPictureForStillBlamesTheList) {
    read(iwad(), folder.file("iwads/doom.wad"));
    Wad pw = read(pwad(), folder.file("e1m1.wad"));
    std::string report;
    ASSERT_TRUE(borrow_pictures_from(pw, {folder.file("iwads")}, report)) << report;
    ASSERT_EQ(picturenumberof("CYBRA1", pw), 0);
    start256();
    std::string problem;
    const std::vector<std::uint8_t> got = shown(0, pw, problem);
    EXPECT_EQ(problem, "");
    clearviewport();
    outtextxy(1, 1, "No Picture Info in .LST file");
    outtextxy(1, 20, "0");
    EXPECT_TRUE(got == screenpixels());
}

class NoPicturesTest : public BorrowedPicturesTest, public ::testing::WithParamInterface<int> {};

// Without an IWAD every type's picture number is 0; the screen and the returned line say that the
// pictures are missing, not that the list lacks them.
TEST_P(NoPicturesTest, ThePictureSaysThatNoPicturesCanBeShown) {
    const int p = GetParam();
    std::filesystem::create_directories(folder.file("empty"));
    Wad pw = read(pwad(), folder.file("e1m1.wad"));
    std::string report;
    EXPECT_FALSE(borrow_pictures_from(pw, {folder.file("empty")}, report));
    ASSERT_EQ(picturenumberof("BOSSA1", pw), 0);

    start256();
    std::string problem;
    const std::vector<std::uint8_t> got = shown(p, pw, problem);
    EXPECT_EQ(problem, "This WAD has no item pictures and no IWAD lent any: pictures cannot be shown");
    clearviewport();
    outtextxy(1, 1, "This WAD has no item pictures");
    outtextxy(1, 12, "and no IWAD lent any:");
    outtextxy(1, 23, "pictures cannot be shown");
    EXPECT_TRUE(got == screenpixels()) << "the screen shows the same words";
    EXPECT_GT(std::count_if(got.begin(), got.end(), [](std::uint8_t v) { return v != 0; }), 100);

    // The editor gets the line alone for its status line: the missing palette does not matter
    // when there is nothing to colour.
    startvga();
    backend.idle(2);
    backend.click(kButtonLeft);
    EXPECT_EQ(initshow(p, pw), problem);
    EXPECT_EQ(getgraphmode(), 2);
    EXPECT_EQ(current_screen().colors(), 16);
    EXPECT_TRUE(backend.script_done());
}

INSTANTIATE_TEST_SUITE_P(PictureNone, NoPicturesTest, ::testing::Values(0, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("MinusOne") : "Picture" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace torvek
