// Closing the window: with unsaved changes the status line asks first; 'y' or a second close
// leaves, any other key stays. A prompt open at the close is cancelled first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/services/graphics.h"
#include "support/status_line_look.h"
#include "view/status_line.h"

namespace torvek {
namespace {

class CloseWindowTest : public EditorTest {
  protected:
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(3);
    }
    void insertathome() {
        backend.move(col(100), row(400));
        backend.idle(3);
        press(character_key('i'));
    }
    const std::string question = "The level has unsaved changes: quit without saving? (y/n)";
};

TEST_F(CloseWindowTest, WithUnsavedChangesTheCloseIsAskedAbout) {
    const struct {
        const char* what;
        std::function<void(ScriptedBackend&)> answer;
        bool stays;
    } cases[] = {
        {"'y' leaves", [](ScriptedBackend& b) { b.key(character_key('y')); }, false},
        {"'Y' leaves", [](ScriptedBackend& b) { b.key(character_key('Y')); }, false},
        {"a second close leaves", [](ScriptedBackend& b) { b.close_window(); }, false},
        {"'n' stays", [](ScriptedBackend& b) { b.key(character_key('n')); }, true},
        {"Esc stays", [](ScriptedBackend& b) { b.key(character_key(27)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input_state().clear_close_wanted();
        const std::size_t before = session.level().thinglist.size();
        insertathome();
        bool asked = false;
        backend.close_window();
        backend.idle(2);
        backend.run([&] { asked = statusshows(question); });
        c.answer(backend);
        if (c.stays) {
            backend.idle(3);
            // Still editing: a key acts, and 'q' leaves once its own question is answered.
            press(character_key('i'));
            quit();
        }
        runeditor();
        EXPECT_TRUE(backend.script_done());
        EXPECT_TRUE(asked);
        EXPECT_EQ(session.level().thinglist.size(), before + (c.stays ? 2 : 1));
        EXPECT_TRUE(session.modified());
    }
}

// 'q' and F10 ask the close's question: 'y' leaves, any other key stays; without unsaved
// changes they leave at once.
TEST_F(CloseWindowTest, QAndF10AskAsTheCloseDoes) {
    const struct {
        const char* what;
        BiosKey key;
    } keys[] = {{"q", character_key('q')}, {"F10", BiosKey{0, kScanF10, false}}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        const std::size_t before = session.level().thinglist.size();
        insertathome();
        bool asked = false;
        press(k.key);
        backend.run([&] { asked = statusshows(question); });
        press(character_key('n'));  // stays
        press(character_key('i'));  // and goes on editing
        bool askedagain = false;
        press(k.key);
        backend.run([&] { askedagain = statusshows(question); });
        backend.key(character_key('y'));
        runeditor();
        EXPECT_TRUE(backend.script_done());
        EXPECT_TRUE(asked);
        EXPECT_TRUE(askedagain);
        EXPECT_EQ(session.level().thinglist.size(), before + 2);

        // Undone back to the level as loaded, nothing is lost: the key leaves without a word.
        session.forget_history();
        backend.key(k.key);
        runeditor();
        EXPECT_TRUE(backend.script_done());
    }
}

TEST_F(CloseWindowTest, WithoutChangesOrAfterUndoingThemTheCloseLeavesAtOnce) {
    backend.close_window();
    runeditor();
    EXPECT_TRUE(backend.script_done());

    input_state().clear_close_wanted();
    insertathome();
    press(BiosKey{26, 0x2C, false});  // Ctrl+Z: back to the level as loaded
    backend.close_window();
    runeditor();
    EXPECT_TRUE(backend.script_done());
    EXPECT_FALSE(session.modified());
}

// A sector prompt open when the window closes is cancelled: the value stays, and with nothing
// else changed the editor leaves without a question.
TEST_F(CloseWindowTest, APromptOpenAtTheCloseIsCancelledFirst) {
    clickat(300, 100);
    clickat(300, 300);
    press(extended_key(kScanF9));
    press(extended_key(kScanF9));
    backend.move(600, 50);
    backend.idle(3);
    const sectors before = session.level().sectorlist.at(1);
    press(character_key('g'));
    press(character_key('1'));
    press(character_key('2'));
    backend.close_window();
    runeditor();
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(session.level().sectorlist.at(1).brightness, before.brightness);
    EXPECT_FALSE(session.modified());
}

}  // namespace
}  // namespace torvek
