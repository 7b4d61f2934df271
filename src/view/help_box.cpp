// Drawing the help box over the screen and restoring what it covered.
#include "view/help_box.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "platform/system/heap_check.h"

namespace torvek {

// Sizes a box from a page's longest line and its number of lines, then shows the page until a key
// or click and puts the covered pixels back. Both functions walk the page up to its null entry, so
// a page without one would be read past its end. Two lines, the longer of 20 characters, give w =
// 170 and h = 30, so left 235, right 404, top 225 and bottom 254.
help_box help_box_of(helppage page) {
    int lines = 0;
    int longest = 0;
    for (; page[lines] != nullptr; ++lines) longest = std::max(longest, static_cast<int>(std::strlen(page[lines])));
    const int w = 8 * longest + 10;
    const int h = 10 * lines + 10;
    help_box box;
    box.left = (640 - (w - 1)) / 2;
    box.right = box.left + w - 1;
    box.top = (480 - (h - 1)) / 2;
    box.bottom = box.top + h - 1;
    return box;
}

int help(helppage page) {
    checkmem();
    // The pointer stays hidden from before the save until after the restore, so that its image is
    // not among the saved pixels.
    mhide();
    const help_box box = help_box_of(page);
    // Without memory for what the box covers, the page is not shown: the screen would be lost.
    auto* saved = new (std::nothrow) unsigned char[imagesize(box.left, box.top, box.right, box.bottom)];
    if (saved == nullptr) {
        mshow();
        return 0;
    }
    checkmem();
    getimage(box.left, box.top, box.right, box.bottom, saved);
    setfillstyle(kSolidFill, 0);
    setcolor(15);
    const int corners[] = {box.left, box.top, box.right, box.top, box.right, box.bottom, box.left, box.bottom};
    fillpoly(4, corners);
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    for (int i = 0; page[i] != nullptr; ++i) outtextxy(box.left + 5, box.top + 10 * i, page[i]);
    // A button still down from before would otherwise close the page at once.
    waitforunclick();
    const int result = waitforclick();
    // The closing click is waited out too, so the caller does not take it for one of its own.
    waitforunclick();
    putimage(box.left, box.top, saved, kCopyPut);
    mshow();
    checkmem();
    delete[] saved;
    checkmem();
    return result;
}

}  // namespace torvek
