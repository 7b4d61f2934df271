// E1M1 as the editor draws it at start, compared with the picture in docs/ that the README shows.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "../platform/platform_fixture.h"
#include "config/config_loader.h"
#include "editor/editor_loop.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/png_writer.h"
#include "platform/services/console.h"
#include "session/edit_session.h"
#include "support/classic_wad.h"
#include "support/level_state.h"
#include "support/png_reader.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

class EditorScreenshotTest : public PlatformTest {
  protected:
    void TearDown() override {
        unsetenv("TORVEK_DATA_DIR");
        PlatformTest::TearDown();
    }
};

TEST_F(EditorScreenshotTest, E1M1AtStartLooksAsTheReadmeShowsIt) {
    const std::string wad = classicwadpath();
    if (wad.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    std::ostringstream sink;
    redirect_console(nullptr, &sink);
    Settings settings;
    ASSERT_TRUE(loadconfig(settings));
    loadidentify(settings);
    // The picture is the shipped configuration's, but its quit backup would be left in the
    // test's folder.
    settings.config.autobackup[2] = 0;
    std::string problem;
    Wad file;
    Level lv;
    level g;
    ASSERT_TRUE(loadfirstlevel(wad, 1, problem, file, lv, &g)) << problem;
    redirect_console(nullptr, nullptr);
    EditSession session(settings, &file, std::move(lv), g);
    findlimits(session.level(), session.xyminmax);

    startvga();
    setrgbpalette(16, 60, 60, 60);
    mshow();
    const std::string shot = "e1m1-start.png";
    backend.idle(2);
    backend.run([&] { ASSERT_TRUE(save_screenshot(shot)); });
    backend.key(character_key('q'));
    editthings(session);

    RgbImage now;
    ASSERT_TRUE(readownpng(shot, now));
    ASSERT_EQ(now.width, 640);
    ASSERT_EQ(now.height, 480);
    // The map is there: many lit pixels in the colours the configuration gives lines and things.
    int lit = 0;
    for (std::uint32_t p : now.pixels) lit += p != 0xFF000000u;
    EXPECT_GT(lit, 3000);

    const std::string golden = TORVEK_SOURCE_DIR "/docs/e1m1-start.png";
    if (std::getenv("TORVEK_UPDATE_PICTURES") != nullptr) {
        std::ifstream from(shot, std::ios::binary);
        std::ofstream(golden, std::ios::binary) << from.rdbuf();
    }
    RgbImage expected;
    ASSERT_TRUE(readownpng(golden, expected)) << golden << " is missing: run with TORVEK_UPDATE_PICTURES=1";
    ASSERT_EQ(expected.pixels.size(), now.pixels.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.pixels.size(); ++i) differ += now.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differ, 0u) << "the start view changed; look at " << shot
                          << " and, if it is right, run with TORVEK_UPDATE_PICTURES=1 to update " << golden;
}

}  // namespace
}  // namespace torvek
