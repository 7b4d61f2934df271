// Bitmaps of the editor's own 5 x 8 font for printable ASCII (32 to 126).
#pragma once

#include <cstdint>

namespace torvek {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 8;

// Eight rows of character c, top row first. In each row bit 4 is the leftmost column and bit 0 the
// rightmost. Rows 0 to 6 stand on the baseline (capitals fill rows 0 to 6), row 7 holds descenders.
// Characters outside 32..126 give the glyph of '?'.
const std::uint8_t* glyph_rows(char c);

}  // namespace torvek
