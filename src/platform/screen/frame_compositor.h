// Turns the indexed screen and the pointer into the picture a user sees, whole or in parts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/pointer_state.h"

namespace torvek {

// Fills rgba (0xAARRGGBB) with the screen in its colour registers and, when visible, the
// pointer over it. A screen without a mode gives a black 640 x 480 picture.
void compose_frame(const IndexedScreen& screen, const PointerView& pointer, std::vector<std::uint32_t>& rgba,
                   int& width, int& height);

// The screen's colour registers as 0xAARRGGBB values.
void colour_lookup(const IndexedScreen& screen, std::uint32_t lookup[256]);

// Writes the part r of the screen into rgba, a picture of the screen's size, without pointer.
void compose_rect(const IndexedScreen& screen, const std::uint32_t lookup[256], const FrameRect& r,
                  std::uint32_t* rgba);

// The rectangles where the screen differs from before, a copy of its pixels row by row from
// the same size of screen; rows close together share one rectangle, so that there are few.
std::vector<FrameRect> changed_rects(const std::uint8_t* before, const IndexedScreen& screen);

// Where the pointer lands on a width x height picture, clipped to it (empty when it is off).
FrameRect pointer_rect(const PointerView& pointer, int width, int height);

// Draws the pointer, when visible, over a width x height picture.
void draw_pointer(const PointerView& pointer, std::uint32_t* rgba, int width, int height);

// The 0..63 register component on the 0..255 scale of the display.
std::uint8_t dac_to_byte(std::uint8_t component);

}  // namespace torvek
