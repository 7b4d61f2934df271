// PNG files of the screen: the chunk layout and the pixels they carry.
#include "platform/screen/png_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace torvek {
namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The checksums as their standards define them, bit by bit and sum by sum, apart from the
// writer's own tables.
std::uint32_t crc32of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
    }
    return ~crc;
}
std::uint32_t adler32of(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

TEST(PngWriter, ChunksCarryTheSizeAndThePixelsUnfiltered) {
    const int w = 300, h = 250;  // more than one stored block of 65535 bytes
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    const std::vector<std::uint8_t> png = encode_png(pixels.data(), w, h);

    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    EXPECT_EQ(be32(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(png, 16), static_cast<std::uint32_t>(w));
    EXPECT_EQ(be32(png, 20), static_cast<std::uint32_t>(h));
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 2);  // true colour
    // The end chunk and its check_sum are the same in every PNG file.
    const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.end() - 12));

    // Undo the stored deflate blocks and compare with the pixels.
    const std::size_t idat = 33;
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    std::size_t at = idat + 8 + 2;
    std::vector<std::uint8_t> raw;
    for (;;) {
        const bool last = png[at] & 1;
        const std::size_t len = png[at + 1] | (png[at + 2] << 8);
        ASSERT_EQ(len ^ 0xFFFF, static_cast<std::size_t>(png[at + 3] | (png[at + 4] << 8)));
        raw.insert(raw.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   png.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
        at += 5 + len;
        if (last) break;
    }
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(h * (3 * w + 1)));
    // The deflate stream ends with the Adler-32 of what it holds, and every chunk with the CRC
    // of its type and data: a reader that checks them refuses the file otherwise.
    const std::uint8_t known[] = {'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'};
    ASSERT_EQ(adler32of(std::vector<std::uint8_t>(std::begin(known), std::end(known))), 0x11E60398u);
    ASSERT_EQ(crc32of(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(be32(png, at), adler32of(raw));
    for (std::size_t chunk = 8; chunk + 12 <= png.size();) {
        const std::size_t length = be32(png, chunk);
        ASSERT_LE(chunk + 12 + length, png.size());
        EXPECT_EQ(be32(png, chunk + 8 + length), crc32of(png.data() + chunk + 4, length + 4)) << "chunk at " << chunk;
        chunk += 12 + length;
    }
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * (3 * w + 1));
        ASSERT_EQ(raw[row], 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
            const std::size_t k = row + 1 + static_cast<std::size_t>(3 * x);
            ASSERT_EQ(raw[k], (p >> 16) & 0xFF);
            ASSERT_EQ(raw[k + 1], (p >> 8) & 0xFF);
            ASSERT_EQ(raw[k + 2], p & 0xFF);
        }
    }
}

}  // namespace
}  // namespace torvek
