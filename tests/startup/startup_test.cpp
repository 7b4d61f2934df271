// The start-up sequence as a user meets it: switches, failures with their messages and statuses,
// the level questions, and a whole run that loads a level and opens the screen.
#include <sstream>

#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input_state.h"
#include "platform/scripted_backend.h"
#include "level/wad_layout.h"
#include "startup/configuration_tables.h"
#include "startup/startup.h"
#include "startup_fixture.h"
#include "support/classic_wad.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

class StartupTest : public InFreshFolder {
protected:
    void SetUp() override {
        InFreshFolder::SetUp();
        setenv("TORVEK_DATA_DIR", (std::string(TORVEK_SOURCE_DIR) + "/data").c_str(), 1);
        inputstate().reset();
        setactivebackend(&backend);
    }
    void TearDown() override {
        closegraph();
        redirectconsole(nullptr, nullptr);
        setactivebackend(nullptr);
        inputstate().reset();
        releaselevel();
        InFreshFolder::TearDown();
    }
    // Runs the program with the arguments and the typed console input.
    int run(std::vector<std::string> args, const std::string& typed = "") {
        args.insert(args.begin(), "torvek");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        in.str(typed);
        in.clear();
        out.str("");
        redirectconsole(&in, &out);
        const int status = runtorvek(static_cast<int>(argv.size()), argv.data());
        redirectconsole(nullptr, nullptr);
        return status;
    }
    std::string pwad() {
        WadBuilder("PWAD").level("E1M1", {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}}).write("small.wad");
        return "small.wad";
    }
    bool said(const std::string& text) const { return out.str().find(text) != std::string::npos; }

    ScriptedBackend backend;
    std::istringstream in;
    std::ostringstream out;
};

TEST_F(StartupTest, WithoutArgumentsTheUsageIsShown) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(out.str(),
              "Usage:\nTORVEK switches filename\n\nSwitches:\n/v View mode.. View graphics\n"
              "/b Backup all the maps in .wad file to .tvk\n");
}

TEST_F(StartupTest, FailuresBeforeTheLevelEndWithTheirMessageAndStatusOne) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    };
    WadBuilder().lump("PLAYPAL", std::vector<std::uint8_t>(768)).write("nolevel.wad");
    std::vector<std::uint8_t> cut = WadBuilder().level("E1M1").build();
    truncate(cut, 30);
    std::ofstream("cut.wad", std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), 30);
    const Case cases[] = {
        {"the only argument is a switch", {"/b"}, "Could not find file.. Remember to include the extention.\n"},
        {"no such file", {"nothere.wad"}, "Could not find file.. Remember to include the extention.\n"},
        {"a WAD without levels", {"nolevel.wad"}, "nolevel.wad is not a WAD TORVEK can read: it holds no complete level"},
        {"a cut WAD", {"cut.wad"}, "cut.wad is not a WAD TORVEK can read: its directory of 11 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_TRUE(said(c.message)) << out.str();
        EXPECT_EQ(getgraphmode(), -1);
    }
}

TEST_F(StartupTest, TheBackupRunWritesAChangeFilePerLevelAndEnds) {
    const std::string wad = classicwadpath();
    if (wad.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    EXPECT_EQ(run({"/b", "/v", wad}), 0);
    EXPECT_TRUE(said("---\nBuilding Backup...\n---\nEpisode 1\n---\nExamine level 0\nNumber of objects "));
    EXPECT_EQ(out.str().substr(out.str().size() - 7), "\n\nDone\n");
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_EQ(backend.windowsopened(), 0);  // no graphics at all
    int files = 0;
    for (int e = 1; e <= 3; ++e)
        for (int l = 1; l <= 9; ++l) {
            const std::string name = "E" + std::to_string(e) + "M" + std::to_string(l) + ".TVK";
            const std::string lower = "E" + std::to_string(e) + "M" + std::to_string(l) + ".tvk";
            files += std::ifstream(name).good() || std::ifstream(lower).good();
        }
    EXPECT_EQ(files, 27);
}

TEST_F(StartupTest, WithoutAPointerTheProgramEnds) {
    backend.setpointerdevice(false);
    EXPECT_EQ(run({pwad()}), 1);
    EXPECT_EQ(out.str(), "Mouse driver not found.  Exiting.\n");
}

TEST_F(StartupTest, WithoutAConfigurationTheProgramEnds) {
    setenv("TORVEK_DATA_DIR", defaults_.c_str(), 1);
    EXPECT_EQ(run({pwad()}), 1);
    EXPECT_TRUE(said("Load up TORVEK Configuration File\nError opening config file.  Make sure its there.\n"));
}

TEST_F(StartupTest, AnswersNamingNoLevelAreAskedAgainAndTheEndOfInputStops) {
    EXPECT_EQ(run({pwad()}, "0\nabc\n4\n1\n10\n5\n"), 1);
    const std::string episodeq = "Which episode(1-3) would you like to edit?\n";
    const std::string levelq = "Which level(1-9) would you like to look at?\n";
    EXPECT_TRUE(said("---\nLevel examinations\n" + episodeq + "There is no episode 0 in this WAD: choose 1.\n" +
                     episodeq + "Please type a number.\n" + episodeq +
                     "There is no episode 4 in this WAD: choose 1.\n" + episodeq + levelq +
                     "Episode 1 of this WAD has no level 10: choose 1.\n" + levelq +
                     "Episode 1 of this WAD has no level 5: choose 1.\n" + levelq +
                     "The input ended before a level was chosen.\n"))
        << out.str();
    EXPECT_EQ(getgraphmode(), -1);
}

TEST_F(StartupTest, AnUnknownSwitchWaitsForAKeyAndGoesOn) {
    backend.key(BiosKey{'q', 0x10, false});
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({"/x", pwad()}, "k1\n1\n"), 0);
    EXPECT_TRUE(said("Switch unknown.  Press a key to continue\nLoad up TORVEK Configuration File\n"));
    EXPECT_EQ(num.numthings, 2);
}

TEST_F(StartupTest, AWholeRunLoadsTheChosenLevelAndOpensTheScreen) {
    const std::string wad = classicwadpath();
    if (wad.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    backend.key(BiosKey{'q', 0x10, false});
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({wad}, "2\n3\n"), 0) << out.str().substr(0, 2000);
    EXPECT_EQ(saveinfo.episode, 2);
    EXPECT_EQ(saveinfo.level, 3);
    EXPECT_EQ(std::string(saveinfo.description), "");
    const std::int32_t things = episode[1].levelinfo[2].levobjects[kLumpThings].objectlength / 10;
    EXPECT_TRUE(said("\nLoading Episode 2 Level 3---\nExamine level 2\nNumber of objects " +
                     std::to_string(things) + "\nNumber of vertexs: "))
        << out.str();
    EXPECT_EQ(num.numthings, things);
    EXPECT_EQ(num.numlines, episode[1].levelinfo[2].levobjects[kLumpLinedefs].objectlength / 14);
    EXPECT_EQ(listlength(linedeffirst), num.numlines);
    EXPECT_GT(num.numvertexs, 0);
    EXPECT_NE(blockmap.columns, 0);
    EXPECT_EQ(backend.screenwidth(), 640);
    EXPECT_EQ(backend.screenheight(), 480);
    EXPECT_TRUE(said("Thank you for using TORVEK. Click or press a key to end.\n"));
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_TRUE(backend.scriptdone());
}

TEST_F(StartupTest, FreedoomItselfIsReadByNameAndATestReadLoadsSegmentsAndNodes) {
    std::ifstream probe(kFreedoomWadPath, std::ios::binary);
    if (!probe) GTEST_SKIP() << "freedoom1.wad is not installed";
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({"/t", kFreedoomWadPath}, "1\n1\n"), 0);
    EXPECT_TRUE(said("Levels found by name: E1M1"));
    EXPECT_GT(num.numthings, 0);
    EXPECT_EQ(num.numssegs, episode[0].levelinfo[0].levobjects[kLumpSegs].objectlength / 12);
    EXPECT_EQ(num.numnodes, episode[0].levelinfo[0].levobjects[kLumpNodes].objectlength / 28);
    // Pictures named in items.lst are found in this WAD's sprite range.
    int resolved = 0;
    for (const objectiden& r : identify) {
        if (r.picname[0] == '\0' || r.picnum == 0) continue;
        ++resolved;
        const std::string lump = entryname(objects[static_cast<std::size_t>(items.start + r.picnum)].nameobject);
        EXPECT_EQ(lump.rfind(r.picname, 0), 0u) << r.picname << " gave " << lump;
        EXPECT_GT(r.picnum, 0);
        EXPECT_LT(r.picnum, items.objects);
    }
    EXPECT_GT(resolved, 80);
}

}  // namespace
}  // namespace torvek
