// Which engine F5 runs: TORVEK_ENGINE split into words, or the first known engine installed.
#include "playtest/engine_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

// A program file in folder, executable or not.
std::string program(const std::string& folder, const std::string& name, bool executable = true) {
    // Missing parents are made too and an existing folder is accepted, so a test can put several
    // programs into one folder.
    fs::create_directories(folder);
    const std::string path = folder + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its mode is set. Setting the mode explicitly keeps the result independent of the umask.
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
}

TEST(EngineChoiceTest, ACommandIsSplitAsAShellSplitsPlainWords) {
    struct Case {
        const char* command;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"chocolate-doom", {"chocolate-doom"}},
        {"  dsda-doom\t-nomusic \n -fast  ", {"dsda-doom", "-nomusic", "-fast"}},
        {"'/opt/my doom/engine' -config 'a b.cfg'", {"/opt/my doom/engine", "-config", "a b.cfg"}},
        {"\"say \\\"hi\\\" \\\\ \\n\"", {"say \"hi\" \\ \\n"}},
        {"'it''s' x'y z'w", {"its", "xy zw"}},
        {"my\\ engine -a\\'b", {"my engine", "-a'b"}},
        {"woof '' -x", {"woof", "", "-x"}},
        {"'$HOME' ~ *", {"$HOME", "~", "*"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<std::string> words;
        std::string problem;
        ASSERT_TRUE(split_command(c.command, words, problem)) << problem;
        EXPECT_EQ(words, c.words);
    }
    // An open single quote, an open double quote, a double quote whose last mark is escaped and so
    // does not close it, and a backslash with nothing after it.
    for (const char* bad : {"engine 'open", "engine \"open", "engine \"a\\\"", "engine \\"}) {
        SCOPED_TRACE(bad);
        std::vector<std::string> words;
        std::string problem;
        EXPECT_FALSE(split_command(bad, words, problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST(EngineChoiceTest, AProgramIsTheFirstExecutableFileOfItsNameInTheFolders) {
    TempFolder folder;
    const std::string a = folder.file("a");
    const std::string b = folder.file("b");
    program(a, "plain", false);
    const std::string inb = program(b, "plain");
    const std::string first = program(a, "both");
    program(b, "both");
    // Folders usually carry execute bits, so a look at the permissions alone would take this one
    // for a program.
    fs::create_directories(a + "/folder-named-engine");
    EXPECT_EQ(find_program("plain", {a, b}), inb);  // a file that cannot be run is passed over
    EXPECT_EQ(find_program("both", {a, b}), first);
    // A slash at the end of a folder's name is not doubled in the path returned.
    EXPECT_EQ(find_program("both", {a + "/", b}), first);
    EXPECT_EQ(find_program("folder-named-engine", {a, b}), "");
    EXPECT_EQ(find_program("missing", {a, b}), "");
    EXPECT_EQ(find_program("", {a, b}), "");
    // A name with a slash is a path, never looked for.
    EXPECT_EQ(find_program(inb, {}), inb);
    // The path exists but is not executable, and the runnable plain in b is not taken in its
    // place.
    EXPECT_EQ(find_program(a + "/plain", {a, b}), "");
    // A slash in the middle is enough to make it a path: it is not joined to the folder listed.
    EXPECT_EQ(find_program("a/both", {folder.path()}), "");
}

TEST(EngineChoiceTest, TheFoldersArePathsPartsThenTheGamesFolder) {
    // Empty parts, here the one between the two colons and the one after the last, are dropped
    // instead of standing for the current folder.
    EXPECT_EQ(program_folders("/usr/bin::/opt/bin:"), (std::vector<std::string>{"/usr/bin", "/opt/bin", "/usr/games"}));
    EXPECT_EQ(program_folders(""), (std::vector<std::string>{"/usr/games"}));
}

TEST(EngineChoiceTest, WithoutASettingTheFirstKnownEngineInstalledPlays) {
    TempFolder folder;
    const std::string a = folder.file("a");
    const std::string b = folder.file("b");
    program(a, "woof");
    const std::string crispy = program(b, "crispy-doom");
    // A null setting stands for a variable that is not set. The folder searched first holds woof,
    // but crispy-doom comes earlier in known_engines and wins from the second folder.
    EngineChoice choice = choose_engine(nullptr, {a, b});
    EXPECT_EQ(choice.program, crispy);  // the engines' order counts, not the folders'
    EXPECT_EQ(choice.name, "crispy-doom");
    EXPECT_TRUE(choice.extra.empty());
    EXPECT_TRUE(choice.problem.empty());
    // A setting of blanks is no setting.
    EXPECT_EQ(choose_engine(" \t", {a, b}).program, crispy);
    // Each call searches the folders again, so an engine added between two calls is found, and
    // this one ranks before crispy-doom.
    const std::string chocolate = program(b, "chocolate-doom");
    EXPECT_EQ(choose_engine(nullptr, {a, b}).program, chocolate);
    EXPECT_EQ(choose_engine(nullptr, {a}).name, "woof");
    // The order is part of the contract, since it decides which of several installed engines
    // plays.
    EXPECT_EQ(known_engines(),
              (std::vector<std::string>{"chocolate-doom", "crispy-doom", "dsda-doom", "woof", "prboom-plus"}));
}

TEST(EngineChoiceTest, NoEngineInstalledNamesThePackagesToInstall) {
    TempFolder folder;
    const EngineChoice choice = choose_engine(nullptr, {folder.path()});
    EXPECT_TRUE(choice.program.empty());
    EXPECT_EQ(
        choice.problem,
        "No DOOM engine found: install chocolate-doom, crispy-doom, prboom-plus or woof-doom, or set TORVEK_ENGINE");
}

TEST(EngineChoiceTest, TheSettingNamesTheEngineAndWordsToPassOn) {
    TempFolder folder;
    const std::string bin = folder.file("bin");
    const std::string mine = program(bin, "my-port");
    // A known engine lies beside the one named, so a setting that was ignored would show as the
    // wrong program.
    program(bin, "chocolate-doom");
    EngineChoice choice = choose_engine("my-port -nomusic -config 'my settings.cfg'", {bin});
    EXPECT_EQ(choice.program, mine);
    EXPECT_EQ(choice.name, "my-port");
    EXPECT_EQ(choice.extra, (std::vector<std::string>{"-nomusic", "-config", "my settings.cfg"}));
    // With no folders to search, the quoted path must be used as it stands, and the name is its
    // last part.
    choice = choose_engine(("'" + mine + "'").c_str(), {});
    EXPECT_EQ(choice.program, mine);
    EXPECT_EQ(choice.name, "my-port");

    // chocolate-doom is still in bin, yet a setting that names a missing program is an error and
    // does not fall back to it.
    choice = choose_engine("gone-port -fast", {bin});
    EXPECT_TRUE(choice.program.empty());
    EXPECT_EQ(choice.problem, "TORVEK_ENGINE names gone-port: no such program on PATH or in /usr/games");
    // This name has a slash and was never searched for, so the message leaves out PATH and
    // /usr/games.
    choice = choose_engine((bin + "/gone").c_str(), {bin});
    EXPECT_EQ(choice.problem, "TORVEK_ENGINE names " + bin + "/gone: no such program");
    // The program itself exists: a setting that cannot be split fails as a whole, and its first
    // word is not run alone.
    choice = choose_engine("my-port 'open", {bin});
    EXPECT_TRUE(choice.program.empty());
    EXPECT_EQ(choice.problem, "TORVEK_ENGINE cannot be read: a ' is not closed");
}

}  // namespace
}  // namespace torvek
