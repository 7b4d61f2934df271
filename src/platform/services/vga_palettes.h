// The colour registers a VGA card holds after a mode is set: 16 colours, or the default 256.
#pragma once

#include "platform/screen/indexed_screen.h"

namespace torvek {

// Black, blue, green, cyan, red, magenta, brown, light grey, dark grey, light blue, light green,
// light cyan, light red, light magenta, yellow, white in registers 0..15; the rest black.
DacTable standard16palette();

// The 16 colours above, a 16-step grey ramp, 216 colours of a hue wheel at three intensities and
// three saturations, and 8 black registers.
DacTable default256palette();

}  // namespace torvek
