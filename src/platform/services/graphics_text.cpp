// Text on the graphics screen: the default and small fonts, the current position, console cells.
#include <algorithm>
#include <cstring>

#include "platform/screen/indexed_screen.h"
#include "platform/services/font_glyphs.h"
#include "platform/services/graphics.h"
#include "platform/services/graphics_state.h"

namespace torvek {
namespace {

// The small font sits one pixel below and right of the given position, clear of a border drawn
// there, and advances six pixels a character, so the longest status texts (about 105
// characters) still fit on a 640-pixel line. The default font fills 8 x 8 cells with the same
// glyphs one column in.
struct FontMetrics {
    int advance;
    int height;
    int xoffset;
    int yoffset;
    int scale;
};

FontMetrics metrics() {
    const GraphicsState& g = graphics_state();
    if (g.font == kSmallFont) {
        const int scale = std::max(1, g.charsize / 5);
        return {6 * scale, 9 * scale, scale, scale, scale};
    }
    const int scale = std::max(1, g.charsize);
    return {8 * scale, 8 * scale, scale, 0, scale};
}

// Draws one glyph with its top-left cell corner at (x, y); vertical text turns it a quarter turn
// counter-clockwise, so it reads upward from (x, y).
void draw_glyph(int x, int y, char c, int color, const FontMetrics& m, bool vertical) {
    IndexedScreen& screen = current_screen();
    const std::uint8_t* rows = glyph_rows(c);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
        for (int gx = 0; gx < kGlyphWidth; ++gx) {
            if ((rows[gy] & (0x10 >> gx)) == 0) continue;
            const int px = m.xoffset + gx * m.scale;
            const int py = m.yoffset + gy * m.scale;
            for (int sy = 0; sy < m.scale; ++sy) {
                for (int sx = 0; sx < m.scale; ++sx) {
                    if (vertical) {
                        screen.plot(x + py + sy, y - px - sx, color);
                    } else {
                        screen.plot(x + px + sx, y + py + sy, color);
                    }
                }
            }
        }
    }
}

void draw_text(int x, int y, const char* text) {
    if (getgraphmode() == -1 || text == nullptr) return;
    const GraphicsState& g = graphics_state();
    const FontMetrics m = metrics();
    const bool vertical = g.direction == 1;
    for (const char* p = text; *p != '\0'; ++p) {
        // Control characters such as a tab take a cell but show nothing.
        if (static_cast<unsigned char>(*p) >= 32) draw_glyph(x, y, *p, g.color, m, vertical);
        if (vertical) {
            y -= m.advance;
        } else {
            x += m.advance;
        }
    }
}

int cell_height() {
    return current_screen().height() >= 400 ? 16 : 8;
}

}  // namespace

void settextstyle(int font, int direction, int size) {
    GraphicsState& g = graphics_state();
    g.font = font == kSmallFont ? kSmallFont : kDefaultFont;
    g.direction = direction == 1 ? 1 : 0;
    g.charsize = std::max(1, size);
}

void outtextxy(int x, int y, const char* text) {
    draw_text(x, y, text);
}

void outtext(const char* text) {
    if (text == nullptr) return;
    GraphicsState& g = graphics_state();
    draw_text(g.cpx, g.cpy, text);
    if (g.direction == 0) g.cpx += text_width(text);
}

int text_width(const char* text) {
    return text == nullptr ? 0 : metrics().advance * static_cast<int>(std::strlen(text));
}

int text_height(const char*) {
    return metrics().height;
}

int console_columns() {
    return current_screen().width() / 8;
}
int console_rows() {
    return current_screen().height() / cell_height();
}

void draw_console_cell(int col, int row, char c) {
    if (!current_screen().active()) return;
    IndexedScreen& screen = current_screen();
    const int h = cell_height();
    const int x = (col - 1) * 8;
    const int y = (row - 1) * h;
    for (int r = 0; r < h; ++r) screen.span(x, x + 7, y + r, 0);
    const FontMetrics cell{8, 8, 1, (h - 8) / 2, 1};
    draw_glyph(x, y, c, 15, cell, false);
}

}  // namespace torvek
