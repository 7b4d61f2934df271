// Console number input, key reads at the end of input, output in and out of a graphics mode, and
// the random generator.
#include "platform/services/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/system/random_generator.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

class ConsoleTest : public ::testing::Test {
  protected:
    void TearDown() override { redirect_console(nullptr, nullptr); }
    std::ostringstream out;
};

TEST_F(ConsoleTest, IntegerInputTakesTheNumberAtTheStartOfALine) {
    struct Case {
        const char* line;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"2\n", true, 2},  {"  -300\n", true, -300},     {"12ab\n", true, 12}, {"+7", true, 7}, {"abc\n", false, 99},
        {"\n", false, 99}, {"99999999999\n", false, 99}, {"-", false, 99},     {"", false, 99}};
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        redirect_console(&in, &out);
        int value = 99;
        EXPECT_EQ(console_read_int(value), c.ok) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST_F(ConsoleTest, SuccessiveAnswersAreReadLineByLineAndTheEndIsReportedAtOnce) {
    std::istringstream in("1\n3\n");
    redirect_console(&in, &out);
    int episode = 0, level = 0, more = 0;
    EXPECT_TRUE(console_read_int(episode));
    EXPECT_TRUE(console_read_int(level));
    EXPECT_FALSE(console_read_int(more));
    EXPECT_FALSE(console_read_int(more));
    EXPECT_EQ(episode, 1);
    EXPECT_EQ(level, 3);
}

TEST_F(ConsoleTest, KeyReadsEndWithMinusOneAndNeverWait) {
    std::istringstream in("y");
    redirect_console(&in, &out);
    EXPECT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_key(), 'y');
    EXPECT_TRUE(console_key_waiting());  // the end of input does not block either
    EXPECT_EQ(console_read_key(), -1);
    EXPECT_EQ(console_read_key(), -1);
}

TEST_F(ConsoleTest, OutputGoesToTheConsoleWithoutCursorCodesWhenNotATerminal) {
    redirect_console(nullptr, &out);
    console_write("Loading Episode 2");
    console_write_line(" Level 3");
    console_go_to_xy(1, 20);
    console_clear();
    console_cursor_off();
    EXPECT_EQ(out.str(), "Loading Episode 2 Level 3\n");
}

// Sets LC_ALL for one test and puts back what was there.
class LocaleForTest {
  public:
    explicit LocaleForTest(const char* locale) {
        if (const char* was = std::getenv("LC_ALL")) saved_ = was;
        setenv("LC_ALL", locale, 1);
    }
    ~LocaleForTest() {
        if (saved_) {
            setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    LocaleForTest(const LocaleForTest&) = delete;
    LocaleForTest& operator=(const LocaleForTest&) = delete;

  private:
    std::optional<std::string> saved_;
};

struct TerminalCase {
    std::string text;
    std::string bytelocale;  // as written under a locale of single-byte characters
    std::string utf8locale;  // as written under a UTF-8 locale
};

// Writes each text with console_write and again with console_write_line, under each locale.
void expectwritten(std::ostringstream& out, const std::vector<TerminalCase>& cases) {
    for (const char* locale : {"C", "en_US.UTF-8"}) {
        LocaleForTest set(locale);
        for (const TerminalCase& c : cases) {
            SCOPED_TRACE(testing::Message() << locale << " " << testing::PrintToString(c.text));
            const std::string& safe = std::string(locale) == "C" ? c.bytelocale : c.utf8locale;
            out.str("");
            console_write(c.text);
            console_write_line(c.text);
            EXPECT_EQ(out.str(), safe + safe + "\n");
        }
    }
}

std::vector<TerminalCase> hostilecases() {
    return {
        {"\x1b[2J", "?[2J", "?[2J"},                          // clear the screen
        {"E1M1\x1b[31mred", "E1M1?[31mred", "E1M1?[31mred"},  // colour
        {"\x1b]0;title\x07", "?]0;title?", "?]0;title?"},     // window title, ended by BEL
        {"ring\a", "ring?", "ring?"},
        {"ab\bc", "ab?c", "ab?c"},
        {"keep\roverwrite", "keep?overwrite", "keep?overwrite"},
        {std::string("NU\0L", 4), "NU?L", "NU?L"},
        {"tab\there", "tab?here", "tab?here"},
        {"del\x7f", "del?", "del?"},
        {"\x9b"
         "2J",
         "?2J", "?2J"},                  // CSI of an 8-bit terminal
        {"\x85\x90\x9d", "???", "???"},  // NEL, DCS, OSC
        {"\xc2\x9b"
         "2J",
         "\xc2?2J", "?2J"},  // U+009B, CSI of a UTF-8 terminal
        {"\xe0\x82\x9b"
         "2J",
         "\xe0??2J", "\xe0??2J"},  // an overlong U+009B is no letter
    };
}

TEST_F(ConsoleTest, BytesATerminalWouldActOnAreWrittenAsQuestionMarks) {
    redirect_console(nullptr, &out);
    expectwritten(out, hostilecases());
}

TEST_F(ConsoleTest, PrintableTextLineEndsAndLettersAreWrittenAsTheyAre) {
    redirect_console(nullptr, &out);
    const std::vector<TerminalCase> cases = {
        {"Name of object is PLAYPAL", "Name of object is PLAYPAL", "Name of object is PLAYPAL"},
        {" !~{}[]|\\", " !~{}[]|\\", " !~{}[]|\\"},
        {"two\nlines\n", "two\nlines\n", "two\nlines\n"},
        {"", "", ""},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},  // no byte of \xc3\xa9 is a C1 control
        {"caf\xe9", "caf\xe9", "caf\xe9"},              // Latin-1, not UTF-8
        // The second byte of U+00DC and of U+20AC are C1 controls to an 8-bit terminal.
        {"\xc3\x9c"
         "ber.wad",
         "\xc3?ber.wad",
         "\xc3\x9c"
         "ber.wad"},
        {"5\xe2\x82\xac", "5\xe2?\xac", "5\xe2\x82\xac"},
    };
    expectwritten(out, cases);
}

TEST_F(ConsoleTest, AC1ControlSplitOverTwoWritesIsStillReplaced) {
    LocaleForTest set("C.UTF-8");
    redirect_console(nullptr, &out);
    console_write("\xc2");
    console_write(
        "\x9b"
        "2J");
    EXPECT_EQ(out.str(), "\xc2?2J");
}

using ConsoleScreenTest = PlatformTest;

// The window draws each byte in its text cell and acts on none, so it is given the bytes as they
// are; a byte without a glyph shows the font's question mark, as the terminal shows it.
TEST_F(ConsoleScreenTest, AGraphicsModeDrawsTheTextAsTheTerminalShowsIt) {
    std::ostringstream out;
    redirect_console(nullptr, &out);
    startvga();
    const auto drawn = [](const std::string& text) {
        current_screen().fill(0);
        console_go_to_xy(1, 1);
        console_write(text);
        return litpixels();
    };
    const std::set<Pixel> hostile = drawn(
        "\x1b[2J\x7f\x9b"
        "A");
    const std::set<Pixel> shown = drawn("?[2J??A");
    redirect_console(nullptr, nullptr);
    // The terminal gets both texts too, each on a line of its own, the way the window shows them.
    EXPECT_EQ(out.str(), "?[2J??A\n?[2J??A");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(hostile, shown);
}

// What the window shows of a report (the test read's segments and nodes) stays in the terminal
// after the window has gone, for the user and for scripts.
TEST_F(ConsoleScreenTest, LinesShownInAGraphicsModeAlsoReachTheOutput) {
    std::ostringstream out;
    redirect_console(nullptr, &out);
    startvga();
    console_write_line("Check me out");
    console_write_line("16");
    console_write("Number of nodes: ");
    console_write_line("236");
    EXPECT_FALSE(litpixels().empty());
    EXPECT_EQ(out.str(), "Check me out\n16\nNumber of nodes: 236\n");
}

// With the drawing turned off the text still reaches the output whole, in the graphics mode and
// on the window's text screen, but no pixel changes; turned on again, the next text is drawn.
TEST_F(ConsoleScreenTest, TextKeptOffTheScreenStillReachesTheOutput) {
    std::ostringstream out;
    redirect_console(nullptr, &out);
    startvga();
    set_console_on_screen(false);
    console_go_to_xy(1, 1);
    console_write_line("Check me out");
    console_write("Number of nodes: 236");
    const bool drawnwhileoff = !litpixels().empty();
    closegraph();
    console_write_line("After the mode");
    set_console_on_screen(true);
    EXPECT_FALSE(drawnwhileoff);
    EXPECT_EQ(out.str(), "Check me out\nNumber of nodes: 236\nAfter the mode\n");
    startvga();
    console_go_to_xy(1, 1);
    console_write("Shown");
    EXPECT_FALSE(litpixels().empty());
    redirect_console(nullptr, nullptr);
}

TEST_F(ConsoleScreenTest, BytesATerminalWouldActOnAreReplacedInAGraphicsModeToo) {
    std::ostringstream out;
    redirect_console(nullptr, &out);
    startvga();
    expectwritten(out, hostilecases());
}

// Texts placed in cells of their own (a picture's number, its problem) would run together on
// the terminal; so would the first text after the window closes.
TEST_F(ConsoleScreenTest, APlacedTextWithoutALineEndIsEndedByTheNextPlaceAndByTheModesEnd) {
    std::ostringstream out;
    redirect_console(nullptr, &out);
    startvga();
    console_go_to_xy(1, 20);
    console_write("17");
    console_go_to_xy(1, 22);
    console_write("No picture");
    console_go_to_xy(1, 24);  // a line ended by its own text gets no second end
    console_write_line("Shown");
    console_go_to_xy(1, 2);
    console_write("Last");
    closegraph();
    console_write_line("Thank you");
    EXPECT_EQ(out.str(), "17\nNo picture\nShown\nLast\nThank you\n");
}

TEST(RandomGenerator, ASeedGivesTheSameSequenceInRange) {
    seed_random(1234);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) first.push_back(next_random());
    seed_random(1234);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(next_random(), first[static_cast<std::size_t>(i)]);
    seed_random(1235);
    int same = 0;
    for (int i = 0; i < 1000; ++i) same += next_random() == first[static_cast<std::size_t>(i)];
    EXPECT_LT(same, 10);

    seed_random(7);
    int low = 0, high = 0;
    std::set<int> seen;
    for (int i = 0; i < 100000; ++i) {
        const int r = next_random();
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
