// The four pointer shapes of the editor, as 16 screen-mask and 16 cursor-mask words each.
#pragma once

#include <cstdint>
#include <vector>

namespace torvek {

using PointerShape = std::uint16_t[32];

extern const PointerShape mousearrow;   // plain arrow
extern const PointerShape mouseitem;    // arrow with an "I": over a thing
extern const PointerShape mousemove;    // arrow with an "M": while a thing is moved
extern const PointerShape mousevertex;  // arrow with a "V": over a vertex

// How one pixel of a shape looks over the picture.
enum class PointerPixel { kTransparent, kBlack, kWhite, kInverted };

// Pixel (col, row) of a shape, 0..15 each; bit 15 of a row word is its leftmost column.
PointerPixel pointer_pixel(const std::uint16_t* shape, int col, int row);

// A shape as a window system's cursor picture: 16 * scale pixels square, 0xAARRGGBB row by row,
// every shape pixel a block of scale x scale. Such a cursor cannot invert what lies under it, so
// an inverting pixel is shown black, as a two-colour cursor shows it.
std::vector<std::uint32_t> pointer_cursor_image(const std::uint16_t* shape, int scale);

}  // namespace torvek
