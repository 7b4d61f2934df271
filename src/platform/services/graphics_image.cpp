// Image blocks: saving a screen rectangle and putting it back.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/screen/indexed_screen.h"
#include "platform/services/graphics.h"

namespace torvek {
namespace {

// A block is a 4-byte header (width, height, little-endian 16-bit) and one byte a pixel, row
// by row. Pixels of the rectangle that lie off the screen are saved as 0 and never put back.
constexpr unsigned kHeader = 4;

// Both edges belong to the span, so 10 to 19 gives 10, and the absolute difference makes the order
// of the two ends irrelevant.
int span_of(int a, int b) {
    return std::abs(b - a) + 1;
}

}  // namespace

// Corners 0,0 and 9,4 give 4 + 10 * 5 = 54 bytes. The product is taken in 64 bits and held at the
// largest 32-bit value, so a huge rectangle cannot wrap round to a small size.
unsigned imagesize(int left, int top, int right, int bottom) {
    const long long w = span_of(left, right);
    const long long h = span_of(top, bottom);
    const long long bytes = kHeader + w * h;
    return bytes > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<unsigned>(bytes);
}

// The buffer must hold at least the bytes imagesize gives for the same corners; nothing here
// checks it.
void getimage(int left, int top, int right, int bottom, void* buffer) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // The header has 16 bits for each side, so a longer side is cut to 65535 and the rows written
    // agree with the header.
    const int w = std::min(span_of(left, right), 0xFFFF);
    const int h = std::min(span_of(top, bottom), 0xFFFF);
    auto* out = static_cast<std::uint8_t*>(buffer);
    // A width of 320 (0x0140) is stored as 0x40, then 0x01.
    out[0] = static_cast<std::uint8_t>(w & 0xFF);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(h & 0xFF);
    out[3] = static_cast<std::uint8_t>(h >> 8);
    const IndexedScreen& screen = current_screen();
    std::uint8_t* p = out + kHeader;
    for (int y = 0; y < h; ++y, p += w) screen.read_row(left, top + y, w, p);
}

void putimage(int left, int top, const void* buffer, int op) {
    if (getgraphmode() == -1) return;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // The size comes from the block itself, so the buffer must have been filled by getimage or
    // laid out the same way.
    const int w = in[0] | (in[1] << 8);
    const int h = in[2] | (in[3] << 8);
    IndexedScreen& screen = current_screen();
    const std::uint8_t* p = in + kHeader;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y, p += w) {
        const int sy = top + y;
        // The loop step still moves p on by w here, so the rows after a skipped one keep their own
        // pixels.
        if (sy < 0 || sy >= screen.height()) continue;
        // A plain copy needs no old pixels, so the row goes straight from the block.
        if (op == kCopyPut) {
            screen.write_row(left, sy, w, p);
            continue;
        }
        screen.read_row(left, sy, w, row.data());
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = p[x];
            std::uint8_t& old = row[static_cast<std::size_t>(x)];
            switch (op) {
                case kXorPut:
                    // Putting the same block twice restores the screen: 5 ^ 3 is 6, and 6 ^ 3 is 5
                    // again.
                    old = static_cast<std::uint8_t>(v ^ old);
                    break;
                case kOrPut:
                    old = static_cast<std::uint8_t>(v | old);
                    break;
                case kAndPut:
                    old = static_cast<std::uint8_t>(v & old);
                    break;
                case kNotPut:
                    // The old pixel plays no part: a saved 0x0F is written as 0xF0.
                    old = static_cast<std::uint8_t>(~v);
                    break;
                default:
                    old = v;
                    break;
            }
        }
        screen.write_row(left, sy, w, row.data());
    }
}

}  // namespace torvek
