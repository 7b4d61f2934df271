// A play-test without the editor: the engine's switches, and the levels that are not played,
// each with its reason and without a file left behind.
#include "playtest/play_level.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "platform/services/console.h"
#include "playtest/play_copy.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

// The user's words come last, after the switches the editor sets. The expected lists are compared
// whole, so a switch added, lost or moved fails the test.
TEST(PlayLevelTest, TheEngineGetsTheWadTheLevelTheSkillAndThenTheUsersWords) {
    EngineChoice engine;
    engine.program = "/usr/games/chocolate-doom";
    engine.extra = {"-nomusic", "-config", "my settings.cfg"};
    // The empty second path leaves out -file, and both numbers follow -warp as "4" "7".
    PlayTarget iwad{"/tmp/p/freedoom1.wad", "", 4, 7};
    EXPECT_EQ(engine_arguments(engine, iwad),
              (std::vector<std::string>{"/usr/games/chocolate-doom", "-iwad", "/tmp/p/freedoom1.wad", "-warp", "4", "7",
                                        "-skill", "4", "-nomusic", "-config", "my settings.cfg"}));
    engine.extra.clear();
    // A first number of 0 is not passed on: -warp gets "12" alone, the form for levels named
    // MAPxx.
    PlayTarget pwad{"/usr/share/games/doom/freedoom2.wad", "/tmp/p/mine.wad", 0, 12};
    EXPECT_EQ(engine_arguments(engine, pwad),
              (std::vector<std::string>{"/usr/games/chocolate-doom", "-iwad", "/usr/share/games/doom/freedoom2.wad",
                                        "-file", "/tmp/p/mine.wad", "-warp", "12", "-skill", "4"}));
}

class PlayLevelRefusalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied into a string before setenv, which may make the pointer from getenv
        // invalid.
        if (const char* old = std::getenv("TMPDIR"); old != nullptr) oldtmp = old;
        ::setenv("TMPDIR", tmp.c_str(), 1);
        // The folder must exist even if nothing is ever written to it, because fs::is_empty throws
        // on a missing path.
        fs::create_directories(tmp);
        // Kept outside tmp so that the mark does not count as a leftover copy. Without this folder
        // the script's touch would fail and an engine that ran would go unnoticed.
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
        redirect_console(nullptr, &quiet);
        std::string problem;
        Level lv;
        level group{};
        ASSERT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
        redirect_console(nullptr, nullptr);
        session.emplace(settings, &wad, std::move(lv), group);
    }
    std::string play(const EngineChoice& with) {
        // Cleared on each call, since a test may play twice and must not see the first call's
        // answer.
        started = false;
        return play_level(*session, with, {folder.file("iwads")}, [&](const std::string&) { started = true; }, {});
    }
    bool leftnothing() const { return fs::is_empty(tmp) && !fs::exists(record + "/ran"); }

    // Declared first because the initialisers of tmp and record call it, and members are
    // initialised in the order of declaration.
    TempFolder folder;
    std::string tmp = folder.file("tmp");
    std::string record = folder.file("record");
    EngineChoice engine;
    std::string path;
    // settings and wad stand before session, which is given both, so they are destroyed after it.
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
    bool started = false;
    // Empty means that TMPDIR was not set, which is different from set to an empty text: TearDown
    // then removes the variable.
    std::optional<std::string> oldtmp;
};

TEST_F(PlayLevelRefusalTest, ALevelWithoutNodesIsNotPlayed) {
    WadBuilder built;
    built.level("E1M1", {{0, 0, 0, 1, 7}}, {{0, 0}, {64, 0}}, {{0, 1, 1, 0, 0, 0, -1}});
    std::vector<WadEntry>& entries = built.entries();
    // levellump returns a reference into entries, so subtracting the start of the array gives the
    // index to erase. The NODES entry goes altogether instead of staying with no bytes.
    entries.erase(entries.begin() + (&built.levellump("E1M1", "NODES") - entries.data()));
    open(built);
    EXPECT_EQ(play(engine), "Not played: this level has no nodes yet: build them (zdbsp or glbsp) first");
    EXPECT_FALSE(started);
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, APwadWithoutAnIwadOfItsGameIsNotPlayed) {
    // The folder searched has the other game's IWAD only.
    fs::create_directories(folder.file("iwads"));
    // A MAP01 level marks the DOOM II naming, while the PWAD below has E1M2, so this IWAD must not
    // be accepted for it.
    WadBuilder("IWAD").level("MAP01").write(folder.file("iwads") + "/doom2.wad");
    open(WadBuilder("PWAD").level("E1M2", {{0, 0, 0, 1, 7}}));
    EXPECT_EQ(
        play(engine),
        "Not played: no IWAD (doom.wad, doomu.wad or freedoom1.wad) for this PWAD: DOOMWADPATH can name its folder");
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, NoEngineAndNoWadSayWhy) {
    open(WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}));
    EngineChoice none;
    none.problem =
        "No DOOM engine found: install chocolate-doom, crispy-doom, prboom-plus or woof-doom, or set TORVEK_ENGINE";
    // The text of the choice comes back unchanged, without the "Not played: " that starts the
    // other refusals.
    EXPECT_EQ(play(none), none.problem);
    // The same level in a session with a null WAD. The engine passed is a good one, so only the
    // WAD can be the reason.
    EditSession nowad(settings, nullptr, session->level());
    EXPECT_EQ(play_level(nowad, engine, {}, {}, {}), "Not played: the level has no WAD to play it from");
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, AWadThatCannotBeCopiedOrSavedLeavesNoTemporaryFile) {
    open(WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}));
    ASSERT_EQ(::unlink(path.c_str()), 0);  // gone under the editor
    const std::string gone = play(engine);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(gone.rfind("Not played: could not copy " + path, 0), 0u) << gone;
    EXPECT_TRUE(leftnothing());

    // A copy shorter than its directory says is refused by the save, before the engine starts.
    WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}).write(path);
    // The 12-byte header survives the cut, so the file still begins like a WAD. The session keeps
    // the whole level it loaded earlier.
    fs::resize_file(path, 100);
    const std::string refused = play(engine);
    EXPECT_EQ(refused.rfind("Not played: ", 0), 0u) << refused;
    EXPECT_FALSE(started);
    EXPECT_TRUE(leftnothing());
}

TEST_F(PlayLevelRefusalTest, AnEngineThatCannotStartSaysWhyAndTheCopyGoes) {
    open(WadBuilder().level("E1M1", {{0, 0, 0, 1, 7}}));
    ::chmod(engine.program.c_str(), 0644);  // chosen, then made unrunnable
    // Root gets this error too, because running a file needs at least one execute bit whoever
    // asks.
    EXPECT_EQ(play(engine), "engine could not be started: Permission denied");
    // The callback comes before the attempt to start, so it is called even though the engine never
    // runs.
    EXPECT_TRUE(started);
    EXPECT_TRUE(leftnothing());
}

// The permission bits of a file, or -1 when it is not there.
int modeof(const std::string& path) {
    struct stat st {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a plain
    // read-only file compares equal to 0444.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// A read-only WAD is played all the same: the copy, not the user's file, is made writable for the
// save into it, and the user's file keeps its bytes and its mode. An ordinary user is tried as
// well as root, whom a read-only mode does not stop.
TEST_F(PlayLevelRefusalTest, AReadOnlyWadGivesAWritableCopyAndKeepsItsMode) {
    open(WadBuilder()
             .level("E1M1", {{0, 0, 0, 1, 7}}, {{0, 0}, {64, 0}}, {{0, 1, 1, 0, 0, 0, -1}})
             .lump("TEXTURE1", {1, 2, 3}));
    session->insert_thing(things{32, 32, 0, 2011, 7});  // the THINGS lump grows: the copy is written
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(path.c_str(), 0444);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const bool ordinary : {false, true}) {
        SCOPED_TRACE(ordinary ? "an ordinary user" : "root");
        // Each pass copies into its own folder. It is opened to everyone below, since the second
        // pass may write there under another user id.
        const std::string into = folder.file(ordinary ? "copies-user" : "copies-root");
        fs::create_directories(into);
        ::chmod(into.c_str(), 0777);
        // True only when a path came back, no problem was reported and the owner's write bit is
        // set: 0644 & 0200 is 0200, while 0444 & 0200 is 0.
        const auto copyandsave = [&] {
            std::string problem;
            const std::string copy = make_play_copy(*session, into, problem);
            return !copy.empty() && problem.empty() && (modeof(copy) & 0200) != 0;
        };
        // The first pass runs as whoever started the tests. The second needs a child only when
        // that is root, otherwise the current user is already an ordinary one.
        if (!ordinary) {
            EXPECT_TRUE(copyandsave());
        } else if (::geteuid() == 0) {
            // Giving up root cannot be taken back, so it happens in a child and the remaining
            // tests keep their rights.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child answers through its exit code alone, as a failed expectation in it would
            // not reach the parent. It leaves by _exit, so it neither goes on with the tests nor
            // runs the exit handlers.
            if (child == 0) {
                // The group goes first: once the user id is no longer root's, the process may not
                // change its group.
                const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
                ::_exit(!dropped ? 2 : copyandsave() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // Only a child that ended by itself has an exit code to read, not one killed by a
            // signal.
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no writable copy was saved, 2: the user could not be changed";
        } else {
            EXPECT_TRUE(copyandsave());
        }
        // Checked inside the loop, so a changed mode is reported with the pass that changed it.
        EXPECT_EQ(modeof(path), 0444) << "the user's WAD keeps its mode";
        std::ifstream again(path, std::ios::binary);
        EXPECT_EQ(std::vector<char>((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
    }
    ::chmod(path.c_str(), 0644);
}

}  // namespace
}  // namespace torvek
