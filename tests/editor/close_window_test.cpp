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
        press(characterkey('i'));
    }
    const std::string question = "The level has unsaved changes: quit without saving? (y/n)";
};

TEST_F(CloseWindowTest, WithUnsavedChangesTheCloseIsAskedAbout) {
    const struct {
        const char* what;
        std::function<void(ScriptedBackend&)> answer;
        bool stays;
    } cases[] = {
        {"'y' leaves", [](ScriptedBackend& b) { b.key(characterkey('y')); }, false},
        {"'Y' leaves", [](ScriptedBackend& b) { b.key(characterkey('Y')); }, false},
        {"a second close leaves", [](ScriptedBackend& b) { b.closewindow(); }, false},
        {"'n' stays", [](ScriptedBackend& b) { b.key(characterkey('n')); }, true},
        {"Esc stays", [](ScriptedBackend& b) { b.key(characterkey(27)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inputstate().clearclosewanted();
        const std::size_t before = session.level().thinglist.size();
        insertathome();
        bool asked = false;
        backend.closewindow();
        backend.idle(2);
        backend.run([&] { asked = statusshows(question); });
        c.answer(backend);
        if (c.stays) {
            backend.idle(3);
            // Still editing: a key acts, and 'q' leaves once its own question is answered.
            press(characterkey('i'));
            quit();
        }
        runeditor();
        EXPECT_TRUE(backend.scriptdone());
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
    } keys[] = {{"q", characterkey('q')}, {"F10", BiosKey{0, kScanF10, false}}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        const std::size_t before = session.level().thinglist.size();
        insertathome();
        bool asked = false;
        press(k.key);
        backend.run([&] { asked = statusshows(question); });
        press(characterkey('n'));  // stays
        press(characterkey('i'));  // and goes on editing
        bool askedagain = false;
        press(k.key);
        backend.run([&] { askedagain = statusshows(question); });
        backend.key(characterkey('y'));
        runeditor();
        EXPECT_TRUE(backend.scriptdone());
        EXPECT_TRUE(asked);
        EXPECT_TRUE(askedagain);
        EXPECT_EQ(session.level().thinglist.size(), before + 2);

        // Undone back to the level as loaded, nothing is lost: the key leaves without a word.
        session.forgethistory();
        backend.key(k.key);
        runeditor();
        EXPECT_TRUE(backend.scriptdone());
    }
}

TEST_F(CloseWindowTest, WithoutChangesOrAfterUndoingThemTheCloseLeavesAtOnce) {
    backend.closewindow();
    runeditor();
    EXPECT_TRUE(backend.scriptdone());

    inputstate().clearclosewanted();
    insertathome();
    press(BiosKey{26, 0x2C, false});  // Ctrl+Z: back to the level as loaded
    backend.closewindow();
    runeditor();
    EXPECT_TRUE(backend.scriptdone());
    EXPECT_FALSE(session.modified());
}

// A sector prompt open when the window closes is cancelled: the value stays, and with nothing
// else changed the editor leaves without a question.
TEST_F(CloseWindowTest, APromptOpenAtTheCloseIsCancelledFirst) {
    clickat(300, 100);
    clickat(300, 300);
    press(extendedkey(kScanF9));
    press(extendedkey(kScanF9));
    backend.move(600, 50);
    backend.idle(3);
    const sectors before = session.level().sectorlist.at(1);
    press(characterkey('g'));
    press(characterkey('1'));
    press(characterkey('2'));
    backend.closewindow();
    runeditor();
    EXPECT_TRUE(backend.scriptdone());
    EXPECT_EQ(session.level().sectorlist.at(1).brightness, before.brightness);
    EXPECT_FALSE(session.modified());
}

}  // namespace
}  // namespace torvek
