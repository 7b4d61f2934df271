// torvek.cfg's game= line and actions.lst read beside the other lists.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../startup/startup_fixture.h"
#include "config/config_loader.h"
#include "config/configuration_tables.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

// Exercises two startup reads that end in a Settings object: the port chosen in torvek.cfg and the
// action table taken from actions.lst. The load helper writes a config into the test's folder,
// sends console output to a string stream and runs loadconfig, so a test can check both the stored
// port and the warning text. One Settings lives through all the loads of a test, which brings out
// values a later load would fail to replace.
class GameSettingTest : public InFreshFolder {
  protected:
    void TearDown() override {
        // The console was given the address of out, a member of this fixture, so it has to let go
        // before the fixture is destroyed.
        redirect_console(nullptr, nullptr);
        InFreshFolder::TearDown();
    }
    Port load(const std::string& text) {
        writefile("torvek.cfg", text);
        redirect_console(nullptr, &out);
        EXPECT_TRUE(loadconfig(settings));
        return settings.port;
    }
    std::ostringstream out;
    Settings settings;
};

TEST_F(GameSettingTest, GameLinePicksThePort) {
    struct Case {
        const char* text;
        Port port;
        bool warned;
    };
    const Case cases[] = {
        {"d=3\n", Port::kVanilla, false},
        {"game=boom\n", Port::kBoom, false},
        {"game=mbf21\r\nd=2\n", Port::kMbf21, false},
        {"game=boom\ngame=vanilla\n", Port::kVanilla, false},
        {"game=zdoom\n", Port::kVanilla, true},
        {"gx\nd=5\n", Port::kVanilla, false},  // no game line: passed over, the next line read
    };
    for (const Case& c : cases) {
        // Emptied for each case, or the warning from the zdoom row would still be found in the row
        // after it.
        out.str("");
        EXPECT_EQ(load(c.text), c.port) << c.text;
        EXPECT_EQ(out.str().find("is not vanilla, boom or mbf21") != std::string::npos, c.warned) << c.text;
    }
    EXPECT_EQ(settings.config.dotsize, 5);
    // The last rows of the table already start from vanilla, so only a load that first sets
    // another port can show the reset.
    load("game=mbf21\n");
    load("d=1\n");  // a reload without the line is vanilla again
    EXPECT_EQ(settings.port, Port::kVanilla);
}

TEST_F(GameSettingTest, ActionListReadWithItsDamagedRowsNamed) {
    writefile("actions.lst", "1,DR,doors,-,Door open wait close\n2,ZZ,doors,tag,Bad\n");
    redirect_console(nullptr, &out);
    loadidentify(settings);
    ASSERT_EQ(settings.actions.rows.size(), 1u);
    EXPECT_EQ(action_text(settings.actions, 1), "DR Door open wait close");
    EXPECT_NE(out.str().find("actions.lst line 2: \"ZZ\" is no trigger"), std::string::npos) << out.str();
    // The row from the first load is still in settings, so an empty table afterwards shows that
    // loading replaces the old one.
    std::filesystem::remove("actions.lst");
    loadidentify(settings);  // no list at all: every action is unknown, nothing said
    EXPECT_TRUE(settings.actions.rows.empty());
    EXPECT_EQ(action_text(settings.actions, 1), "unknown action 1");
}

}  // namespace
}  // namespace torvek
