// PNG reading for the screenshots of the tests: chunks, stored deflate blocks, unfiltered rows.
#include "support/png_reader.h"

#include <fstream>
#include <iterator>

namespace torvek {
namespace {

// Turns a PNG file into 0xFFRRGGBB pixels without a decompression library. The chunk walk takes
// the size from IHDR and joins the IDAT data into one zlib stream; the stored blocks are then
// unpacked into raw rows, and the rows into pixels. Checksums are not compared. A false return can
// leave image partly filled, since its size is set before the pixel data is examined.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

}  // namespace

bool readownpng(const std::string& path, RgbImage& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature and a complete IHDR chunk: length 4, type 4, data 13,
    // checksum 4.
    if (b.size() < 33 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    std::vector<std::uint8_t> z;
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::size_t len = be32(b, at);
        const std::string type(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (at + 12 + len > b.size()) return false;
        if (type == "IHDR") {
            image.width = static_cast<int>(be32(b, at + 8));
            image.height = static_cast<int>(be32(b, at + 12));
            if (b[at + 16] != 8 || b[at + 17] != 2) return false;
        } else if (type == "IDAT") {
            // A block may run across an IDAT boundary, so the pieces are joined before unpacking.
            z.insert(z.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 8 + len));
        }
        at += 12 + len;
    }
    std::vector<std::uint8_t> raw;
    // Skips the two-byte zlib header.
    std::size_t p = 2;
    for (;;) {
        if (p + 5 > z.size() || (z[p] & 6) != 0) return false;  // stored blocks only
        const bool last = z[p] & 1;
        // Deflate lengths are low byte first, unlike chunk lengths: 0x34 0x12 means 4660.
        const std::size_t len = z[p + 1] | (z[p + 2] << 8);
        if (p + 5 + len > z.size()) return false;
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(p + 5 + len));
        p += 5 + len;
        if (last) break;
    }
    // A filter byte precedes the pixels of a row, so a width of 2 takes 7 bytes.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3 + 1;
    if (raw.size() != stride * static_cast<std::size_t>(image.height)) return false;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const std::size_t row = stride * static_cast<std::size_t>(y);
        // Filter 0 means the bytes are the colours themselves; other filters would need
        // neighbouring pixels to undo.
        if (raw[row] != 0) return false;
        for (int x = 0; x < image.width; ++x) {
            const std::size_t k = row + 1 + 3 * static_cast<std::size_t>(x);
            image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                0xFF000000u | (std::uint32_t{raw[k]} << 16) | (std::uint32_t{raw[k + 1]} << 8) | raw[k + 2];
        }
    }
    return true;
}

}  // namespace torvek
