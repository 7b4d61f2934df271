// 'M' in the editor: a DEU saved file's things replace the level's, and a bad file changes nothing.
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"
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
        backend.key(characterkey('m'));
        backend.idle(3);
        for (char c : name) {
            backend.key(characterkey(c));
            backend.idle(2);
        }
        backend.key(BiosKey{13, 0x1C, false});
        backend.idle(4);
    }

    TempFolder folder;
    std::filesystem::path home;
};

TEST_F(DeuCommandTest, TheThingsOfTheFileReplaceTheLevels) {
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

}  // namespace
}  // namespace torvek
