// The indexed-colour framebuffer: pixel storage, clipping of single pixels and spans.
#include "platform/indexed_screen.h"

#include <algorithm>

namespace torvek {

// Keeps the picture as one byte a pixel in a single vector, laid out row by row. setup sizes and
// zeroes it, span and fill colour it, and release empties it. Each change ends in touch(), because
// the presenting code compares version numbers to decide whether to show the screen again.
void IndexedScreen::setup(int width, int height, int colors) {
    width_ = width;
    height_ = height;
    colors_ = colors;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    touch();
}

void IndexedScreen::release() {
    width_ = 0;
    height_ = 0;
    pixels_.clear();
    touch();
}

void IndexedScreen::span(int x0, int x1, int y, int color) {
    if (y < 0 || y >= height_) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    // A span wholly off one side comes out reversed: on a 320-wide screen 400..500 becomes
    // 400..319.
    if (x0 > x1) return;
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y)),
              pixels_.begin() + static_cast<std::ptrdiff_t>(index(x1, y)) + 1, clamp(color));
    touch();
}

void IndexedScreen::fill(int color) {
    std::fill(pixels_.begin(), pixels_.end(), clamp(color));
    touch();
}

IndexedScreen& currentscreen() {
    static IndexedScreen screen;
    return screen;
}

}  // namespace torvek
