// 'M' in the editor: a DEU saved file's things replace the level's, and a bad file changes nothing.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"
#include "support/status_line_look.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

// Each test types a short name, so it works in a folder of its own.
class DeuCommandTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        EditorTest::TearDown();
    }
    void importfile(const std::string& name) {
        backend.move(600, 50);
        backend.idle(3);
        backend.key(character_key('m'));
        backend.idle(3);
        for (char c : name) {
            backend.key(character_key(c));
            backend.idle(2);
        }
        backend.key(BiosKey{13, 0x1C, false});
        backend.idle(4);
    }

    TempFolder folder;
    std::filesystem::path home;
};

TEST_F(DeuCommandTest, TheThingsOfTheFileReplaceTheLevels) {
    setidentity(0, 'p', 1, "Player 1 start");
    std::ofstream("m.deu") << "# DEU thing list\n2\n  1056 -3616    90     1 7\n   -64   128   180  3004 15\n";
    importfile("m.deu");
    quit();
    runeditor();
    ASSERT_EQ(lv().thinglist.size(), 2u);
    const things* t = nullptr;
    setlink(lv(), t, 0);
    EXPECT_EQ(t->x, 1056);
    EXPECT_EQ(t->y, -3616);
    EXPECT_EQ(t->type, 1);
    setlink(lv(), t, 1);
    EXPECT_EQ(t->type, 3004);
    EXPECT_EQ(t->skill, 15);
}

TEST_F(DeuCommandTest, AMissingOrDamagedFileLeavesTheLevelAsItWas) {
    std::ofstream("m.deu") << "title\n2000000000\n     1     2     3     4 5\n";
    importfile("m.deu");
    importfile("nothere.deu");
    quit();
    runeditor();
    ASSERT_EQ(lv().thinglist.size(), 1u);
    const things* t = nullptr;
    setlink(lv(), t, 0);
    EXPECT_EQ(t->type, 3004);
    EXPECT_EQ(t->x, 200);
    EXPECT_FALSE(session.modified());
}

// Files that are no DEU thing lists, each given to 'M': none may say "Conversion complete" or
// cost the level a thing, and the status line names why.
TEST_F(DeuCommandTest, GarbageIsRefusedAndTheThingsStay) {
    ASSERT_EQ(::mkfifo("f.deu", 0600), 0);
    std::ofstream("two.deu") << "Dear diary,\ntoday I edited a level.\n";
    std::ofstream("empty.deu");
    std::string noise(4000, '\0');
    std::uint32_t seed = 7;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    std::ofstream("noise.deu", std::ios::binary) << noise;
    std::ofstream("odd.deu") << "title\n1\n     1     2     3 23130 7\n";
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"two.deu", "Not a DEU file: its second line is not a count of things"},
        {"empty.deu", "Not a DEU file: it is empty"},
        {"noise.deu", "Not a DEU file: its second line is not a count of things"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {"f.deu", "f.deu is not a regular file"},
        {"odd.deu", "Not imported: thing 0 of odd.deu has type 23130, which neither items.lst nor this level knows"},
    };
    std::vector<std::string> shown(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        importfile(cases[i].name);
        backend.run(
            [&, i] { shown[i] = statusshows(cases[i].says) ? "" : "not shown: " + std::string(cases[i].says); });
    }
    quit();
    runeditor();
    for (const std::string& s : shown) EXPECT_EQ(s, "");
    ASSERT_EQ(lv().thinglist.size(), 1u);
    EXPECT_EQ(lv().thinglist[0].type, 3004);
    EXPECT_FALSE(session.modified());
}

// A level with a first player start asks before things without one replace it: 'n' and Esc
// keep the level, 'y' imports.
TEST_F(DeuCommandTest, ThingsWithoutAPlayerStartAreAskedAbout) {
    setidentity(0, 'e', 3004, "Former human trooper");
    things start;
    start.type = 1;
    session.insert_thing(start);
    session.forget_history();
    std::ofstream("m.deu") << "# DEU thing list\n1\n   -64   128   180  3004 15\n";
    importfile("m.deu");
    backend.key(character_key('n'));
    backend.idle(4);
    importfile("m.deu");
    backend.key(BiosKey{27, 0x01, false});
    backend.idle(4);
    backend.run([&] { EXPECT_EQ(lv().thinglist.size(), 2u); });
    importfile("m.deu");
    backend.key(character_key('y'));
    backend.idle(4);
    quit();
    runeditor();
    ASSERT_EQ(lv().thinglist.size(), 1u);
    EXPECT_EQ(lv().thinglist[0].x, -64);
    EXPECT_EQ(backend.script_done(), true);
}

}  // namespace
}  // namespace torvek
