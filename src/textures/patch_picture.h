// A wall patch: a picture lump (width, height, left and top offset, a 32-bit offset for each
// column, each column a run of posts ended by a byte 255), checked whole when it is read so that
// drawing it later needs no check of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

struct PatchPicture {
    int width = 0;
    int height = 0;
    int leftoffset = 0;
    int topoffset = 0;
    std::vector<std::uint8_t> bytes;     // the lump
    std::vector<std::uint32_t> columns;  // where each column's posts start in bytes
};

// Reads and checks a patch: the header and column table lie in the lump, and every column's posts
// and its closing 255 lie in it too. False, with problem set to one line, when any does not: a
// patch drawn in part would show garbage where the rest should be.
bool read_patch(std::vector<std::uint8_t> bytes, PatchPicture& patch, std::string& problem);

// One post of a checked patch's column: its top row, its pixels' first byte and their count.
struct PatchPost {
    int top = 0;
    const std::uint8_t* pixels = nullptr;
    int count = 0;
};

// Calls post(PatchPost) for each post of column x (0 <= x < width) of a patch read_patch accepted.
template <class F>
void for_each_post(const PatchPicture& patch, int x, F&& post) {
    const std::uint8_t* b = patch.bytes.data();
    std::size_t at = patch.columns[static_cast<std::size_t>(x)];
    while (b[at] != 255) {
        const int count = b[at + 1];
        post(PatchPost{b[at], b + at + 3, count});
        at += 4 + static_cast<std::size_t>(count);
    }
}

}  // namespace torvek
