// Checking a patch lump whole, column by column, post by post.
#include "textures/patch_picture.h"

#include <algorithm>

namespace torvek {
namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kOffsetBytes = 4;
constexpr std::uint8_t kColumnEnd = 255;

std::string number(std::int64_t v) {
    return std::to_string(v);
}

std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t i32(const std::uint8_t* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

}  // namespace

bool read_patch(std::vector<std::uint8_t> bytes, PatchPicture& patch, std::string& problem) {
    problem.clear();
    patch = PatchPicture{};
    const std::size_t size = bytes.size();
    const std::string lumpsize = number(static_cast<std::int64_t>(size)) + "-byte lump";
    if (size < kHeaderBytes) {
        problem = "its " + lumpsize + " is too short for the " + number(kHeaderBytes) + "-byte picture header";
        return false;
    }
    const int width = u16(bytes.data());
    if (width == 0) {
        problem = "its width is 0";
        return false;
    }
    if ((size - kHeaderBytes) / kOffsetBytes < static_cast<std::size_t>(width)) {
        problem = "its table of " + number(width) + " column offsets runs past the end of the " + lumpsize;
        return false;
    }
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const std::int32_t offset = i32(bytes.data() + kHeaderBytes + kOffsetBytes * static_cast<std::size_t>(x));
        if (offset < 0 || static_cast<std::size_t>(offset) >= size) {
            problem = "column " + number(x) + " starts at byte " + number(offset) + ", outside the " + lumpsize;
            return false;
        }
        columns[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(offset);
    }
    // Columns often share their posts (a repeated column is stored once), and each distinct start
    // is walked once; a lump whose columns start inside one another's posts is walked at most a
    // few times over before it is refused, so no lump costs more than its size in steps.
    std::vector<std::uint32_t> starts = columns;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::size_t budget = 16 * size + 1024;
    for (const std::uint32_t start : starts) {
        std::size_t at = start;
        for (;;) {
            if (at >= size) {
                problem = "the column at byte " + number(start) + " runs to the end of the " + lumpsize +
                          " without its closing 255";
                return false;
            }
            if (bytes[at] == kColumnEnd) break;
            if (budget == 0) {
                problem = "its columns run into one another's posts over and over";
                return false;
            }
            --budget;
            // top row, count, a padding byte, the pixels, a padding byte; the next post after it.
            if (size - at < 4 || size - at - 4 < (at + 1 < size ? bytes[at + 1] : 0u)) {
                problem = "the post at byte " + number(static_cast<std::int64_t>(at)) + " runs past the end of the " +
                          lumpsize;
                return false;
            }
            at += 4 + static_cast<std::size_t>(bytes[at + 1]);
        }
    }
    patch.width = width;
    patch.height = u16(bytes.data() + 2);
    patch.leftoffset = static_cast<std::int16_t>(u16(bytes.data() + 4));
    patch.topoffset = static_cast<std::int16_t>(u16(bytes.data() + 6));
    patch.columns = std::move(columns);
    patch.bytes = std::move(bytes);
    return true;
}

}  // namespace torvek
