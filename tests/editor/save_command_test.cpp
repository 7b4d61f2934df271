// 'S' in the editor: the edited level goes into its WAD, and a failed save loses nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "../platform/platform_fixture.h"
#include "config/configuration_tables.h"
#include "editor/editor_loop.h"
#include "level/level.h"
#include "level/wad.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "session/edit_session.h"
#include "support/level_state.h"
#include "support/wad_builder.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

class SaveCommandTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        startvga();
        path = folder.file("edit.wad");
        WadBuilder().level("E1M1", {{64, 64, 0, 3004, 7}, {128, 64, 90, 2001, 7}}, {{0, 0}, {256, 0}, {256, 256}},
                           {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 0, -1}})
            .lump("TEXTURE1", std::vector<std::uint8_t>(40, 9))  // after the level: an append moves THINGS
            .write(path);
        Level lv;
        level group{};
        load(path, wad, lv, &group);
        session.emplace(settings, &wad, std::move(lv), group);
        settings.config.defaultobject[0] = 3001;
        redirectconsole(nullptr, &sink);
    }
    void TearDown() override {
        redirectconsole(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    void load(const std::string& file, Wad& into, Level& lv, level* group = nullptr) {
        std::ostringstream quiet;
        redirectconsole(nullptr, &quiet);
        std::string problem;
        ASSERT_TRUE(loadfirstlevel(file, 0, problem, into, lv, group)) << problem;
        redirectconsole(nullptr, &sink);
    }
    void runeditor() {
        ASSERT_TRUE(session.has_value());
        findlimits(session->level(), session->xyminmax);
        editthings(*session);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(5);
    }

    TempFolder folder;
    std::string path;
    std::ostringstream sink;
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
};

TEST_F(SaveCommandTest, AnInsertedThingIsInTheWadAfterS) {
    backend.move(300, 400);
    backend.idle(3);
    press(characterkey('i'));
    press(characterkey('s'));
    press(characterkey('q'));
    runeditor();
    EXPECT_FALSE(session->modified());  // what the level holds is in the WAD
    ASSERT_EQ(session->level().thinglist.size(), 3u);
    const things* added = nullptr;
    setlink(session->level(), added, 2);
    ASSERT_NE(added, nullptr);
    const int x = added->x;
    const int y = added->y;
    Wad reread;
    Level lv;
    load(path, reread, lv);  // read back what the file now holds
    ASSERT_EQ(lv.thinglist.size(), 3u);
    const things* t = nullptr;
    setlink(lv, t, 2);
    EXPECT_EQ(t->type, 3001);
    EXPECT_EQ(t->x, x);
    EXPECT_EQ(t->y, y);
    setlink(lv, t, 0);
    EXPECT_EQ(t->type, 3004);
}

// 'S' writes into the user's file in place: it keeps its mode, whatever that is, and leaves no
// journal beside it.
TEST_F(SaveCommandTest, TheWadKeepsItsModeThroughS) {
    for (const mode_t mode : {0640u, 0604u, 0600u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        backend.move(300, 400);
        backend.idle(3);
        press(characterkey('i'));  // the THINGS lump grows: it moves to the end of the file
        press(characterkey('s'));
        press(characterkey('q'));
        runeditor();
        EXPECT_FALSE(session->modified()) << "the save went ahead";
        struct stat st{};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_FALSE(std::ifstream(path + "-journal").is_open());
    }
}

TEST_F(SaveCommandTest, AFailedSaveSaysWhyAndKeepsTheEdits) {
    backend.move(300, 400);
    backend.idle(3);
    press(characterkey('i'));
    backend.run([&] { ASSERT_EQ(::unlink(path.c_str()), 0); });  // the WAD goes away under the editor
    press(characterkey('s'));
    int lit = 0;
    backend.run([&] {
        for (int x = 150; x < 630; ++x)
            for (int y = 2; y < 19; ++y) lit += getpixel(x, y) != 0;
    });
    press(characterkey('q'));
    runeditor();
    EXPECT_GT(lit, 0);  // a message longer than the usual hint stands in the status line
    EXPECT_EQ(session->level().thinglist.size(), 3u);
    EXPECT_TRUE(session->modified());  // the edits are still to be saved
}

}  // namespace
}  // namespace torvek

namespace torvek {
namespace {

// A level fresh from a map tool: no SEGS, SSECTORS or NODES. The editor says so when it starts,
// and 'S' saves the things without making node lumps up.
class SaveWithoutNodesTest : public PlatformTest {};

TEST_F(SaveWithoutNodesTest, TheStartSaysTheNodesAreMissingAndASaveAddsNone) {
    startvga();
    TempFolder folder;
    const std::string path = folder.file("nonodes.wad");
    WadBuilder built;
    built.level("E1M1", {{64, 64, 0, 3004, 7}}, {{0, 0}, {256, 0}, {256, 256}}, {{0, 1, 1, 0, 0, 0, -1}});
    for (const char* lump : {"SEGS", "SSECTORS", "NODES"}) {
        std::vector<WadEntry>& entries = built.entries();
        entries.erase(entries.begin() + (&built.levellump("E1M1", lump) - entries.data()));
    }
    built.write(path);
    std::ostringstream quiet;
    redirectconsole(nullptr, &quiet);
    Settings settings;
    settings.config.defaultobject[0] = 2011;
    Wad wad;
    Level lv;
    level group{};
    std::string problem;
    ASSERT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
    ASSERT_FALSE(wad.levels.front().hasnodes());
    EditSession session(settings, &wad, std::move(lv), group);
    findlimits(session.level(), session.xyminmax);
    backend.move(300, 400);
    backend.idle(3);
    int lit = 0;
    backend.run([&] {
        for (int x = 150; x < 630; ++x)
            for (int y = 2; y < 19; ++y) lit += getpixel(x, y) != 0;
    });
    for (int key : {'i', 's', 'q'}) {
        backend.key(characterkey(static_cast<char>(key)));
        backend.idle(5);
    }
    editthings(session);
    redirectconsole(nullptr, nullptr);
    EXPECT_GT(lit, 0) << "no message longer than the pointer's position at the start";
    Wad saved;
    Level back;
    redirectconsole(nullptr, &quiet);
    ASSERT_TRUE(loadfirstlevel(path, 0, problem, saved, back)) << problem;
    redirectconsole(nullptr, nullptr);
    EXPECT_EQ(back.thinglist.size(), 2u);
    EXPECT_EQ(saved.doomhead.entries, wad.doomhead.entries);
    EXPECT_FALSE(saved.levels.front().hasnodes());
}

}  // namespace
}  // namespace torvek
