// F5 in the editor: the level as it is in memory goes to an engine in a temporary copy; the WAD,
// the view, the selection and the modified state stay as they were.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "edit_wad_fixture.h"
#include "editor/editor_loop.h"
#include "level/level.h"
#include "level/wad.h"
#include "level/wad_identity.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "session/edit_session.h"
#include "support/level_state.h"
#include "support/scoped_variable.h"
#include "support/status_line_look.h"
#include "support/wad_builder.h"
#include "view/map_transform.h"
#include "view/status_line.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

const std::string kRecorder = std::string(TORVEK_SOURCE_DIR) + "/tests/playtest/recording_engine.sh";
constexpr BiosKey kF5{0, kScanF5, false};

std::vector<char> bytesof(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesof(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The map below the status line.
std::vector<int> mappixels() {
    std::vector<int> pixels;
    for (int y = 21; y < 480; ++y)
        for (int x = 0; x < 640; ++x) pixels.push_back(get_pixel(x, y));
    return pixels;
}

class PlayCommandTest : public EditWadTest {
  protected:
    void SetUp() override {
        EditWadTest::SetUp();
        record = folder.file("record");
        tmp = folder.file("tmp");
        fs::create_directories(record);
        fs::create_directories(tmp);
    }
    // The WAD of EditWadTest::openwad(), whose bytes are kept as they were before the test.
    void openwad(const std::string& iden, const std::string& level_name, const std::string& name = "edit.wad") {
        EditWadTest::openwad(iden, level_name, name);
        original = bytesof(path);
    }
    // An insert at a free place of the map, as the hand does it.
    void insert_thing() {
        backend.move(300, 400);
        backend.idle(3);
        press(character_key('i'));
    }
    bool tmpempty() const { return fs::is_empty(tmp); }
    // Presses F5 and looks at the editor at every poll after it: while the engine has not started
    // or its status stands, during() (when given); at the first poll after the map is redrawn,
    // after(); then it quits. Polls go on while the engine runs, so their number is not known.
    // moveto, when given, is where the pointer goes while the engine runs, as a hand on the mouse
    // moves it: the message must stay all the same.
    void playandlook(std::function<void()> after, std::function<void()> during = {}, std::optional<Pixel> moveto = {}) {
        backend.key(kF5);
        if (moveto) backend.move(moveto->first, moveto->second);
        look(std::move(after), std::move(during));
    }
    void look(std::function<void()> after, std::function<void()> during) {
        backend.run([this, after, during] {
            if (!fs::exists(record + "/argv") || statusshows(kPlaying)) {
                if (during) during();
                look(after, during);
                return;
            }
            after();
            quit();
        });
    }
    static constexpr const char* kPlaying = "Playing E1M1 in recording_engine.sh.. the editor waits until it ends";

    std::string record;
    std::string tmp;
    std::vector<char> original;
    ScopedVariable engine{"TORVEK_ENGINE", "'" + kRecorder + "' -extra 'two words'"};
    ScopedVariable recordto{"TORVEK_RECORD", folder.file("record")};
    ScopedVariable status{"TORVEK_RECORD_STATUS", std::nullopt};
    ScopedVariable output{"TORVEK_RECORD_OUTPUT", std::nullopt};
    ScopedVariable tmpdir{"TMPDIR", folder.file("tmp")};
};

TEST_F(PlayCommandTest, F5AfterAnInsertPlaysACopyHoldingTheThingAndLeavesEverythingElseAsItWas) {
    openwad("IWAD", "E1M1");
    insert_thing();
    std::vector<int> mapbefore, mapafter;
    maxes viewbefore{}, viewafter{};
    Selection selectionbefore, selectionafter;
    std::vector<bool> playing;
    bool played = false, modifiedafter = false;
    backend.run([&] {
        mapbefore = mappixels();
        viewbefore = session->xyminmax;
        selectionbefore = session->selection;
    });
    playandlook(
        [&] {
            mapafter = mappixels();
            viewafter = session->xyminmax;
            selectionafter = session->selection;
            played = statusshows("Played E1M1 in recording_engine.sh");
            modifiedafter = session->modified();
        },
        [&] { playing.push_back(statusshows(kPlaying)); });
    runeditor();

    EXPECT_NE(std::find(playing.begin(), playing.end(), true), playing.end()) << "no look saw the engine's status";
    EXPECT_TRUE(played);
    EXPECT_TRUE(modifiedafter);
    EXPECT_EQ(bytesof(path), original);
    EXPECT_EQ(mapafter, mapbefore);
    EXPECT_EQ(std::memcmp(&viewafter, &viewbefore, sizeof viewbefore), 0);
    EXPECT_EQ(std::memcmp(selectionafter.svertex, selectionbefore.svertex, sizeof selectionbefore.svertex), 0);
    EXPECT_EQ(selectionafter.lineselect, selectionbefore.lineselect);

    // The engine was given the copy, the level and the skill, then the user's own words.
    const std::vector<std::string> iwadpath = linesof(record + "/iwad.path");
    ASSERT_EQ(iwadpath.size(), 1u);
    EXPECT_EQ(fs::path(iwadpath[0]).filename(), "edit.wad");
    EXPECT_EQ(fs::path(iwadpath[0]).parent_path().parent_path(), fs::path(tmp));
    const std::vector<std::string> expected = {kRecorder, "-iwad",  iwadpath[0], "-warp",  "1",
                                               "1",       "-skill", "4",         "-extra", "two words"};
    EXPECT_EQ(linesof(record + "/argv"), expected);
    EXPECT_FALSE(fs::exists(record + "/file.wad"));  // an IWAD is not laid over anything

    // The copy holds the inserted thing where the session has it.
    ASSERT_EQ(session->level().thinglist.size(), 3u);
    Wad played_wad;
    Level lv;
    load(record + "/iwad.wad", played_wad, lv);
    ASSERT_EQ(lv.thinglist.size(), 3u);
    EXPECT_EQ(lv.thinglist[2].type, 3001);
    EXPECT_EQ(lv.thinglist[2].x, session->level().thinglist[2].x);
    EXPECT_EQ(lv.thinglist[2].y, session->level().thinglist[2].y);
    EXPECT_TRUE(tmpempty()) << "the play copy's folder is still there";
}

// F5 plays a read-only WAD: the copy takes the save, and the user's file keeps its bytes and mode.
TEST_F(PlayCommandTest, F5PlaysAReadOnlyWadAndTheWadKeepsItsMode) {
    openwad("IWAD", "E1M1");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    insert_thing();
    bool played = false;
    playandlook([&] { played = statusshows("Played E1M1 in recording_engine.sh"); });
    runeditor();
    EXPECT_TRUE(played);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(bytesof(path), original);
    Wad played_wad;
    Level lv;
    load(record + "/iwad.wad", played_wad, lv);
    EXPECT_EQ(lv.thinglist.size(), 3u) << "the copy holds the inserted thing";
    EXPECT_TRUE(tmpempty());
    ::chmod(path.c_str(), 0644);
}

TEST_F(PlayCommandTest, ThePlayCopyHoldsTheBytesThatSWritesIntoTheWad) {
    openwad("IWAD", "E1M1");
    insert_thing();
    press(kF5);
    press(character_key('s'));
    quit();
    runeditor();
    const std::vector<char> saved = bytesof(path);
    EXPECT_NE(saved, original);
    EXPECT_EQ(bytesof(record + "/iwad.wad"), saved);
}

TEST_F(PlayCommandTest, APwadIsLaidOverTheIwadOfItsGameAtItsLevel) {
    // Both games' IWADs are in the folder searched: the level's game picks one.
    const std::string iwads = folder.file("iwads");
    fs::create_directories(iwads);
    WadBuilder("IWAD").level("E1M1").write(iwads + "/doom.wad");
    WadBuilder("IWAD").level("MAP01").write(iwads + "/doom2.wad");
    ScopedVariable search{"DOOMWADPATH", iwads};
    struct Case {
        const char* level;
        const char* iwad;
        std::vector<std::string> warp;
    };
    const Case cases[] = {{"E2M3", "doom.wad", {"2", "3"}}, {"MAP07", "doom2.wad", {"7"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        fs::remove_all(record);
        fs::create_directories(record);
        openwad("PWAD", c.level, std::string(c.level) + ".wad");
        insert_thing();
        press(kF5);
        quit();
        runeditor();
        const std::vector<std::string> filepath = linesof(record + "/file.path");
        ASSERT_EQ(filepath.size(), 1u);
        std::vector<std::string> expected = {kRecorder, "-iwad", iwads + "/" + c.iwad, "-file", filepath[0], "-warp"};
        expected.insert(expected.end(), c.warp.begin(), c.warp.end());
        for (const char* word : {"-skill", "4", "-extra", "two words"}) expected.emplace_back(word);
        EXPECT_EQ(linesof(record + "/argv"), expected);
        EXPECT_EQ(bytesof(record + "/iwad.wad"), bytesof(iwads + "/" + c.iwad));
        Wad played;
        Level lv;
        load(record + "/file.wad", played, lv);
        EXPECT_EQ(lv.thinglist.size(), 3u);
        EXPECT_EQ(bytesof(path), original);
        EXPECT_TRUE(tmpempty());
        session.reset();
        wad = Wad{};
    }
}

TEST_F(PlayCommandTest, AFailingEngineSaysItsStatusAndLastLineAndTheCopyGoes) {
    ScopedVariable failing{"TORVEK_RECORD_STATUS", "255"};
    ScopedVariable said{"TORVEK_RECORD_OUTPUT",
                        "Z_Init: Init zone memory allocation daemon.\\nW_GetNumForName: FOOBAR not found!\\n\\n"};
    openwad("IWAD", "E1M1");
    insert_thing();
    bool told = false;
    playandlook(
        [&] { told = statusshows("recording_engine.sh ended with status 255: W_GetNumForName: FOOBAR not found!"); },
        {}, Pixel{250, 300});
    runeditor();
    EXPECT_TRUE(told);
    EXPECT_TRUE(session->modified());
    EXPECT_EQ(bytesof(path), original);
    EXPECT_TRUE(tmpempty());
}

TEST_F(PlayCommandTest, AnEngineThatCannotBeFoundIsNamedAndNothingIsLeftBehind) {
    ScopedVariable missing{"TORVEK_ENGINE", "no-such-engine-anywhere -fast"};
    openwad("IWAD", "E1M1");
    bool told = false;
    backend.key(kF5);
    backend.idle(5);
    backend.run([&] {
        told = statusshows("TORVEK_ENGINE names no-such-engine-anywhere: no such program on PATH or in /usr/games");
    });
    quit();
    runeditor();
    EXPECT_TRUE(told);
    EXPECT_FALSE(fs::exists(record + "/argv"));
    EXPECT_TRUE(tmpempty());
}

// F5 copies the WAD and saves into the copy on the strength of the directory loaded: a WAD
// another program changed since is not played, the engine is never started, and the WAD keeps
// the other program's bytes.
TEST_F(PlayCommandTest, F5RefusesAWadChangedOnDiskSinceTheLoadAndPlaysNothing) {
    const struct {
        const char* label;
        const char* why;
        std::function<void()> change;
    } cases[] = {
        {"a thing changed in place", "the lumps of its levels changed",
         [this] {
             std::vector<char> bytes = bytesof(path);
             bytes[static_cast<std::size_t>(wad.levels.front().group.levobjects[kLumpThings].pointstart)] ^= 0x10;
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
         }},
        {"the same bytes in another file put in its place", "it is another file now",
         [this] {
             fs::copy_file(path, path + ".new");
             fs::rename(path + ".new", path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(record);
        fs::create_directories(record);
        openwad("IWAD", "E1M1");
        std::string problem;
        ASSERT_TRUE(identify_wad(wad, wad.loaded, problem)) << problem;
        insert_thing();
        std::vector<char> changed;
        backend.run([&] {
            c.change();
            changed = bytesof(path);
        });
        press(kF5);
        bool told = false;
        backend.run([&] {
            told = statusshows("Not played: " + path + " changed on disk since it was loaded (" + c.why +
                               "): not played; 'W' keeps your edits");
        });
        quit();
        runeditor();
        EXPECT_TRUE(told);
        EXPECT_FALSE(fs::exists(record + "/argv")) << "an engine was started";
        EXPECT_EQ(bytesof(path), changed);
        EXPECT_TRUE(session->modified());
        EXPECT_EQ(session->level().thinglist.size(), 3u);
        EXPECT_TRUE(tmpempty()) << "the play copy's folder is still there";
        session.reset();
        wad = Wad{};
    }
}

}  // namespace
}  // namespace torvek
