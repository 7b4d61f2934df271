// Checks on the built-in font table: shape rules the text renderer and screen layout depend on.
#include "platform/services/font_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace torvek {
namespace {

constexpr int kLastRow = kGlyphHeight - 1;  // the descender row
// Follows kGlyphHeight from the bottom, whereas the tests below name the top rows 0, 1 and 2 as
// literals, so a change of height moves the baseline checks but not the x-height ones.
constexpr int kBaselineRow = kGlyphHeight - 2;

// Printable characters, for readable failure messages.
std::string show(char c) {
    return c == ' ' ? std::string("space") : "'" + std::string(1, c) + "'";
}

// Reads exactly kGlyphHeight bytes from each pointer, so both must point at a full glyph; neither
// is checked for null.
bool rowsEqual(const std::uint8_t* a, const std::uint8_t* b) {
    return std::equal(a, a + kGlyphHeight, b);
}

// Bit b moves to bit kGlyphWidth - 1 - b, and bits at or above kGlyphWidth are dropped. With five
// columns, 0x03 (bits 0 and 1) becomes 0x18 (bits 4 and 3), and the middle bit 2 stays in place.
std::uint8_t mirrored(std::uint8_t row) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < kGlyphWidth; ++bit) {
        if (row & (1u << bit)) {
            out = static_cast<std::uint8_t>(out | (1u << (kGlyphWidth - 1 - bit)));
        }
    }
    return out;
}

TEST(FontGlyphs, RowsUseOnlyTheFiveGlyphColumns) {
    for (int code = 32; code <= 126; ++code) {
        const std::uint8_t* rows = glyph_rows(static_cast<char>(code));
        // An ASSERT, since the row loop would dereference a null pointer; it ends the test at the
        // first code without a glyph.
        ASSERT_NE(rows, nullptr) << show(static_cast<char>(code));
        for (int r = 0; r < kGlyphHeight; ++r) {
            EXPECT_EQ(rows[r] & ~0x1Fu, 0u) << show(static_cast<char>(code)) << " row " << r;
        }
    }
}

TEST(FontGlyphs, SpaceIsBlankAndEveryOtherGlyphHasInk) {
    for (int code = 32; code <= 126; ++code) {
        const char c = static_cast<char>(code);
        const std::uint8_t* rows = glyph_rows(c);
        const bool anyInk = std::any_of(rows, rows + kGlyphHeight, [](std::uint8_t r) { return r != 0; });
        // Comparing the two truth values covers both directions: ink in the space fails, and so
        // does an empty glyph for any other character.
        EXPECT_EQ(anyInk, c != ' ') << show(c);
    }
}

TEST(FontGlyphs, CapitalsAndDigitsFillRowsZeroToSixOnly) {
    const std::string_view tall = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : tall) {
        const std::uint8_t* rows = glyph_rows(c);
        EXPECT_NE(rows[0], 0) << show(c) << " should reach the top row";
        EXPECT_NE(rows[kBaselineRow], 0) << show(c) << " should stand on the baseline";
        EXPECT_EQ(rows[kLastRow], 0) << show(c) << " must not reach the descender row";
    }
}

TEST(FontGlyphs, ShortLowerCaseSitsInTheXHeight) {
    // Letters without ascender or descender occupy rows 2 to 6 exactly.
    const std::string_view shortLetters = "acemnorsuvwxz";
    for (char c : shortLetters) {
        const std::uint8_t* rows = glyph_rows(c);
        // The OR is zero only when both rows are blank, so one check covers the whole ascender
        // area.
        EXPECT_EQ(rows[0] | rows[1], 0) << show(c) << " rises above the x-height";
        EXPECT_NE(rows[2], 0) << show(c) << " should reach the x-height";
        EXPECT_NE(rows[kBaselineRow], 0) << show(c) << " should stand on the baseline";
        EXPECT_EQ(rows[kLastRow], 0) << show(c) << " must not descend";
    }
}

TEST(FontGlyphs, AscendersRiseAboveTheXHeight) {
    for (char c : std::string_view("bdfhklt")) {
        const std::uint8_t* rows = glyph_rows(c);
        // Ink in either row is enough, so a letter that starts at row 1 rather than row 0 still
        // passes.
        EXPECT_NE(rows[0] | rows[1], 0) << show(c);
        EXPECT_EQ(rows[kLastRow], 0) << show(c);
    }
}

TEST(FontGlyphs, OnlyDescendingGlyphsUseTheLastRow) {
    const std::string_view descending = "gjpqy,;_|";
    for (int code = 32; code <= 126; ++code) {
        const char c = static_cast<char>(code);
        const bool expected = descending.find(c) != std::string_view::npos;
        // Holds both ways: a listed character must reach the last row, and an unlisted one must
        // stay out of it.
        EXPECT_EQ(glyph_rows(c)[kLastRow] != 0, expected) << show(c);
    }
}

TEST(FontGlyphs, CharactersOutsidePrintableAsciiDrawAsQuestionMark) {
    const std::uint8_t* question = glyph_rows('?');
    // 31 and 127 lie just outside the printable range 32 to 126. Codes from 128 up are negative
    // where char is signed, so a lookup that used the plain char as an index would go wrong here.
    for (char c : {'\0', '\t', '\n', char(31), char(127), char(128), char(200), char(255)}) {
        // Going through unsigned char prints code 200 as 200, not as -56 where char is signed.
        EXPECT_TRUE(rowsEqual(glyph_rows(c), question)) << "code " << static_cast<int>(static_cast<unsigned char>(c));
    }
    // The edges of the printable range are real glyphs, not the fallback.
    EXPECT_FALSE(rowsEqual(glyph_rows(' '), question));
    EXPECT_FALSE(rowsEqual(glyph_rows('~'), question));
}

TEST(FontGlyphs, PrintableGlyphsAreAllDistinct) {
    for (int a = 32; a <= 126; ++a) {
        // Starting at a + 1 compares each pair once and never a glyph with itself.
        for (int b = a + 1; b <= 126; ++b) {
            EXPECT_FALSE(rowsEqual(glyph_rows(static_cast<char>(a)), glyph_rows(static_cast<char>(b))))
                << show(static_cast<char>(a)) << " and " << show(static_cast<char>(b)) << " look the same";
        }
    }
}

TEST(FontGlyphs, LookAlikesDifferInMoreThanOnePixel) {
    // A single-pixel difference is too easy to miss at 1x for characters that appear side by side
    // in coordinates, lump names and texture names.
    const std::pair<char, char> pairs[] = {{'0', 'O'}, {'1', 'l'}, {'1', 'I'}, {'l', 'I'}, {'l', '|'},
                                           {'I', '|'}, {'5', 'S'}, {'2', 'Z'}, {'8', 'B'}, {'0', 'D'},
                                           {'g', 'q'}, {'g', 'y'}, {'i', 'l'}, {'.', ','}, {':', ';'}};
    for (const auto& [a, b] : pairs) {
        const std::uint8_t* ra = glyph_rows(a);
        const std::uint8_t* rb = glyph_rows(b);
        int differing = 0;
        for (int r = 0; r < kGlyphHeight; ++r) {
            for (int bit = 0; bit < kGlyphWidth; ++bit) {
                // XOR leaves a 1 in each column where the glyphs differ: rows 0x0E and 0x0A give
                // 0x04, which adds one to the count, at bit 2.
                differing += ((ra[r] ^ rb[r]) >> bit) & 1;
            }
        }
        EXPECT_GE(differing, 2) << show(a) << " vs " << show(b);
    }
}

TEST(FontGlyphs, PairedBracketsAreMirrorImages) {
    // Catches a swapped or shifted entry among the bracket characters.
    const std::pair<char, char> pairs[] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}, {'/', '\\'}};
    for (const auto& [open, close] : pairs) {
        const std::uint8_t* ro = glyph_rows(open);
        const std::uint8_t* rc = glyph_rows(close);
        for (int r = 0; r < kGlyphHeight; ++r) {
            // Checking one direction is enough, because mirroring twice gives the same columns
            // back. The mirror axis is the middle of the cell, so a pair of matching shapes still
            // fails if one is shifted sideways.
            EXPECT_EQ(mirrored(ro[r]), rc[r]) << show(open) << " vs " << show(close) << " row " << r;
        }
    }
}

}  // namespace
}  // namespace torvek
