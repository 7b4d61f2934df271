// Turns the indexed screen and the pointer into the picture a user sees.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/indexed_screen.h"
#include "platform/mouse.h"

namespace torvek {

// Fills rgba (0xAARRGGBB) with the screen in its colour registers and, when visible, the
// pointer over it. A screen without a mode gives a black 640 x 480 picture.
void composeframe(const IndexedScreen& screen, const PointerView& pointer,
                  std::vector<std::uint32_t>& rgba, int& width, int& height);

// The 0..63 register component on the 0..255 scale of the display.
std::uint8_t dactobyte(std::uint8_t component);

}  // namespace torvek
