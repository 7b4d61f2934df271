// Mask words of the four pointer shapes and how a mask bit pair looks on the screen.
#include "platform/screen/pointer_shapes.h"

namespace torvek {

// clang-format off
const PointerShape mousearrow = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7FC0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0180,
};

const PointerShape mouseitem = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01F1, 0x10FB, 0x30FB, 0xF87B, 0xF871, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7FC0, 0x7C0E, 0x4604, 0x0604, 0x0304, 0x030E, 0x0180,
};

const PointerShape mousemove = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x000E, 0x01C4, 0x10C0, 0x30C0, 0xF840, 0xF844, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7FC0, 0x7C11, 0x461B, 0x0615, 0x0311, 0x0311, 0x0180,
};

const PointerShape mousevertex = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01E0, 0x10E0, 0x30E0, 0xF860, 0xF871, 0xFC3B,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7FC0, 0x7C00, 0x460A, 0x060A, 0x030A, 0x0304, 0x0180,
};
// clang-format on

PointerPixel pointer_pixel(const std::uint16_t* shape, int col, int row) {
    const std::uint16_t bit = static_cast<std::uint16_t>(0x8000u >> col);
    const bool screenbit = (shape[row] & bit) != 0;
    const bool cursorbit = (shape[16 + row] & bit) != 0;
    if (screenbit) return cursorbit ? PointerPixel::kInverted : PointerPixel::kTransparent;
    return cursorbit ? PointerPixel::kWhite : PointerPixel::kBlack;
}

std::vector<std::uint32_t> pointer_cursor_image(const std::uint16_t* shape, int scale) {
    const int side = 16 * scale;
    std::vector<std::uint32_t> image(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint32_t colour = 0;
            switch (pointer_pixel(shape, x / scale, y / scale)) {
                case PointerPixel::kTransparent:
                    colour = 0x00000000u;
                    break;
                case PointerPixel::kWhite:
                    colour = 0xFFFFFFFFu;
                    break;
                case PointerPixel::kBlack:
                case PointerPixel::kInverted:
                    colour = 0xFF000000u;
                    break;
            }
            image[static_cast<std::size_t>(y * side + x)] = colour;
        }
    }
    return image;
}

}  // namespace torvek
