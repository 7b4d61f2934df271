// F12 in the editor: the map check steps through the problems, each centred with its records
// picked and its text in the status line, and leaves the level as it was.
#include "editor/map_check_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "check/map_check.h"
#include "platform/screen/key_codes.h"
#include "selection_fixture.h"
#include "support/texture_lump_builder.h"
#include "support/wad_builder.h"
#include "textures/texture_resources.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

class MapCheckModeTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        Level lv = session.level();
        // Two faults: a thing far in the void, and a line whose second side has no flag.
        lv.thinglist.push_back({3000, 2000, 0, 2014, 7});
        lv.linelist[2].clip = 0;
        setlevel(lv);
        session.forget_history();
        CheckContext context;
        context.game = session.game();
        context.actions = &session.settings.actions;
        problems = check_level(session.level(), context);
    }
    std::vector<Problem> problems;
};

TEST_F(MapCheckModeTest, PageDownAndUpStepAndEscLeavesTheLevelAsItWas) {
    ASSERT_GE(problems.size(), 2u);
    const Level before = session.level();
    // Where each problem is: the flagless line first (references come first), then the thing.
    ASSERT_EQ(problems[0].check, "two-sided-flag");
    std::size_t outside = 0;
    while (outside < problems.size() && problems[outside].check != "thing-outside") ++outside;
    ASSERT_LT(outside, problems.size());
    press(key_of(kScanF12));
    backend.run([&] { EXPECT_TRUE(statusshows(problem_status(problems, 0))) << problem_status(problems, 0); });
    // The line 2 (x = 128 from y 0 to 128) is in the middle of the screen.
    backend.run([&] {
        EXPECT_NEAR(screen_x(view, 128), 320, 1);
        EXPECT_NEAR(screen_y(view, 64), 240, 1);
    });
    for (std::size_t k = 0; k < outside; ++k) press(key_of(kScanPageDown));
    backend.run([&] {
        EXPECT_TRUE(statusshows(problem_status(problems, outside))) << problem_status(problems, outside);
        EXPECT_NEAR(screen_x(view, 3000), 320, 1);
        EXPECT_NEAR(screen_y(view, 2000), 240, 1);
    });
    // Back past the first goes round to the last.
    for (std::size_t k = 0; k <= outside; ++k) press(key_of(kScanPageUp));
    backend.run([&] { EXPECT_TRUE(statusshows(problem_status(problems, problems.size() - 1))); });
    press(character_key(char(kKeyEscape)));
    quit();
    runeditor();
    EXPECT_FALSE(session.modified());
    EXPECT_EQ(session.level().linelist.size(), before.linelist.size());
    EXPECT_EQ(session.level().thinglist.size(), before.thinglist.size());
    EXPECT_EQ(session.level().thinglist.back().x, 3000);
}

// The editor's check looks the level's names up in the textures read at the start: a wall naming
// a texture the game lacks is an error there, as on the command line.
TEST_F(MapCheckModeTest, NamesTheGameLacksAreFoundInTheTexturesReadAtTheStart) {
    TempFolder folder;
    WadBuilder b("IWAD");
    b.lump("PLAYPAL", Bytes(768, 0))
        .lump("PNAMES", pnames_lump({"WALLA"}))
        .lump("TEXTURE1", texture_lump({{"BRICK1", 2, 2, {{0, 0, 0}}}}))
        .lump("P_START")
        .lump("WALLA", patch_lump({"ab", "ba"}))
        .lump("P_END")
        .lump("F_START")
        .lump("FLOOR4_8", flat_lump(8))
        .lump("CEIL3_5", flat_lump(9))
        .lump("F_END");
    b.write(folder.file("game.wad"));
    session.textures = std::make_shared<const TextureResources>(TextureResources::read({folder.file("game.wad")}));
    Level lv = session.level();
    std::memcpy(lv.sidelist[0].wall3, "NOSUCH\0\0", 8);
    setlevel(lv);
    session.forget_history();
    CheckContext context;
    context.game = session.game();
    context.actions = &session.settings.actions;
    context.textures = session.textures.get();
    const std::vector<Problem> found = check_level(session.level(), context);
    std::size_t unknown = 0;
    while (unknown < found.size() && found[unknown].check != "unknown-texture") ++unknown;
    ASSERT_LT(unknown, found.size()) << "the check itself did not find the name";
    press(key_of(kScanF12));
    for (std::size_t k = 0; k < unknown; ++k) press(key_of(kScanPageDown));
    backend.run([&] { EXPECT_TRUE(statusshows(problem_status(found, unknown))) << problem_status(found, unknown); });
    press(character_key(char(kKeyEscape)));
    quit();
    runeditor();
}

// The editor checks the actions against the port of its settings: a Boom action is a problem on
// a vanilla level and none on a Boom one.
TEST_F(MapCheckModeTest, ActionsAreCheckedAgainstThePortInUse) {
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/data/actions.lst", std::ios::binary);
    session.settings.actions =
        read_action_list(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())).table;
    Level lv = session.level();
    lv.linelist[1].type = 260;
    setlevel(lv);
    session.forget_history();
    // The script runs when the editor does: what each step expects is kept until then.
    const Port ports[] = {Port::kVanilla, Port::kBoom};
    std::vector<Problem> found[2];
    std::size_t shown[2] = {};
    for (int k = 0; k < 2; ++k) {
        CheckContext context;
        context.game = session.game();
        context.actions = &session.settings.actions;
        context.port = ports[k];
        found[k] = check_level(session.level(), context);
        std::size_t at = 0;
        while (at < found[k].size() && found[k][at].check != "port-action") ++at;
        EXPECT_EQ(at < found[k].size(), ports[k] == Port::kVanilla) << port_name(ports[k]);
        shown[k] = at < found[k].size() ? at : 0;
        backend.run([this, port = ports[k]] { session.settings.port = port; });
        press(key_of(kScanF12));
        for (std::size_t step = 0; step < shown[k]; ++step) press(key_of(kScanPageDown));
        backend.run([&found, &shown, k] {
            EXPECT_TRUE(statusshows(problem_status(found[k], shown[k]))) << problem_status(found[k], shown[k]);
        });
        press(character_key(char(kKeyEscape)));
    }
    quit();
    runeditor();
}

}  // namespace
}  // namespace torvek
