// The picture viewer: drawing picture lumps, damaged lumps refused or clipped, the palette, the browser and the
// editor's view.
#include "picview/picture_viewer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "level/wad.h"
#include "level/wad_bounds.h"
#include "level/wad_directory_reader.h"
#include "platform/screen/frame_compositor.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/platform_poll.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "support/classic_wad.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The colour of every byte of the lump stored right after a damaged picture: a reader that
// strays past the picture's lump draws it somewhere.
constexpr std::uint8_t kTrapColour = 77;

// One post of a column: its top row and its pixels.
struct Post {
    int top;
    std::vector<std::uint8_t> pixels;
};
using Column = std::vector<Post>;

void put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int64_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(u >> (8 * k));
}

// A picture lump written field by field: the header (with left and top offsets that the viewer
// must not use), the column table, then each column's posts and its closing 255.
std::vector<std::uint8_t> picturelump(const std::vector<Column>& columns) {
    std::vector<std::uint8_t> b(8 + 4 * columns.size(), 0);
    put16(b, 0, static_cast<int>(columns.size()));
    put16(b, 2, 64);
    put16(b, 4, 23);
    put16(b, 6, 56);
    for (std::size_t t = 0; t < columns.size(); ++t) {
        put32(b, 8 + 4 * t, static_cast<std::int64_t>(b.size()));
        for (const Post& post : columns[t]) {
            b.push_back(static_cast<std::uint8_t>(post.top));
            b.push_back(static_cast<std::uint8_t>(post.pixels.size()));
            b.push_back(0);
            b.insert(b.end(), post.pixels.begin(), post.pixels.end());
            b.push_back(0);
        }
        b.push_back(255);
    }
    return b;
}

// The 320 x 200 screen a picture of these columns leaves on a screen filled with background:
// column t at screen column t + 1, row r at screen row r.
std::vector<std::uint8_t> expectedscreen(const std::vector<Column>& columns, std::uint8_t background) {
    std::vector<std::uint8_t> s(static_cast<std::size_t>(kWidth * kHeight), background);
    for (std::size_t t = 0; t < columns.size(); ++t) {
        const int x = static_cast<int>(t) + 1;
        for (const Post& post : columns[t]) {
            for (std::size_t k = 0; k < post.pixels.size(); ++k) {
                const int y = post.top + static_cast<int>(k);
                if (x < kWidth && y < kHeight) s[static_cast<std::size_t>(y * kWidth + x)] = post.pixels[k];
            }
        }
    }
    return s;
}

std::vector<std::uint8_t> screenpixels() {
    const IndexedScreen& screen = current_screen();
    std::vector<std::uint8_t> s;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) s.push_back(screen.pixel(x, y));
    }
    return s;
}

// How many pixels differ, and the first of them, so a failure says where to look.
std::string screendifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
    if (got.size() != want.size()) return "screen sizes differ";
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (differing++ == 0) {
            first = " first at (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) +
                    "): " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
        }
    }
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ;" + first;
}

// The line a picture's report must be: a single line naming the picture and what is wrong.
void expectreport(const std::string& report, int p, const std::string& keyword) {
    const std::string prefix = "Picture " + std::to_string(p);
    EXPECT_EQ(report.rfind(prefix, 0), 0u) << report;
    ASSERT_GT(report.size(), prefix.size()) << report;
    EXPECT_TRUE(report[prefix.size()] == ' ' || report[prefix.size()] == ':') << report;
    EXPECT_EQ(report.find('\n'), std::string::npos) << report;
    EXPECT_NE(report.find(keyword), std::string::npos) << "\"" << report << "\" does not mention " << keyword;
}

class PictureViewerTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        redirect_console(nullptr, &console);
    }
    void TearDown() override {
        redirect_console(nullptr, nullptr);
        PlatformTest::TearDown();
    }

    // A WAD with a level, the palette lump first, and these pictures between S_START and S_END;
    // after S_END a lump of trap colour, stored right after the last picture's bytes.
    static WadBuilder picturewad(const std::vector<std::vector<std::uint8_t>>& pictures) {
        WadBuilder wad;
        wad.opening().level("E1M1").lump("S_START");
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            const std::string name = "PIC" + std::to_string(k + 1);
            wad.lump(name, pictures[k]);
        }
        wad.lump("S_END").lump("TRAP", std::vector<std::uint8_t>(400, kTrapColour));
        return wad;
    }

    // Writes the WAD and reads its directory into wadfile as start-up does; returns its path.
    std::string loadwad(const WadBuilder& wad) {
        const std::string path = folder.file("pictures.wad");
        wad.write(path);
        std::ifstream in(path, std::ios::binary);
        std::string problem;
        EXPECT_TRUE(readdirectory(in, path, wadfile, problem)) << problem;
        return path;
    }
    // The read WAD under another file name: its directory, a file that is not there.
    Wad elsewhere(const std::string& name) const {
        Wad moved = wadfile;
        moved.fname = folder.file(name);
        return moved;
    }

    // The mode the viewer draws in, 320 x 200 with 256 colours, here set by the test itself.
    void start256() {
        int driver = installuserdriver("Svga256m", DetectVGA256);
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), kGraphOk);
    }

    // A key, and polls enough for the browser to take it and draw the next picture before
    // whatever the script does next.
    void press(BiosKey key) {
        backend.key(key);
        backend.idle(2);
    }
    void press(const std::string& keys) {
        for (char ch : keys) press(character_key(ch));
    }

    // What the screen holds when the viewer's text for picture 0 or -1 is drawn on a clear screen.
    static std::vector<std::uint8_t> nopicturescreen(int p) {
        clearviewport();
        outtextxy(1, 1, "No Picture Info in .LST file");
        outtextxy(1, 20, std::to_string(p).c_str());
        return screenpixels();
    }

    TempFolder folder;
    std::ostringstream console;
    Wad wadfile;  // the WAD loadwad read last
};

TEST_F(PictureViewerTest, APostAtRow10Of3PixelsInColumn0ColoursScreenColumn1Rows10To12) {
    loadwad(picturewad({picturelump({{{10, {21, 22, 23}}}})}));
    start256();
    clearviewport();
    EXPECT_EQ(showpicture(1, wadfile), "");
    EXPECT_EQ(get_pixel(1, 10), 21);
    EXPECT_EQ(get_pixel(1, 11), 22);
    EXPECT_EQ(get_pixel(1, 12), 23);
    const std::pair<int, int> around[] = {{1, 9}, {1, 13}, {0, 10}, {2, 10}};
    for (const auto& [x, y] : around) {
        EXPECT_EQ(get_pixel(x, y), 0) << "(" << x << ", " << y << ")";
    }
}

struct SoundCase {
    const char* name;
    std::vector<Column> columns;
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureDrawingTest : public PictureViewerTest, public ::testing::WithParamInterface<SoundCase> {};

// Whatever the picture, only the pixels of its posts change; the rest keeps the screen's colour.
TEST_P(PictureDrawingTest, DrawsExactlyThePostsOverWhatTheScreenHeld) {
    const std::vector<Column>& columns = GetParam().columns;
    loadwad(picturewad({picturelump(columns)}));
    start256();
    current_screen().fill(3);
    EXPECT_EQ(showpicture(1, wadfile), "");
    EXPECT_EQ(screendifference(screenpixels(), expectedscreen(columns, 3)), "");
}

std::vector<std::uint8_t> ramp(int n, int first) {
    std::vector<std::uint8_t> v;
    for (int k = 0; k < n; ++k) v.push_back(static_cast<std::uint8_t>(first + k % 200));
    return v;
}

INSTANTIATE_TEST_SUITE_P(PictureSound, PictureDrawingTest,
                         ::testing::Values(SoundCase{"PostAtRow10", {{{10, {21, 22, 23}}}}},
                                           SoundCase{"ColumnOfOnlyItsEnd", {{}}},
                                           SoundCase{"EmptyColumnBeforeAFullOne", {{}, {{0, {40}}}}},
                                           SoundCase{"TwoPostsInAColumn", {{{2, {5, 6}}, {30, {7}}}}},
                                           SoundCase{"PostWithoutPixels", {{{4, {}}, {9, {50}}}}},
                                           SoundCase{"ThreeColumns", {{{0, {1}}}, {{1, {2, 3}}}, {{100, {4, 5, 6}}}}},
                                           SoundCase{"PostTallerThanTheScreen", {{{20, ramp(250, 1)}}}},
                                           SoundCase{"PostBelowTheScreen", {{{254, {60}}}, {{199, {61, 62}}}}},
                                           SoundCase{"FullWidth", std::vector<Column>(320, Column{{7, {9, 10}}})}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> lump;
    // What must be on the screen afterwards: the sound part of the picture.
    std::vector<Column> drawn;
    // A word the report must hold to say what was wrong.
    const char* keyword;
    int picture = 1;
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureDamageTest : public PictureViewerTest, public ::testing::WithParamInterface<DamageCase> {};

// Refused or clipped to what is sound, reported in one line, and never a byte from beyond the
// lump (the lump after it is all trap colour).
TEST_P(PictureDamageTest, IsRefusedOrClippedWithOneLineAndNoReadBeyondItsLump) {
    const DamageCase& c = GetParam();
    loadwad(picturewad({c.lump()}));
    start256();
    clearviewport();
    const std::string report = showpicture(c.picture, wadfile);
    expectreport(report, c.picture, c.keyword);
    const std::vector<std::uint8_t> got = screenpixels();
    EXPECT_EQ(std::count(got.begin(), got.end(), kTrapColour), 0);
    EXPECT_EQ(screendifference(got, expectedscreen(c.drawn, 0)), "");
    EXPECT_EQ(getgraphmode(), 0) << "the viewer must go on in its mode";
}

const std::vector<Column> kThreeColumns = {{{1, {11, 12}}}, {{3, {13}}}, {{5, {14, 15, 16}}}};

std::vector<std::uint8_t> withcolumnoffset(int t, std::int64_t offset) {
    std::vector<std::uint8_t> b = picturelump(kThreeColumns);
    put32(b, 8 + 4 * static_cast<std::size_t>(t), offset);
    return b;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> b, std::size_t size) {
    b.resize(size);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    PictureDamaged, PictureDamageTest,
    ::testing::Values(
        DamageCase{"TooShortForTheHeader", [] { return std::vector<std::uint8_t>{1, 0, 5, 0, 0, 0}; }, {}, "header"},
        // Longer than any picture: only its first bytes are read, and they hold the picture.
        DamageCase{"LargerThanAnyPicture",
                   [] {
                       std::vector<std::uint8_t> b = picturelump(kThreeColumns);
                       b.resize(static_cast<std::size_t>(kMostPictureBytes) + 1, 0);
                       return b;
                   },
                   kThreeColumns, "larger than any picture"},
        DamageCase{"EmptyLump", [] { return std::vector<std::uint8_t>{}; }, {}, "header"},
        // Width 3 but room for two offsets only. Both point into the header's unused fields,
        // which hold a post at row 5 of one pixel, colour 42, and the column's end.
        DamageCase{"TooShortForTheColumnTable",
                   [] { return std::vector<std::uint8_t>{3, 0, 5, 1, 0, 42, 0, 255, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0}; },
                   {{{5, {42}}}, {{5, {42}}}},
                   "column table"},
        DamageCase{"ColumnOffsetAtTheLumpsEnd",
                   [] { return withcolumnoffset(1, static_cast<std::int64_t>(picturelump(kThreeColumns).size())); },
                   {kThreeColumns[0], {}, kThreeColumns[2]},
                   "outside"},
        DamageCase{"ColumnOffsetFarBeyond",
                   [] { return withcolumnoffset(2, 0x7FFFFFF0); },
                   {kThreeColumns[0], kThreeColumns[1]},
                   "outside"},
        DamageCase{"NegativeColumnOffset",
                   [] { return withcolumnoffset(0, -1); },
                   {{}, kThreeColumns[1], kThreeColumns[2]},
                   "outside"},
        // A post of 20 pixels of which the lump holds 3.
        DamageCase{"PostRunningPastTheLump",
                   [] {
                       return cut(picturelump({{{2, ramp(20, 31)}}}), 12 + 3 + 3);
                   },
                   {{{2, {31, 32, 33}}}},
                   "runs past"},
        DamageCase{"PostCutAfterItsTopRow",
                   [] {
                       return cut(picturelump({{{2, {31}}}}), 12 + 1);
                   },
                   {},
                   "runs past"},
        DamageCase{"PostCutBeforeItsPixels",
                   [] {
                       return cut(picturelump({{{2, {31}}}}), 12 + 3);
                   },
                   {},
                   "runs past"},
        // Two whole posts, then the lump ends where the 255 should be.
        DamageCase{"MissingEnd",
                   [] {
                       std::vector<std::uint8_t> b = picturelump({{{1, {11, 12}}, {8, {13}}}});
                       b.pop_back();
                       return b;
                   },
                   {{{1, {11, 12}}, {8, {13}}}},
                   "255"},
        DamageCase{"WidthZero",
                   [] {
                       std::vector<std::uint8_t> b = picturelump(kThreeColumns);
                       put16(b, 0, 0);
                       return b;
                   },
                   {},
                   "width 0"},
        DamageCase{"WiderThan320Columns",
                   [] {
                       std::vector<Column> columns;
                       for (int t = 0; t < 330; ++t)
                           columns.push_back({{t % 150, {static_cast<std::uint8_t>(1 + t % 70)}}});
                       return picturelump(columns);
                   },
                   [] {
                       std::vector<Column> columns;
                       for (int t = 0; t < 320; ++t)
                           columns.push_back({{t % 150, {static_cast<std::uint8_t>(1 + t % 70)}}});
                       return columns;
                   }(),
                   "320"},
        // 65535 columns: the table is cut to 320 and then to what the lump holds, and the
        // entries after the three real ones are column bytes, far outside the lump as offsets.
        DamageCase{"WidthOfAllOnes",
                   [] {
                       std::vector<std::uint8_t> b = picturelump(kThreeColumns);
                       put16(b, 0, 0xFFFF);
                       return b;
                   },
                   kThreeColumns, "320"},
        DamageCase{"NumberOfTheEndMarker", [] { return picturelump(kThreeColumns); }, {}, "item pictures", 2},
        DamageCase{
            "NumberOfTheLumpAfterTheEndMarker", [] { return picturelump(kThreeColumns); }, {}, "item pictures", 3},
        DamageCase{"NumberMinus2", [] { return picturelump(kThreeColumns); }, {}, "item pictures", -2},
        DamageCase{"LargestNumber", [] { return picturelump(kThreeColumns); }, {}, "item pictures", INT_MAX},
        DamageCase{"SmallestNumber", [] { return picturelump(kThreeColumns); }, {}, "item pictures", INT_MIN}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(PictureViewerTest, ALumpCutByTheFileIsDrawnAsFarAsTheFileGoes) {
    const std::vector<Column> columns = {{{1, {11, 12}}}, {{3, ramp(30, 100)}}};
    const std::vector<std::uint8_t> lump = picturelump(columns);
    const std::string wad = loadwad(picturewad({lump}));
    const std::size_t slot = static_cast<std::size_t>(wadfile.items.start) + 1;
    // The file now ends ten pixels into the second column's post.
    const std::size_t keep = static_cast<std::size_t>(wadfile.objects[slot].pointstart) + 16 + 7 + 3 + 10;
    std::filesystem::resize_file(wad, keep);
    start256();
    clearviewport();
    expectreport(showpicture(1, wadfile), 1, "file");
    EXPECT_EQ(screendifference(screenpixels(), expectedscreen({columns[0], {{3, ramp(10, 100)}}}, 0)), "");
}

TEST_F(PictureViewerTest, AWadThatCannotBeOpenedIsReportedAndNothingIsDrawn) {
    const std::string wad = loadwad(picturewad({picturelump(kThreeColumns)}));
    std::filesystem::remove(wad);
    start256();
    clearviewport();
    expectreport(showpicture(1, wadfile), 1, "opened");
    const std::vector<std::uint8_t> got = screenpixels();
    EXPECT_EQ(std::count(got.begin(), got.end(), 0), static_cast<long>(got.size()));
}

TEST_F(PictureViewerTest, AWadWithoutSpriteMarkersHasNoPictures) {
    WadBuilder wad;
    wad.opening().level("E1M1").lump("PIC1", picturelump(kThreeColumns));
    loadwad(wad);
    start256();
    clearviewport();
    expectreport(showpicture(1, wadfile), 1, "no item pictures");
}

class PictureNumberNoneTest : public PictureViewerTest, public ::testing::WithParamInterface<int> {};

// Nothing is read for these numbers: the file given does not even exist.
TEST_P(PictureNumberNoneTest, ShowsTheMessageAndTheNumber) {
    const int p = GetParam();
    start256();
    clearviewport();
    EXPECT_EQ(showpicture(p, elsewhere("absent.wad")), "");
    const std::vector<std::uint8_t> got = screenpixels();
    EXPECT_GT(std::count_if(got.begin(), got.end(), [](std::uint8_t v) { return v != 0; }), 100);
    EXPECT_EQ(screendifference(got, nopicturescreen(p)), "");
}

INSTANTIATE_TEST_SUITE_P(PictureNone, PictureNumberNoneTest, ::testing::Values(0, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("MinusOne") : "Picture" + std::to_string(info.param);
                         });

struct PaletteCase {
    std::uint8_t wad;
    std::uint8_t dac;
};

TEST_F(PictureViewerTest, SetVgaPaletteConvertsInPlaceTo6BitsAndLoadsAll256Registers) {
    const PaletteCase cases[] = {{255, 63}, {4, 1}, {0, 0}, {3, 0}, {128, 32}, {252, 63}, {251, 62}};
    constexpr std::size_t n = std::size(cases);
    std::uint8_t buffer[768];
    for (std::size_t i = 0; i < 768; ++i) buffer[i] = cases[(i + i / 3) % n].wad;
    start256();
    setVGApalette(buffer);
    for (std::size_t i = 0; i < 768; ++i) {
        const std::uint8_t want = cases[(i + i / 3) % n].dac;
        EXPECT_EQ(buffer[i], want) << "byte " << i;
        const DacColor& reg = current_screen().dac()[i / 3];
        const std::uint8_t got = i % 3 == 0 ? reg.r : i % 3 == 1 ? reg.g : reg.b;
        EXPECT_EQ(got, want) << "register " << i / 3 << " component " << i % 3;
    }
}

// The WAD's PLAYPAL bytes as the builder made them, at 6 bits per component.
DacTable sixbitpalette(const WadBuilder& wad) {
    const std::vector<std::uint8_t>& bytes = wad.entries().at(0).data;
    DacTable t{};
    for (std::size_t k = 0; k < 256; ++k) {
        t[k] = {static_cast<std::uint8_t>(bytes[3 * k] >> 2), static_cast<std::uint8_t>(bytes[3 * k + 1] >> 2),
                static_cast<std::uint8_t>(bytes[3 * k + 2] >> 2)};
    }
    return t;
}

bool samedac(const DacTable& a, const DacTable& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const DacColor& x, const DacColor& y) { return x.r == y.r && x.g == y.g && x.b == y.b; });
}

TEST_F(PictureViewerTest, ReadGamePaletteGivesTheFirst768BytesOfThePaletteLump) {
    const WadBuilder built = picturewad({picturelump(kThreeColumns)});
    loadwad(built);
    std::uint8_t buffer[768] = {};
    ASSERT_TRUE(read_game_palette(wadfile, buffer));
    const std::vector<std::uint8_t>& playpal = built.entries().at(0).data;
    EXPECT_TRUE(std::equal(buffer, buffer + 768, playpal.begin()));
}

TEST_F(PictureViewerTest, ReadGamePaletteRefusesAShortPaletteAndKeepsTheBuffer) {
    WadBuilder built = picturewad({picturelump(kThreeColumns)});
    built.entries().at(0).data.resize(767);
    loadwad(built);
    std::uint8_t buffer[768];
    std::fill(std::begin(buffer), std::end(buffer), 9);
    EXPECT_FALSE(read_game_palette(wadfile, buffer));
    EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 9), 768);
    EXPECT_FALSE(read_game_palette(elsewhere("absent.wad"), buffer));
}

// setVGApalette shifts its buffer in place, so a second view that did not read the palette again
// would show every colour a quarter as bright.
TEST_F(PictureViewerTest, EveryViewReadsThePaletteAfreshFromTheWad) {
    const WadBuilder built = picturewad({picturelump(kThreeColumns)});
    loadwad(built);
    const DacTable want = sixbitpalette(built);
    const std::vector<std::function<void()>> views = {
        [&] { initshow(1, wadfile); },
        [&] { viewgraphics(wadfile); },
    };
    for (int round = 0; round < 2; ++round) {
        for (std::size_t v = 0; v < views.size(); ++v) {
            bool seen = false;
            bool same = false;
            backend.idle(2);
            backend.run([&] {
                seen = true;
                same = samedac(current_screen().dac(), want);
            });
            backend.idle(2);
            backend.key(character_key('q'));
            views[v]();
            EXPECT_TRUE(seen);
            EXPECT_TRUE(same) << "view " << v << ", round " << round;
            EXPECT_TRUE(backend.script_done());
        }
    }
}

TEST_F(PictureViewerTest, WithoutAPaletteThePictureIsShownInTheStandardColoursAndThatIsReported) {
    WadBuilder built = picturewad({picturelump(kThreeColumns)});
    built.entries().at(0).data.resize(100);
    loadwad(built);
    start256();
    const DacTable standard = current_screen().dac();
    startvga();
    bool same = false;
    int pixel = -1;
    backend.run([&] {
        same = samedac(current_screen().dac(), standard);
        pixel = get_pixel(1, 1);
    });
    backend.idle(2);
    backend.key(character_key('x'));
    const std::string report = initshow(1, wadfile);
    EXPECT_TRUE(same);
    EXPECT_EQ(pixel, kThreeColumns[0][0].pixels[0]);
    EXPECT_NE(report.find("palette"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), std::string::npos) << report;
}

enum class Before { kNoMode, kVga, kSvga640 };

struct ShowCase {
    const char* name;
    Before before;
    bool byclick;  // else a key ends the view
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureInitShowTest : public PictureViewerTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(PictureInitShowTest, ShowsThePictureIn320x200ThenLeavesThe640x480x16Mode) {
    const ShowCase& c = GetParam();
    loadwad(picturewad({picturelump(kThreeColumns)}));
    if (c.before == Before::kVga) startvga();
    if (c.before == Before::kSvga640) {
        int driver = installuserdriver("Svga256m", DetectVGA256);
        int mode = 2;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), kGraphOk);
    }
    std::vector<std::uint8_t> during;
    int width = 0, height = 0, colours = 0;
    backend.run([&] {
        width = current_screen().width();
        height = current_screen().height();
        colours = current_screen().colors();
        during = screenpixels();
    });
    backend.idle(2);
    if (c.byclick) {
        backend.click(kButtonLeft);
    } else {
        backend.key(character_key('z'));
    }
    EXPECT_EQ(initshow(1, wadfile), "");
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(colours, 256);
    EXPECT_EQ(screendifference(during, expectedscreen(kThreeColumns, 0)), "");
    EXPECT_EQ(getgraphmode(), 2);
    EXPECT_EQ(current_screen().width(), 640);
    EXPECT_EQ(current_screen().height(), 480);
    EXPECT_EQ(current_screen().colors(), 16);
    EXPECT_TRUE(backend.script_done());
}

INSTANTIATE_TEST_SUITE_P(PictureFromEditor, PictureInitShowTest,
                         ::testing::Values(ShowCase{"FromVgaByClick", Before::kVga, true},
                                           ShowCase{"FromVgaByKey", Before::kVga, false},
                                           ShowCase{"From256ColourEditor", Before::kSvga640, true},
                                           ShowCase{"FromNoMode", Before::kNoMode, false}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(PictureViewerTest, InitShowOfADamagedPictureReturnsItsLineAndTheEditorGoesOn) {
    std::vector<std::uint8_t> lump = picturelump(kThreeColumns);
    put16(lump, 0, 0);
    loadwad(picturewad({lump}));
    startvga();
    backend.idle(2);
    backend.click(kButtonLeft);
    const std::string report = initshow(1, wadfile);
    expectreport(report, 1, "width 0");
    EXPECT_EQ(getgraphmode(), 2);
    EXPECT_EQ(current_screen().colors(), 16);
    // The same line as the picture itself gives.
    start256();
    EXPECT_EQ(showpicture(1, wadfile), report);
}

TEST_F(PictureViewerTest, InitShowOfPicture0ShowsTheMessage) {
    loadwad(picturewad({picturelump(kThreeColumns)}));
    startvga();
    std::vector<std::uint8_t> during;
    backend.run([&] { during = screenpixels(); });
    backend.idle(2);
    backend.click(kButtonLeft);
    EXPECT_EQ(initshow(0, wadfile), "");
    start256();
    EXPECT_EQ(screendifference(during, nopicturescreen(0)), "");
}

// The browser over 25 pictures; picture k is one pixel of colour 100 + k at column 0, row k.
class PictureBrowserTest : public PictureViewerTest {
  protected:
    void SetUp() override {
        PictureViewerTest::SetUp();
        std::vector<std::vector<std::uint8_t>> pictures;
        for (int k = 1; k <= 25; ++k) pictures.push_back(picturelump({{{k, {static_cast<std::uint8_t>(100 + k)}}}}));
        loadwad(picturewad(pictures));
    }
    // The picture on the screen: 0 for none of them, -2 for more than one.
    static int shownpicture() {
        int found = 0;
        for (int k = 1; k <= 25; ++k) {
            if (get_pixel(1, k) != 100 + k) continue;
            found = found == 0 ? k : -2;
        }
        return found;
    }
    // The console cells of rows from..to as pixels.
    static std::vector<std::uint8_t> consolerowsof(int from, int to) {
        const std::vector<std::uint8_t> all = screenpixels();
        return std::vector<std::uint8_t>(all.begin() + (from - 1) * 8 * kWidth, all.begin() + to * 8 * kWidth);
    }
    // Console rows from..to as they look with this text written at column 1 of row from.
    static std::vector<std::uint8_t> consoletext(int from, int to, const std::string& text) {
        clearviewport();
        console_go_to_xy(1, from);
        console_write(text);
        return consolerowsof(from, to);
    }
};

struct BrowseCase {
    const char* name;
    std::vector<BiosKey> keys;
    int shown;
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const BrowseCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureBrowseKeysTest : public PictureBrowserTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(PictureBrowseKeysTest, KeysStepThroughThePicturesWithTheNumberOnRow20) {
    const BrowseCase& c = GetParam();
    for (const BiosKey& k : c.keys) press(k);
    int shown = -1;
    std::vector<std::uint8_t> numberrow;
    backend.run([&] {
        shown = shownpicture();
        numberrow = consolerowsof(20, 20);
    });
    backend.key(character_key('q'));
    viewgraphics(wadfile);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_TRUE(backend.script_done());
    start256();
    EXPECT_EQ(screendifference(numberrow, consoletext(20, 20, std::to_string(c.shown))), "");
}

std::vector<BiosKey> typed(const std::string& text) {
    std::vector<BiosKey> keys;
    for (char ch : text) keys.push_back(character_key(ch));
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    PictureBrowse, PictureBrowseKeysTest,
    ::testing::Values(BrowseCase{"StartsAtPicture1", {}, 1}, BrowseCase{"SixOneOn", typed("6"), 2},
                      BrowseCase{"SixTwice", typed("66"), 3}, BrowseCase{"EightTenOn", typed("8"), 11},
                      BrowseCase{"EightTwice", typed("88"), 21}, BrowseCase{"TwoTenBack", typed("82"), 1},
                      BrowseCase{"FourOneBack", typed("664"), 2}, BrowseCase{"Mixed", typed("8664"), 12},
                      BrowseCase{"OtherKeysLeaveIt", typed("6x Q5"), 2},
                      // Keys without a character whose scan codes happen to be '6' and 'q'
                      // (Alt-F10): neither moves nor ends.
                      BrowseCase{"ScanCodesAreNotCharacters", {extended_key('6'), extended_key('q')}, 1}),
    [](const ::testing::TestParamInfo<BrowseCase>& info) { return std::string(info.param.name); });

TEST_F(PictureBrowserTest, FourOnPicture1ShowsPicture0WithItsMessage) {
    std::vector<std::uint8_t> before, after;
    backend.run([&] { before = screenpixels(); });
    press("4");
    backend.run([&] { after = screenpixels(); });
    backend.key(character_key('q'));
    viewgraphics(wadfile);
    start256();
    const std::vector<std::uint8_t> message = nopicturescreen(0);
    ASSERT_EQ(after.size(), message.size());
    int lit = 0;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == 0) continue;
        ++lit;
        EXPECT_EQ(after[i], message[i]) << "pixel " << i % kWidth << ", " << i / kWidth;
    }
    EXPECT_GT(lit, 100);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before[1 * kWidth + 1], 101) << "picture 1 was shown first";
    EXPECT_NE(after[1 * kWidth + 1], 101) << "picture 1 is gone";
}

TEST_F(PictureBrowserTest, ADamagedPicturesLineIsPrintedBelowTheNumber) {
    // Picture 26 lies past the end marker: refused, with its line on row 21.
    std::vector<std::uint8_t> atrefused, atsound;
    press("8866666");
    backend.run([&] { atrefused = consolerowsof(21, 25); });
    press("4");
    backend.run([&] { atsound = consolerowsof(21, 25); });
    backend.key(character_key('q'));
    viewgraphics(wadfile);
    start256();
    const std::string report = showpicture(26, wadfile);
    expectreport(report, 26, "item pictures");
    const std::vector<std::uint8_t> blank = consoletext(21, 25, "");
    EXPECT_EQ(screendifference(atrefused, consoletext(21, 25, report)), "");
    EXPECT_NE(screendifference(atrefused, blank), "");
    EXPECT_EQ(screendifference(atsound, blank), "");
}

TEST_F(PictureBrowserTest, ClosingTheWindowEndsTheBrowser) {
    backend.key(character_key('6'));
    backend.close_window();
    viewgraphics(wadfile);
    EXPECT_EQ(getgraphmode(), -1);
    EXPECT_TRUE(backend.script_done());
}

// A real sprite from freedoom1.wad in the browser: what the display shows is the game's palette
// entry of each pixel of the sprite, at 6 bits per component.
TEST_F(PictureViewerTest, AFreedoomSpriteOnTheDisplayHasThePaletteColoursOfItsPixels) {
    if (!std::filesystem::exists(kFreedoomWadPath)) GTEST_SKIP() << "freedoom1.wad is not installed";
    const char* wad = kFreedoomWadPath;
    {
        std::ifstream in(wad, std::ios::binary);
        std::string problem;
        ASSERT_TRUE(readdirectory(in, wad, wadfile, problem)) << problem;
    }
    const pictures& items = wadfile.items;
    const std::vector<object>& objects = wadfile.objects;
    int p = 0;
    for (int k = 1; k < items.objects; ++k) {
        if (entry_name(objects[static_cast<std::size_t>(items.start + k)].nameobject) == "TROOA1") p = k;
    }
    ASSERT_GT(p, 0) << "no TROOA1 between S_START and S_END";

    // The sprite's pixels and the palette, read here straight from the file.
    const object& entry = objects[static_cast<std::size_t>(items.start + p)];
    std::vector<std::uint8_t> lump(static_cast<std::size_t>(entry.objectlength));
    std::vector<std::uint8_t> playpal(768);
    {
        std::ifstream in(wad, std::ios::binary);
        in.seekg(entry.pointstart);
        in.read(reinterpret_cast<char*>(lump.data()), static_cast<std::streamsize>(lump.size()));
        in.seekg(objects[0].pointstart);
        in.read(reinterpret_cast<char*>(playpal.data()), 768);
        ASSERT_TRUE(in.good());
    }
    std::vector<int> want(static_cast<std::size_t>(kWidth * kHeight), -1);
    const int width = lump[0] | (lump[1] << 8);
    int drawn = 0;
    for (int t = 0; t < width; ++t) {
        std::size_t at = static_cast<std::size_t>(peek32(lump, 8 + 4 * static_cast<std::size_t>(t)));
        while (lump.at(at) != 255) {
            const int top = lump[at];
            const int n = lump[at + 1];
            for (int k = 0; k < n; ++k) {
                const int x = t + 1;
                const int y = top + k;
                if (x < kWidth && y < 150) {
                    want[static_cast<std::size_t>(y * kWidth + x)] = lump.at(at + 3 + static_cast<std::size_t>(k));
                    ++drawn;
                }
            }
            at += static_cast<std::size_t>(n) + 4;
        }
    }
    ASSERT_GT(drawn, 500);

    // From picture 1 to picture p with the browser's keys.
    press(std::string(static_cast<std::size_t>((p - 1) / 10), '8') +
          std::string(static_cast<std::size_t>((p - 1) % 10), '6'));
    std::vector<std::uint32_t> frame;
    std::vector<std::uint8_t> indices;
    int framewidth = 0;
    backend.run([&] {
        present_now();
        frame = backend.last_frame();
        framewidth = backend.screen_width();
        indices = screenpixels();
    });
    backend.key(character_key('q'));
    viewgraphics(wadfile);
    ASSERT_EQ(framewidth, kWidth);
    ASSERT_EQ(frame.size(), want.size());
    ASSERT_EQ(indices.size(), want.size());
    int wrong = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] < 0) continue;
        const std::size_t c = static_cast<std::size_t>(want[i]);
        const std::uint32_t rgb = 0xFF000000u | (static_cast<std::uint32_t>(dac_to_byte(playpal[3 * c] >> 2)) << 16) |
                                  (static_cast<std::uint32_t>(dac_to_byte(playpal[3 * c + 1] >> 2)) << 8) |
                                  dac_to_byte(playpal[3 * c + 2] >> 2);
        if (indices[i] != want[i] || frame[i] != rgb) {
            if (wrong++ < 5) {
                ADD_FAILURE() << "(" << i % kWidth << ", " << i / kWidth << "): index " << int(indices[i]) << " colour "
                              << std::hex << frame[i] << " instead of index " << std::dec << want[i] << " colour "
                              << std::hex << rgb;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace torvek
