// 'S' in the editor: the edited level goes into its WAD, and a failed save loses nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "config/configuration_tables.h"
#include "edit_wad_fixture.h"
#include "editor/editor_loop.h"
#include "level/level.h"
#include "level/wad.h"
#include "level/wad_identity.h"
#include "level/wad_reload.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "session/edit_session.h"
#include "support/level_state.h"
#include "support/status_line_look.h"
#include "support/wad_builder.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

class SaveCommandTest : public EditWadTest {
  protected:
    void SetUp() override {
        EditWadTest::SetUp();
        openwad();
    }
};

TEST_F(SaveCommandTest, AnInsertedThingIsInTheWadAfterS) {
    backend.move(300, 400);
    backend.idle(3);
    press(character_key('i'));
    press(character_key('s'));
    quit();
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
        press(character_key('i'));  // the THINGS lump grows: it moves to the end of the file
        press(character_key('s'));
        press(character_key('q'));
        runeditor();
        EXPECT_FALSE(session->modified()) << "the save went ahead";
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_FALSE(std::ifstream(path + "-journal").is_open());
    }
}

TEST_F(SaveCommandTest, AFailedSaveSaysWhyAndKeepsTheEdits) {
    backend.move(300, 400);
    backend.idle(3);
    press(character_key('i'));
    backend.run([&] { ASSERT_EQ(::unlink(path.c_str()), 0); });  // the WAD goes away under the editor
    press(character_key('s'));
    int lit = 0;
    backend.run([&] {
        for (int x = 150; x < 630; ++x)
            for (int y = 2; y < 19; ++y) lit += get_pixel(x, y) != 0;
    });
    quit();
    runeditor();
    EXPECT_GT(lit, 0);  // a message longer than the usual hint stands in the status line
    EXPECT_EQ(session->level().thinglist.size(), 3u);
    EXPECT_TRUE(session->modified());  // the edits are still to be saved
}

std::string unwritable(const char* why) {
    return std::string("This WAD cannot be written (") + why + "): 'S' will fail, 'W' keeps the edits";
}

// A WAD the user may not write is said so at the start, not found out at the first 'S'. chmod
// does not stop root, so the editor runs as an ordinary user in a child of its own.
TEST_F(SaveCommandTest, AReadOnlyWadIsSaidAtTheStart) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            chmod(folder.path().c_str(), 0755);
            chmod(path.c_str(), 0444);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(2);
            bool said = false;
            backend.idle(3);  // the start's own polls
            backend.run([&] { said = statusshows(unwritable(std::strerror(EACCES))); });
            press(character_key('q'));
            runeditor();
            std::exit(said ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveCommandTest, AWritableWadStartsWithTheUsualHint) {
    bool said = true;
    bool hint = false;
    backend.idle(3);
    backend.run([&] {
        said = statusshows(unwritable(std::strerror(EACCES)));
        hint = statusshows("Press ? for help");
    });
    press(character_key('q'));
    runeditor();
    EXPECT_FALSE(said);
    EXPECT_TRUE(hint);
}

// 'S' never writes over what another program changed since the load, nor into a WAD another
// TORVEK has: the status line says why, the WAD keeps the other's bytes and the edits stay.
TEST_F(SaveCommandTest, AWadChangedOnDiskOrHeldByAnotherIsNotSavedAndSaysWhy) {
    const struct {
        const char* label;
        bool readonly;
        const char* says;
    } cases[] = {
        {"a thing changed in place by another program", false,
         " changed on disk since it was loaded (the lumps of its levels changed): not saved; 'W' keeps your edits"},
        {"another TORVEK has it", true,
         " is opened read only: another TORVEK (process 7) is editing it; not saved, 'W' keeps your edits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string problem;
        Wad loaded;
        Level lv;
        level group{};
        load(path, loaded, lv, &group);
        ASSERT_TRUE(identify_wad(loaded, loaded.loaded, problem)) << problem;
        if (c.readonly) loaded.readonly = path + c.says;
        wad = loaded;
        session.emplace(settings, &wad, std::move(lv), group);
        std::vector<std::uint8_t> changed;
        backend.move(300, 400);
        backend.idle(3);
        press(character_key('i'));
        backend.run([&] {
            std::ifstream in(path, std::ios::binary);
            changed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!c.readonly) changed[static_cast<std::size_t>(group.levobjects[kLumpThings].pointstart)] ^= 0x10;
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
        });
        press(character_key('s'));
        bool told = false;
        bool asked = false;
        backend.run([&] {
            told = statusshows(path + c.says);
            asked = backend.title().find("reload?") != std::string::npos;
        });
        if (!c.readonly) press(character_key('n'));
        quit();
        runeditor();
        EXPECT_TRUE(told);
        // A WAD another TORVEK has is not this one's to reload: no question comes.
        EXPECT_EQ(asked, !c.readonly);
        EXPECT_TRUE(session->modified());
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) ==
                    changed);
    }
}

// After 'S' refused a WAD another program changed, the editor asks whether to load the level
// again as the WAD holds it now.
class ReloadTest : public SaveCommandTest {
  protected:
    // The session as the start-up makes it (the WAD's identity taken), with one thing the user
    // inserted; then the other program's change, and 'S'.
    void editthenrefuse(std::function<void()> otherprogram) {
        other = std::move(otherprogram);  // it runs inside the editor, after this returns
        std::string problem;
        Wad loaded;
        Level lv;
        level group{};
        load(path, loaded, lv, &group);
        ASSERT_TRUE(identify_wad(loaded, loaded.loaded, problem)) << problem;
        wad = loaded;
        session.emplace(settings, &wad, std::move(lv), group);
        backend.move(300, 400);
        backend.idle(3);
        press(character_key('i'));
        backend.run([&] {
            userthings = session->level().thinglist;
            uservertices = session->level().vertexlist;
            other();
        });
        press(character_key('s'));
        backend.run([&] { asked = backend.title().find("reload?") != std::string::npos; });
    }
    std::vector<std::uint8_t> filebytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write_bytes(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The first level of the WAD as it is on disk now, read afresh.
    std::vector<things> diskthings() { return disklevel().thinglist; }
    Level disklevel() {
        Wad now;
        Level lv;
        load(path, now, lv);
        return lv;
    }

    std::function<void()> other;
    std::vector<things> userthings;
    std::vector<vertexs> uservertices;
    bool asked = false;
};

bool samevertices(const std::vector<vertexs>& a, const std::vector<vertexs>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const vertexs& x, const vertexs& y) {
               return x.x == y.x && x.y == y.y;
           });
}

bool samethings(const std::vector<things>& a, const std::vector<things>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const things& x, const things& y) {
               return x.x == y.x && x.y == y.y && x.angle == y.angle && x.type == y.type && x.skill == y.skill;
           });
}

// 'y': the level is the WAD's as the other program left it, and counts as saved; one Ctrl+Z
// brings the user's edits back, and 'S' then writes them, the identity taken at the reload
// letting it.
TEST_F(ReloadTest, YesLoadsTheLevelAsItIsOnDiskAndCtrlZBringsTheEditsBack) {
    const struct {
        const char* label;
        std::function<void()> change;
    } cases[] = {
        {"a thing changed in place",
         [this] {
             std::vector<std::uint8_t> bytes = filebytes();
             bytes[static_cast<std::size_t>(wad.levels.front().group.levobjects[kLumpThings].pointstart)] ^= 0x10;
             write_bytes(bytes);
         }},
        {"the WAD written anew, a lump before the level, a thing more and a vertex moved",
         [this] {
             WadBuilder()
                 .lump("OTHERS", std::vector<std::uint8_t>(24, 5))
                 .level("E1M1", {{64, 64, 0, 3004, 7}, {128, 64, 90, 2001, 7}, {200, 100, 180, 2002, 7}},
                        {{0, 0}, {256, 0}, {320, 288}}, {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 0, -1}})
                 .lump("TEXTURE1", std::vector<std::uint8_t>(40, 9))
                 .write(path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WadBuilder()
            .level("E1M1", {{64, 64, 0, 3004, 7}, {128, 64, 90, 2001, 7}}, {{0, 0}, {256, 0}, {256, 256}},
                   {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 0, -1}})
            .lump("TEXTURE1", std::vector<std::uint8_t>(40, 9))
            .write(path);
        editthenrefuse([&] { c.change(); });
        std::vector<things> disk;
        std::vector<things> reloaded;
        bool diskvertices = false;
        bool reloadsaid = false;
        bool unmodified = false;
        bool titleclean = false;
        bool sameidentity = false;
        bool undonesaid = false;
        bool backtoedits = false;
        bool modifiedagain = false;
        press(character_key('y'));
        backend.run([&] {
            const Level ondisk = disklevel();
            disk = ondisk.thinglist;
            reloaded = session->level().thinglist;
            diskvertices = samevertices(session->level().vertexlist, ondisk.vertexlist);
            reloadsaid = statusshows("Reloaded E1M1 of " + path + " as it is on disk; Ctrl+Z brings your edits back");
            unmodified = !session->modified();
            titleclean =
                backend.title().find('*') == std::string::npos && backend.title().find("reload?") == std::string::npos;
            WadIdentity now;
            std::string problem;
            sameidentity = identify_wad(wad, now, problem) && wad_change(wad.loaded, now, true).empty();
        });
        press(BiosKey{26, 0x2C, false});  // Ctrl+Z
        backend.run([&] {
            undonesaid = statusshows("Undone: reload of " + path);
            backtoedits = samethings(session->level().thinglist, userthings) &&
                          samevertices(session->level().vertexlist, uservertices);
            modifiedagain = session->modified();
        });
        const std::vector<std::uint8_t> other = filebytes();
        press(character_key('s'));
        quit();
        runeditor();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(samethings(reloaded, disk)) << "the level is the one on disk";
        EXPECT_FALSE(samethings(reloaded, userthings));
        EXPECT_TRUE(diskvertices);
        EXPECT_TRUE(reloadsaid);
        EXPECT_TRUE(unmodified);
        EXPECT_TRUE(titleclean);
        EXPECT_TRUE(sameidentity) << "the next save compares with the WAD as reloaded";
        EXPECT_TRUE(undonesaid);
        EXPECT_TRUE(backtoedits);
        EXPECT_TRUE(modifiedagain);
        EXPECT_FALSE(session->modified()) << "'S' after the undo saved";
        EXPECT_TRUE(samethings(diskthings(), userthings)) << "the WAD holds the edits";
        EXPECT_NE(filebytes(), other);
    }
}

// Any other answer keeps everything: the level with its edits, the WAD's bytes, and what the
// next 'S' compares with, so it refuses again.
TEST_F(ReloadTest, AnyOtherAnswerKeepsTheEditsAndTheNextSaveRefusesAgain) {
    for (const BiosKey answer : {character_key('n'), BiosKey{27, 0x01, false}, character_key('q')}) {
        SCOPED_TRACE(answer.ascii);
        std::vector<std::uint8_t> changed;
        editthenrefuse([&] {
            changed = filebytes();
            changed[static_cast<std::size_t>(wad.levels.front().group.levobjects[kLumpThings].pointstart)] ^= 0x10;
            write_bytes(changed);
        });
        const std::string refusal =
            path +
            " changed on disk since it was loaded (the lumps of its levels changed): not saved; 'W' keeps your edits";
        bool stands = false;
        bool kept = false;
        bool askedagain = false;
        press(answer);
        backend.run([&] {
            stands = statusshows(refusal);
            kept = samethings(session->level().thinglist, userthings) && session->modified();
        });
        press(character_key('s'));
        backend.run([&] { askedagain = backend.title().find("reload?") != std::string::npos; });
        press(character_key('n'));
        quit();
        runeditor();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(stands);
        EXPECT_TRUE(kept);
        EXPECT_TRUE(askedagain);
        EXPECT_TRUE(samethings(session->level().thinglist, userthings));
        EXPECT_TRUE(session->modified());
        EXPECT_EQ(filebytes(), changed);
    }
}

// A WAD that no longer holds the level, or no longer reads as a WAD, is not reloaded: the status
// says why and nothing of the session changes.
TEST_F(ReloadTest, AWadWithoutTheLevelOrNoWadAtAllIsNotReloaded) {
    const struct {
        const char* label;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"the level is gone",
         [](const std::string& file) {
             WadBuilder()
                 .level("E1M2", {{64, 64, 0, 3004, 7}}, {{0, 0}, {256, 0}}, {{0, 1, 1, 0, 0, 0, -1}})
                 .write(file);
         }},
        {"no WAD any more",
         [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "not a WAD at all"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WadBuilder()
            .level("E1M1", {{64, 64, 0, 3004, 7}, {128, 64, 90, 2001, 7}}, {{0, 0}, {256, 0}, {256, 256}},
                   {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 0, -1}})
            .write(path);
        std::vector<std::uint8_t> changed;
        editthenrefuse([&] {
            c.change(path);
            changed = filebytes();
        });
        const std::vector<LevelSlot> levelsbefore = wad.levels;
        const WadIdentity identitybefore = wad.loaded;
        std::string why;
        bool said = false;
        bool kept = false;
        press(character_key('y'));
        backend.run([&] {
            Wad scratch;
            std::ostringstream quiet;
            redirect_console(nullptr, &quiet);
            why = reread_wad(wad, scratch, why) ? path + " holds no E1M1 now" : why;
            redirect_console(nullptr, &sink);
            said = statusshows("Not reloaded: " + why);
            kept = samethings(session->level().thinglist, userthings) && session->modified();
        });
        quit();
        runeditor();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(said) << why;
        EXPECT_TRUE(kept);
        EXPECT_EQ(session->history().steps(), 1u) << "no step was added";
        ASSERT_EQ(wad.levels.size(), levelsbefore.size());
        EXPECT_EQ(wad.levels.front().name, "E1M1");
        EXPECT_EQ(wad.loaded.lumpshash, identitybefore.lumpshash);
        EXPECT_EQ(wad.loaded.layouthash, identitybefore.layouthash);
        EXPECT_EQ(filebytes(), changed);
    }
}

}  // namespace
}  // namespace torvek

namespace torvek {
namespace {

// A level fresh from a map tool: no SEGS, SSECTORS or NODES. The editor says so when it starts,
// and 'S' saves the things without making node lumps up.
class SaveWithoutNodesTest : public PlatformTest {};

// One E1M1 with a thing, three vertices and a line, and no SEGS, SSECTORS or NODES.
void write_nodeless_wad(const std::string& path) {
    WadBuilder built;
    built.level("E1M1", {{64, 64, 0, 3004, 7}}, {{0, 0}, {256, 0}, {256, 256}}, {{0, 1, 1, 0, 0, 0, -1}});
    for (const char* lump : {"SEGS", "SSECTORS", "NODES"}) {
        std::vector<WadEntry>& entries = built.entries();
        entries.erase(entries.begin() + (&built.levellump("E1M1", lump) - entries.data()));
    }
    built.write(path);
}

TEST_F(SaveWithoutNodesTest, TheStartSaysTheNodesAreMissingAndASaveAddsNone) {
    startvga();
    TempFolder folder;
    const std::string path = folder.file("nonodes.wad");
    write_nodeless_wad(path);
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    Settings settings;
    settings.config.defaultobject[0] = 2011;
    Wad wad;
    Level lv;
    level group{};
    std::string problem;
    ASSERT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
    ASSERT_FALSE(wad.levels.front().has_nodes());
    EditSession session(settings, &wad, std::move(lv), group);
    findlimits(session.level(), session.xyminmax);
    backend.move(300, 400);
    backend.idle(3);
    int lit = 0;
    backend.run([&] {
        for (int x = 150; x < 630; ++x)
            for (int y = 2; y < 19; ++y) lit += get_pixel(x, y) != 0;
    });
    for (int key : {'i', 's', 'q'}) {
        backend.key(character_key(static_cast<char>(key)));
        backend.idle(5);
    }
    editthings(session);
    redirect_console(nullptr, nullptr);
    EXPECT_GT(lit, 0) << "no message longer than the pointer's position at the start";
    Wad saved;
    Level back;
    redirect_console(nullptr, &quiet);
    ASSERT_TRUE(loadfirstlevel(path, 0, problem, saved, back)) << problem;
    redirect_console(nullptr, nullptr);
    EXPECT_EQ(back.thinglist.size(), 2u);
    EXPECT_EQ(saved.doomhead.entries, wad.doomhead.entries);
    EXPECT_FALSE(saved.levels.front().has_nodes());
}

// Both at once: that the edits cannot be saved matters more than that the level cannot be
// played yet, so that is what the start says.
TEST_F(SaveWithoutNodesTest, AnUnwritableWadWithoutNodesSaysItCannotBeWritten) {
    startvga();
    TempFolder folder;
    const std::string path = folder.file("nonodes.wad");
    write_nodeless_wad(path);
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    Settings settings;
    Wad wad;
    Level lv;
    level group{};
    std::string problem;
    ASSERT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
    redirect_console(nullptr, nullptr);
    ASSERT_EQ(::unlink(path.c_str()), 0);  // gone since it was read
    EditSession session(settings, &wad, std::move(lv), group);
    findlimits(session.level(), session.xyminmax);
    bool said = false;
    bool nodes = true;
    backend.idle(3);
    backend.run([&] {
        said = statusshows(unwritable(std::strerror(ENOENT)));
        nodes = statusshows("This level has no nodes yet: build them (zdbsp or glbsp) before it can be played");
    });
    backend.key(character_key('q'));
    editthings(session);
    EXPECT_TRUE(said);
    EXPECT_FALSE(nodes);
}

}  // namespace
}  // namespace torvek
