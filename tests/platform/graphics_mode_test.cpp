// Mode changes, drivers, colour registers, the detection dialogue and console text on the screen.
#include <sstream>

#include "platform/screen/indexed_screen.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/vga_palettes.h"
#include "platform_fixture.h"

namespace torvek {
namespace {

using GraphicsModeTest = PlatformTest;

// Graphics modes are opened with initgraph and judged by the screen's size, colours and registers,
// by the fake display behind it and by the error code from graphresult. Many tests need the number
// of the 256-colour driver, which this helper gets by installing it; it can be called repeatedly
// because the same name gives the same number. Tests involving the console redirect it to string
// streams and restore it before those streams go out of scope.
int svgadriver() {
    return installuserdriver("Svga256m", DetectVGA256);
}

TEST_F(GraphicsModeTest, TheThreeModesOfTheEditorAndThePictureViews) {
    EXPECT_EQ(getgraphmode(), -1);
    struct Case {
        int driver, mode, width, height, colors;
    };
    // The last case returns to the first mode, so the size and number of colours must also change
    // back after a smaller screen with more colours.
    const Case cases[] = {{kDriverVga, 2, 640, 480, 16},
                          {svgadriver(), 2, 640, 480, 256},
                          {svgadriver(), 0, 320, 200, 256},
                          {kDriverVga, 2, 640, 480, 16}};
    for (const Case& c : cases) {
        closegraph();
        EXPECT_EQ(getgraphmode(), -1);
        // initgraph takes pointers and can write through them, so it gets copies and the table
        // stays constant.
        int driver = c.driver;
        int mode = c.mode;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), kGraphOk);
        EXPECT_EQ(getgraphmode(), c.mode);
        EXPECT_EQ(getmaxx(), c.width - 1);
        EXPECT_EQ(getmaxy(), c.height - 1);
        EXPECT_EQ(current_screen().colors(), c.colors);
        EXPECT_EQ(backend.screen_width(), c.width);
        EXPECT_EQ(backend.screen_height(), c.height);
    }
    // One window for the whole graphics phase: a mode change changes only what it shows.
    EXPECT_EQ(backend.windows_opened(), 1);
}

TEST_F(GraphicsModeTest, DriversAreRegisteredOnceAndUnknownModesFail) {
    EXPECT_EQ(registerbgidriver(EGAVGA_driver), kDriverVga);
    const int svga = svgadriver();
    EXPECT_EQ(installuserdriver("Svga256m", DetectVGA256), svga);
    // The linked driver shares its number with the one installed by name, while the other linked
    // driver must get a different one.
    EXPECT_EQ(registerfarbgidriver(Svga256m_fdriver), svga);
    EXPECT_NE(registerfarbgidriver(Svga256_fdriver), svga);
    EXPECT_GE(registerbgifont(small_font), 0);

    int driver = kDriverVga;
    int mode = 7;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), kGraphInvalidMode);
    EXPECT_EQ(graphresult(), kGraphOk);  // reading the result clears it
    EXPECT_EQ(getgraphmode(), -1);
    driver = 42;
    mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), kGraphInvalidDriver);
    EXPECT_EQ(getgraphmode(), -1);
}

TEST_F(GraphicsModeTest, NoDisplayMeansNoModeAndAnError) {
    // The driver and mode are valid here, so the failure can come only from the missing display.
    backend.set_screen_available(false);
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), kGraphNotDetected);
    EXPECT_EQ(getgraphmode(), -1);
}

TEST_F(GraphicsModeTest, PalettesOfTheModesAndRegisterLoads) {
    startvga();
    const DacTable& dac = current_screen().dac();
    // Register components run from 0 to 63, so 42 is two thirds of full strength and 21 one third.
    EXPECT_EQ(dac[1].b, 42);
    EXPECT_EQ(dac[6].g, 21);  // brown
    EXPECT_EQ(dac[14].r, 63);
    EXPECT_EQ(dac[14].b, 21);
    EXPECT_EQ(dac[15].g, 63);
    // Register 16 lies just past the sixteen colours a pixel can have in this mode, yet it can
    // still be loaded.
    setrgbpalette(16, 60, 60, 60);
    EXPECT_EQ(current_screen().dac()[16].r, 60);

    closegraph();
    int driver = svgadriver();
    int mode = 0;
    initgraph(&driver, &mode, "");
    const DacTable def = default256palette();
    EXPECT_EQ(current_screen().dac()[31].r, 63);  // the top of the grey ramp
    EXPECT_EQ(def[16].r, 0);
    EXPECT_EQ(def[32].b, 63);
    EXPECT_EQ(def[32].r, 0);
    EXPECT_EQ(def[40].r, 63);  // red, a third of the way round the wheel
    EXPECT_EQ(def[40].b, 0);
    EXPECT_EQ(def[104].b, 28);
    EXPECT_EQ(def[247].r, 11);
    EXPECT_EQ(def[248].r, 0);
    EXPECT_EQ(def[255].g, 0);

    std::uint8_t block[768];
    // Each entry takes three bytes in the order red, green, blue. Green of entry 0 is byte 1, and
    // blue of entry 255 is byte 3 * 255 + 2 = 767, which holds 63. The remainder keeps every value
    // within the range of a register.
    for (int i = 0; i < 768; ++i) block[i] = static_cast<std::uint8_t>(i % 64);
    set_dac_block(0, 256, block);
    EXPECT_EQ(current_screen().dac()[0].g, 1);
    EXPECT_EQ(current_screen().dac()[255].b, 767 % 64);
}

TEST_F(GraphicsModeTest, DetectionDialogueAsksForTheModeOnTheConsole) {
    std::istringstream in("3\n");
    std::ostringstream out;
    redirect_console(&in, &out);
    EXPECT_EQ(DetectVGA256(), 3);
    EXPECT_EQ(out.str(),
              "Which video mode would you like to use? \n  0) 320x200x256\n  1) 640x400x256\n"
              "  2) 640x480x256\n  3) 800x600x256\n  4) 1024x768x256\n\n>");
    // With no answer to read, the routine returns -1 rather than a mode.
    std::istringstream empty("");
    redirect_console(&empty, &out);
    EXPECT_EQ(DetectVGA256(), -1);
    redirect_console(nullptr, nullptr);
}

TEST_F(GraphicsModeTest, DetectDriverTakesTheModeTheDetectionRoutineGives) {
    std::istringstream in("0\n");
    std::ostringstream out;
    redirect_console(&in, &out);
    // The driver has to be installed before initgraph, since detection gets its answer from the
    // routine registered with it.
    svgadriver();
    int driver = kDriverDetect;
    int mode = 0;
    initgraph(&driver, &mode, "");
    redirect_console(nullptr, nullptr);
    EXPECT_EQ(graphresult(), kGraphOk);
    // initgraph replaces the request for detection with the number of the driver it chose. The
    // answer 0 stands for 320x200, hence the largest x of 319.
    EXPECT_EQ(driver, svgadriver());
    EXPECT_EQ(getmaxx(), 319);
}

TEST_F(GraphicsModeTest, ConsoleTextInAGraphicsModeLandsInItsTextCell) {
    std::ostringstream out;
    redirect_console(nullptr, &out);
    int driver = svgadriver();
    int mode = 0;
    initgraph(&driver, &mode, "");
    // Columns and rows count from 1 and a cell is 8 x 8 pixels. Row 20 therefore covers y = 19 * 8
    // = 152 to 159, and the two characters cover x = 0 to 15.
    console_go_to_xy(1, 20);
    console_write("17");
    redirect_console(nullptr, nullptr);
    EXPECT_EQ(out.str(), "17");  // the terminal keeps what the console shows
    int lit = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (current_screen().pixel(x, y) == 0) continue;
            ++lit;
            EXPECT_GE(y, 152);
            EXPECT_LT(y, 160);
            EXPECT_LT(x, 16);
        }
    }
    // The bounds above are tested only on lit pixels, so a blank screen would pass them; this
    // makes sure that text was drawn.
    EXPECT_GT(lit, 5);
}

}  // namespace
}  // namespace torvek
