// A play-test without the editor: the engine's switches, and the levels that are not played,
// each with its reason and without a file left behind.
#include "playtest/play_level.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "platform/console.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

TEST(PlayLevelTest, TheEngineGetsTheWadTheLevelTheSkillAndThenTheUsersWords) {
    EngineChoice engine;
    engine.program = "/usr/games/chocolate-doom";
    engine.extra = {"-nomusic", "-config", "my settings.cfg"};
    PlayTarget iwad{"/tmp/p/freedoom1.wad", "", 4, 7};
    EXPECT_EQ(enginearguments(engine, iwad),
              (std::vector<std::string>{"/usr/games/chocolate-doom", "-iwad", "/tmp/p/freedoom1.wad", "-warp", "4", "7", "-skill",
                                        "4", "-nomusic", "-config", "my settings.cfg"}));
    engine.extra.clear();
    PlayTarget pwad{"/usr/share/games/doom/freedoom2.wad", "/tmp/p/mine.wad", 0, 12};
    EXPECT_EQ(enginearguments(engine, pwad),
              (std::vector<std::string>{"/usr/games/chocolate-doom", "-iwad", "/usr/share/games/doom/freedoom2.wad", "-file",
                                        "/tmp/p/mine.wad", "-warp", "12", "-skill", "4"}));
}

class PlayLevelRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR"); old != nullptr) oldtmp = old;
        ::setenv("TMPDIR", tmp.c_str(), 1);
        fs::create_directories(tmp);
        fs::create_directories(record);
        // An engine that leaves a mark when it runs at all.
        engine.program = folder.file("engine");
        engine.name = "engine";
        std::ofstream(engine.program) << "#!/bin/sh\ntouch '" << record << "/ran'\n";
        ::chmod(engine.program.c_str(), 0755);
    }
    void TearDown() override {
        if (oldtmp) {
            ::setenv("TMPDIR", oldtmp->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // Opens the first level of a WAD written by built.
    void open(const WadBuilder& built, const std::string& name = "level.wad") {
        path = folder.file(name);
        built.write(path);
        std::ostringstream quiet;
        redirectconsole(nullptr, &quiet);
        std::string problem;
        Level lv;
        level group{};
        ASSERT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
        redirectconsole(nullptr, nullptr);
        session.emplace(settings, &wad, std::move(lv), group);
    }
    std::string play(const EngineChoice& with) {
        started = false;
        return playlevel(*session, with, {folder.file("iwads")}, [&](const std::string&) { started = true; }, {});
    }
    bool leftnothing() const { return fs::is_empty(tmp) && !fs::exists(record + "/ran"); }

    TempFolder folder;
    std::string tmp = folder.file("tmp");
    std::string record = folder.file("record");
    EngineChoice engine;
    std::string path;
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
    bool started = false;
    std::optional<std::string> oldtmp;
};

TEST_F(PlayLevelRefusalTest, ALevelWithoutNodesIsNotPlayed) {
    WadBuilder built;
    built.level("E1M1", {{0, 0, 0, 1, 7}}, {{0, 0}, {64, 0}}, {{0, 1, 1, 0, 0, 0, -1}});
    std::vector<WadEntry>& entries = built.entries();
    entries.erase(entries.begin() + (&built.levellump("E1M1", "NODES") - entries.data()));
    open(built);
    EXPECT_EQ(play(engine), "Not played: this level has no nodes yet: build them (zdbsp or glbsp) first");
    EXPECT_FALSE(started);
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, APwadWithoutAnIwadOfItsGameIsNotPlayed) {
    // The folder searched has the other game's IWAD only.
    fs::create_directories(folder.file("iwads"));
    WadBuilder("IWAD").level("MAP01").write(folder.file("iwads") + "/doom2.wad");
    open(WadBuilder("PWAD").level("E1M2", {{0, 0, 0, 1, 7}}));
    EXPECT_EQ(play(engine), "Not played: no IWAD (doom.wad, doomu.wad or freedoom1.wad) for this PWAD: DOOMWADPATH can name its folder");
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, NoEngineAndNoWadSayWhy) {
    open(WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}));
    EngineChoice none;
    none.problem = "No DOOM engine found: install chocolate-doom, crispy-doom, prboom-plus or woof-doom, or set TORVEK_ENGINE";
    EXPECT_EQ(play(none), none.problem);
    EditSession nowad(settings, nullptr, session->level());
    EXPECT_EQ(playlevel(nowad, engine, {}, {}, {}), "Not played: the level has no WAD to play it from");
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, AWadThatCannotBeCopiedOrSavedLeavesNoTemporaryFile) {
    open(WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}));
    ASSERT_EQ(::unlink(path.c_str()), 0);  // gone under the editor
    const std::string gone = play(engine);
    EXPECT_EQ(gone.rfind("Not played: could not copy " + path, 0), 0u) << gone;
    EXPECT_TRUE(leftnothing());

    // A copy shorter than its directory says is refused by the save, before the engine starts.
    WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}).write(path);
    fs::resize_file(path, 100);
    const std::string refused = play(engine);
    EXPECT_EQ(refused.rfind("Not played: ", 0), 0u) << refused;
    EXPECT_FALSE(started);
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, AnEngineThatCannotStartSaysWhyAndTheCopyGoes) {
    open(WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}));
    ::chmod(engine.program.c_str(), 0644);  // chosen, then made unrunnable
    EXPECT_EQ(play(engine), "engine could not be started: Permission denied");
    EXPECT_TRUE(started);
    EXPECT_TRUE(leftnothing());
}

}  // namespace
}  // namespace torvek
