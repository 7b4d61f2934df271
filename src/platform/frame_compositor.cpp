// Composing the visible picture: colour registers applied, the pointer drawn over the pixels.
#include "platform/frame_compositor.h"

#include "platform/pointer_shapes.h"

namespace torvek {

// Builds the visible picture in two passes: each pixel's colour index goes through a table made
// from the colour registers, then the pointer is drawn over the result. dactobyte does the
// widening for that table, keeping the low six bits, so 32 becomes 32 * 255 / 63 = 129 and 63
// becomes 255.
std::uint8_t dactobyte(std::uint8_t component) {
    return static_cast<std::uint8_t>((component & 63) * 255 / 63);
}

void composeframe(const IndexedScreen& screen, const PointerView& pointer,
                  std::vector<std::uint32_t>& rgba, int& width, int& height) {
    if (!screen.active()) {
        width = 640;
        height = 480;
        rgba.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
        return;
    }
    width = screen.width();
    height = screen.height();
    rgba.resize(static_cast<std::size_t>(width * height));
    // One entry for each value an 8-bit pixel can hold, so the lookup needs no range check.
    std::uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) {
        const DacColor& c = screen.dac()[static_cast<std::size_t>(i)];
        lookup[i] = 0xFF000000u | (static_cast<std::uint32_t>(dactobyte(c.r)) << 16) |
                    (static_cast<std::uint32_t>(dactobyte(c.g)) << 8) | dactobyte(c.b);
    }
    std::uint32_t* to = rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = screen.row(y);
        for (int x = 0; x < width; ++x) *to++ = lookup[from[x]];
    }
    if (!pointer.visible || pointer.shape == nullptr) return;
    // The pointer lives on the driver's 640 x 480 screen; a smaller mode shows it scaled down.
    const int px = pointer.column * width / 640 - pointer.hotx;
    // Only the position is scaled; hot spot and shape stay in screen pixels. At height 240, row
    // 100 with hoty 3 gives 50 - 3 = 47.
    const int py = pointer.row * height / 480 - pointer.hoty;
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            const int x = px + col;
            const int y = py + row;
            // Near an edge part of the shape lies outside, and px or py can be negative.
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            std::uint32_t& out = rgba[static_cast<std::size_t>(y * width + x)];
            switch (pointerpixel(pointer.shape, col, row)) {
                case PointerPixel::kTransparent: break;
                case PointerPixel::kBlack: out = 0xFF000000u; break;
                case PointerPixel::kWhite: out = 0xFFFFFFFFu; break;
                // Flips the colour bits and leaves alpha opaque: 0xFF0000FF becomes 0xFFFFFF00.
                case PointerPixel::kInverted: out ^= 0x00FFFFFFu; break;
            }
        }
    }
}

}  // namespace torvek
