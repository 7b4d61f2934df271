// Composing the visible picture: colour registers applied, the pointer drawn over the pixels,
// and the parts that changed since the picture before.
#include "platform/screen/frame_compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/screen/pointer_shapes.h"

namespace torvek {
namespace {

// Changed rows at most this far apart are sent as one rectangle: a few unchanged rows cost less
// to copy than another rectangle costs to send.
constexpr int kRowGap = 4;
// More rectangles than this are sent as the one that holds them all.
constexpr std::size_t kMostRects = 32;

// Starts from the first rectangle, so rects must not be empty. Right and bottom edges are one past
// the last pixel: {0, 0, 10, 5} and {20, 8, 5, 2} give {0, 0, 25, 10}.
FrameRect bounding_rect(const std::vector<FrameRect>& rects) {
    int x0 = rects.front().x;
    int y0 = rects.front().y;
    int x1 = x0 + rects.front().width;
    int y1 = y0 + rects.front().height;
    for (const FrameRect& r : rects) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    return FrameRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::uint8_t dac_to_byte(std::uint8_t component) {
    // The mask keeps the product within a byte: 63 gives 255, 32 gives 8160 / 63 = 129, and 64
    // wraps to 0.
    return static_cast<std::uint8_t>((component & 63) * 255 / 63);
}

// The table is a copy, so it has to be built again after a colour register changes.
void colour_lookup(const IndexedScreen& screen, std::uint32_t lookup[256]) {
    for (int i = 0; i < 256; ++i) {
        const DacColor& c = screen.dac()[static_cast<std::size_t>(i)];
        lookup[i] = 0xFF000000u | (static_cast<std::uint32_t>(dac_to_byte(c.r)) << 16) |
                    (static_cast<std::uint32_t>(dac_to_byte(c.g)) << 8) | dac_to_byte(c.b);
    }
}

// Nothing here clips, so r must lie on the screen. Pixels outside r keep their values, which lets
// the poll code take out an old pointer by composing only the rectangle under it.
void compose_rect(const IndexedScreen& screen, const std::uint32_t lookup[256], const FrameRect& r,
                  std::uint32_t* rgba) {
    const int width = screen.width();
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint8_t* from = screen.row(y) + r.x;
        std::uint32_t* to =
            rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(r.x);
        for (int x = 0; x < r.width; ++x) to[x] = lookup[from[x]];
    }
}

// Collects changed rows into one open band: top and bottom are its first and last changed rows,
// left and right its outermost changed columns, all inclusive, and top is -1 while no band is
// open. The caller must make sure that before holds width x height bytes, as the size is not
// checked.
std::vector<FrameRect> changed_rects(const std::uint8_t* before, const IndexedScreen& screen) {
    std::vector<FrameRect> rects;
    const int width = screen.width();
    int top = -1;
    int bottom = -1;
    int left = 0;
    int right = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const std::uint8_t* was = before + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const std::uint8_t* is = screen.row(y);
        if (std::memcmp(was, is, static_cast<std::size_t>(width)) == 0) continue;
        // memcmp found a difference in this row, so both scans stop at it without a bounds check.
        int first = 0;
        while (was[first] == is[first]) ++first;
        int last = width - 1;
        while (was[last] == is[last]) --last;
        // With bottom at 10, a change in row 14 joins the band, while one in row 15 closes it and
        // opens another.
        if (top >= 0 && y - bottom <= kRowGap) {
            left = std::min(left, first);
            right = std::max(right, last);
        } else {
            if (top >= 0) rects.push_back({left, top, right - left + 1, bottom - top + 1});
            top = y;
            left = first;
            right = last;
        }
        bottom = y;
    }
    // No later row closes the last band, so it is added here.
    if (top >= 0) rects.push_back({left, top, right - left + 1, bottom - top + 1});
    if (rects.size() > kMostRects) rects = {bounding_rect(rects)};
    return rects;
}

// The pointer lives on the driver's 640 x 480 screen; a smaller mode shows it scaled down.
FrameRect pointer_rect(const PointerView& pointer, int width, int height) {
    // Only the position is scaled, not the hot spot or the 16 x 16 shape: column 320 on a 320-wide
    // picture gives 160 - hotx.
    const int px = pointer.column * width / 640 - pointer.hotx;
    const int py = pointer.row * height / 480 - pointer.hoty;
    // Clamping both edges makes a pointer off the picture empty: px = 650 at width 640 gives
    // 640..640, width 0.
    const int x0 = std::clamp(px, 0, width);
    const int y0 = std::clamp(py, 0, height);
    const int x1 = std::clamp(px + 16, 0, width);
    const int y1 = std::clamp(py + 16, 0, height);
    return FrameRect{x0, y0, x1 - x0, y1 - y0};
}

void draw_pointer(const PointerView& pointer, std::uint32_t* rgba, int width, int height) {
    if (!pointer.visible || pointer.shape == nullptr) return;
    // This position must match pointer_rect, or restoring that rectangle would leave bits of the
    // old pointer behind.
    const int px = pointer.column * width / 640 - pointer.hotx;
    const int py = pointer.row * height / 480 - pointer.hoty;
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            const int x = px + col;
            const int y = py + row;
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            std::uint32_t& out = rgba[static_cast<std::size_t>(y * width + x)];
            switch (pointer_pixel(pointer.shape, col, row)) {
                case PointerPixel::kTransparent:
                    break;
                case PointerPixel::kBlack:
                    out = 0xFF000000u;
                    break;
                case PointerPixel::kWhite:
                    out = 0xFFFFFFFFu;
                    break;
                case PointerPixel::kInverted:
                    // Flips the colour bits and leaves alpha alone. A second draw over the same
                    // pixels would undo it, so they must be composed afresh first.
                    out ^= 0x00FFFFFFu;
                    break;
            }
        }
    }
}

void compose_frame(const IndexedScreen& screen, const PointerView& pointer, std::vector<std::uint32_t>& rgba,
                   int& width, int& height) {
    if (!screen.active()) {
        width = 640;
        height = 480;
        rgba.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
        return;
    }
    width = screen.width();
    height = screen.height();
    rgba.resize(static_cast<std::size_t>(width * height));
    std::uint32_t lookup[256];
    colour_lookup(screen, lookup);
    compose_rect(screen, lookup, FrameRect{0, 0, width, height}, rgba.data());
    // Comes last because inverted pointer pixels are worked out from the colours already in the
    // picture.
    draw_pointer(pointer, rgba.data(), width, height);
}

}  // namespace torvek
