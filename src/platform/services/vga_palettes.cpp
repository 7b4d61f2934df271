// The default VGA colour registers of the 16- and 256-colour modes.
#include "platform/services/vga_palettes.h"

#include <cstdint>

namespace torvek {
namespace {

constexpr DacColor kSixteen[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// One hue wheel of 24 steps between a low and a high component value, with the three
// intermediate values for the ramps: blue, up through magenta, red, yellow, green, cyan.
void wheel(DacTable& dac, int first, std::uint8_t lo, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t hi) {
    const std::uint8_t up[5] = {lo, a, b, c, hi};
    int k = first;
    auto put = [&](std::uint8_t r, std::uint8_t g, std::uint8_t bl) { dac[k++] = {r, g, bl}; };
    for (int i = 0; i < 4; ++i) put(up[i], lo, hi);  // blue -> magenta
    for (int i = 4; i > 0; --i) put(hi, lo, up[i]);  // magenta -> red
    for (int i = 0; i < 4; ++i) put(hi, up[i], lo);  // red -> yellow
    for (int i = 4; i > 0; --i) put(up[i], hi, lo);  // yellow -> green
    for (int i = 0; i < 4; ++i) put(lo, hi, up[i]);  // green -> cyan
    for (int i = 4; i > 0; --i) put(lo, up[i], hi);  // cyan -> blue
}

}  // namespace

DacTable standard16palette() {
    DacTable dac{};
    for (int i = 0; i < 16; ++i) dac[i] = kSixteen[i];
    return dac;
}

DacTable default256palette() {
    DacTable dac = standard16palette();
    for (int i = 0; i < 16; ++i) dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    wheel(dac, 32, 0, 16, 31, 47, 63);
    wheel(dac, 56, 31, 39, 47, 55, 63);
    wheel(dac, 80, 45, 49, 54, 58, 63);
    wheel(dac, 104, 0, 7, 14, 21, 28);
    wheel(dac, 128, 14, 17, 21, 24, 28);
    wheel(dac, 152, 20, 22, 24, 26, 28);
    wheel(dac, 176, 0, 4, 8, 12, 16);
    wheel(dac, 200, 8, 10, 12, 14, 16);
    wheel(dac, 224, 11, 12, 13, 15, 16);
    return dac;  // 248..255 stay black
}

}  // namespace torvek
