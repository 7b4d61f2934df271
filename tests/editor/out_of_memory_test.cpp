// Memory running out inside an editor command: the command is not done, the level is as it was
// with no step left open, the status line says so, and the editor goes on.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "editor/editor_keys.h"
#include "editor/editor_state.h"
#include "editor_fixture.h"
#include "level/save_journal.h"
#include "platform/services/console.h"
#include "session/edit_session.h"
#include "support/status_line_look.h"
#include "support/wad_builder.h"
#include "testing/fault_injection.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

using OutOfMemoryTest = EditorTest;

template <class T>
bool same_list(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same_level(const Level& a, const Level& b) {
    return same_list(a.thinglist, b.thinglist) && same_list(a.linelist, b.linelist) &&
           same_list(a.sectorlist, b.sectorlist) && same_list(a.sidelist, b.sidelist);
}

// A command that makes every kind of edit inside its step and then runs out of memory.
void editsandrunsout(EditorState& s) {
    EditSession& session = s.session;
    session.begin_step("many edits");
    things t = session.level().thinglist[0];
    t.x = 1000;
    session.set_thing(0, t);
    session.insert_thing(t);
    session.begin_step("inner");  // a nested step is abandoned with the outer one
    linedefs l = session.level().linelist[1];
    l.clip = 4;
    session.set_line(1, l);
    sectors sec = session.level().sectorlist[0];
    sec.flooralt = 64;
    session.set_sector(0, sec);
    session.delete_thing(0);
    session.replace_things({t, t, t});
    Level other = session.level();
    other.sidelist.clear();
    session.replace_level(other);
    session.delete_thing(1);
    throw std::bad_alloc();
}

void lengthrunsout(EditorState& s) {
    s.session.begin_step("one edit");
    s.session.insert_thing(s.session.level().thinglist[0]);
    throw std::length_error("vector");
}

TEST_F(OutOfMemoryTest, ACommandThatRunsOutLeavesTheLevelAsItWasAndNoStepOpen) {
    const EditorCommand commands[] = {{'x', "many edits", editsandrunsout}, {'y', "one edit", lengthrunsout}};
    for (const EditorCommand& command : commands) {
        SCOPED_TRACE(command.name);
        // One step done before, to undo afterwards.
        things moved = lv().thinglist[0];
        moved.y = 16;
        session.set_thing(0, moved);
        const Level before = lv();
        const std::size_t steps = session.history().steps();
        const std::uint64_t position = session.history().position();

        EditorState s(session);
        run_command(s, command);
        EXPECT_EQ(s.message, std::string("Out of memory: ") + command.name + " was not done");
        EXPECT_TRUE(same_level(lv(), before));
        EXPECT_EQ(session.history().steps(), steps);
        EXPECT_EQ(session.history().position(), position);

        // The next edit is a step of its own, not part of one left open.
        session.delete_thing(0);
        EXPECT_EQ(session.history().steps(), steps + 1);
        std::string name;
        ASSERT_TRUE(session.undo(name));
        EXPECT_EQ(name, "edit");
        EXPECT_TRUE(same_level(lv(), before));
        ASSERT_TRUE(session.undo(name));
        EXPECT_EQ(lv().thinglist[0].y, 200);
    }
}

// 'S' running out of memory at each of the save's file operations in turn: the WAD is left as it
// was (its journal put back at once) or holds the whole save, never part of it, and the edits
// stay to be saved.
class SaveOutOfMemoryTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        startvga();
        path = folder.file("edit.wad");
        redirect_console(nullptr, &sink);
    }
    void TearDown() override {
        set_fault_point({});
        redirect_console(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    static std::string bytesof(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Inserts a thing and saves, with the fault hook throwing at operation number throwat (none
    // when 0); the WAD's bytes afterwards. thrown tells whether the hook was reached.
    std::string insertandsave(int throwat, bool& thrown, bool& modified, std::size_t& thingsafter) {
        WadBuilder()
            .level("E1M1", {{64, 64, 0, 3004, 7}}, {{0, 0}, {256, 0}, {256, 256}}, {{0, 1, 1, 0, 0, 0, -1}})
            .lump("TEXTURE1", std::vector<std::uint8_t>(40, 9))
            .write(path);
        original = bytesof(path);
        Settings settings;
        settings.config.defaultobject[0] = 3001;
        Wad wad;
        Level lv;
        level group{};
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        std::string problem;
        EXPECT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
        redirect_console(nullptr, &sink);
        EditSession session(settings, &wad, std::move(lv), group);
        findlimits(session.level(), session.xyminmax);
        int count = 0;
        thrown = false;
        set_fault_point([&](const char*) {
            if (++count == throwat) {
                thrown = true;
                throw std::bad_alloc();
            }
            return 0;
        });
        const auto press = [&](BiosKey k) {
            backend.key(k);
            backend.idle(5);
        };
        backend.move(300, 400);
        backend.idle(3);
        press(character_key('i'));
        press(character_key('s'));
        backend.run([&] {
            if (!thrown) return;
            for (const std::string& text : messages()) shown = shown || statusshows(text);
        });
        // 'y' answers the quit question when the save left the edits unsaved; otherwise it is
        // never read.
        press(character_key('q'));
        press(character_key('y'));
        editthings(session);
        set_fault_point({});
        modified = session.modified();
        thingsafter = session.level().thinglist.size();
        return bytesof(path);
    }
    // What the status line may say: the journal, when the save had made one, was dealt with.
    std::vector<std::string> messages() const {
        const std::string notdone = "Out of memory: save into the WAD was not done";
        return {notdone,
                notdone + "; A save into " + path + " did not finish: " + path + " was put back as it was before it",
                notdone + "; A save into " + path + " was cut off before it began: " + path + " is as it was"};
    }

    TempFolder folder;
    std::string path;
    std::string original;
    std::ostringstream sink;
    bool shown = false;
};

TEST_F(SaveOutOfMemoryTest, EveryOperationOfTheSaveRunningOutLeavesTheWadWhole) {
    bool thrown = false;
    bool modified = true;
    std::size_t count = 0;
    const std::string saved = insertandsave(0, thrown, modified, count);
    ASSERT_FALSE(modified);
    ASSERT_NE(saved, original);
    int rolledback = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("memory runs out at operation " + std::to_string(at));
        shown = false;
        const std::string after = insertandsave(at, thrown, modified, count);
        if (!thrown) break;
        EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
        EXPECT_EQ(count, 2u);  // the inserted thing is still there
        EXPECT_TRUE(after == original || after == saved);
        EXPECT_TRUE(shown);
        if (after == original) {
            ++rolledback;
            EXPECT_TRUE(modified);
        }
        ASSERT_LT(at, 200);
    }
    EXPECT_GT(rolledback, 0);
}

}  // namespace
}  // namespace torvek
