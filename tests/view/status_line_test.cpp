// The status line: messages, the description of what lies under the pointer, and typed input.
#include "view/status_line.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "view_fixture.h"

namespace torvek {
namespace {

class StatusLineTest : public ViewTest {
  protected:
    void TearDown() override {
        redirect_console(nullptr, nullptr);
        ViewTest::TearDown();
    }
    // The status area as writestatus leaves it for this text.
    std::vector<std::uint8_t> statusof(const std::string& text) {
        writestatus(text);
        return statusarea();
    }
    std::ostringstream out;
};

// ---------------------------------------------------------------------------------------------
// Text pieces

TEST_F(StatusLineTest, SkillFlagsGiveTheirPiecesInBitOrder) {
    struct Case {
        int flags;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},         {1, "1,2,"},        {2, "3,"},    {4, "4,"},     {8, "D"}, {16, "M"},
        {7, "1,2,3,4,"}, {31, "1,2,3,4,DM"}, {9, "1,2,D"}, {22, "3,4,M"}, {32, ""}, {0x7FE0 | 5, "1,2,4,"},
    };
    for (const Case& c : cases) EXPECT_EQ(checkskill(c.flags), c.text) << "flags " << c.flags;
}

// DOOM's nine bits, each by its own name.
TEST_F(StatusLineTest, LineAttributesGiveTheirPiecesInBitOrder) {
    struct Case {
        int flags;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "Impassible,"},
        {2, "BlockMon,"},
        {4, "TwoSided,"},
        {8, "UpUnpeg,"},
        {16, "LoUnpeg,"},
        {32, "Secret,"},
        {64, "BlockSnd,"},
        {128, "NoMap,"},
        {256, "OnMap,"},
        {5, "Impassible,TwoSided,"},
        {129, "Impassible,NoMap,"},
        {0x1FF, "Impassible,BlockMon,TwoSided,UpUnpeg,LoUnpeg,Secret,BlockSnd,NoMap,OnMap,"},
        {512, ""},
        {0x7E00 | 132, "TwoSided,NoMap,"},
        {-1, "Impassible,BlockMon,TwoSided,UpUnpeg,LoUnpeg,Secret,BlockSnd,NoMap,OnMap,"},  // 16-bit signed
    };
    for (const Case& c : cases) EXPECT_EQ(checklineatt(c.flags), c.text) << "flags " << c.flags;
}

TEST_F(StatusLineTest, ThingTypesAreNamedByTheFirstIdentityRow) {
    setidentity(0, 'W', 9, "L");
    setidentity(3, 'A', 2011, "Stimpack");
    setidentity(6, 'B', 2011, "Stimpack in a later row");
    setidentity(kIdentifyRows - 1, 'M', 3006, "Lost soul");
    setidentity(10, 'K', 5, "Blue keycard for the big door");  // 29 characters
    struct Case {
        int type;
        const char* name;
    };
    // Empty rows have type number 0 and no label: type 0 must not find one of them.
    const Case cases[] = {
        {0, "Nothing"}, {9, "L"},       {2011, "Stimpack"}, {3006, "Lost soul"}, {5, "Blue keycard for the big door"},
        {6, "Unknown"}, {-1, "Unknown"}};
    for (const Case& c : cases) EXPECT_EQ(checkidentify(settings, c.type), c.name) << "type " << c.type;
}

// ---------------------------------------------------------------------------------------------
// The description of the pointer's place

// Things: type 9 (labelled L) at (1056, -3616) facing north, the same type at (2000, 2000) at
// angle 30, type 0 at (3000, 3000), the unknown type 777 at (4000, 4000), and type 9 at
// (-500, -500) on top of vertex 56. Vertex 57 is at (100, 200); the other vertices are far away.
// Lines: 0 from 3 to 7, one-sided (side 0, sector 0); 1 from 9 to 8, two-sided (sides 1 and 2,
// sectors 1 and 2); 2 from 10 to 11 without sides.
class StatusLineDescribeTest : public StatusLineTest {
  protected:
    void SetUp() override {
        StatusLineTest::SetUp();
        setidentity(0, 'W', 9, "L");
        addthing(1056, -3616, 9, 90, 7);
        addthing(2000, 2000, 9, 30, 7);
        addthing(3000, 3000, 0, 315, 31);
        addthing(4000, 4000, 777, 45, 8);
        addthing(-500, -500, 9, 180, 0);
        std::vector<vertexs> points;
        for (int i = 0; i < 58; ++i) points.push_back({static_cast<std::int16_t>(10000 + 100 * i), 20000});
        points[56] = {-500, -500};
        points[57] = {100, 200};
        setvertices(points);
        addsector(128, 0, 160, 0);
        addsector(72, -24, 255, 9);
        addsector(200, 16, 96, 11);
        addside(0, "STARTAN3");  // fills all eight characters
        addside(1, "DOOR3");
        addside(2, "BROWN1");
        addline(3, 7, 0, -1, 0, 129);
        addline(9, 8, 1, 2, 0, 5);
        addline(10, 11, -1, -1, 0, 0);
    }
    maxes view = viewat(0, 0);
};

TEST_F(StatusLineDescribeTest, TextNamesWhatLiesUnderThePointerOrBetweenTheMarks) {
    struct Case {
        int x, y;
        int a, b, mode;
        std::string text;
    };
    // The flats follow, "-" for none; a side whose neighbour steps the ceiling down (up the floor)
    // shows its empty upper (lower) part as "-".
    const std::string sector0 = "; Ceiling Alt:128; Floor Alt:0; Brghtnss:160; Specl#:0  Flats:-/-";
    const Case cases[] = {
        // Things: name, type, angle with its compass point, skill pieces.
        {1056, -3616, -1, -1, 0, "Pos X,Y:1056,-3616  Item:L-9  Angle:90-N  Skill:1,2,3,4,"},
        {1050, -3610, -1, -1, 0, "Pos X,Y:1050,-3610  Item:L-9  Angle:90-N  Skill:1,2,3,4,"},
        {2000, 2000, -1, -1, 0, "Pos X,Y:2000,2000  Item:L-9  Angle:30-  Skill:1,2,3,4,"},
        {3000, 3000, -1, -1, 0, "Pos X,Y:3000,3000  Item:Nothing-0  Angle:315-SE  Skill:1,2,3,4,DM"},
        {4000, 4000, -1, -1, 0, "Pos X,Y:4000,4000  Item:Unknown-777  Angle:45-NE  Skill:D"},
        // A thing comes before the vertex under it; a vertex comes before the selected line or
        // sector, whose text follows it.
        {-500, -500, -1, -1, 0, "Pos X,Y:-500,-500  Item:L-9  Angle:180-W  Skill:"},
        {100, 200, -1, -1, 0, "Pos X,Y:100,200   Vertex: 57"},
        {100, 200, 42, -1, 0, "Pos X,Y:100,200   Vertex: 57"},
        {100, 200, 3, 7, 0, "Pos X,Y:100,200   Vertex: 57   Line: 0  Texture 1a:STARTAN3   Att:Impassible,NoMap,"},
        {100, 200, 8, 9, 1,
         "Pos X,Y:100,200   Vertex: 57   Line: 1  Texture 2a:BROWN1  Up:-   Att:Impassible,TwoSided,"},
        {100, 200, 3, 7, 2, "Pos X,Y:100,200   Vertex: 57 Sctr1:" + sector0},
        {100, 200, 3, 7, 3, "Pos X,Y:100,200   Vertex: 57 Sctr2:Not defined"},
        // The marked line, its first or second side.
        {0, 0, 3, 7, 0, "Pos X,Y:0,0   Line: 0  Texture 1a:STARTAN3   Att:Impassible,NoMap,"},
        {0, 0, 7, 3, 1, "Pos X,Y:0,0   Line: 0  Texture 2a:Not defined   Att:Impassible,NoMap,"},
        {0, 0, 8, 9, 0, "Pos X,Y:0,0   Line: 1  Texture 1a:DOOR3  Lo:-   Att:Impassible,TwoSided,"},
        {0, 0, 8, 9, 1, "Pos X,Y:0,0   Line: 1  Texture 2a:BROWN1  Up:-   Att:Impassible,TwoSided,"},
        // The sector on either side; the second uses the shorter floor label.
        {0, 0, 3, 7, 2, "Pos X,Y:0,0 Sctr1:" + sector0},
        {0, 0, 9, 8, 2, "Pos X,Y:0,0 Sctr1:; Ceiling Alt:72; Floor Alt:-24; Brghtnss:255; Specl#:9  Flats:-/-"},
        {0, 0, 3, 7, 3, "Pos X,Y:0,0 Sctr2:Not defined"},
        {0, 0, 8, 9, 3, "Pos X,Y:0,0 Sctr2:; Ceiling Alt:200; Flr Alt:16; Brghtnss:96; Specl#:11  Flats:-/-"},
        // Nothing found: the marks that are set.
        {5, 5, 42, -1, 0, "Pos X,Y:5,5   V: 42"},
        {5, 5, -1, 42, 2, "Pos X,Y:5,5   V: 42"},
        {5, 5, 3, 9, 0, "Pos X,Y:5,5   V: 3   V: 9"},
        {5, 5, 10, 11, 2, "Pos X,Y:5,5   V: 10   V: 11"},
        {5, 5, -1, -1, 3, "Pos X,Y:5,5"},
        {-7, -12, -1, -1, 0, "Pos X,Y:-7,-12"},
    };
    for (const Case& c : cases) {
        setmarks(c.a, c.b, c.mode);
        EXPECT_EQ(describe_position(session, c.x, c.y, view), c.text)
            << "at " << c.x << "," << c.y << ", marks " << c.a << "," << c.b << ", mode " << c.mode;
    }
}

TEST_F(StatusLineDescribeTest, AngleShowsItsCompassPointOnlyAtTheEightDirections) {
    struct Case {
        int angle;
        const char* point;
    };
    const Case cases[] = {{0, "E"},   {45, "NE"},  {90, "N"}, {135, "NW"}, {180, "W"}, {225, "SW"},
                          {270, "S"}, {315, "SE"}, {30, ""},  {360, ""},   {-90, ""},  {1, ""}};
    const things* first = nullptr;
    setlink(lv(), first, 0);  // the thing at (1056, -3616)
    ASSERT_NE(first, nullptr);
    things t = *first;
    for (const Case& c : cases) {
        t.angle = static_cast<std::int16_t>(c.angle);
        ASSERT_TRUE(session.set_thing(0, t));
        EXPECT_EQ(
            describe_position(session, 1056, -3616, view),
            "Pos X,Y:1056,-3616  Item:L-9  Angle:" + std::to_string(c.angle) + "-" + c.point + "  Skill:1,2,3,4,");
    }
}

TEST_F(StatusLineDescribeTest, WritecordthingShowsTheDescription) {
    setmarks(3, 7, 2);
    const std::string text = describe_position(session, 0, 0, view);

    // Before graphics the description goes to the console as it is.
    redirect_console(nullptr, &out);
    writecordthing(session, 0, 0, view);
    EXPECT_EQ(out.str(), text);

    startvga();
    writecordthing(session, 0, 0, view);
    const std::vector<std::uint8_t> shown = statusarea();
    EXPECT_EQ(shown, statusof(text));
    EXPECT_NE(shown, statusof("Pos X,Y:0,0"));
}

// ---------------------------------------------------------------------------------------------
// Messages

TEST_F(StatusLineTest, BeforeGraphicsMessagesGoToTheConsoleWithoutLineEnds) {
    redirect_console(nullptr, &out);
    writestatus("Saving E1M1");
    writestatus("...");
    writestatus("");
    EXPECT_EQ(out.str(), "Saving E1M1...");
}

TEST_F(StatusLineTest, MessageBoxIsBlackWithAWhiteBorderAcrossTheTop) {
    startvga();
    current_screen().fill(4);
    writestatus("");
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(get_pixel(x, 0), 15) << x;
        EXPECT_EQ(get_pixel(x, 20), 15) << x;
        EXPECT_EQ(get_pixel(x, 21), 4) << x;  // the map below is left alone
    }
    for (int y = 0; y <= 20; ++y) {
        EXPECT_EQ(get_pixel(0, y), 15) << y;
        EXPECT_EQ(get_pixel(639, y), 15) << y;
    }
    for (int y = 1; y < 20; ++y)
        for (int x = 1; x < 639; ++x) ASSERT_EQ(get_pixel(x, y), 0) << x << "," << y;
}

TEST_F(StatusLineTest, MessageTextReplacesThePreviousOneInTheSmallFont) {
    startvga();
    // What the text looks like at (1, 1) in the small font, size 5, colour 15.
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    outtextxy(1, 1, "Saving E1M1");
    std::vector<std::uint8_t> expected;
    for (int y = 1; y < 20; ++y)
        for (int x = 1; x < 639; ++x) expected.push_back(static_cast<std::uint8_t>(get_pixel(x, y)));
    ASSERT_NE(std::count(expected.begin(), expected.end(), 15), 0);

    clearviewport();
    writestatus("A much longer message that runs far to the right");
    // writestatus sets its own style, whatever was set before.
    settextstyle(kDefaultFont, 0, 1);
    setcolor(4);
    writestatus("Saving E1M1");
    std::vector<std::uint8_t> shown;
    for (int y = 1; y < 20; ++y)
        for (int x = 1; x < 639; ++x) shown.push_back(static_cast<std::uint8_t>(get_pixel(x, y)));
    EXPECT_EQ(shown, expected);
}

// A message longer than a row goes on in a second row inside the box, broken at a blank; what
// the second row cannot hold ends in "...".
TEST_F(StatusLineTest, LongMessagesWrapIntoASecondRowAndEndInAnEllipsis) {
    startvga();
    ASSERT_EQ(status_columns(), 106);
    const std::string row(106, 'a');
    const std::string words =
        "Could not save E1M1: the write into freedoom1.wad failed: No space left on device; "
        "the WAD is as it was, and the edits are kept to save again";
    struct Case {
        std::string text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"", {""}},
        {row, {row}},
        {row + "b", {row, "b"}},  // no blank: cut where the row ends
        {words,
         {"Could not save E1M1: the write into freedoom1.wad failed: No space left on device; the WAD is as it was,",
          "and the edits are kept to save again"}},
        {row + " " + row, {row, row}},
        {row + " " + row + "c", {row, std::string(103, 'a') + "..."}},
        {row + " " + std::string(60, 'b') + " " + std::string(60, 'c'), {row, std::string(60, 'b') + "..."}},
        {std::string(30, 'x') + " " + std::string(100, 'y'),
         {std::string(30, 'x') + " " + std::string(75, 'y'), std::string(25, 'y')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> rows = status_rows(c.text);
        EXPECT_EQ(rows, c.rows);
        for (const std::string& r : rows) EXPECT_LE(r.size(), 106u);
    }

    // Both rows lie inside the border: the second below the first, nothing on the border drawn over.
    writestatus(words);
    int firstrow = 0, secondrow = 0;
    for (int x = 1; x < 639; ++x) {
        for (int y = 1; y <= 9; ++y) firstrow += get_pixel(x, y) == 15;
        for (int y = 10; y <= 19; ++y) secondrow += get_pixel(x, y) == 15;
        EXPECT_EQ(get_pixel(x, 20), 15) << x;
    }
    EXPECT_GT(firstrow, 0);
    EXPECT_GT(secondrow, 0);
    for (int y = 1; y < 20; ++y) EXPECT_EQ(get_pixel(638, y), 0) << y;
}

// The font has ASCII only: a letter of another script is shown by its plain form, anything else
// as one '?' a character, where each of its bytes once gave one.
TEST_F(StatusLineTest, CharactersOutsideAsciiShowOnceEachInTheirPlainForm) {
    startvga();
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Caf\xc3\xa9", "Cafe"},
        {"\xc3\x80\xc3\x86\xc3\x9f\xc3\xbf", "AAEssy"},
        {"\xe6\x97\xa5\xe6\x9c\xac.wad", "??.wad"},  // two CJK characters
        {"\xf0\x9f\x98\x80!", "?!"},                 // a four-byte character
        {"\xe2\x80\x9cquit\xe2\x80\x9d \xe2\x80\x93 ok\xe2\x80\xa6", "\"quit\" - ok..."},
        {"\xff\xfe", "??"},       // no UTF-8: one '?' a byte, as the font draws them
        {"\xc3", "?"},            // a sequence cut short
        {"\xc0\xaf", "??"},       // an overlong form
        {"\xed\xa0\x80", "???"},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(status_rows(c.text), std::vector<std::string>{c.shown}) << c.text;
    }
    // A name of 100 letters, each two bytes, still fits one row.
    std::string name;
    for (int i = 0; i < 100; ++i) name += "\xc3\xa9";
    EXPECT_EQ(status_rows(name), std::vector<std::string>{std::string(100, 'e')});
}

// Messages go to the terminal too, whole and one a line, so that a reason cut in the status line
// can be read there; texts that change at every move or key do not.
TEST_F(StatusLineDescribeTest, MessagesAreRecordedOnTheTerminalButDescriptionsAndEchoesAreNot) {
    startvga();
    redirect_console(nullptr, &out);
    const std::string reason(150, 'r');
    writestatus("Saving E1M1");
    writestatus("");  // only clears the line
    writestatus(reason);
    writecordthing(session, 0, 0, view);
    showstatus("Press ? for help");
    backend.type("12\r");
    char typed[8] = {};
    graphcin("Name:", typed, 5, 1, 1);
    writestatus("Caf\xc3\xa9 done");
    EXPECT_EQ(out.str(), "Saving E1M1\n" + reason + "\nCaf\xc3\xa9 done\n");
}

// ---------------------------------------------------------------------------------------------
// Typed input

class StatusLineGraphcinTest : public StatusLineTest {
  protected:
    void SetUp() override {
        StatusLineTest::SetUp();
        startvga();
        std::memset(buffer, 'x', sizeof buffer);
        buffer[sizeof buffer - 1] = '\0';
    }
    void prefill(const char* text) { std::strcpy(buffer, text); }
    char buffer[32];
};

TEST_F(StatusLineGraphcinTest, KeysEditTheTextUntilEnterUnderTheLengthLimit) {
    struct Case {
        const char* start;
        int max;
        std::string keys;
        const char* result;
    };
    const Case cases[] = {
        {"", 5, "12345\r", "1234"},   // Enter on a full text drops its last character
        {"", 5, "123456\r", "1234"},  // the sixth key is ignored
        {"", 5, "12\r", "12"},
        {"", 5, "\r", ""},
        {"", 5, "\b\r", ""},
        {"", 5, "\b\b4\r", "4"},  // Backspace on an empty text does not go below its start
        {"", 5, "12\b3\r", "13"},
        {"", 3, "12345\b\r", "12"},
        {"", 1, "7\r", ""},
        {"ab", 5, "c\r", "abc"},  // a pre-filled text is edited from its end
        {"ab", 5, "\b\r", "a"},
        {"ab", 3, "c\r", "ab"},
        {"", 5,
         "a\x1b"
         "b\r",
         "a\x1b"
         "b"},  // Escape is stored like a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start \"" << c.start << "\", max " << c.max << ", keys "
                                        << testing::PrintToString(c.keys));
        std::memset(buffer, 'x', sizeof buffer - 1);
        prefill(c.start);
        backend.type(c.keys);
        graphcin("Name:", buffer, c.max, 1, 1);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_TRUE(backend.script_done());
    }
}

TEST_F(StatusLineGraphcinTest, ExtendedKeyStoresZeroAndItsScanCode) {
    prefill("");
    backend.key(extended_key(kScanF1));
    backend.key(character_key('\r'));
    graphcin("Name:", buffer, 5, 1, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(static_cast<unsigned char>(buffer[1]), kScanF1);
    EXPECT_EQ(buffer[2], '\0') << "the stored Enter is cut";
}

TEST_F(StatusLineGraphcinTest, StatusLineShowsThePromptAndTheTextAsItGrows) {
    std::vector<std::uint8_t> atstart, afterfive, aftersix;
    prefill("1");
    backend.run([&] { atstart = statusarea(); });
    // Keys may be read a few polls after they arrive: the idle polls let all of them be taken
    // before the screen is looked at.
    backend.type("2345");
    backend.idle(10);
    backend.run([&] { afterfive = statusarea(); });
    backend.type("6");
    backend.idle(10);
    backend.run([&] { aftersix = statusarea(); });
    backend.type("\r");
    graphcin("Name:", buffer, 5, 1, 1);
    EXPECT_STREQ(buffer, "1234");

    EXPECT_EQ(atstart, statusof("Name:1"));
    const std::vector<std::uint8_t> full = statusof("Name:12345");
    EXPECT_EQ(afterfive, full);
    EXPECT_EQ(aftersix, full);
    EXPECT_NE(full, statusof("Name:1234"));
}

// ---------------------------------------------------------------------------------------------
// Typed numbers

TEST(TypedNumberTest, WholeNumbersAreDigitsWithASignAndBlanksAround) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"255", 255},
        {"-300", -300},
        {"+12", 12},
        {"  7  ", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12ab", std::nullopt},
        {"a-99999", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1 2", std::nullopt},
        {"- 3", std::nullopt},
        {"--1", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\t5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_whole_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(TypedNumberTest, DecimalsTakeOnePointAndAnExponent) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5},          {".25", 0.25},           {"2.", 2.0},
        {"-1", -1.0},          {" +0.5 ", 0.5},         {"1e30", 1e30},
        {"2.5E-1", 0.25},      {"3e+2", 300.0},         {"", std::nullopt},
        {".", std::nullopt},   {"1..2", std::nullopt},  {"1.2.3", std::nullopt},
        {"abc", std::nullopt}, {"2x", std::nullopt},    {"nan", std::nullopt},
        {"inf", std::nullopt}, {"1e", std::nullopt},    {"e5", std::nullopt},
        {"1e+", std::nullopt}, {"1e2.5", std::nullopt}, {"0x1p3", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_decimal(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(typed_empty(""));
    EXPECT_TRUE(typed_empty("    "));
    EXPECT_FALSE(typed_empty(" 0 "));
}

}  // namespace
}  // namespace torvek
