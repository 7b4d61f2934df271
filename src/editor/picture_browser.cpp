// The browsers' screen and loop: the grid drawn cell by cell, the keys and the pointer.
#include "editor/picture_browser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "editor/browser_grid.h"
#include "editor/texture_library.h"
#include "editor/window_title.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"

namespace torvek {
namespace {

// A cell is the picture's square with the name under it.
constexpr int kCellWidth = 80;
// Room for a margin of 4 rows, the 64 rows of the picture and the name, which starts 72 rows below
// the cell's top.
constexpr int kCellHeight = 88;
constexpr int kPictureSide = 64;
constexpr int kGridTop = 24;
constexpr int kScreenRows = 480;
// The 640 x 480 mode of the 256-colour driver.
constexpr int kBrowserMode = 2;

// The values here serve when the resources have no palette; otherwise colours_of replaces all
// three.
struct Colours {
    int text = 4;
    int mark = 231;
    int frame = 5;
};

// Compares squared distances in red, green and blue. A negative bestdistance means no entry has
// been tried yet, and on a tie the lower index stays.
int nearest(const std::array<std::uint8_t, 768>& palette, int r, int g, int b) {
    int best = 0;
    long bestdistance = -1;
    for (int k = 0; k < 256; ++k) {
        const long dr = palette[3 * k] - r, dg = palette[3 * k + 1] - g, db = palette[3 * k + 2] - b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestdistance < 0 || d < bestdistance) {
            bestdistance = d;
            best = k;
        }
    }
    return best;
}

// The picture scaled down by a whole step until it fits the square, centred, see-through pixels
// black, into an image block of putimage.
void cell_image(const Picture* picture, std::vector<std::uint8_t>& block) {
    // Filling with zeros clears what the last cell left, so the borders and see-through pixels
    // come out black. The pixels start at byte 4, after the sizes, one byte each in rows of 64.
    block.assign(4 + kPictureSide * kPictureSide, 0);
    block[0] = kPictureSide;
    block[2] = kPictureSide;
    // A missing or empty picture still gives a valid block, a black square.
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0) return;
    // The division rounds up, so the longer side always fits: 100 x 72 gets step 2 and becomes 50
    // x 36, placed 7 from the left and 14 from the top. Small pictures keep step 1 and are not
    // enlarged.
    const int step = std::max(1, (std::max(picture->width, picture->height) + kPictureSide - 1) / kPictureSide);
    const int w = std::min(kPictureSide, picture->width / step);
    const int h = std::min(kPictureSide, picture->height / step);
    const int left = (kPictureSide - w) / 2;
    const int top = (kPictureSide - h) / 2;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = block.data() + 4 + static_cast<std::size_t>(top + y) * kPictureSide + left;
        for (int x = 0; x < w; ++x) {
            // One pixel is taken from each step x step square, without blending, since palette
            // indexes cannot be averaged.
            const int px = x * step, py = y * step;
            if (picture->opaque(px, py)) row[x] = picture->at(px, py);
        }
    }
}

const Picture* picture_of(const TextureResources& r, BrowserKind kind, const std::string& name) {
    return kind == BrowserKind::kTextures ? r.texture(name) : r.flat(name);
}

void frame(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

// White, yellow and grey of the game's palette.
Colours colours_of(const TextureResources& r) {
    Colours colours;
    if (r.has_palette()) {
        colours.text = nearest(r.palette(), 255, 255, 255);
        colours.mark = nearest(r.palette(), 255, 255, 0);
        colours.frame = nearest(r.palette(), 96, 96, 96);
    }
    return colours;
}

void draw_browser(const TextureResources& r, BrowserKind kind, const BrowserGrid& grid, const Colours& colours) {
    clearviewport();
    settextstyle(kSmallFont, 0, 5);
    setcolor(colours.text);
    const std::string what = kind == BrowserKind::kTextures ? "Wall textures" : "Flats";
    const std::string chosen = grid.chosen();
    std::string head = what + ": " + std::to_string(grid.shown_count()) + " shown   Filter: " + grid.filter() + "_";
    if (const Picture* p = chosen.empty() ? nullptr : picture_of(r, kind, chosen); p != nullptr)
        head += "   " + chosen + " " + std::to_string(p->width) + "x" + std::to_string(p->height);
    head += "   Enter chooses, Esc leaves";
    outtextxy(4, 4, head.c_str());
    std::vector<std::uint8_t> block;
    for (int row = 0; row < BrowserGrid::kRows; ++row) {
        for (int column = 0; column < BrowserGrid::kColumns; ++column) {
            const std::string* name = grid.name_at(column, row);
            // Cells without a name, such as those after the end of a short list, stay blank.
            if (name == nullptr) continue;
            const int left = column * kCellWidth;
            const int top = kGridTop + row * kCellHeight;
            cell_image(picture_of(r, kind, *name), block);
            putimage(left + (kCellWidth - kPictureSide) / 2, top + 4, block.data(), kCopyPut);
            // name_at works by place on the page while marked() is an index into the whole shown
            // list, so the rows scrolled past are added.
            const bool marked = (grid.top_row() + row) * BrowserGrid::kColumns + column == grid.marked();
            setcolor(marked ? colours.mark : colours.frame);
            frame(left + 2, top + 1, left + kCellWidth - 3, top + kCellHeight - 2);
            // A second frame one pixel further in makes the mark two pixels thick, so it does not
            // rest on colour alone.
            if (marked) frame(left + 3, top + 2, left + kCellWidth - 4, top + kCellHeight - 3);
            setcolor(marked ? colours.mark : colours.text);
            outtextxy(left + (kCellWidth - text_width(name->c_str())) / 2, top + kPictureSide + 8, name->c_str());
        }
    }
}

// The mode the editor ran in, started again when the browser ends.
class BrowserMode {
  public:
    explicit BrowserMode(const std::array<std::uint8_t, 768>& palette, bool haspalette)
        : driver_(getgraphdriver()), mode_(getgraphmode()) {
        closegraph();
        int driver = installuserdriver("Svga256m", nullptr);
        int mode = kBrowserMode;
        initgraph(&driver, &mode, "");
        graphresult();
        if (haspalette) {
            std::array<std::uint8_t, 768> dac{};
            // The DAC takes 6 bits a channel, so 8-bit values lose their two lowest bits: 255
            // becomes 63.
            for (std::size_t k = 0; k < dac.size(); ++k) dac[k] = static_cast<std::uint8_t>(palette[k] >> 2);
            set_dac_block(0, 256, dac.data());
        }
    }
    ~BrowserMode() {
        closegraph();
        // A negative mode means there was none to return to, so graphics stay closed.
        if (mode_ < 0) return;
        int driver = driver_;
        int mode = mode_;
        initgraph(&driver, &mode, "");
        graphresult();
    }
    // A copy would close and restart the graphics mode a second time when it ended.
    BrowserMode(const BrowserMode&) = delete;
    BrowserMode& operator=(const BrowserMode&) = delete;

  private:
    int driver_;
    int mode_;
};

}  // namespace

// Draws one page in whatever graphics mode is current; unlike browse_pictures it neither switches
// the mode nor loads the palette.
void draw_browser_page(const TextureResources& r, BrowserKind kind, const BrowserGrid& grid) {
    draw_browser(r, kind, grid, colours_of(r));
}

// Gives the chosen name, or nothing when left by Esc, the right button or a wish to close the
// window. Each pass handles one key, then the wheel, then the pointer, and redraws at most once.
std::optional<std::string> browse_pictures(EditorState& s, BrowserKind kind, const std::string& current) {
    const TextureResources& r = session_textures(s);
    const std::vector<std::string>& names = kind == BrowserKind::kTextures ? r.texture_names() : r.flat_names();
    BrowserGrid grid(names, current);
    ModeInTitle title(s, kind == BrowserKind::kTextures ? "texture browser" : "flat browser");
    show_title(s);
    const Colours colours = colours_of(r);
    std::optional<std::string> result;
    {
        // Lives only to the end of this block, so the editor's own mode is back before the button
        // is waited for and the map redrawn.
        BrowserMode screen(r.palette(), r.has_palette());
        draw_browser(r, kind, grid, colours);
        std::uint16_t buttons = 0, x = 0, y = 0;
        mpos(buttons, x, y);
        int lastx = x, lasty = y;
        // A button already down when the browser opens counts as held, so the click that led here
        // chooses nothing.
        bool held = (buttons & kButtonLeft) != 0;
        for (bool done = false; !done;) {
            bool changed = false;
            const int key = poll_key();
            if (input_state().close_wanted()) break;
            if (key == kKeyEnter || key == kKeyCtrlEnter) {
                // With a filter that matches nothing, Enter leaves without a result.
                if (!grid.chosen().empty()) result = grid.chosen();
                done = true;
            } else if (key == kKeyEscape) {
                done = true;
            } else if (key != 0) {
                // Kept for comparison, so a key that alters neither the mark nor the filter costs
                // no redraw.
                const int before = grid.marked();
                const std::string filter = grid.filter();
                switch (key) {
                    case kKeyLeft:
                        grid.move(-1);
                        break;
                    case kKeyRight:
                        grid.move(1);
                        break;
                    case kKeyUp:
                        grid.move(-BrowserGrid::kColumns);
                        break;
                    case kKeyDown:
                        grid.move(BrowserGrid::kColumns);
                        break;
                    case kKeyPageUp:
                        grid.move(-BrowserGrid::kPage);
                        break;
                    case kKeyPageDown:
                        grid.move(BrowserGrid::kPage);
                        break;
                    case kKeyHome:
                        // The shown count is at least as far as any mark can be from either end,
                        // so one move covers Home and End.
                        grid.move(-static_cast<int>(grid.shown_count()));
                        break;
                    case kKeyEnd:
                        grid.move(static_cast<int>(grid.shown_count()));
                        break;
                    default:
                        grid.type(key);
                        break;
                }
                changed = grid.marked() != before || grid.filter() != filter;
            }
            if (done) break;
            mpos(buttons, x, y);
            if (const int clicks = mwheel(); clicks != 0) {
                grid.move(-clicks * BrowserGrid::kColumns);
                changed = true;
            }
            const int column = x / kCellWidth;
            // The pointer's y counts from the bottom of the screen and the cells from the top: y =
            // 400 is 80 rows down, 56 into the grid, so row 0.
            const int row = (kScreenRows - y - kGridTop) / kCellHeight;
            // Needed beside the row, because division rounds towards zero: a pointer 10 rows down
            // gives -14 / 88 = 0 and would pass for the first row.
            const bool ingrid = kScreenRows - y >= kGridTop;
            // The mark follows the pointer only when it moves; a resting pointer would otherwise
            // undo each step made with the keys.
            if ((x != lastx || y != lasty) && ingrid && grid.mark_at(column, row)) changed = true;
            lastx = x;
            lasty = y;
            // Only the change from up to down is a press, so a button kept down does not choose
            // again on each pass.
            const bool press = (buttons & kButtonLeft) != 0 && !held;
            held = (buttons & kButtonLeft) != 0;
            if (press && ingrid && grid.mark_at(column, row)) {
                result = grid.chosen();
                done = true;
            } else if ((buttons & kButtonRight) != 0) {
                done = true;
            }
            if (changed && !done) draw_browser(r, kind, grid, colours);
        }
    }
    // The button that ended the browser is let go before the map sees it as a pick.
    for (std::uint16_t buttons = 0, x = 0, y = 0;;) {
        mpos(buttons, x, y);
        if (buttons == 0 || input_state().close_wanted()) break;
    }
    s.mpressed = 0;
    s.drawflag = 1;
    // No column of the screen has this number, so the stored old place cannot match where the
    // pointer is now.
    s.oldmx = 0xFFFF;
    return result;
}

}  // namespace torvek
