// The mouse driver services: reset, show and hide, position, limits, pointer shape, video mode.
#pragma once

#include <cstdint>
#include <string>

namespace torvek {

// status is 0 when there is no display with a pointer, nonzero otherwise; buttons their number.
// The pointer starts hidden, in the middle of the screen, with the arrow shape.
void mreset(int& status, int& buttons);
// Why the last mreset found no driver, as the display layer said it; empty when not known.
std::string mfailure();
// The pointer is drawn while as many mshow as mhide have been called since the reset, plus one.
void mshow();
void mhide();
// Buttons: bit 0 left, bit 1 right, bit 2 middle. x is the column; y is 480 minus the row, so it
// grows upward. Positions are on a 640 x 480 screen whatever mode is set.
void mpos(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y);
// The wheel clicks the latest mpos took in: positive turned up (away from the user), negative
// down. Like a click too short for two polls, a turn is seen by that one poll only, so a loop
// that does not ask never finds old turns later.
int mwheel();
// Whether a Shift key was held when the left button last went down (Shift+click adds to what is
// picked); a click seen by mpos is asked about after it.
bool mpress_shifted();
// Places the pointer at column x, row y (counted from the top).
void mput(int x, int y);
void mhlimit(int min, int max);
void mvlimit(int min, int max);
// 16 screen-mask words, then 16 cursor-mask words; the hot spot is the pixel that points.
void mgcursor(const std::uint16_t* shape, int hotx, int hoty);
// Tells the driver the video mode; 0 when the driver takes it, -1 when it does not.
int msetvideo(int mode, int font);

}  // namespace torvek
