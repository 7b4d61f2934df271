// Console number input, key reads at the end of input, output, and the random generator.
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/random_generator.h"

namespace torvek {
namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void TearDown() override { redirectconsole(nullptr, nullptr); }
    std::ostringstream out;
};

TEST_F(ConsoleTest, IntegerInputTakesTheNumberAtTheStartOfALine) {
    struct Case {
        const char* line;
        bool ok;
        int value;
    };
    const Case cases[] = {{"2\n", true, 2},         {"  -300\n", true, -300}, {"12ab\n", true, 12},
                          {"+7", true, 7},          {"abc\n", false, 99},     {"\n", false, 99},
                          {"99999999999\n", false, 99}, {"-", false, 99},      {"", false, 99}};
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        redirectconsole(&in, &out);
        int value = 99;
        EXPECT_EQ(consolereadint(value), c.ok) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST_F(ConsoleTest, SuccessiveAnswersAreReadLineByLineAndTheEndIsReportedAtOnce) {
    std::istringstream in("1\n3\n");
    redirectconsole(&in, &out);
    int episode = 0, level = 0, more = 0;
    EXPECT_TRUE(consolereadint(episode));
    EXPECT_TRUE(consolereadint(level));
    EXPECT_FALSE(consolereadint(more));
    EXPECT_FALSE(consolereadint(more));
    EXPECT_EQ(episode, 1);
    EXPECT_EQ(level, 3);
}

TEST_F(ConsoleTest, KeyReadsEndWithMinusOneAndNeverWait) {
    std::istringstream in("y");
    redirectconsole(&in, &out);
    EXPECT_TRUE(consolekeywaiting());
    EXPECT_EQ(consolereadkey(), 'y');
    EXPECT_TRUE(consolekeywaiting());  // the end of input does not block either
    EXPECT_EQ(consolereadkey(), -1);
    EXPECT_EQ(consolereadkey(), -1);
}

TEST_F(ConsoleTest, OutputGoesToTheConsoleWithoutCursorCodesWhenNotATerminal) {
    redirectconsole(nullptr, &out);
    consolewrite("Loading Episode 2");
    consolewriteline(" Level 3");
    consolegotoxy(1, 20);
    consoleclear();
    consolecursoroff();
    EXPECT_EQ(out.str(), "Loading Episode 2 Level 3\n");
}

TEST(RandomGenerator, ASeedGivesTheSameSequenceInRange) {
    seedrandom(1234);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) first.push_back(nextrandom());
    seedrandom(1234);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(nextrandom(), first[static_cast<std::size_t>(i)]);
    seedrandom(1235);
    int same = 0;
    for (int i = 0; i < 1000; ++i) same += nextrandom() == first[static_cast<std::size_t>(i)];
    EXPECT_LT(same, 10);

    seedrandom(7);
    int low = 0, high = 0;
    std::set<int> seen;
    for (int i = 0; i < 100000; ++i) {
        const int r = nextrandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        low += r < 100;
        high += r > 32667;
        seen.insert(r);
    }
    EXPECT_GT(low, 100);
    EXPECT_GT(high, 100);
    EXPECT_GT(seen.size(), 30000u);
}

}  // namespace
}  // namespace torvek
