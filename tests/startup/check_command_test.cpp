// `torvek --check` on real and damaged WADs: what it prints and the status it ends with.
#include "startup/check_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "level/byte_codec.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "startup/startup_fixture.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

// Drives run_map_check directly with argument lists and string streams, then compares the returned
// status and the captured text. Findings are expected in the output stream and refusals in the
// error stream, with warnings alone leaving the status at kCheckClean. Input WADs are either
// copied from the installed Freedoom or assembled with WadBuilder, and land in the fixture's
// temporary folder, which is also the current directory, so bare file names work. Tests that need
// Freedoom skip themselves when it is not installed.
constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";

class CheckCommandTest : public InFreshFolder {
  protected:
    void SetUp() override {
        // The base must run first: it creates the folder that defaults_ names, points
        // TORVEK_DATA_DIR at it and moves into the temporary folder. The copy below would have no
        // destination without it.
        InFreshFolder::SetUp();
        // The installed defaults: actions.lst says which actions need tags.
        std::filesystem::copy_file(shipped("actions.lst"), defaults_ + "/actions.lst");
    }
    // Takes the arguments without a program name. Both streams are emptied first, so whatever a
    // test looks for afterwards comes from the latest run and not from an earlier one in the same
    // test.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return run_map_check(args, out_, err_);
    }
    // A copy of freedoom1.wad whose E1M1 line 123 has its end vertex set to 30000.
    std::string damaged_copy() {
        std::filesystem::copy_file(kFreedoom1, "damaged.wad");
        std::ifstream in("damaged.wad", std::ios::binary);
        Wad wad;
        std::string problem;
        EXPECT_TRUE(readdirectory(in, "damaged.wad", wad, problem)) << problem;
        const LevelSlot* e1m1 = wad.find_level("E1M1");
        EXPECT_NE(e1m1, nullptr);
        const std::int64_t at = std::int64_t(e1m1->group.levobjects[kLumpLinedefs].pointstart) + 123 * 14 + 2;
        // Opening for both reading and writing keeps the existing contents; out alone would
        // truncate the copy to nothing before the two bytes are written.
        std::fstream file("damaged.wad", std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(at);
        // WAD numbers are little-endian, so the low byte goes first: 30000 is 0x7530, written as
        // 0x30 and then 0x75.
        const char bytes[2] = {char(30000 & 0xff), char(30000 >> 8)};
        file.write(bytes, 2);
        return "damaged.wad";
    }
    std::ostringstream out_, err_;
};

TEST_F(CheckCommandTest, DamagedLineIsPrintedAndTheStatusIsOne) {
    // The skip leaves the test body at once, before damaged_copy() tries to copy a file that does
    // not exist.
    if (!std::filesystem::exists(kFreedoom1)) GTEST_SKIP() << kFreedoom1 << " is not installed";
    const std::string wad = damaged_copy();
    EXPECT_EQ(run({"--check", wad, "E1M1"}), kCheckErrors);
    // The expected text stops just before the vertex count, so the test does not depend on how
    // many vertices the installed level has.
    EXPECT_NE(out_.str().find("damaged.wad:E1M1: error: line 123: its end vertex is 30000, the level has "),
              std::string::npos)
        << out_.str();
    // Every level: the damaged line is the only error.
    EXPECT_EQ(run({"--check", wad}), kCheckErrors);
    // Counts only lines carrying the error marker, so warnings about other levels of the WAD do
    // not disturb the expected total of one.
    std::istringstream lines(out_.str());
    int errors = 0;
    for (std::string line; std::getline(lines, line);) errors += line.find(": error: ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 1) << out_.str();
}

TEST_F(CheckCommandTest, TheRealWadHasNoErrorAndJsonSaysSo) {
    if (!std::filesystem::exists(kFreedoom1)) GTEST_SKIP() << kFreedoom1 << " is not installed";
    // The level is asked for in lower case here and in upper case below; both must find E1M1.
    EXPECT_EQ(run({"--check", kFreedoom1, "e1m1"}), kCheckClean) << out_.str() << err_.str();
    EXPECT_EQ(run({"--json", "--check", kFreedoom1, "E1M1"}), kCheckClean);
    // rfind with position 0 can match only at the very start, so this checks a prefix. It ends
    // before the number of warnings, which is left open.
    EXPECT_EQ(out_.str().rfind(std::string("{\"wad\": \"") + kFreedoom1 + "\", \"errors\": 0, \"warnings\": ", 0), 0u)
        << out_.str();
    EXPECT_NE(out_.str().find("\"levels\": [{\"level\": \"E1M1\", \"problems\": ["), std::string::npos);
}

TEST_F(CheckCommandTest, WhatCannotBeReadEndsWithTwo) {
    writefile("notes.wad", "these are notes, not a WAD");
    // A folder whose name ends in .wad exists but is no regular file, so it must get a different
    // message from the missing one.
    std::filesystem::create_directory("folder.wad");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--check"}, "Usage: torvek --check"},
        {{"--check", "missing.wad"}, "missing.wad: no such file"},
        {{"--check", "folder.wad"}, "folder.wad: not a regular file"},
        {{"--check", "notes.wad"}, "notes.wad: not a WAD TORVEK can read"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), kCheckUnreadable) << c.says;
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
        // A refused run leaves the output stream empty, so a reader of the results never mistakes
        // a failure for a report.
        EXPECT_TRUE(out_.str().empty());
    }
}

TEST_F(CheckCommandTest, ALevelNotThereOrLeftOutEndsWithTwo) {
    // E1M2's VERTEXES holds more records than a level can number: the directory leaves it out.
    WadBuilder builder("PWAD");
    builder.level("E1M1", {{0, 0, 0, 1, 7}}).level("E1M2", {{0, 0, 0, 1, 7}});
    // A vertex record is 4 bytes, so this is 65537 records, one more than the 65536 that a 16-bit
    // vertex number can tell apart.
    builder.levellump("E1M2", "VERTEXES").data.assign(std::size_t(65537) * 4, 0);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes
    // small.wad before the first run opens it.
    std::ofstream("small.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(builder.build().data()), std::streamsize(builder.build().size()));
    EXPECT_EQ(run({"--check", "small.wad", "E3M3"}), kCheckUnreadable);
    EXPECT_NE(err_.str().find("no level E3M3"), std::string::npos) << err_.str();
    // Unlike E3M3, this level is present in the file, so the message must say it was left out and
    // not that there is no such level.
    EXPECT_EQ(run({"--check", "small.wad", "E1M2"}), kCheckUnreadable);
    EXPECT_NE(err_.str().find("E1M2 is left out"), std::string::npos) << err_.str();
    // The level there is checked: no lines, so no exit, but no error either.
    EXPECT_EQ(run({"--check", "small.wad", "E1M1"}), kCheckClean) << out_.str() << err_.str();
    EXPECT_NE(out_.str().find("small.wad:E1M1: warning: the level has no exit"), std::string::npos) << out_.str();
}

// A level with a Boom action (260) and one no port knows (9999): the port comes from --game, or
// else from torvek.cfg's game=, or is vanilla; the JSON carries both checks as it carries others.
TEST_F(CheckCommandTest, ActionsAreCheckedAgainstThePortOfGameOrTorvekCfg) {
    WadBuilder builder("PWAD");
    builder.level(
        "E1M1", {{32, 32, 0, 1, 7}}, {{0, 0}, {0, 64}, {64, 64}, {64, 0}},
        {{0, 1, 1, 260, 0, 0, -1}, {1, 2, 1, 9999, 0, 1, -1}, {2, 3, 1, 11, 0, 2, -1}, {3, 0, 1, 0, 0, 3, -1}});
    const std::vector<std::uint8_t> bytes = builder.build();
    std::ofstream("boom.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string port_line =
        "boom.wad:E1M1: warning: line 0: its action 260 (-- Translucent middle texture (tagged lines or this one)) is "
        "Boom's; the level is for vanilla [port-action]";
    const std::string unknown_line =
        "boom.wad:E1M1: warning: line 1: its action 9999 is unknown to DOOM, Boom and MBF21 [unknown-action]";
    const struct {
        const char* name;
        const char* cfg;  // torvek.cfg in the folder, nullptr for none
        std::vector<std::string> args;
        bool port_action;
    } cases[] = {
        {"no torvek.cfg: vanilla", nullptr, {"--check", "boom.wad"}, true},
        {"--game=boom", nullptr, {"--check", "--game=boom", "boom.wad"}, false},
        {"torvek.cfg's game=mbf21", "game=mbf21\n", {"--check", "boom.wad"}, false},
        {"--game=vanilla over torvek.cfg", "game=boom\n", {"--game=vanilla", "--check", "boom.wad", "E1M1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file an earlier case may have written; removing one that is not there is no
        // error.
        std::filesystem::remove("torvek.cfg");
        if (c.cfg) writefile("torvek.cfg", c.cfg);
        EXPECT_EQ(run(c.args), kCheckClean) << err_.str();
        // Comparing two booleans checks the absence of the warning as strictly as its presence.
        // The unknown action below is expected for every port.
        EXPECT_EQ(out_.str().find(port_line) != std::string::npos, c.port_action) << out_.str();
        EXPECT_NE(out_.str().find(unknown_line), std::string::npos) << out_.str();
    }
    // The last case left game=boom behind, which would silence the port-action finding that the
    // JSON run has to show.
    std::filesystem::remove("torvek.cfg");
    EXPECT_EQ(run({"--check", "--json", "boom.wad"}), kCheckClean);
    // The JSON gives the check's name and the line number as fields of their own, where the plain
    // text has the name in brackets at the end.
    EXPECT_NE(
        out_.str().find("{\"check\": \"port-action\", \"severity\": \"warning\", \"text\": \"line 0: its action "
                        "260 (-- Translucent middle texture (tagged lines or this one)) is Boom's; the level is for "
                        "vanilla\", \"records\": [{\"kind\": \"line\", \"number\": 0}]}"),
        std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("{\"check\": \"unknown-action\", \"severity\": \"warning\""), std::string::npos)
        << out_.str();
    // A game the check does not know stops it: a check against the wrong port is no answer.
    EXPECT_EQ(run({"--check", "--game=doom2", "boom.wad"}), kCheckUnreadable);
    EXPECT_EQ(err_.str(), "torvek: --game=doom2: the game is vanilla, boom or mbf21\n");
    EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace torvek
