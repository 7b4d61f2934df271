// Lumps of wall textures and flats, written by hand.
#include "support/texture_lump_builder.h"

#include <stdexcept>

#include "textures/picture.h"

namespace torvek {

// Writes the graphics lumps of a WAD byte by byte, low byte first, and turns a composed picture
// back into text. The put functions append numbers and names to a growing buffer, from which the
// patch, PNAMES and texture lumps are assembled. Offsets inside a lump count from its own start,
// so a builder must begin with an empty buffer.
void put16(Bytes& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::int64_t v) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF));
}

Bytes patch_lump(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    Bytes out;
    put16(out, width);
    put16(out, height);
    put16(out, 0);
    put16(out, 0);
    const std::size_t table = out.size();
    // Room for the column offsets is reserved now and filled in as columns are written. With 2
    // columns the table starts at byte 8 and the first column at 16.
    out.resize(table + 4 * static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const auto at = static_cast<std::uint32_t>(out.size());
        for (int k = 0; k < 4; ++k)
            out[table + 4 * static_cast<std::size_t>(x) + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(at >> (8 * k));
        int y = 0;
        while (y < height) {
            // The first row sets the width, and the other rows must be as wide.
            if (rows[static_cast<std::size_t>(y)].at(static_cast<std::size_t>(x)) == '.') {
                ++y;
                continue;
            }
            const int top = y;
            while (y < height && rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '.') ++y;
            // A top of 255 would read as the end of the column, so 254 is the highest start; the
            // length has one byte too.
            if (top > 254 || y - top > 255) throw std::invalid_argument("a post too long for its byte fields");
            out.push_back(static_cast<std::uint8_t>(top));
            out.push_back(static_cast<std::uint8_t>(y - top));
            // A post carries one padding byte before its pixels and one after them.
            out.push_back(0);
            for (int r = top; r < y; ++r)
                out.push_back(
                    static_cast<std::uint8_t>(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]));
            out.push_back(0);
        }
        // Ends the column; one made of dots alone consists of just this byte.
        out.push_back(255);
    }
    return out;
}

namespace {
void put_name(Bytes& out, const std::string& name) {
    // Exactly eight characters are allowed and leave no NUL.
    if (name.size() > 8) throw std::invalid_argument("a name over 8 characters");
    for (std::size_t i = 0; i < 8; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}
}  // namespace

Bytes pnames_lump(const std::vector<std::string>& names) {
    Bytes out;
    put32(out, static_cast<std::int64_t>(names.size()));
    for (const std::string& name : names) put_name(out, name);
    return out;
}

Bytes texture_lump(const std::vector<TextureSpec>& textures) {
    Bytes out;
    put32(out, static_cast<std::int64_t>(textures.size()));
    // Must agree with what the second loop writes: 22 fixed bytes and 10 a patch. With two
    // textures the first record is at 12, and if it has one patch the second is at 44.
    std::size_t at = 4 + 4 * textures.size();
    for (const TextureSpec& t : textures) {
        put32(out, static_cast<std::int64_t>(at));
        at += 22 + 10 * t.patches.size();
    }
    for (const TextureSpec& t : textures) {
        put_name(out, t.name);
        put32(out, 0);  // masked
        put16(out, t.width);
        put16(out, t.height);
        put32(out, 0);  // column directory
        put16(out, static_cast<int>(t.patches.size()));
        for (const PatchUse& p : t.patches) {
            put16(out, p.x);
            put16(out, p.y);
            put16(out, p.index);
            put16(out, 1);  // step direction
            put16(out, 0);  // colour map
        }
    }
    return out;
}

Bytes flat_lump(std::uint8_t value, std::size_t size) {
    return Bytes(size, value);
}

std::vector<std::string> picture_rows(const Picture& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height; ++y) {
        std::string row;
        // An opaque pixel of value 46 also comes out as '.', so tests should draw with other
        // values.
        for (int x = 0; x < picture.width; ++x)
            row.push_back(picture.opaque(x, y) ? static_cast<char>(picture.at(x, y)) : '.');
        rows.push_back(row);
    }
    return rows;
}

}  // namespace torvek
