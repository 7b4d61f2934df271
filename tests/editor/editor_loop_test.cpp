// The editor loop driven by scripted keys and pointer events: leaving, marks, modes, pan and zoom.
#include <unistd.h>

#include <cstdio>

#include "editor_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/screen/pointer_state.h"
#include "platform/services/mouse.h"
#include "platform/system/heap_check.h"
#include "editor/help_of_keys.h"
#include "view/help_box.h"

namespace torvek {
namespace {

TEST_F(EditorTest, OnlyLowerCaseQAndF10Leave) {
    backend.key(character_key('Q'));
    EXPECT_THROW(runeditor(), ScriptExhausted);  // still running when the script ran out
    backend.set_idle_limit(1000);
    quit();
    runeditor();  // returns
    backend.key(extended_key(kScanF10));
    runeditor();
    backend.close_window();
    runeditor();
}

TEST_F(EditorTest, StartViewDrawsTheLevelTheMarksAndTheHint) {
    settings.config.dotsize = 0;
    backend.run([&] {
        EXPECT_EQ(get_pixel(col(200), row(200)), 15);  // the thing, without a colour of its class
        EXPECT_EQ(get_pixel(col(300), row(200)), 15);  // on the line from vertex 1 to 2
        EXPECT_EQ(get_pixel(0, 0), 15);                // the status box border
    });
    quit();
    runeditor();
    EXPECT_EQ(view.shiftx, 0);
    EXPECT_EQ(session.selection.svertex[0], -1);
    EXPECT_EQ(session.selection.svertex[1], -1);
    EXPECT_EQ(session.selection.svertex[2], -2);
}

TEST_F(EditorTest, FirstMarkGoesToSlotOneAThirdIsRefusedAndAClickUnmarks) {
    std::vector<std::vector<int>> seen;
    const int* marks = session.selection.svertex;
    auto look = [&] { backend.run([&] { seen.push_back({marks[0], marks[1]}); }); };
    clickat(100, 100);
    look();
    clickat(300, 100);
    look();
    clickat(300, 300);  // both slots full
    look();
    clickat(100, 100);  // unmarks vertex 0
    look();
    clickat(300, 300);
    look();
    quit();
    runeditor();
    const std::vector<std::vector<int>> expected = {{-1, 0}, {1, 0}, {1, 0}, {1, -1}, {1, 2}};
    EXPECT_EQ(seen, expected);
}

TEST_F(EditorTest, AHeldButtonTogglesAMarkOnlyOnce) {
    backend.move(col(100), row(100));
    backend.idle(2);
    backend.press(kButtonLeft);
    // Looked at after odd and even numbers of passes alike: a mark toggled on every pass would
    // be found missing at one of them, whatever it ends as.
    std::vector<int> seen;
    for (int n = 1; n <= 6; ++n) {
        backend.idle(n);
        backend.run([&] { seen.push_back(session.selection.svertex[1]); });
    }
    backend.idle(20);
    backend.release(kButtonLeft);
    backend.idle(2);
    quit();
    runeditor();
    EXPECT_EQ(session.selection.svertex[1], 0);
    EXPECT_EQ(seen, std::vector<int>(6, 0));
}

TEST_F(EditorTest, MarkedVerticesAreCircledInYellow) {
    clickat(300, 100);
    backend.idle(2);
    // The top of the circle: its lower half lies under the help label's ground.
    backend.run([&] { EXPECT_EQ(get_pixel(col(300), row(100) - 2), 14); });
    quit();
    runeditor();
}

TEST_F(EditorTest, F9CyclesTheModesWithoutARedraw) {
    backend.idle(2);
    backend.run([] { putpixel(600, 400, 9); });  // a redraw would clear it
    for (int i = 0; i < 3; ++i) backend.key(extended_key(kScanF9));
    backend.idle(6);
    backend.run([&] {
        EXPECT_EQ(session.selection.lineselect, 3);
        EXPECT_EQ(get_pixel(600, 400), 9);
    });
    backend.key(extended_key(kScanF9));
    backend.idle(6);
    backend.run([&] {
        EXPECT_EQ(session.selection.lineselect, 0);
        EXPECT_EQ(get_pixel(600, 400), 9);
    });
    backend.key(character_key('+'));
    backend.idle(6);
    backend.run([&] { EXPECT_EQ(get_pixel(600, 400), 0); });
    quit();
    runeditor();
}

TEST_F(EditorTest, KeyZoomStopsAtOneAndGrowsWithoutBound) {
    view.xdiv = view.ydiv = 2;
    for (int i = 0; i < 3; ++i) backend.key(character_key('+'));
    backend.idle(6);
    backend.run([&] {
        EXPECT_EQ(view.xdiv, 1);
        EXPECT_EQ(view.ydiv, 1);
    });
    for (int i = 0; i < 4; ++i) backend.key(character_key('-'));
    quit();
    runeditor();
    EXPECT_EQ(view.xdiv, 5);  // shifts are reset at entry, the zoom is not
    EXPECT_EQ(view.ydiv, 5);
}

TEST_F(EditorTest, MiddleDragZoomsAndNeverBelowOne) {
    backend.move(320, 300);
    backend.idle(2);
    backend.press(kButtonMiddle);
    backend.idle(1);
    backend.move(320, 290);  // up 10 pixels: divisors grow by 10
    backend.idle(1);
    backend.run([&] { EXPECT_EQ(view.xdiv, 15); });
    backend.move(320, 470);  // down 180: would go below 1, so this step is refused
    backend.idle(1);
    backend.run([&] {
        EXPECT_EQ(view.xdiv, 15);
        EXPECT_EQ(view.ydiv, 15);
    });
    backend.move(320, 480 - 1);
    backend.release(kButtonMiddle);
    quit();
    runeditor();
    EXPECT_GE(view.xdiv, 1);
}

TEST_F(EditorTest, RightDragOverNothingPansTheMapWithThePointer) {
    backend.move(400, 300);
    backend.idle(2);
    backend.press(kButtonRight);
    backend.idle(1);
    backend.move(430, 280);  // right 30, up 20
    backend.idle(1);
    backend.release(kButtonRight);
    backend.idle(1);
    backend.run([&] {
        EXPECT_EQ(view.shiftx, -30);
        EXPECT_EQ(view.shifty, -20);
        // The thing at map (200, 200) moved with the map: 30 right and 20 up.
        EXPECT_EQ(get_pixel(col(200) + 30, row(200) - 20), 15);
    });
    quit();
    runeditor();
}

TEST_F(EditorTest, PointerShapeAndStatusFollowWhatIsUnderThePointer) {
    auto shapeis = [](const std::uint16_t* shape) {
        const PointerView p = current_pointer();
        return std::equal(shape, shape + 32, p.shape);
    };
    backend.move(col(200), row(200));
    backend.idle(2);
    backend.run([&] { EXPECT_TRUE(shapeis(mouseitem)); });
    backend.move(col(300), row(300));
    backend.idle(2);
    backend.run([&] { EXPECT_TRUE(shapeis(mousevertex)); });
    backend.move(500, 50);
    backend.idle(2);
    backend.run([&] { EXPECT_TRUE(shapeis(mousearrow)); });
    quit();
    runeditor();
}

TEST_F(EditorTest, TheVideoModeProbeStopsAtTheFirstModeTheDriverTakes) {
    backend.key(character_key('v'));
    backend.idle(1);
    quit();
    runeditor();
    EXPECT_EQ(msetvideo(0, 0), 0);
}

}  // namespace
}  // namespace torvek

namespace torvek {
namespace {

TEST_F(EditorTest, HelpPageTwoOpensFromTheMainPageAndTheMapComesBack) {
    const std::vector<std::string> mainlines = main_help_page(EditMode::kThings);
    const std::vector<std::string> linelines = section_help_page(EditMode::kThings, HelpSection::kLines);
    std::vector<const char*> mainpage, linepage;
    for (const std::string& l : mainlines) mainpage.push_back(l.c_str());
    for (const std::string& l : linelines) linepage.push_back(l.c_str());
    mainpage.push_back(nullptr);
    linepage.push_back(nullptr);
    const help_box mainbox = help_box_of(mainpage.data());
    const help_box linebox = help_box_of(linepage.data());
    IndexedScreen before;
    backend.idle(2);
    backend.run([&] { before = current_screen(); });
    backend.key(extended_key(kScanF1));
    backend.idle(4);
    backend.run([&] { EXPECT_EQ(get_pixel(mainbox.left, mainbox.top + 50), 15); });
    backend.key(character_key('2'));
    backend.idle(4);
    backend.run([&] {
        EXPECT_EQ(get_pixel(linebox.left, linebox.top + 40), 15);
        EXPECT_EQ(get_pixel(mainbox.left, mainbox.top), before.pixel(mainbox.left, mainbox.top));
    });
    backend.key(character_key('z'));
    backend.idle(4);
    backend.run([&] {
        for (int y = 21; y < 480; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(get_pixel(x, y), before.pixel(x, y)) << x << "," << y;
    });
    quit();
    runeditor();
}

// A thousand keys that arrive at once (a key held down, xdotool with no delay) are handled one a
// pass without a single wait between them, and the 'q' behind them ends the loop.
TEST_F(EditorTest, ABurstOfKeysIsHandledWithoutWaitingBetweenThem) {
    std::vector<ScriptedBackend::Event> burst(1001);
    for (std::size_t i = 0; i < 1000; ++i) burst[i].key = character_key(i % 2 == 0 ? '+' : '-');
    burst.back().key = character_key('q');
    backend.idle(2);
    int waitedbefore = -1;
    backend.run([&] { waitedbefore = backend.waits(); });
    backend.queue(burst);
    runeditor();
    ASSERT_GE(waitedbefore, 0);
    EXPECT_LE(backend.waits(), waitedbefore + 1) << "only a poll after the last key may wait";
    EXPECT_EQ(view.xdiv, 5) << "as many keys zoomed out as in";
}

// The crash save of the death test below: it only says that it ran, on standard output.
void saysitsaved(void*) {
    std::fputs("crash save ran\n", stdout);
    std::fflush(stdout);
}

// Damage to an old block, far from the newest ones each check looks at, is still found by the
// checks the pointer's moves make, and ends the run through the crash save.
TEST_F(EditorTest, PointerMovesFindDamageToAnOldBlockAndRunTheCrashSave) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // a death test sees only standard error
            set_crash_save(saysitsaved);
            // Held by a global, so that the leak checker sees them reachable at the exit.
            static char* held[3001];
            for (char*& block : held) block = new char[20];
            char* volatile old = held[0];  // the oldest: 3000 blocks from the newest
            old[20] = '\0';
            const std::size_t rounds = (heap_live_blocks() + heaproundslice - 1) / heaproundslice + 1;
            for (std::size_t i = 0; i < rounds; ++i) {
                backend.move(10 + static_cast<int>(i), 10);  // each in a pass of its own
                backend.idle(3);
            }
            quit();
            runeditor();
            std::fputs("the editor ended without finding the damage\n", stdout);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Heap not in good shape: 2\nAttempting save before crash\ncrash save ran\n$");
}

}  // namespace
}  // namespace torvek
