// The platform's demonstration screen: fonts, colours, shapes, the four pointers and a help box.
#include "platform/services/demo_screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"

namespace torvek {
namespace {

// Draws a fixed test picture in the 640 x 480 mode, then polls input in a loop and echoes each key
// and pointer change in a strip across the top. The entry point opens the mode, draws the scene
// once and handles keys before the pointer on each pass. The strip is repainted as a filled box
// before its text, so a shorter message leaves nothing of a longer one. The drawing helpers share
// the library's current colour, fill and font, so each sets what it needs and leaves it changed.
void status(const std::string& text) {
    const int box[] = {0, 0, 639, 0, 639, 20, 0, 20};
    setfillstyle(kSolidFill, 0);
    setcolor(15);
    fillpoly(4, box);
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    outtextxy(1, 1, text.c_str());
}

// A pointer shape drawn into the picture at twice its size, so the four can be compared.
void draw_shape(const std::uint16_t* shape, int left, int top, const char* label) {
    const int box[] = {left - 4, top - 4, left + 36, top - 4, left + 36, top + 36, left - 4, top + 36};
    setfillstyle(kSolidFill, 16);
    setcolor(8);
    fillpoly(4, box);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            const PointerPixel p = pointer_pixel(shape, col, row);
            if (p == PointerPixel::kTransparent) continue;
            const int color = p == PointerPixel::kWhite ? 15 : 0;
            // Each shape pixel becomes a 2 x 2 block: k = 0..3 gives the offsets (0,0), (1,0),
            // (0,1), (1,1). Transparent pixels were skipped above, so the box's fill shows
            // through.
            for (int k = 0; k < 4; ++k) putpixel(left + 2 * col + k % 2, top + 2 * row + k / 2, color);
        }
    }
    setcolor(15);
    outtextxy(left - 4, top + 40, label);
}

// Clears first, because clearing would also wipe the status strip. The picture is not redrawn
// later, so anything laid over it must put back what it covered.
void draw_scene(const std::string& wadname) {
    clearviewport();
    status("TORVEK platform check - move, click and type; 1-4 pointer, h help box, q quits");
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    outtextxy(10, 30, ("WAD: " + wadname).c_str());
    outtextxy(10, 42, "The level editor comes with the start-up work; this screen checks the window.");
    outtextxy(10, 54, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 ?+-.,:;!()[]<>/=");

    for (int c = 0; c < 16; ++c) {
        setfillstyle(kSolidFill, c);
        setcolor(15);
        // Swatches are 32 wide on a pitch of 38; the last, c = 15, spans x 580 to 612 and stays on
        // the screen.
        const int x = 10 + c * 38;
        const int sw[] = {x, 72, x + 32, 72, x + 32, 96, x, 96};
        fillpoly(4, sw);
        char num[4];
        std::snprintf(num, sizeof num, "%d", c);
        outtextxy(x + 2, 100, num);
    }

    for (int i = 0; i < 12; ++i) {
        setcolor(1 + i % 15);
        line(20, 130, 20 + i * 25, 260);
    }
    setcolor(14);
    for (int i = 0; i < 6; ++i) circle(360 + i * 12, 140, 2);
    for (int r = 0; r < 6; ++r) {
        setcolor(2 + r);
        setfillstyle(kSolidFill, 2 + r);
        fillellipse(360 + r * 40, 190, r, r);
    }
    setcolor(15);
    line(340, 230, 620, 230);

    draw_shape(mousearrow, 30, 300, "arrow");
    draw_shape(mouseitem, 110, 300, "item");
    draw_shape(mousemove, 190, 300, "move");
    draw_shape(mousevertex, 270, 300, "vertex");

    settextstyle(kDefaultFont, 0, 1);
    setcolor(11);
    outtextxy(360, 300, "Default 8x8 font");
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    // outtext takes no coordinates, so the current position has to be set first.
    moveto(5, 460);
    outtext("Press h for a help box");
}

// A help-style box in the middle of the screen, put back exactly when closed.
void help_box() {
    const std::vector<std::string> lines = {
        "Help box:", "Width 8 pixels a character plus 10, height 10 a line plus 10.", "",
        "Click or press a key to close it; the screen under it comes back."};
    std::size_t m = 0;
    for (const auto& l : lines) m = std::max(m, l.size());
    // The longest line has 65 characters, so w = 530 and h = 50 for four lines; the box runs from
    // (55, 215) to (584, 264), clear of the status strip.
    const int w = 8 * static_cast<int>(m) + 10;
    const int h = 10 * static_cast<int>(lines.size()) + 10;
    const int left = (640 - (w - 1)) / 2;
    const int top = (480 - (h - 1)) / 2;
    const int right = left + w - 1;
    const int bottom = top + h - 1;
    // The pointer stays hidden from before the save until after the restore, so its image does not
    // end up in the saved block.
    mhide();
    std::vector<unsigned char> saved(imagesize(left, top, right, bottom));
    getimage(left, top, right, bottom, saved.data());
    const int box[] = {left, top, right, top, right, bottom, left, bottom};
    setfillstyle(kSolidFill, 0);
    setcolor(15);
    fillpoly(4, box);
    settextstyle(kSmallFont, 0, 5);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        outtextxy(left + 5, top + 10 * static_cast<int>(i), lines[i].c_str());
    }
    // A button still held from before must be released first, or it could close the box at once;
    // the last wait keeps the closing click from reaching the main loop.
    waitforunclick();
    waitforclick();
    waitforunclick();
    putimage(left, top, saved.data(), kCopyPut);
    mshow();
}

}  // namespace

void run_demo_screen(const std::string& wadname, bool log) {
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
    if (graphresult() != kGraphOk) {
        std::fprintf(stderr, "The window could not be opened.\n");
        return;
    }
    setrgbpalette(16, 60, 60, 60);
    mshow();
    mhlimit(0, 640);
    mvlimit(0, 480);
    draw_scene(wadname);
    const std::uint16_t* shapes[] = {mousearrow, mouseitem, mousemove, mousevertex};
    mgcursor(mousearrow, 1, 1);

    // Start values outside the pointer limits set above, so the first pass reports the position
    // even if nothing has moved.
    std::uint16_t lastb = 0xFFFF, lastx = 0xFFFF, lasty = 0xFFFF;
    for (;;) {
        if (input_state().close_wanted()) break;
        // bioskey(1) only peeks, so getkey is called when a key is ready and the loop goes on
        // following the pointer.
        if (bioskey(1) != 0) {
            const int key = getkey();
            if (log) std::printf("key %d\n", key);
            // Flushed per event, so a program reading the output through a pipe gets each line at
            // once.
            std::fflush(stdout);
            status("getkey: " + std::to_string(key));
            if (key == 'q' || key == kKeyF10) break;
            // The digit indexes shapes: '3' - '1' = 2 selects mousemove.
            if (key >= '1' && key <= '4') mgcursor(shapes[key - '1'], 1, 1);
            if (key == 'h') help_box();
        }
        std::uint16_t b = 0, x = 0, y = 0;
        mpos(b, x, y);
        if (b != lastb || x != lastx || y != lasty) {
            if (log) std::printf("pointer %d %d %d\n", b, x, y);
            std::fflush(stdout);
            status("mpos: buttons " + std::to_string(b) + "  x " + std::to_string(x) + "  y " + std::to_string(y));
            lastb = b;
            lastx = x;
            lasty = y;
        }
        // Matches the middle button alone, not a combination, and repeats on each pass while it is
        // held; the jump shows up as a pointer change on a later pass.
        if (b == kButtonMiddle) {
            mput(320, 240);
        }
    }
    closegraph();
}

}  // namespace torvek
