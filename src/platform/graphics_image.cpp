// Image blocks: saving a screen rectangle and putting it back.
#include <algorithm>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/indexed_screen.h"

namespace torvek {
namespace {

// A block is a 4-byte header (width, height, little-endian 16-bit) and one byte a pixel, row
// by row. Pixels of the rectangle that lie off the screen are saved as 0 and never put back.
constexpr unsigned kHeader = 4;

int spanof(int a, int b) { return std::abs(b - a) + 1; }

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
    const long long w = spanof(left, right);
    const long long h = spanof(top, bottom);
    const long long bytes = kHeader + w * h;
    return bytes > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<unsigned>(bytes);
}

void getimage(int left, int top, int right, int bottom, void* buffer) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int w = std::min(spanof(left, right), 0xFFFF);
    const int h = std::min(spanof(top, bottom), 0xFFFF);
    auto* out = static_cast<std::uint8_t*>(buffer);
    out[0] = static_cast<std::uint8_t>(w & 0xFF);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(h & 0xFF);
    out[3] = static_cast<std::uint8_t>(h >> 8);
    const IndexedScreen& screen = currentscreen();
    std::uint8_t* p = out + kHeader;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) *p++ = screen.pixel(left + x, top + y);
    }
}

void putimage(int left, int top, const void* buffer, int op) {
    if (getgraphmode() == -1) return;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    const int w = in[0] | (in[1] << 8);
    const int h = in[2] | (in[3] << 8);
    IndexedScreen& screen = currentscreen();
    const std::uint8_t* p = in + kHeader;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, ++p) {
            const int sx = left + x;
            const int sy = top + y;
            if (!screen.inside(sx, sy)) continue;
            const int old = screen.pixel(sx, sy);
            int v = *p;
            switch (op) {
                case kXorPut: v ^= old; break;
                case kOrPut: v |= old; break;
                case kAndPut: v &= old; break;
                case kNotPut: v = ~v; break;
                default: break;
            }
            screen.plot(sx, sy, v);
        }
    }
}

}  // namespace torvek
