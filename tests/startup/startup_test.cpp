// The start-up sequence as a user meets it: switches, failures with their messages and statuses,
// the level questions, and a whole run that loads a level and opens the screen.
#include "startup/startup.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "changefile/change_file.h"
#include "config/config_loader.h"
#include "config/configuration_tables.h"
#include "level/level_lump_reader.h"
#include "level/wad.h"
#include "level/wad_bounds.h"
#include "level/wad_directory_reader.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "startup_fixture.h"
#include "support/classic_wad.h"
#include "support/level_state.h"
#include "support/wad_builder.h"
#include "testing/scripted_backend.h"

namespace torvek {
namespace {

// Sets or removes an environment variable for one test and puts back what was there.
class EnvironmentForTest {
  public:
    EnvironmentForTest(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) saved_ = was;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentForTest() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvironmentForTest(const EnvironmentForTest&) = delete;
    EnvironmentForTest& operator=(const EnvironmentForTest&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

const std::string kUsage =
    "Usage:\nTORVEK switches [--] filename\n\nSwitches:\n/v View mode.. View graphics\n"
    "/b Backup all the maps in .wad file to .tvk\n"
    "/s Choose a 256 colour video mode\n"
    "/t Test mode.. Report the level's segments and nodes\n"
    "--game=NAME The port the levels are for: vanilla, boom or mbf21 (as game= in torvek.cfg)\n"
    "--check [--json] WAD [LEVEL ...]  Check the levels and end: status 0 no error, 1 errors, 2 unreadable\n"
    "-h, --help  Show this text\n"
    "--version   Show the version of TORVEK\n"
    "--          End of the switches: the WAD's name follows\n";

class StartupTest : public InFreshFolder {
  protected:
    void SetUp() override {
        InFreshFolder::SetUp();
        setenv("TORVEK_DATA_DIR", (std::string(TORVEK_SOURCE_DIR) + "/data").c_str(), 1);
        input_state().reset();
        set_active_backend(&backend);
    }
    void TearDown() override {
        closegraph();
        redirect_console(nullptr, nullptr);
        set_active_backend(nullptr);
        input_state().reset();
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
        redirect_console(&in, &out);
        const int status = run_torvek(static_cast<int>(argv.size()), argv.data());
        redirect_console(nullptr, nullptr);
        return status;
    }
    // Runs the program in a child whose address space may grow only headroom bytes past what it
    // holds already; the child's wait status, and what it said in text.
    int runcapped(std::vector<std::string> args, const std::string& typed, rlim_t headroom, std::string& text) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            std::ifstream status("/proc/self/statm");
            std::uint64_t pages = 0;
            status >> pages;
            const rlim_t cap = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
            const int code = run(std::move(args), typed);
            std::ofstream("said.txt") << out.str();
            _exit(code);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child) return -1;
        std::ifstream said("said.txt");
        text.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
        return status;
    }
    std::string pwad() {
        WadBuilder("PWAD").level("E1M1", {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}}).write("small.wad");
        return "small.wad";
    }
    bool said(const std::string& text) const { return out.str().find(text) != std::string::npos; }
    // The directory of a WAD as the program reads it, read here for the sizes a run should meet.
    static Wad readwad(const std::string& path) {
        Wad wad;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        std::string problem;
        const bool read = readdirectory(file, path, wad, problem);
        redirect_console(nullptr, nullptr);
        EXPECT_TRUE(read) << problem;
        return wad;
    }
    // Queues the editor's 'W' under name, keeping the description as it stands: the session's
    // level and its save information land in that change file, where a test can look at them
    // after the run.
    void queuechangefile(const std::string& name) {
        backend.move(600, 50);
        backend.idle(3);
        const auto press = [this](BiosKey k) {
            backend.key(k);
            backend.idle(4);
        };
        press(character_key('w'));
        for (char c : name) press(character_key(c));
        press(BiosKey{13, 0x1C, false});
        press(BiosKey{13, 0x1C, false});
    }
    // A change file the run wrote, read whole; fails the test when it is not a sound one.
    static ChangeFile writtenfile(const std::string& name) {
        ChangeFile file = readlevelthingst(name);
        EXPECT_EQ(file.kind, ChangeFile::Kind::kChangeFile) << name;
        EXPECT_EQ(file.problem, "") << name;
        return file;
    }

    ScriptedBackend backend;
    std::istringstream in;
    std::ostringstream out;
};

TEST_F(StartupTest, WithoutArgumentsTheUsageIsShown) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(out.str(), kUsage);
}

// Asked for help or the version, the program answers and ends: no key is waited for, however
// many other switches and names come with the question, and nothing is read or opened.
TEST_F(StartupTest, HelpAndVersionAreAnsweredAtOnceAndEndWithStatusZero) {
    const std::string version = std::string("TORVEK ") + TORVEK_VERSION + "\n";
    struct Case {
        std::vector<std::string> args;
        std::string answer;
    };
    const Case cases[] = {
        {{"--help"}, kUsage},
        {{"-h"}, kUsage},
        {{"/x", "--help", "nothere.wad"}, kUsage},
        {{"/b", "-h", pwad()}, kUsage},
        {{"--version"}, version},
        {{"/q", "--version", pwad()}, version},
        {{"--version", "--help"}, version},  // the first question is answered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args, "k"), 0);
        EXPECT_EQ(out.str(), c.answer);
        EXPECT_EQ(in.peek(), 'k');  // the key typed ahead is still there
    }
    EXPECT_EQ(backend.windows_opened(), 0);
    EXPECT_FALSE(std::filesystem::exists("E1M1.tvk") || std::filesystem::exists("E1M1.TVK"));  // no backup run
}

TEST_F(StartupTest, TheVersionIsTheProjectsNumbered) {
    EXPECT_TRUE(testing::internal::RE::FullMatch(TORVEK_VERSION, "[0-9]+\\.[0-9]+\\.[0-9]+")) << TORVEK_VERSION;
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
        {"a WAD without levels", {"nolevel.wad"}, "nolevel.wad is not a WAD TORVEK can read: it holds no level"},
        {"a cut WAD", {"cut.wad"}, "cut.wad is not a WAD TORVEK can read: its directory of 11 entries"},
        {"a folder", {"afolder.wad"}, "afolder.wad is a folder, not a WAD file.\n"},
        {"a folder after a switch", {"/b", "afolder.wad"}, "afolder.wad is a folder, not a WAD file.\n"},
        {"a 32 GiB WAD claiming two billion entries",
         {"huge.wad"},
         "huge.wad is not a WAD TORVEK can read: its header claims 2147483647 directory entries, more than the "
         "1048576 TORVEK reads.\n"},
    };
    std::filesystem::create_directory("afolder.wad");
    // A sparse file: its 32 GiB take no room on the disk.
    std::vector<std::uint8_t> huge = {'I', 'W', 'A', 'D', 0, 0, 0, 0, 0, 0, 0, 0};
    poke32(huge, 4, 2147483647);
    poke32(huge, 8, 12);
    std::ofstream("huge.wad", std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), 12);
    ASSERT_EQ(::truncate("huge.wad", std::int64_t{32} << 30), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_TRUE(said(c.message)) << out.str();
        EXPECT_EQ(getgraphmode(), -1);
    }
}

// Memory that runs out anyway is answered with a message and status 1, never an abort. The run
// is made in a child whose address space is capped a few megabytes above what it has, with a WAD
// whose directory (1,048,576 entries, the most read) needs more than that.
TEST_F(StartupTest, MemoryRunningOutEndsTheRunWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than any cap leaves";
#else
    std::vector<std::uint8_t> header = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};
    poke32(header, 4, 1 << 20);
    std::ofstream("large.wad", std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 12);
    ASSERT_EQ(::truncate("large.wad", 12 + (std::int64_t{16} << 20)), 0);
    std::string text;
    const int status = runcapped({"large.wad"}, "", rlim_t{6} << 20, text);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "the run ended with signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(text.find("Out of memory: TORVEK cannot go on.\n"), std::string::npos) << text;
#endif
}

// Memory running out in a mode, outside the editor's commands: here the picture browser meets a
// picture lump of 16 MiB (the most read of one) with a few megabytes left. The level is kept in
// the crash change file and the run ends with a message.
TEST_F(StartupTest, MemoryRunningOutInAModeKeepsTheLevelInTheCrashFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than any cap leaves";
#else
    WadBuilder built("PWAD");
    built.level("E1M1", {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}}).lump("S_START").lump("BIGPA1", {1}).lump("S_END");
    std::vector<std::uint8_t> bytes = built.build();
    const std::size_t big = built.entries().size() - 2;
    const std::int64_t end = static_cast<std::int64_t>(bytes.size());
    poke32(bytes, direntry(bytes, big), static_cast<std::int32_t>(end));
    poke32(bytes, direntry(bytes, big) + 4, static_cast<std::int32_t>(kMostPictureBytes));
    std::ofstream("pictures.wad", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), end);
    ASSERT_EQ(::truncate("pictures.wad", end + kMostPictureBytes), 0);
    std::string text;
    const int status = runcapped({"/v", "pictures.wad"}, "1\n1\n", rlim_t{10} << 20, text);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "the run ended with signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(text.find("Out of memory: the editor could not go on. The level as it was is in CRASH.tvk ('L' loads it "
                        "back).\n"),
              std::string::npos)
        << text;
    const ChangeFile crash = writtenfile("CRASH");
    EXPECT_EQ(crash.thinglist.size(), 2u);
#endif
}

TEST_F(StartupTest, TheBackupRunWritesAChangeFilePerLevelAndEnds) {
    const std::string wad = classicwadpath();
    if (wad.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    EXPECT_EQ(run({"/b", "/v", wad}), 0);
    EXPECT_TRUE(said("---\nBuilding Backup...\n---\nEpisode 1\n---\nExamine level 0\nNumber of objects "));
    EXPECT_EQ(out.str().substr(out.str().size() - 7), "\n\nDone\n");
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_EQ(backend.windows_opened(), 0);  // no graphics at all
    int files = 0;
    for (int e = 1; e <= 3; ++e)
        for (int l = 1; l <= 9; ++l) {
            const std::string name = "E" + std::to_string(e) + "M" + std::to_string(l) + ".TVK";
            const std::string lower = "E" + std::to_string(e) + "M" + std::to_string(l) + ".tvk";
            files += std::ifstream(name).good() || std::ifstream(lower).good();
        }
    EXPECT_EQ(files, 27);
    // One file per level the WAD holds, and no other.
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        written += entry.path().extension() == ".tvk" || entry.path().extension() == ".TVK";
    EXPECT_EQ(written, static_cast<int>(readwad(wad).levels.size()));
}

TEST_F(StartupTest, TheBackupRunCoversEveryLevelFoundByName) {
    WadBuilder("PWAD")
        .level("E1M1", {{0, 0, 90, 1, 7}})
        .level("E4M1", {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}})
        .level("MAP01", {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}, {128, 0, 0, 2001, 7}})
        .write("three.wad");
    EXPECT_EQ(run({"/b", "three.wad"}), 0);
    EXPECT_TRUE(said("---\nEpisode 1\n---\nExamine level 0\nNumber of objects 1\n")) << out.str();
    EXPECT_TRUE(said("---\nEpisode 4\n---\nExamine level 0\nNumber of objects 2\n")) << out.str();
    EXPECT_TRUE(said("---\nMap 1\n---\nExamine level 0\nNumber of objects 3\n")) << out.str();
    EXPECT_EQ(writtenfile("E1M1").thinglist.size(), 1u);
    const ChangeFile e4 = writtenfile("E4M1");
    EXPECT_EQ(e4.thinglist.size(), 2u);
    EXPECT_EQ(e4.header.episode, 4);
    EXPECT_EQ(e4.header.level, 1);
    EXPECT_EQ(std::string(e4.header.description, strnlen(e4.header.description, 30)), "Backup");
    const ChangeFile map = writtenfile("MAP01");
    EXPECT_EQ(map.thinglist.size(), 3u);
    EXPECT_EQ(map.header.episode, 0);
    EXPECT_EQ(map.header.level, 1);
}

TEST_F(StartupTest, WithoutAPointerTheProgramEnds) {
    EnvironmentForTest display("DISPLAY", ":0");  // a display is named, but it has no pointer
    backend.set_pointer_device(false);
    EXPECT_EQ(run({pwad()}), 1);
    EXPECT_EQ(out.str(), "Mouse driver not found.  Exiting.\n");
    // The display layer's own reason, when it gave one, follows.
    backend.set_failure("Couldn't open X11 display");
    EXPECT_EQ(run({pwad()}), 1);
    EXPECT_EQ(out.str(), "Mouse driver not found.  Exiting.\nThe display said: Couldn't open X11 display\n");
}

// Neither the backup run nor the map check needs a display or a pointer: both run in a CI job.
TEST_F(StartupTest, BackupRunAndCheckNeedNoPointer) {
    backend.set_pointer_device(false);
    EXPECT_EQ(run({"/b", pwad()}), 0);
    EXPECT_TRUE(said("Done")) << out.str();
    EXPECT_FALSE(said("Mouse driver not found")) << out.str();
    EXPECT_TRUE(std::filesystem::exists("E1M1.tvk"));
    EXPECT_EQ(run({"--check", pwad()}), 0);
    EXPECT_FALSE(said("Mouse driver not found")) << out.str();
}

// The last argument is the WAD whatever its name, and "--" ends the switches: a WAD called
// "-b.wad" is edited, not taken for the backup run, and what follows "--" is no switch.
TEST_F(StartupTest, TheLastArgumentIsTheWadAndDoubleDashEndsTheSwitches) {
    struct Case {
        std::vector<std::string> args;
        bool backup;
        bool unknownswitch;
    };
    const Case cases[] = {
        {{"-b.wad"}, false, false},
        {{"--", "-b.wad"}, false, false},
        {{"/s", "--", "-b.wad"}, false, false},
        {{"--", "/x", "-b.wad"}, false, false},
        {{"/x", "--", "-b.wad"}, false, true},
        {{"/b", "--", "-b.wad"}, true, false},
        {{"/b", "-b.wad"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        pwad();
        std::filesystem::rename("small.wad", "-b.wad");
        std::filesystem::remove("E1M1.tvk");
        const int status = run(c.args, "k");  // the end of input stops at the level question
        EXPECT_EQ(status, c.backup ? 0 : 1);
        EXPECT_EQ(said("Building Backup..."), c.backup) << out.str();
        EXPECT_EQ(std::filesystem::exists("E1M1.tvk"), c.backup);
        EXPECT_EQ(said("Which episode"), !c.backup);
        EXPECT_EQ(said("Switch unknown"), c.unknownswitch);
    }
}

// Without a display named there is none to find a pointer on, and the user is told how to get one.
TEST_F(StartupTest, WithoutADisplayNamedTheUserIsToldHowToGetOne) {
    const std::string nopointer = "Mouse driver not found.  Exiting.\n";
    const std::string nodisplay =
        "No graphical display was found (DISPLAY and WAYLAND_DISPLAY are not set): start TORVEK from a terminal of "
        "a desktop session, or under a virtual X server (xvfb-run torvek ...).\n";
    struct Case {
        const char* x11;
        const char* wayland;
        std::string said;
    };
    const Case cases[] = {
        {nullptr, nullptr, nopointer + nodisplay},
        {"", "", nopointer + nodisplay},  // set but empty names nothing
        {":1", nullptr, nopointer},
        {nullptr, "wayland-0", nopointer},
    };
    backend.set_pointer_device(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPLAY " << (c.x11 ? c.x11 : "unset") << ", WAYLAND_DISPLAY "
                                        << (c.wayland ? c.wayland : "unset"));
        EnvironmentForTest x11("DISPLAY", c.x11);
        EnvironmentForTest wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(run({pwad()}), 1);
        EXPECT_EQ(out.str(), c.said);
    }
}

TEST_F(StartupTest, WithoutAConfigurationTheProgramEnds) {
    setenv("TORVEK_DATA_DIR", defaults_.c_str(), 1);
    EXPECT_EQ(run({pwad()}), 1);
    EXPECT_TRUE(said("Load up TORVEK Configuration File\nError opening config file.  Make sure its there.\n"));
}

// The episode question names the episodes the WAD holds: one here.
TEST_F(StartupTest, AnswersNamingNoLevelAreAskedAgainAndTheEndOfInputStops) {
    EXPECT_EQ(run({pwad()}, "0\nabc\n4\n1\n10\n5\n"), 1);
    const std::string episodeq = "Which episode(1-1) would you like to edit?\n";
    const std::string levelq = "Which level(1-9) would you like to look at?\n";
    EXPECT_TRUE(said(
        "---\nLevel examinations\n" + episodeq + "There is no episode 0 in this WAD: choose 1.\n" + episodeq +
        "Please type a number.\n" + episodeq + "There is no episode 4 in this WAD: choose 1.\n" + episodeq + levelq +
        "Episode 1 of this WAD has no level 10: choose 1.\n" + levelq +
        "Episode 1 of this WAD has no level 5: choose 1.\n" + levelq + "The input ended before a level was chosen.\n"))
        << out.str();
    EXPECT_EQ(getgraphmode(), -1);
}

TEST_F(StartupTest, TheQuestionsNameTheEpisodesOrMapsTheWadHolds) {
    WadBuilder four("PWAD");
    four.level("E2M1").level("E4M3");
    four.write("four.wad");
    EXPECT_EQ(run({"four.wad"}, "1\n4\n2\n"), 1);
    const std::string episodeq = "Which episode(2-4) would you like to edit?\n";
    const std::string levelq = "Which level(1-9) would you like to look at?\n";
    EXPECT_TRUE(said("Level examinations\n" + episodeq + "There is no episode 1 in this WAD: choose 2, 4.\n" +
                     episodeq + levelq + "Episode 4 of this WAD has no level 2: choose 3.\n" + levelq +
                     "The input ended before a level was chosen.\n"))
        << out.str();

    WadBuilder maps("PWAD");
    maps.level("MAP01").level("MAP02").level("MAP05");
    maps.write("maps.wad");
    EXPECT_EQ(run({"maps.wad"}, "3\n33\n"), 1);
    const std::string mapq = "Which map(1-5) would you like to edit?\n";
    EXPECT_TRUE(said("Level examinations\n" + mapq + "There is no map 3 in this WAD: choose 1-2, 5.\n" + mapq +
                     "There is no map 33 in this WAD: choose 1-2, 5.\n" + mapq +
                     "The input ended before a level was chosen.\n"))
        << out.str();
}

TEST_F(StartupTest, AMapIsLoadedByItsNumberAndItsChangeFilesNameIt) {
    WadBuilder("PWAD").level("MAP07", {{0, 0, 90, 1, 7}, {64, 64, 0, 3004, 7}, {32, 32, 0, 2011, 7}}).write("map.wad");
    queuechangefile("mapfile");
    backend.key(BiosKey{'q', 0x10, false});
    backend.idle(10);
    backend.click(kButtonLeft);
    EXPECT_EQ(run({"map.wad"}, "7\n"), 0);
    EXPECT_TRUE(said("Which map(7-7) would you like to edit?\n\nLoading MAP07---\n")) << out.str().substr(0, 3000);
    const ChangeFile file = writtenfile("mapfile");
    EXPECT_EQ(file.thinglist.size(), 3u);
    EXPECT_EQ(file.header.episode, 0);
    EXPECT_EQ(file.header.level, 7);
}

// The start-up report of a PWAD of a fourth episode and maps: every episode's line up to the
// fourth, the maps, the IWAD that lends palette and pictures, and the level loaded.
TEST_F(StartupTest, TheReportNamesTheFourthEpisodeTheMapsAndTheIwadThatLends) {
    std::filesystem::create_directories("iwads");
    WadBuilder iwad("IWAD");
    iwad.opening()
        .level("E1M1")
        .lump("S_START")
        .lump("TROOA1", {1, 0, 1, 0})
        .lump("BOSSA1", {1, 0, 1, 0})
        .lump("S_END");
    iwad.write("iwads/doom.wad");
    WadBuilder("PWAD").level("E4M3", {{0, 0, 90, 1, 7}}).level("MAP05").level("E1M2").write("four.wad");
    const char* old = std::getenv("DOOMWADPATH");
    const std::optional<std::string> kept = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("DOOMWADPATH", (folder_ + "/iwads").c_str(), 1);
    backend.key(BiosKey{'q', 0x10, false});
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    const int status = run({"four.wad"}, "4\n3\n");
    if (kept) {
        setenv("DOOMWADPATH", kept->c_str(), 1);
    } else {
        unsetenv("DOOMWADPATH");
    }
    EXPECT_EQ(status, 0) << out.str().substr(0, 3000);
    EXPECT_TRUE(
        said("---\nEpisode 0\nLevels found by name: E1M2\n---\nEpisode 1\nLevels found by name: none\n"
             "---\nEpisode 2\nLevels found by name: none\n---\nEpisode 3\nLevels found by name: E4M3\n"
             "---\nMaps found by name: MAP05\n"))
        << out.str().substr(0, 3000);
    EXPECT_TRUE(
        said("Load up DOOM palette\nPictures and palette from the IWAD " + folder_ + "/iwads/doom.wad (read only)\n"))
        << out.str().substr(0, 3000);
    EXPECT_FALSE(said("This WAD has no palette"));
    EXPECT_TRUE(
        said("Which episode(1-4) would you like to edit?\nWhich level(1-9) would you like to look at?\n\n"
             "Loading Episode 4 Level 3---\n"))
        << out.str().substr(0, 3000);
}

TEST_F(StartupTest, AnUnknownSwitchWaitsForAKeyAndGoesOn) {
    queuechangefile("kept");
    backend.key(BiosKey{'q', 0x10, false});
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({"/x", pwad()}, "k1\n1\n"), 0);
    EXPECT_TRUE(said("Switch unknown.  Press a key to continue\nLoad up TORVEK Configuration File\n"));
    EXPECT_EQ(writtenfile("kept").thinglist.size(), 2u);
}

// --game= is a switch of its own: a known port goes on without a word, an unknown one is named
// and the configuration's port is kept.
TEST_F(StartupTest, TheGameSwitchNamesAnUnknownPort) {
    for (const char* game : {"--game=boom", "--game=doom64"}) {
        SCOPED_TRACE(game);
        out.str("");
        queuechangefile("kept");
        backend.key(BiosKey{'q', 0x10, false});
        backend.idle(10);
        backend.click(kButtonLeft);
        EXPECT_EQ(run({game, pwad()}, "1\n1\n"), 0)
            << out.str().substr(out.str().size() > 500 ? out.str().size() - 500 : 0);
        EXPECT_FALSE(said("Switch unknown."));
        EXPECT_EQ(said("Game \"doom64\" unknown (vanilla, boom or mbf21); vanilla is used\n"),
                  std::string(game) == "--game=doom64")
            << out.str().substr(0, 600);
    }
}

TEST_F(StartupTest, AWholeRunLoadsTheChosenLevelAndOpensTheScreen) {
    const std::string wad = classicwadpath();
    if (wad.empty()) GTEST_SKIP() << "freedoom1.wad is not installed";
    queuechangefile("run");
    backend.key(BiosKey{'q', 0x10, false});
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({wad}, "2\n3\n"), 0) << out.str().substr(0, 2000);
    // The edited session, as its 'W' wrote it during the run.
    const ChangeFile edited = writtenfile("run");
    EXPECT_EQ(edited.header.episode, 2);
    EXPECT_EQ(edited.header.level, 3);
    EXPECT_EQ(std::string(edited.header.description, strnlen(edited.header.description, 30)), "");
    const Wad read = readwad(wad);
    const LevelSlot* slot = read.find_level(2, 3);
    ASSERT_NE(slot, nullptr);
    const std::int32_t things = slot->group.levobjects[kLumpThings].objectlength / 10;
    EXPECT_TRUE(said("\nLoading Episode 2 Level 3---\nExamine level 2\nNumber of objects " + std::to_string(things) +
                     "\nNumber of vertexs: "))
        << out.str();
    EXPECT_EQ(static_cast<std::int32_t>(edited.thinglist.size()), things);
    EXPECT_EQ(static_cast<std::int32_t>(edited.linelist.size()),
              slot->group.levobjects[kLumpLinedefs].objectlength / 14);
    EXPECT_GT(edited.counts.numvertexs, 0);
    // A change file holds no blockmap: the level the run loads is read again as the run reads it.
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    const Level level = read_level_data(wad.c_str(), slot->group, 2, 0);
    redirect_console(nullptr, nullptr);
    EXPECT_NE(level.blockmap.columns, 0);
    EXPECT_EQ(backend.screen_width(), 640);
    EXPECT_EQ(backend.screen_height(), 480);
    EXPECT_TRUE(said("Thank you for using TORVEK. Click or press a key to end.\n"));
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_TRUE(backend.script_done());
}

// The test read reports while the screen is open; the terminal has its report as well, after the
// level's own, in the order it was made.
TEST_F(StartupTest, TheTestReadsReportReachesTheTerminal) {
    WadBuilder wad("PWAD");
    wad.level("E1M1", {{0, 0, 90, 1, 7}}, {{0, 0}, {64, 0}, {64, 48}},
              {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}});
    // The second seg starts 16 units along its line: the test read reports it with that line's length.
    std::vector<std::uint8_t>& segs = wad.levellump("E1M1", "SEGS").data;
    ASSERT_EQ(segs.size(), 24u);
    segs[12 + 10] = 16;
    wad.write("segs.wad");
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({"/t", "segs.wad"}, "1\n1\n"), 0);
    EXPECT_TRUE(said("Loading Episode 1 Level 1---\n")) << out.str();
    EXPECT_TRUE(said("\nCheck me out\n16\n48\n--\nNumber of nodes: 0\nThank you for using TORVEK.")) << out.str();
}

TEST_F(StartupTest, FreedoomItselfIsReadByNameAndATestReadLoadsSegmentsAndNodes) {
    std::ifstream probe(kFreedoomWadPath, std::ios::binary);
    if (!probe) GTEST_SKIP() << "freedoom1.wad is not installed";
    backend.idle(10);  // the farewell shows before the click that ends it
    backend.click(kButtonLeft);
    EXPECT_EQ(run({"/t", kFreedoomWadPath}, "1\n1\n"), 0);
    EXPECT_TRUE(said("Levels found by name: E1M1"));
    const Wad read = readwad(kFreedoomWadPath);
    const LevelSlot* slot = read.find_level(1, 1);
    ASSERT_NE(slot, nullptr);
    const std::int32_t things = slot->group.levobjects[kLumpThings].objectlength / 10;
    EXPECT_GT(things, 0);
    EXPECT_TRUE(said("---\nExamine level 0\nNumber of objects " + std::to_string(things) + "\n")) << out.str();
    // The test read keeps nothing, so its reads are made again here on the level the run chose,
    // as the run makes them.
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    Level tested = read_level_data(kFreedoomWadPath, slot->group, 0, 0);
    std::ostringstream report;
    redirect_console(nullptr, &report);
    readlevelssegs(tested, 0, kFreedoomWadPath, slot->group);
    readlevelnodes(tested, 0, kFreedoomWadPath, slot->group);
    redirect_console(nullptr, nullptr);
    EXPECT_EQ(tested.counts().numssegs, slot->group.levobjects[kLumpSegs].objectlength / 12);
    EXPECT_EQ(tested.counts().numnodes, slot->group.levobjects[kLumpNodes].objectlength / 28);
    // Its report, made while the screen was open, is in the terminal as well.
    ASSERT_EQ(report.str().rfind("Check me out\n", 0), 0u) << report.str().substr(0, 400);
    EXPECT_TRUE(said(report.str() + "Thank you for using TORVEK.")) << out.str().substr(0, 3000);
    // Pictures named in items.lst are found in this WAD's sprite range. The run's settings end
    // with it, so they are made again here as the run makes them.
    Settings settings;
    loadidentify(settings);
    resolve_picture_names(settings, read);
    int resolved = 0;
    for (const objectiden& r : settings.identify) {
        if (r.picname[0] == '\0' || r.picnum == 0) continue;
        ++resolved;
        const std::string lump =
            entry_name(read.objects[static_cast<std::size_t>(read.items.start + r.picnum)].nameobject);
        EXPECT_EQ(lump.rfind(r.picname, 0), 0u) << r.picname << " gave " << lump;
        EXPECT_GT(r.picnum, 0);
        EXPECT_LT(r.picnum, read.items.objects);
    }
    EXPECT_GT(resolved, 80);
}

}  // namespace
}  // namespace torvek
