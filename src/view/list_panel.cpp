// Drawing the list box with the graphics services the help box uses.
#include "view/list_panel.h"

#include <new>

#include "platform/services/graphics.h"

namespace torvek {
namespace {

// Paints a list box straight onto the screen and keeps the pixels it covers. Each call of
// draw_list_panel fills the whole box again, so it can be repeated after the mark moves without
// putting the screen back between. A ScreenUnder has to be made before the first drawing, or it
// would save the box instead of what lies under it.
void fill(int left, int top, int right, int bottom, int colour, int border) {
    setfillstyle(kSolidFill, colour);
    setcolor(border);
    const int corners[] = {left, top, right, top, right, bottom, left, bottom};
    fillpoly(4, corners);
}

std::string cut(const std::string& text, int columns) {
    return text.size() > static_cast<std::size_t>(columns) ? text.substr(0, static_cast<std::size_t>(columns)) : text;
}

}  // namespace

void draw_list_panel(const ListBox& box, const std::vector<std::string>& header, const std::vector<PanelLine>& rows) {
    fill(box.left, box.top, box.right, box.bottom, 0, 15);
    settextstyle(kSmallFont, 0, 5);
    const int columns = box.columns();
    const int x = box.left + 4;
    setcolor(15);
    for (std::size_t i = 0; i < header.size() && static_cast<int>(i) < box.header_rows; ++i)
        outtextxy(x, box.header_top() + ListBox::kPitch * static_cast<int>(i), cut(header[i], columns).c_str());
    line(box.left, box.list_top() - 2, box.right, box.list_top() - 2);
    for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < box.list_rows; ++i) {
        const PanelLine& row = rows[i];
        const int y = box.list_top() + ListBox::kPitch * static_cast<int>(i);
        // The bar covers the row's ten pixels, y to y + 9, and stays two pixels inside the border.
        // It comes before the text, which it would paint over, and before setcolor, since fill
        // leaves its border colour set.
        if (row.marked) fill(box.left + 2, y, box.right - 2, y + ListBox::kPitch - 1, kPanelMarkFill, kPanelMarkFill);
        setcolor(row.style == PanelStyle::kHeading  ? kPanelHeadingColour
                 : row.style == PanelStyle::kDimmed ? kPanelDimColour
                                                    : 15);
        outtextxy(x, y, cut(row.text, columns).c_str());
    }
}

ScreenUnder::ScreenUnder(const ListBox& box) : box_(box) {
    // A failed allocation leaves saved_ null, which is what kept() and put_back() test.
    saved_.reset(new (std::nothrow) unsigned char[imagesize(box.left, box.top, box.right, box.bottom)]);
    if (saved_) getimage(box.left, box.top, box.right, box.bottom, saved_.get());
}

bool ScreenUnder::put_back() const {
    if (!saved_) return false;
    // The saved pixels are not released here, so they can be put back more than once.
    putimage(box_.left, box_.top, saved_.get(), kCopyPut);
    return true;
}

}  // namespace torvek
