// 'W', 'L', the automatic backups and the crash save, through the editor on a small WAD.
#include "editor/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "changefile/change_file.h"
#include "changefile/compressed_stream.h"
#include "config/configuration_tables.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/recovery_file.h"
#include "level/level.h"
#include "level/wad.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/system/heap_check.h"
#include "session/edit_session.h"
#include "startup/startup.h"
#include "support/level_state.h"
#include "support/wad_builder.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

// The description a change file holds, read as the loader reads its header.
std::string descriptionof(const std::string& path) {
    cpifstream in(path.c_str());
    char magic[16] = {};
    in.get(magic, 16, 10);
    char header[34] = {};
    in.read(header, 34);
    return std::string(header + 4, strnlen(header + 4, 30));
}

// The WAD the tests edit: E1M1 with two things and one line.
void writeeditwad() {
    WadBuilder()
        .level("E1M1", {{64, 64, 0, 3004, 7}, {128, 64, 90, 2001, 7}}, {{0, 0}, {256, 0}}, {{0, 1, 1, 0, 0, 0, -1}})
        .write("edit.wad");
}

// The crash-save hook as the program installs it: the session comes as the context.
void crash_save(void* session) {
    save_crash_recovery(*static_cast<const EditSession*>(session));
}

class FileCommandsTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        startvga();
        writeeditwad();
        load();
        ASSERT_TRUE(session.has_value());
        std::memset(session->saveinfo.description, 0, sizeof session->saveinfo.description);
        session->saveinfo.episode = 1;
        session->saveinfo.level = 1;
        redirect_console(nullptr, &sink);
    }
    void TearDown() override {
        redirect_console(nullptr, nullptr);
        std::filesystem::current_path(home);
        PlatformTest::TearDown();
    }
    void load() {
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        std::string problem;
        Level lv;
        level group{};
        ASSERT_TRUE(loadfirstlevel("edit.wad", 0, problem, wad, lv, &group)) << problem;
        session.emplace(settings, &wad, std::move(lv), group);
        redirect_console(nullptr, &sink);
    }
    // The level with its first thing copied until it has count things.
    void growthings(std::size_t count) {
        std::vector<things> list = session->level().thinglist;
        list.resize(count, list.front());
        session->replace_things(std::move(list));
    }
    void runeditor() {
        findlimits(session->level(), session->xyminmax);
        editthings(*session);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(4);
    }
    void type(const std::string& text) {
        for (char c : text) press(c == '\r' ? BiosKey{13, 0x1C, false} : character_key(c));
    }

    TempFolder folder;
    std::filesystem::path home;
    std::ostringstream sink;
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
};

TEST_F(FileCommandsTest, WriteThenLoadBringsTheLevelBack) {
    backend.move(600, 50);
    backend.idle(3);
    press(character_key('w'));
    type("mine\r");
    type("First try\r");
    backend.move(300, 400);
    backend.idle(3);
    press(character_key('i'));  // a change after the file was written
    press(character_key('l'));
    type("mine\r");
    press(character_key('y'));  // the confirmation page
    quit();
    runeditor();
    EXPECT_TRUE(std::filesystem::exists("MINE.tvk"));
    EXPECT_EQ(descriptionof("MINE.tvk"), "First try");
    EXPECT_EQ(session->level().thinglist.size(), 2u);  // the inserted thing is gone again
    EXPECT_STREQ(session->saveinfo.description, "First try");
}

// A change file is the user's own: a new one gets the mode the user's umask gives new files, and
// one written again keeps the mode it had.
TEST_F(FileCommandsTest, AChangeFileGetsTheUsersModeAndAFileWrittenAgainKeepsItsOwn) {
    const mode_t oldmask = ::umask(027);
    std::ofstream("KEPT.tvk") << "old";
    ::chmod("KEPT.tvk", 0604);
    backend.move(600, 50);
    backend.idle(3);
    press(character_key('w'));
    type("new\r\r");
    press(character_key('w'));
    type("kept\r\r");
    press(character_key('q'));
    runeditor();
    ::umask(oldmask);
    const auto modeof = [](const char* name) {
        struct stat st {};
        return ::stat(name, &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(modeof("NEW.tvk"), 0640);
    EXPECT_EQ(modeof("KEPT.tvk"), 0604);
    EXPECT_GT(std::filesystem::file_size("KEPT.tvk"), 3u) << "the file was written again";
}

TEST_F(FileCommandsTest, TheDescriptionStaysForTheNextWrite) {
    backend.move(600, 50);
    backend.idle(3);
    press(character_key('w'));
    type("one\r");
    type("Kept\r");
    press(character_key('w'));
    type("two\r");
    type("\r");  // the description as it stands
    quit();
    runeditor();
    EXPECT_EQ(descriptionof("TWO.tvk"), "Kept");
}

TEST_F(FileCommandsTest, AutomaticBackupsAtStartOnEverySaveAndAtTheEnd) {
    settings.config.autobackup[0] = 1;
    settings.config.autobackup[1] = 1;
    settings.config.autobackup[2] = 1;
    backend.idle(1);
    backend.run([] { EXPECT_TRUE(std::filesystem::exists("START.tvk")); });
    press(character_key('s'));
    backend.run([] {
        EXPECT_EQ(descriptionof("BACKUP.tvk"), "Save Backup");
        std::filesystem::remove("BACKUP.tvk");
    });
    press(character_key('s'));
    backend.run([] { EXPECT_TRUE(std::filesystem::exists("BACKUP.tvk")); });
    press(character_key('i'));  // something unsaved, or the quit writes no backup
    quit();
    runeditor();
    EXPECT_EQ(descriptionof("START.tvk"), "Start Backup");
    EXPECT_EQ(descriptionof("BACKUP.tvk"), "Save Backup");
    EXPECT_EQ(descriptionof("QUIT.tvk"), "Quit Backup");
}

// Quit backups of one session after another in one folder: a quit with unsaved changes writes
// QUIT.tvk and keeps the one before as QUIT1.tvk, and so on back to QUIT9.tvk; a quit with
// nothing unsaved leaves them all as they are.
TEST_F(FileCommandsTest, QuitBackupsOfEarlierSessionsAreKept) {
    settings.config.autobackup[2] = 1;
    const auto onesession = [&](int inserts) {
        load();
        backend.move(300, 400);
        backend.idle(3);
        for (int i = 0; i < inserts; ++i) press(character_key('i'));
        quit();
        runeditor();
        EXPECT_TRUE(backend.script_done());
    };
    const auto things = [](const std::string& name) {
        const ChangeFile f = readlevelthingst(name.substr(0, name.size() - 4));
        EXPECT_EQ(f.problem, "") << name;
        return f.counts.numthings;
    };
    onesession(2);
    EXPECT_EQ(things("QUIT.tvk"), 4);
    onesession(0);  // 'q' at once: the two things stay in QUIT.tvk
    EXPECT_EQ(things("QUIT.tvk"), 4);
    EXPECT_FALSE(std::filesystem::exists("QUIT1.tvk"));
    onesession(1);
    EXPECT_EQ(things("QUIT.tvk"), 3);
    EXPECT_EQ(things("QUIT1.tvk"), 4);
    // Ten sessions more, each with one thing more than the one before: the latest nine before
    // the newest are kept, newest first, and the oldest go.
    for (int n = 1; n <= 10; ++n) onesession(2 + n);
    EXPECT_EQ(things("QUIT.tvk"), 2 + 12);
    for (int n = 1; n <= kQuitBackupsKept; ++n) EXPECT_EQ(things(quit_backup_name(n)), 2 + 12 - n) << n;
    EXPECT_FALSE(std::filesystem::exists("QUIT10.tvk"));
}

// Every change file the editor writes of a level whose vertices are not the WAD's (one moved, or
// one added by splitting the line) holds them, and 'L' of it on the level as the WAD holds it
// gives the level back whole: 'W', the backups at the start, at the end and before a save, the
// crash file and the recovery file. A level with the WAD's vertices gets the old layout from each.
TEST_F(FileCommandsTest, EveryChangeFileKeepsTheVerticesTheWadDoesNotHave) {
    settings.config.autobackup[0] = settings.config.autobackup[1] = settings.config.autobackup[2] = 1;
    const Level loaded = session->level();
    Level moved = loaded;
    moved.vertexlist[1] = {256, 96};
    Level split = loaded;
    split.vertexlist.push_back({128, 0});
    split.linelist.push_back(split.linelist[0]);
    split.linelist[0].vertexb = 2;
    split.linelist[1].vertexa = 2;
    split.linelist[1].sidedef1 = 1;
    split.sidelist.push_back(split.sidelist[0]);
    split.sidelist[1].x = 128;
    Level thingsonly = loaded;
    thingsonly.thinglist[1].x = 192;

    struct Writer {
        const char* name;
        std::function<std::string()> write;  // the base name of the file written
    };
    const std::vector<Writer> writers = {
        {"W",
         [&] {
             type("mine\r");
             type("\r");
             EditorState state(*session);
             write_change_file(state);
             return std::string("MINE");
         }},
        {"start backup",
         [&] {
             start_backup(EditorState(*session));
             return std::string("START");
         }},
        {"quit backup",
         [&] {
             quit_backup(EditorState(*session));
             return std::string("QUIT");
         }},
        {"crash file",
         [&] {
             save_crash_recovery(*session);
             return std::string("CRASH");
         }},
        {"recovery file",
         [&] {
             arm_recovery(*session, "edit.wad", "E1M1", 1, 1, "");
             recovery_tick(true);
             delay(static_cast<int>(kRecoveryDelayMs) + 1);
             recovery_tick(true);
             // The run's own file goes at the disarm; a copy of it is loaded.
             std::filesystem::copy_file(recovery_base() + ".tvk", "KEPT.tvk");
             disarm_recovery();
             return std::string("KEPT");
         }},
        // Last: the save writes the WAD.
        {"backup before a save",
         [&] {
             EditorState state(*session);
             save_to_wad(state);
             return std::string("BACKUP");
         }},
    };
    struct Edit {
        const char* name;
        const Level* level;
        bool vertices;  // whether the files hold vertices
    };
    for (const Edit& edit : {Edit{"a vertex moved", &moved, true}, Edit{"a line split", &split, true},
                             Edit{"a thing moved", &thingsonly, false}}) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(edit.name) + ", " + writer.name);
            writeeditwad();
            for (const auto& f : std::filesystem::directory_iterator(".")) {
                if (f.path().extension() == ".tvk") std::filesystem::remove(f.path());
            }
            load();
            session->replace_level(*edit.level);
            const std::string base = writer.write();
            const ChangeFile file = readlevelthingst(base);
            ASSERT_EQ(file.kind, ChangeFile::Kind::kChangeFile);
            EXPECT_EQ(file.problem, "");
            EXPECT_EQ(file.hasvertices, edit.vertices);
            EXPECT_EQ(file.version, edit.vertices ? "2.01" : "2.00");

            writeeditwad();
            load();
            type(base + "\r");
            press(character_key('y'));
            EditorState state(*session);
            load_change_file(state);
            EXPECT_TRUE(backend.script_done());
            const Level& back = session->level();
            ASSERT_EQ(back.vertexlist.size(), edit.level->vertexlist.size());
            for (std::size_t i = 0; i < back.vertexlist.size(); ++i) {
                EXPECT_EQ(back.vertexlist[i].x, edit.level->vertexlist[i].x) << i;
                EXPECT_EQ(back.vertexlist[i].y, edit.level->vertexlist[i].y) << i;
            }
            ASSERT_EQ(back.linelist.size(), edit.level->linelist.size());
            for (std::size_t i = 0; i < back.linelist.size(); ++i) {
                EXPECT_EQ(back.linelist[i].vertexa, edit.level->linelist[i].vertexa) << i;
                EXPECT_EQ(back.linelist[i].vertexb, edit.level->linelist[i].vertexb) << i;
                EXPECT_EQ(back.linelist[i].sidedef1, edit.level->linelist[i].sidedef1) << i;
            }
            ASSERT_EQ(back.sidelist.size(), edit.level->sidelist.size());
            EXPECT_EQ(back.sidelist.back().x, edit.level->sidelist.back().x);
            EXPECT_EQ(back.thinglist[1].x, edit.level->thinglist[1].x);
        }
    }
}

constexpr const char* kTooManyThings =
    "Not written: the level has 32768 things, more than a change file can hold (32767)";

// A change file of 32,768 things could never be loaded: 'W' says so, a second long, and writes
// none. Without graphics the status line is the console, where the message can be read.
TEST_F(FileCommandsTest, WriteOfALevelTooLargeForAChangeFileSaysWhyAndWritesNone) {
    growthings(32768);
    closegraph();
    type("big\r");
    type("\r");  // the description as it stands
    EditorState state(*session);
    const std::uint64_t start = backend.now_ms();
    write_change_file(state);
    EXPECT_GE(backend.now_ms() - start, 1000u);
    EXPECT_NE(sink.str().find(kTooManyThings), std::string::npos);
    EXPECT_EQ(sink.str().find("Bad File Name.."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("BIG.tvk"));
}

// 'S' of such a level: the backup change file is refused with its message, and the level still
// goes into the WAD, which can hold that many things.
TEST_F(FileCommandsTest, SaveOfALevelTooLargeForAChangeFileStillSavesTheWad) {
    settings.config.autobackup[1] = 1;
    growthings(32768);
    closegraph();
    EditorState state(*session);
    save_to_wad(state);
    EXPECT_NE(sink.str().find(kTooManyThings), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("BACKUP.tvk"));
    EXPECT_FALSE(session->modified());

    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    std::string problem;
    Wad saved;
    Level lv;
    ASSERT_TRUE(loadfirstlevel("edit.wad", 0, problem, saved, lv)) << problem;
    ASSERT_EQ(lv.thinglist.size(), 32768u);
    EXPECT_EQ(lv.thinglist.back().type, 3004);
}

TEST_F(FileCommandsTest, ADamagedHeapSavesTheLevelAsCrashAndEndsWithStatusOne) {
    // The child is a fork: it writes into this test's folder, with this test's level.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            set_crash_save(crash_save, &*session);
            unsigned char* volatile block = reinterpret_cast<unsigned char*>(new things{});
            block[sizeof(things)] ^= 0xFF;  // into the guard after it
            checkmem();
        },
        ::testing::ExitedWithCode(1), "");
    ASSERT_TRUE(std::filesystem::exists("CRASH.tvk"));
    EXPECT_EQ(descriptionof("CRASH.tvk"), "Crash Recover");
}

}  // namespace
}  // namespace torvek
