// The help box: its size from the page, its place, what it shows, what closes it, the exact restore.
#include "view/help_box.h"

#include <cstring>
#include <string>

#include "../platform/platform_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/pointer_state.h"

namespace torvek {
namespace {

using HelpBoxTest = PlatformTest;

int linesof(helppage page) {
    int n = 0;
    while (page[n] != nullptr) ++n;
    return n;
}

TEST_F(HelpBoxTest, PagesAndTheirBoxes) {
    struct Case {
        const char* name;
        helppage page;
        int lines;
        help_box box;  // {0} when only the line count is fixed
    };
    const Case cases[] = {
        {"skillhelp", skillhelp, 7, {135, 200, 504, 279}},
        {"lineattributehelp", lineattributehelp, 12, {167, 175, 472, 304}},
        {"changehelp", changehelp, 19, {}},
        {"anglehelp", anglehelp, 15, {}},
        {"sectorattributehelp", sectorattributehelp, 5, {}},
        {"boomlineattributehelp", boomlineattributehelp, 13, {}},
        {"mbf21lineattributehelp", mbf21lineattributehelp, 15, {}},
        {"boomsectorattributehelp", boomsectorattributehelp, 7, {}},
        {"mbf21sectorattributehelp", mbf21sectorattributehelp, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesof(c.page), c.lines);
        // Every page's box lies on the screen, so no line of it is cut off.
        const help_box b = help_box_of(c.page);
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, 639);
        EXPECT_LE(b.bottom, 479);
        if (c.box.right == 0) continue;
        EXPECT_EQ(b.left, c.box.left);
        EXPECT_EQ(b.top, c.box.top);
        EXPECT_EQ(b.right, c.box.right);
        EXPECT_EQ(b.bottom, c.box.bottom);
    }
    EXPECT_STREQ(changehelp[6], "\tNote: No help is available in this mode.");
    EXPECT_STREQ(anglehelp[2], "  \\ | /   to change direction to the direction the arrows");
    // The line attribute page names each of DOOM's nine bits by the digit that toggles it.
    const char* const bits[] = {"1 Impassible by player and enemies",
                                "2 Blocks monsters",
                                "3 Two-sided (only with a second side)",
                                "4 Upper texture unpegged",
                                "5 Lower texture unpegged",
                                "6 Secret: one-sided on the automap",
                                "7 Blocks sound",
                                "8 Never shown on the automap",
                                "9 Always shown on the automap"};
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(lineattributehelp[i], bits[i]);
}

TEST_F(HelpBoxTest, TheBoxShowsThePageAndTheScreenComesBackExactly) {
    startvga();
    for (int i = 0; i < 5000; ++i) putpixel((i * 131) % 640, (i * 71) % 480, 1 + i % 15);
    const IndexedScreen before = current_screen();
    const help_box box = help_box_of(skillhelp);
    backend.idle(2);
    backend.run([&] {
        EXPECT_EQ(get_pixel(box.left, box.top), 15);
        EXPECT_EQ(get_pixel(box.right, box.bottom), 15);
        EXPECT_EQ(get_pixel(box.left - 1, box.top), before.pixel(box.left - 1, box.top));
        // Inside: black but for the text in white, the first line from top + 1.
        int white = 0;
        for (int y = box.top + 1; y < box.bottom; ++y)
            for (int x = box.left + 1; x < box.right; ++x) {
                const int p = get_pixel(x, y);
                ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
                white += p == 15;
            }
        EXPECT_GT(white, 500);
        EXPECT_FALSE(current_pointer().visible);
    });
    backend.key(character_key('x'));
    mshow();
    EXPECT_EQ(help(skillhelp), 'x');
    EXPECT_TRUE(current_pointer().visible);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(current_screen().pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

TEST_F(HelpBoxTest, AClickClosesTheBoxWithZero) {
    startvga();
    backend.idle(3);
    backend.click(kButtonLeft);
    EXPECT_EQ(help(changehelp), 0);
    backend.idle(3);
    backend.key(extended_key(0x3B));  // a key without a character closes it with 0 as well
    EXPECT_EQ(help(changehelp), 0);
}

}  // namespace
}  // namespace torvek
