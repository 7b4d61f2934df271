// The indexed-colour framebuffer: pixel storage, clipping of single pixels and spans.
#include "platform/screen/indexed_screen.h"

#include <algorithm>

namespace torvek {

// Stores the pixels row by row and clips whole runs of them before touching the vector, so that
// index() is only given positions on the screen. Writers mask colours to the screen's range and
// raise the version once per call; calls that are clipped away entirely leave it as it was.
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
    if (x0 > x1) return;
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y)),
              pixels_.begin() + static_cast<std::ptrdiff_t>(index(x1, y)) + 1, clamp(color));
    touch();
}

void IndexedScreen::read_row(int x, int y, int n, std::uint8_t* to) const {
    // Zeroing everything first covers both the clipped ends and a row off the screen; a negative n
    // writes nothing.
    std::fill(to, to + std::max(n, 0), std::uint8_t{0});
    if (y < 0 || y >= height_) return;
    const int first = std::max(x, 0);
    const int last = std::min(x + n, width_);  // one past
    if (first >= last) return;
    // With x = -3 and n = 10, pixels 0..6 go to to[3] onward and to[0..2] stay 0.
    std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(index(first, y)),
              pixels_.begin() + static_cast<std::ptrdiff_t>(index(last - 1, y)) + 1, to + (first - x));
}

void IndexedScreen::write_row(int x, int y, int n, const std::uint8_t* from) {
    if (y < 0 || y >= height_) return;
    const int first = std::max(x, 0);
    const int last = std::min(x + n, width_);
    if (first >= last) return;
    std::uint8_t* to = pixels_.data() + index(first, y);
    // Indexing by i - x skips the source pixels that were clipped on the left.
    for (int i = first; i < last; ++i) *to++ = clamp(from[i - x]);
    touch();
}

void IndexedScreen::fill(int color) {
    std::fill(pixels_.begin(), pixels_.end(), clamp(color));
    touch();
}

IndexedScreen& current_screen() {
    static IndexedScreen screen;
    return screen;
}

}  // namespace torvek
