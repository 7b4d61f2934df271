// Running a child program: its status or signal, the last line of its output, and no hang on
// a child that reads, prints a lot, or leaves a grandchild behind.
#include "platform/system/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace torvek {
namespace {

ChildOutcome shell(const std::string& script) {
    return run_child({"/bin/sh", "-c", script});
}

TEST(ChildProcessTest, TheStatusAndTheLastLineOfBothOutputsComeBack) {
    struct Case {
        const char* script;
        int status;
        const char* last;
    };
    const Case cases[] = {
        {"exit 0", 0, ""},
        {"echo one; echo two; exit 3", 3, "two"},
        {"echo out; echo 'W_GetNumForName: X not found!' >&2; exit 255", 255, "W_GetNumForName: X not found!"},
        {"printf 'last\\n\\n   \\n'", 0, "last"},
        {"printf 'no line end'", 0, "no line end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ChildOutcome outcome = shell(c.script);
        ASSERT_TRUE(outcome.started) << outcome.problem;
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.lastline, c.last);
        EXPECT_EQ(outcome.succeeded(), c.status == 0);
    }
}

TEST(ChildProcessTest, AChildKilledByASignalSaysWhich) {
    const ChildOutcome outcome = shell("echo dying; kill -SEGV $$");
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.exited);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_EQ(outcome.lastline, "dying");
    EXPECT_FALSE(outcome.succeeded());
}

TEST(ChildProcessTest, TheChildStartsWithTheSignalsWeIgnoreAtTheirDefault) {
    // The editor ignores SIGXFSZ so that a full disk is a message; an engine must not inherit that.
    struct sigaction old {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    sigset_t blocked, oldmask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &blocked, &oldmask);
    const ChildOutcome xfsz = shell("kill -XFSZ $$; echo survived");
    const ChildOutcome term = shell("kill -TERM $$; echo survived");
    ::sigprocmask(SIG_SETMASK, &oldmask, nullptr);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(xfsz.signal, SIGXFSZ) << xfsz.lastline;
    EXPECT_EQ(term.signal, SIGTERM) << term.lastline;
}

TEST(ChildProcessTest, AProgramThatCannotRunIsNotStartedAndSaysWhy) {
    TempFolder folder;
    const std::string notexecutable = folder.file("plain.txt");
    std::ofstream(notexecutable) << "#!/bin/sh\necho hi\n";
    for (const std::string& program : {folder.file("missing"), notexecutable, std::string()}) {
        SCOPED_TRACE(program);
        const ChildOutcome outcome = run_child({program});
        EXPECT_FALSE(outcome.started);
        EXPECT_FALSE(outcome.problem.empty());
    }
    EXPECT_EQ(run_child({folder.file("missing")}).problem, "No such file or directory");
    EXPECT_FALSE(run_child({}).started);
}

TEST(ChildProcessTest, ALotOfOutputDoesNotStallTheChildAndItsEndIsKept) {
    // Far more than a pipe holds: a reader that waited for the end first would never see it.
    const ChildOutcome outcome = shell(
        "i=0; while [ $i -lt 30000 ]; do echo \"line $i of the engine's output\"; i=$((i+1)); done; echo the end");
    ASSERT_TRUE(outcome.succeeded()) << outcome.problem;
    EXPECT_EQ(outcome.lastline, "the end");
}

TEST(ChildProcessTest, TheChildReadsNothingFromOurInput) {
    // Our input is a pipe that stays open: a child reading it would wait until the test's
    // time-out, as an engine would on the editor's terminal.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const int saved = ::dup(0);
    ::dup2(held[0], 0);
    const ChildOutcome outcome = shell("cat; echo read all");
    ::dup2(saved, 0);
    for (int fd : {saved, held[0], held[1]}) ::close(fd);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.lastline, "read all");
}

TEST(ChildProcessTest, AGrandchildHoldingTheOutputOpenDoesNotKeepTheWait) {
    TempFolder folder;
    const std::string pidfile = folder.file("grandchild");
    // Without the end of the child as the end of the wait this would last the test's time-out.
    const ChildOutcome outcome = shell("sleep 300 & echo $! > '" + pidfile + "'; echo left");
    std::ifstream in(pidfile);
    pid_t grandchild = 0;
    in >> grandchild;
    if (grandchild > 0) ::kill(grandchild, SIGKILL);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.lastline, "left");
}

TEST(ChildProcessTest, TheWaitCallsBackWhileTheChildRunsAndAThrowEndsTheChild) {
    int calls = 0;
    const ChildOutcome outcome = run_child({"/bin/sh", "-c", "sleep 0.2"}, [&] { ++calls; });
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_GE(calls, 1);

    TempFolder folder;
    const std::string pidfile = folder.file("child");
    pid_t child = 0;
    EXPECT_THROW(run_child({"/bin/sh", "-c", "echo $$ > '" + pidfile + "'; exec sleep 300"},
                           [&] {
                               std::ifstream in(pidfile);
                               if (in >> child && child > 0) throw std::runtime_error("the window closed");
                           }),
                 std::runtime_error);
    ASSERT_GT(child, 0);
    // Killed and reaped: no such process is left, not even a zombie.
    errno = 0;
    EXPECT_EQ(::kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcessTest, TheLastLineIsTheLastOneWithTextInIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"\n\n  \t\n", ""},
        {"a\nb\n", "b"},
        {"first\r\nsecond\r\n", "second"},
        {"  10%\r  50%\r 100%\n", "100%"},
        {"   indented  \n", "indented"},
        {"colour \x1b[1mbold\x7f\n", "colour ?[1mbold?"},
    };
    for (const auto& [text, last] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(last_line_of(text), last);
    }
}

}  // namespace
}  // namespace torvek
