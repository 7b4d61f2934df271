// torvek.cfg and the three lists: line kinds, odd cases, limits, file names, and the shipped files.
#include "config/config_loader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../startup/startup_fixture.h"
#include "config/configuration_tables.h"
#include "level/wad.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

class ConfigLoaderTest : public InFreshFolder {
  protected:
    void TearDown() override {
        redirect_console(nullptr, nullptr);
        InFreshFolder::TearDown();
    }
    // Loads a configuration text, capturing what the loader prints.
    bool load(const std::string& text) {
        writefile("torvek.cfg", text);
        redirect_console(nullptr, &out);
        return loadconfig(settings);
    }
    std::ostringstream out;
    Settings settings;
    configs& config = settings.config;
    objectiden (&identify)[kIdentifyRows] = settings.identify;
    wallattidens (&wallattiden)[kWallRows] = settings.wallattiden;
    char (&specialiden)[kSpecialRows][80] = settings.specialiden;
};

TEST_F(ConfigLoaderTest, LineKindsFillTheirLists) {
    ASSERT_TRUE(
        load("# colours\ncoE=4\ncoE=5\ncoa=14\ncw0=7\ncw1=11\ni3=300\ni3=0\ni0=3004\ni9=2001\n"
             "d=3\nd=0\nrs=300\nrs=E\nrr300=2\nrrE=2\nb1=1\nb0=0\n"));
    EXPECT_EQ(config.defaultcolor[0][0], 'E');
    EXPECT_EQ(config.defaultcolor[0][1], 4);
    EXPECT_EQ(config.defaultcolor[1][1], 5);  // both pairs stay; the drawing takes the last
    EXPECT_EQ(config.defaultcolor[2][0], 'a');
    EXPECT_EQ(config.defaultcolor[3][0], 0);  // end mark
    EXPECT_EQ(config.defaultwallcolor[0][0], 0);
    EXPECT_EQ(config.defaultwallcolor[0][1], 7);
    EXPECT_EQ(config.defaultwallcolor[1][0], 1);
    EXPECT_EQ(config.defaultwallcolor[2][0], -1);
    EXPECT_EQ(config.defaultobject[3], 300);  // i3=0 left it
    EXPECT_EQ(config.defaultobject[0], 3004);
    EXPECT_EQ(config.defaultobject[9], 2001);  // the last slot is a slot of its own
    EXPECT_EQ(config.dotsize, 3);
    EXPECT_EQ(config.nomove[0], -300);
    EXPECT_EQ(config.nomove[1], 'E');
    EXPECT_EQ(config.nomove[2], 0);
    EXPECT_EQ(config.required[0][0], -300);
    EXPECT_EQ(config.required[0][1], 2);
    EXPECT_EQ(config.required[1][0], 'E');
    EXPECT_EQ(config.required[1][1], 2);
    EXPECT_EQ(config.required[2][0], 0);
    EXPECT_EQ(config.autobackup[1], 1);
    EXPECT_EQ(config.autobackup[0], 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(ConfigLoaderTest, OddLinesAndLineEnds) {
    // cx1: "cx" is taken, "1" starts a line of no known kind; CR LF ends work; a digit-less
    // favourite slot counts as slot 0; unknown lines are skipped whole.
    ASSERT_TRUE(load("cx1coB=9\r\nix=77\r\nzzz coQ=1\r\nrq\ncoC=3\r\n"));
    EXPECT_EQ(config.defaultcolor[0][0], 'C');
    EXPECT_EQ(config.defaultcolor[0][1], 3);
    EXPECT_EQ(config.defaultcolor[1][0], 0);
    EXPECT_EQ(config.defaultobject[0], 77);
}

TEST_F(ConfigLoaderTest, EmptyConfigurationLeavesEverythingOff) {
    config.dotsize = 9;
    config.autobackup[2] = 1;
    ASSERT_TRUE(load(""));
    EXPECT_EQ(config.defaultcolor[0][0], 0);
    EXPECT_EQ(config.defaultwallcolor[0][0], -1);
    EXPECT_EQ(config.nomove[0], 0);
    EXPECT_EQ(config.required[0][0], 0);
    EXPECT_EQ(config.dotsize, 0);
    EXPECT_EQ(config.autobackup[2], 0);
}

TEST_F(ConfigLoaderTest, FullListsStopAtTheLimitWithOneWarning) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "co" + std::string(1, char('A' + i)) + "=" + std::to_string(i % 16) + "\n";
    text += "b7=1\n";
    text += "b3=1\nb-1=1\n";  // just past either end of the three switches
    ASSERT_TRUE(load(text));
    EXPECT_EQ(config.defaultcolor[18][0], 'S');
    EXPECT_EQ(config.defaultcolor[19][0], 0);  // the end mark keeps its slot
    EXPECT_EQ(
        out.str(),
        "torvek.cfg line 20: more than 19 thing colours (co); this one and any later ones are ignored\n"
        "torvek.cfg line 26: there is no automatic backup 7 (0 start, 1 before saving, 2 quit); the line is ignored\n"
        "torvek.cfg line 27: there is no automatic backup 3 (0 start, 1 before saving, 2 quit); the line is ignored\n"
        "torvek.cfg line 28: there is no automatic backup -1 (0 start, 1 before saving, 2 quit); the line is "
        "ignored\n");
    EXPECT_EQ(config.autobackup[0], 0);
    EXPECT_EQ(config.autobackup[1], 0);
    EXPECT_EQ(config.autobackup[2], 0);
}

// The other lists hold 19 entries too, and each end mark stays in the list's own twentieth slot:
// one slot further is the first field after the list, which a line read after the list sets.
TEST_F(ConfigLoaderTest, EveryListStopsAtTheLimitAndItsEndMarkStaysInTheList) {
    struct Case {
        const char* name;
        std::string (*entry)(int i);
        const char* after;  // sets the field that follows the list
        const char* warning;
        int (*nineteenth)(const configs&);
        int nineteenthwant;
        int (*mark)(const configs&);
        int markwant;
        int (*following)(const configs&);
        int followingwant;
    };
    const Case cases[] = {
        {"line colours", [](int i) { return "cw" + std::to_string(100 + i) + "=" + std::to_string(i % 16) + "\n"; },
         "d=3\n", "line colours (cw)", [](const configs& c) { return c.defaultwallcolor[18][0]; }, 118,
         [](const configs& c) { return c.defaultwallcolor[19][0]; }, -1, [](const configs& c) { return c.dotsize; }, 3},
        {"protected items", [](int i) { return "rs=" + std::to_string(2001 + i) + "\n"; }, "rrE=2\n",
         "protected items (rs)", [](const configs& c) { return c.nomove[18]; }, -2019,
         [](const configs& c) { return c.nomove[19]; }, 0, [](const configs& c) { return c.required[0][0]; }, 'E'},
        {"required items", [](int i) { return "rr" + std::to_string(2001 + i) + "=2\n"; }, "b0=1\n",
         "required items (rr)", [](const configs& c) { return c.required[18][0]; }, -2019,
         [](const configs& c) { return c.required[19][0]; }, 0, [](const configs& c) { return c.autobackup[0]; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings = Settings{};
        out.str("");
        std::string text;
        for (int i = 0; i < 21; ++i) text += c.entry(i);
        text += c.after;
        ASSERT_TRUE(load(text));
        EXPECT_EQ(c.nineteenth(config), c.nineteenthwant);
        EXPECT_EQ(c.mark(config), c.markwant);
        EXPECT_EQ(c.following(config), c.followingwant);
        EXPECT_EQ(out.str(), std::string("torvek.cfg line 20: more than 19 ") + c.warning +
                                 "; this one and any later ones are ignored\n");
    }
}

// Each number is kept within what the editor can use: outside, the nearest such value is used
// and one warning names the line and that value; inside, it is taken as written.
TEST_F(ConfigLoaderTest, NumbersOutsideTheirRangeAreBroughtToTheNearestWithAWarning) {
    using Field = int (*)(const configs&);
    const Field dot = [](const configs& c) { return c.dotsize; };
    const Field thingcolour = [](const configs& c) { return c.defaultcolor[0][1]; };
    const Field linetype = [](const configs& c) { return c.defaultwallcolor[0][0]; };
    const Field linecolour = [](const configs& c) { return c.defaultwallcolor[0][1]; };
    const Field favourite0 = [](const configs& c) { return c.defaultobject[0]; };
    const Field favourite3 = [](const configs& c) { return c.defaultobject[3]; };
    const Field protect = [](const configs& c) { return c.nomove[0]; };
    const Field requiretype = [](const configs& c) { return c.required[0][0]; };
    const Field requirecount = [](const configs& c) { return c.required[0][1]; };
    const Field backup0 = [](const configs& c) { return c.autobackup[0]; };
    const Field backup2 = [](const configs& c) { return c.autobackup[2]; };
    struct Case {
        const char* line;
        Field field;
        int used;
        const char* warning;  // after "torvek.cfg line 3: "; empty for none
    };
    const Case cases[] = {
        {"d=100000", dot, 8, "dot size 100000 is outside 0 to 8; 8 is used"},
        {"d=99999999999", dot, 8, "dot size 2147483647 is outside 0 to 8; 8 is used"},
        {"d=-3", dot, 0, "dot size -3 is outside 0 to 8; 0 is used"},
        {"coa=16", thingcolour, 15, "colour 16 is outside 0 to 15; 15 is used"},
        {"coa=-1", thingcolour, 0, "colour -1 is outside 0 to 15; 0 is used"},
        {"cw1=99", linecolour, 15, "colour 99 is outside 0 to 15; 15 is used"},
        {"cw-1=4", linetype, 0, "line type -1 is outside 0 to 32767; 0 is used"},
        {"cw40000=4", linetype, 32767, "line type 40000 is outside 0 to 32767; 32767 is used"},
        {"i3=40000", favourite3, 3006, "thing type 40000 is outside 1 to 3006; 3006 is used"},
        {"i0=-5", favourite0, 1, "thing type -5 is outside 1 to 3006; 1 is used"},
        {"rs=5000", protect, -3006, "thing type 5000 is outside 1 to 3006; 3006 is used"},
        {"rs=-7", protect, -1, "thing type -7 is outside 1 to 3006; 1 is used"},
        {"rr9999=1", requiretype, -3006, "thing type 9999 is outside 1 to 3006; 3006 is used"},
        {"rr2001=40000", requirecount, 32767, "required count 40000 is outside 0 to 32767; 32767 is used"},
        {"rr2001=-2", requirecount, 0, "required count -2 is outside 0 to 32767; 0 is used"},
        {"b0=2", backup0, 1, "automatic backup switch 2 is outside 0 to 1; 1 is used"},
        {"b2=-1", backup2, 0, "automatic backup switch -1 is outside 0 to 1; 0 is used"},
        // The ends of each range are taken as written.
        {"d=8", dot, 8, ""},
        {"d=1", dot, 1, ""},
        {"coa=0", thingcolour, 0, ""},
        {"coa=15", thingcolour, 15, ""},
        {"cw0=15", linetype, 0, ""},
        {"cw32767=0", linetype, 32767, ""},
        {"cw32767=0", linecolour, 0, ""},
        {"i3=1", favourite3, 1, ""},
        {"i3=3006", favourite3, 3006, ""},
        {"rs=1", protect, -1, ""},
        {"rs=3006", protect, -3006, ""},
        {"rrE=32767", requirecount, 32767, ""},
        {"rr1=0", requirecount, 0, ""},
        {"b0=1", backup0, 1, ""},
        {"b2=0", backup2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        out.str("");
        ASSERT_TRUE(load(std::string("# two lines\n\n") + c.line + "\n"));
        EXPECT_EQ(c.field(config), c.used);
        EXPECT_EQ(out.str(),
                  *c.warning == '\0' ? std::string() : std::string("torvek.cfg line 3: ") + c.warning + "\n");
    }
}

// Two numbers of one line, each out of its range: each is brought in, with a warning of its own.
TEST_F(ConfigLoaderTest, EachNumberOfALineIsCheckedOnItsOwn) {
    ASSERT_TRUE(load("cw-1=20\n"));
    EXPECT_EQ(config.defaultwallcolor[0][0], 0);
    EXPECT_EQ(config.defaultwallcolor[0][1], 15);
    EXPECT_EQ(config.defaultwallcolor[1][0], -1);  // the end mark follows
    EXPECT_EQ(out.str(),
              "torvek.cfg line 1: line type -1 is outside 0 to 32767; 0 is used\n"
              "torvek.cfg line 1: colour 20 is outside 0 to 15; 15 is used\n");
}

TEST_F(ConfigLoaderTest, MissingConfigurationIsReported) {
    redirect_console(nullptr, &out);
    EXPECT_FALSE(loadconfig(settings));
    EXPECT_EQ(out.str(), "Error opening config file.  Make sure its there.\n");
}

TEST_F(ConfigLoaderTest, InstalledDefaultIsReadWhenTheFolderHasNone) {
    writefile(defaults_ + "/torvek.cfg", "d=4\n");
    redirect_console(nullptr, &out);
    ASSERT_TRUE(loadconfig(settings));
    EXPECT_EQ(config.dotsize, 4);
    writefile("torvek.cfg", "d=6\n");  // the current folder's own file comes first
    ASSERT_TRUE(loadconfig(settings));
    EXPECT_EQ(config.dotsize, 6);
}

TEST_F(ConfigLoaderTest, IdentityListsAndTheirEmptyLastRows) {
    writefile("items.lst", "E,300,Some label,57\ne,3004,Former human,POSSA1\n");
    writefile("walltype.lst", "d,1,Door\r\nx,11,Exit");
    writefile("sectortype.lst", "Normal\nBlinks\n");
    redirect_console(nullptr, &out);
    loadidentify(settings);
    EXPECT_EQ(identify[0].type, 'E');
    EXPECT_EQ(identify[0].num, 300);
    EXPECT_STREQ(identify[0].label, "Some label");
    EXPECT_EQ(identify[0].picnum, 57);
    EXPECT_STREQ(identify[1].picname, "POSSA1");
    // The pass after the final line break stores an empty row.
    EXPECT_EQ(identify[2].type, 0);
    EXPECT_EQ(identify[2].num, 0);
    EXPECT_STREQ(identify[2].label, "");
    EXPECT_STREQ(wallattiden[1].label, "Exit");
    EXPECT_STREQ(wallattiden[0].label, "Door");
    EXPECT_STREQ(specialiden[0], "Normal");
    EXPECT_STREQ(specialiden[1], "Blinks");
    EXPECT_STREQ(specialiden[2], "");
    EXPECT_EQ(out.str(), "");
}

// The sector specials' list is special.lst; sectortype.lst, its former name, is still read
// where there is no special.lst, and a folder's own file comes before the installed default
// whatever its name.
TEST_F(ConfigLoaderTest, TheSpecialsAreReadFromSpecialLstOrItsFormerName) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path, first row
        const char* read;                                        // the first row read
    };
    const std::string folder = "special.lst";
    const std::string former = "sectortype.lst";
    const std::string installed = defaults_ + "/special.lst";
    const std::string installedformer = defaults_ + "/sectortype.lst";
    const Case cases[] = {
        {"special.lst", {{folder, "New"}}, "New"},
        {"the former name alone", {{former, "Old"}}, "Old"},
        {"both: the current name wins", {{former, "Old"}, {folder, "New"}}, "New"},
        {"installed special.lst", {{installed, "Installed"}}, "Installed"},
        {"installed former name alone", {{installedformer, "Installed old"}}, "Installed old"},
        {"both installed", {{installedformer, "Installed old"}, {installed, "Installed"}}, "Installed"},
        {"the folder's former name before the installed file", {{installed, "Installed"}, {former, "Old"}}, "Old"},
        {"neither", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path : {folder, former, installed, installedformer}) std::remove(path.c_str());
        for (const auto& [path, row] : c.files) writefile(path, row + "\nSecond\n");
        out.str("");
        redirect_console(nullptr, &out);
        loadidentify(settings);
        EXPECT_STREQ(specialiden[0], c.read);
        EXPECT_EQ(out.str(), "");
    }
}

// A warning names the file it is about, under whichever name it was read.
TEST_F(ConfigLoaderTest, AWarningOfTheSpecialsNamesTheFileRead) {
    for (const char* name : {"special.lst", "sectortype.lst"}) {
        SCOPED_TRACE(name);
        std::remove("special.lst");
        writefile(name, std::string(90, 'S') + "\n");
        out.str("");
        redirect_console(nullptr, &out);
        loadidentify(settings);
        EXPECT_EQ(std::string(specialiden[0]), std::string(79, 'S'));
        EXPECT_EQ(out.str(), std::string(name) + " line 1: text longer than 79 characters, cut there\n");
    }
}

TEST_F(ConfigLoaderTest, TheGameMarkAfterThePictureGivesTheRowItsGame) {
    struct Case {
        const char* line;
        int game;
        int picnum;
        const char* picname;
    };
    const Case cases[] = {
        {"e,64,Arch-vile,VILEA1,2", kDoom2Only, 0, "VILEA1"},
        {"m,87,Spawn spot,0,2", kDoom2Only, 0, ""},
        {"w,82,Double-barrel,57,2", kDoom2Only, 57, ""},
        {"o,85,Tall lamp, tlmpa0 ,  2 \r", kDoom2Only, 0, "TLMPA0"},  // blanks and CR around both
        {"e,3004,Former human,POSSA1", kBothGames, 0, "POSSA1"},      // no mark
        {"e,3004,Former human,POSSA1\r", kBothGames, 0, "POSSA1"},
        {"a,2007,Clip,CLIPA0,", kBothGames, 0, "CLIPA0"},  // an empty mark is none
        {"a,2007,Clip,CLIPA0, ", kBothGames, 0, "CLIPA0"},
        {"a,2007,Clip,12", kBothGames, 12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The marked row between two unmarked ones: a mark belongs to its line alone.
        writefile("items.lst", std::string("p,1,Start,PLAYA1\n") + c.line + "\nh,2011,Stimpack,STIMA0\n");
        out.str("");
        redirect_console(nullptr, &out);
        loadidentify(settings);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(identify[1].game, c.game);
        EXPECT_EQ(identify[1].picnum, c.picnum);
        EXPECT_STREQ(identify[1].picname, c.picname);
        EXPECT_EQ(identify[0].game, kBothGames);
        EXPECT_EQ(identify[2].game, kBothGames);
        EXPECT_EQ(identify[2].num, 2011);
        EXPECT_STREQ(identify[2].picname, "STIMA0");
    }
}

TEST_F(ConfigLoaderTest, AListWithoutMarksIsOfBothGamesEveryRow) {
    std::string items;
    for (int type = 60; type < 90; ++type) {
        const std::string n = std::to_string(type);
        items += "o," + n + ",Thing " + n + ",POL" + n + "\n";
    }
    writefile("items.lst", items);
    redirect_console(nullptr, &out);
    loadidentify(settings);
    EXPECT_EQ(out.str(), "");
    for (int row = 0; row < 30; ++row) {
        EXPECT_EQ(identify[row].num, 60 + row);
        EXPECT_EQ(identify[row].game, kBothGames) << "type " << identify[row].num;
        EXPECT_TRUE(in_game(identify[row], Game::kDoom));
        EXPECT_TRUE(in_game(identify[row], Game::kDoom2));
    }
}

TEST_F(ConfigLoaderTest, AnUnknownGameMarkWarnsOnceWithItsLineAndCountsAsBothGames) {
    const char* const marks[] = {"3", "1", "DOOM2", "2x", "2,2"};
    for (const char* mark : marks) {
        SCOPED_TRACE(mark);
        writefile("items.lst", std::string("p,1,Start,PLAYA1\nh,2011,Stimpack,STIMA0\n") + "e,64,Arch-vile,VILEA1," +
                                   mark + "\ne,66,Revenant,SKELA1,2\n");
        out.str("");
        redirect_console(nullptr, &out);
        loadidentify(settings);
        EXPECT_EQ(out.str(), std::string("items.lst line 3: unknown game mark \"") + mark +
                                 "\" (2 marks DOOM II only); read as both games\n");
        EXPECT_EQ(identify[2].num, 64);
        EXPECT_STREQ(identify[2].label, "Arch-vile");
        EXPECT_STREQ(identify[2].picname, "VILEA1");
        EXPECT_EQ(identify[2].game, kBothGames);
        EXPECT_EQ(identify[3].game, kDoom2Only);
    }
}

TEST_F(ConfigLoaderTest, OnlyTheRowsOfDoom2AloneAreOutOfDoom) {
    objectiden both{};
    objectiden doom2{};
    doom2.game = kDoom2Only;
    EXPECT_TRUE(in_game(both, Game::kDoom));
    EXPECT_TRUE(in_game(both, Game::kDoom2));
    EXPECT_FALSE(in_game(doom2, Game::kDoom));
    EXPECT_TRUE(in_game(doom2, Game::kDoom2));
}

TEST_F(ConfigLoaderTest, OverlongRowsAndLabelsAreCutWithAWarning) {
    std::string items;
    for (int i = 0; i < 160; ++i) items += "o," + std::to_string(i + 1) + ",Thing " + std::to_string(i) + ",0\n";
    items[items.find("Thing 5")] = 'X';
    items.replace(items.find("Thing 7,"), 7, std::string(30, 'M'));  // one more than the field holds with its end
    writefile("items.lst", "a,1," + std::string(40, 'L') + ",0\n" + items);
    std::string specials;
    for (int i = 0; i < 20; ++i) specials += "Special " + std::to_string(i) + "\n";
    writefile("sectortype.lst", specials);
    redirect_console(nullptr, &out);
    loadidentify(settings);
    EXPECT_EQ(std::string(identify[0].label), std::string(29, 'L'));
    EXPECT_EQ(std::string(identify[8].label), std::string(29, 'M'));
    EXPECT_EQ(identify[149].num, 149);
    EXPECT_STREQ(specialiden[19], "Special 19");
    EXPECT_EQ(out.str(),
              "items.lst line 1: text longer than 29 characters, cut there\n"
              "items.lst line 9: text longer than 29 characters, cut there\n"
              "items.lst line 151: more than 150 rows; this one and any later ones are ignored\n");
}

TEST_F(ConfigLoaderTest, ShippedFilesLoadWithoutAWarning) {
    for (const char* name : {"torvek.cfg", "items.lst", "walltype.lst", "special.lst"}) {
        std::ifstream in(shipped(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << name;
        writefile(name, text.str());
    }
    redirect_console(nullptr, &out);
    ASSERT_TRUE(loadconfig(settings));
    loadidentify(settings);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(config.defaultobject[0], 0);
    EXPECT_GT(config.dotsize, 0);
    // The save and quit backups are on, so a run that ends without 'S' can be brought back.
    EXPECT_EQ(config.autobackup[0], 0);
    EXPECT_EQ(config.autobackup[1], 1);
    EXPECT_EQ(config.autobackup[2], 1);
    EXPECT_EQ(config.newceiling, 128);
    EXPECT_STREQ(config.newwall, "STARTAN3");
    // Every row before the empty last one names a thing, and the monsters and ammunition carry
    // the letters the randomizer looks for.
    int monsters = 0, ammunition = 0, rows = 0;
    for (const objectiden& r : identify) {
        if (r.num == 0) break;
        ++rows;
        EXPECT_NE(r.label[0], '\0');
        monsters += r.type == 'e';
        ammunition += r.type == 'a';
    }
    EXPECT_GT(rows, 100);
    EXPECT_GT(monsters, 10);
    EXPECT_GT(ammunition, 5);
    EXPECT_STREQ(specialiden[18], "");
    // Types 64 to 89 came with DOOM II, and DOOM has none of them; every other type is in both.
    int marked = 0;
    for (const objectiden& r : identify) {
        if (r.num == 0) break;
        const bool doom2only = r.num >= 64 && r.num <= 89;
        EXPECT_EQ(r.game, doom2only ? kDoom2Only : kBothGames) << "type " << r.num;
        marked += doom2only;
    }
    EXPECT_EQ(marked, 26);
}

// The settings of new geometry: each taken as written within its range, names upper-cased; a
// bad name keeps the default with a warning, and a line without '=' does not swallow the next.
TEST_F(ConfigLoaderTest, NewGeometrySettingsAreReadCheckedAndDefaulted) {
    ASSERT_TRUE(load("d=3\n"));
    EXPECT_EQ(config.newfloor, 0);
    EXPECT_EQ(config.newceiling, 128);
    EXPECT_EQ(config.newlight, 160);
    EXPECT_STREQ(config.newfloorflat, "FLOOR4_8");
    EXPECT_STREQ(config.newceilingflat, "CEIL3_5");
    EXPECT_STREQ(config.newwall, "STARTAN3");

    const struct {
        const char* text;
        int floor, ceiling, light;
        const char *floorflat, *wall;
        const char* warning;  // a piece of the console's text, or "" for none
    } cases[] = {
        {"newfloor=-24\nnewceiling=200\nnewlight=96\nnewfloorflat=flat5_4\nnewwall=BROWN1\n", -24, 200, 96, "FLAT5_4",
         "BROWN1", ""},
        {"newfloor=40000\nnewlight=300\n", 32767, 128, 255, "FLOOR4_8", "STARTAN3",
         "brightness 300 is outside 0 to 255"},
        {"newfloorflat=TOOLONGNAME\n", 0, 128, 160, "FLOOR4_8", "STARTAN3", "newfloorflat needs a name of 1 to 8"},
        {"newwall=A B\r\n", 0, 128, 160, "FLOOR4_8", "STARTAN3", "newwall needs a name"},
        {"newwall=\n", 0, 128, 160, "FLOOR4_8", "STARTAN3", "newwall needs a name"},
        {"newthing\nd=4\nnewlight=10\r\n", 0, 128, 10, "FLOOR4_8", "STARTAN3", "there is no setting newthing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        out.str("");
        ASSERT_TRUE(load(c.text));
        EXPECT_EQ(config.newfloor, c.floor);
        EXPECT_EQ(config.newceiling, c.ceiling);
        EXPECT_EQ(config.newlight, c.light);
        EXPECT_STREQ(config.newfloorflat, c.floorflat);
        EXPECT_STREQ(config.newwall, c.wall);
        if (*c.warning == 0) {
            EXPECT_EQ(out.str(), "");
        } else {
            EXPECT_NE(out.str().find(c.warning), std::string::npos) << out.str();
        }
    }
    EXPECT_EQ(config.dotsize, 4) << "the line after one without '=' was read";
}

// A picture named in items.lst becomes its number in the WAD's sprite range (S_START is number
// 0): the exact name wins over an earlier name that only starts with it, a name found nowhere
// gives 0, and a range that runs past the directory is searched only as far as the directory goes.
TEST(PictureNames, NamesResolveToTheirNumberInTheSpriteRange) {
    Wad wad;
    for (const char* name : {"PLAYPAL", "S_START", "POSSA1C1", "POSSA1", "TROOA1", "BOSSA1", "S_END"}) {
        object o;
        std::string(name).copy(o.nameobject, 8);
        wad.objects.push_back(o);
    }
    wad.items = {1, 6, 5};
    struct Case {
        const char* picname;
        int picnum;
    };
    const Case cases[] = {{"POSSA1", 2}, {"POSSA", 1}, {"BOSSA1", 4}, {"TROO", 3}, {"SARGA1", 0}, {"S_END", 0}};
    Settings settings;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        std::string(cases[i].picname).copy(settings.identify[i].picname, 8);
    resolve_picture_names(settings, wad);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(settings.identify[i].picnum, cases[i].picnum) << cases[i].picname;

    wad.items = {1, 40, 39};  // S_END lost: the range reaches past the last entry
    Settings beyond;
    std::string("BOSSA1").copy(beyond.identify[0].picname, 8);
    std::string("S_END").copy(beyond.identify[1].picname, 8);
    resolve_picture_names(beyond, wad);
    EXPECT_EQ(beyond.identify[0].picnum, 4);
    EXPECT_EQ(beyond.identify[1].picnum, 5);
}

}  // namespace
}  // namespace torvek
