// The ending signals: a signal the save takes over ends the program by that signal after the save,
// at the next safe point; one that was ignored or handled by someone else stays as it was.
#include "platform/system/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace torvek {
namespace {

int savedcause = -1;
void recordsave(int cause, void*) {
    savedcause = cause;
}
// Writes the cause where the parent of a death test can read it: the child's memory goes with it.
void reportsave(int cause, void* path) {
    if (FILE* f = std::fopen(static_cast<const char*>(path), "w")) {
        std::fprintf(f, "%d", cause);
        std::fclose(f);
    }
}
void otherhandler(int) {}

void (*handlerof(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

class EndingSignalsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        disarm_ending_save();
        for (int sig : {SIGHUP, SIGUSR1, SIGALRM}) signal(sig, SIG_DFL);
    }
};

TEST_F(EndingSignalsTest, ASignalTakenOverEndsTheProgramByItselfAfterTheSave) {
    GTEST_FLAG_SET(death_test_style, "fast");
    char path[] = "/tmp/torvek-ending-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EXIT(
        {
            arm_ending_save(reportsave, path);
            raise(SIGUSR1);  // only recorded: the program goes on to its next safe point
            act_on_ending_signal();
            std::exit(0);  // not reached
        },
        ::testing::KilledBySignal(SIGUSR1), "");
    FILE* f = std::fopen(path, "r");
    ASSERT_NE(f, nullptr);
    int cause = 0;
    EXPECT_EQ(std::fscanf(f, "%d", &cause), 1);
    std::fclose(f);
    std::remove(path);
    EXPECT_EQ(cause, SIGUSR1);
}

// A terminal closed under `nohup torvek` must not end it; a fuzzing engine's SIGALRM timer must
// keep its own handler, or its first tick would end the run.
TEST_F(EndingSignalsTest, SignalsIgnoredOrHandledElsewhereAreLeftAsTheyWere) {
    signal(SIGHUP, SIG_IGN);
    signal(SIGALRM, otherhandler);
    savedcause = -1;
    arm_ending_save(recordsave, nullptr);
    EXPECT_EQ(handlerof(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerof(SIGALRM), otherhandler);
    EXPECT_NE(handlerof(SIGUSR1), SIG_DFL);  // a default one is taken over
    raise(SIGHUP);
    raise(SIGALRM);
    act_on_ending_signal();  // nothing came that ends the program
    EXPECT_EQ(savedcause, -1);
    disarm_ending_save();
    EXPECT_EQ(handlerof(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerof(SIGALRM), otherhandler);
    EXPECT_EQ(handlerof(SIGUSR1), SIG_DFL);
}

}  // namespace
}  // namespace torvek
