// The pointer as the mouse driver has set it up: shown or hidden, its limits, its shape. The
// driver changes it; presenting and screenshots read it to draw the pointer over the picture.
#pragma once

#include <array>
#include <cstdint>

namespace torvek {

constexpr int kPointerScreenWidth = 640;
constexpr int kPointerScreenHeight = 480;

struct PointerState {
    int hidden = 1;  // shown while 0
    int hmin = 0, hmax = kPointerScreenWidth - 1;
    int vmin = 0, vmax = kPointerScreenHeight - 1;
    std::array<std::uint16_t, 32> shape{};
    int hotx = 1, hoty = 1;
};

// The driver's one pointer, with the arrow shape until a driver reset or a new shape.
PointerState& pointer_state();
// Back to hidden, the whole screen and the arrow.
void reset_pointer_state();

// The pointer's place on the 640 x 480 screen, kept inside its limits.
int pointer_column(int x);
int pointer_row(int y);

// What the display needs to draw the pointer over the picture.
struct PointerView {
    bool visible = false;
    const std::uint16_t* shape = nullptr;
    int hotx = 0;
    int hoty = 0;
    int column = 0;  // on the 640 x 480 screen
    int row = 0;
};
PointerView current_pointer();

}  // namespace torvek
