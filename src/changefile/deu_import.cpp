// Import of the things of a DEU saved file into the loaded level.
#include "changefile/deu_import.h"

#include <cctype>
#include <cstddef>
#include <fstream>
#include <istream>
#include <limits>
#include <vector>


namespace torvek {
namespace {

// Longest text taken from a line; the character after it counts as the line's end.
constexpr std::size_t linelimit = 79;
// Width of each of the x, y, angle and type columns.
constexpr std::size_t columnwidth = 6;

// Characters of a text file with "\r\n" seen as a single line feed, whatever the system's own
// text mode does: DEU files come from DOS, so both endings must read alike everywhere.
class DeuText {
public:
    explicit DeuText(std::istream& in) : in_(in) {}

    int peek() {
        if (!held_) {
            int c = in_.get();
            if (c == '\r' && in_.peek() == '\n') c = in_.get();
            next_ = c;
            held_ = true;
        }
        return next_;
    }
    int get() {
        const int c = peek();
        held_ = false;
        return c;
    }
    bool ended() { return peek() == std::char_traits<char>::eof(); }

    // Up to max characters, stopping before a line end or the end of the file.
    std::string field(std::size_t max) {
        std::string text;
        while (text.size() < max && !ended() && peek() != '\n') text += static_cast<char>(get());
        return text;
    }
    // Takes the one character that ends the line. After a cut-off line that is simply the next
    // character, as the DOS reader did, so an over-long line goes on as the following one.
    void lineend() {
        if (!ended()) get();
    }

private:
    std::istream& in_;
    int next_ = 0;
    bool held_ = false;
};

// A number as the C library's atol takes it: leading blanks, an optional sign, digits; the rest
// ignored, and 0 when no digits come. `wide` saturates so no count, however long, can wrap into
// range; `low` keeps the low 16 bits as a 16-bit conversion gives them, for the record fields.
struct DeuNumber {
    std::int64_t wide = 0;
    std::int16_t low = 0;
};

DeuNumber deunumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t widest = std::numeric_limits<std::int64_t>::max();
    std::int64_t wide = 0;
    std::uint16_t low = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        wide = wide > (widest - digit) / 10 ? widest : wide * 10 + digit;
        low = static_cast<std::uint16_t>(low * 10u + static_cast<unsigned>(digit));
    }
    if (negative) {
        wide = -wide;
        low = static_cast<std::uint16_t>(0u - low);
    }
    return {wide, static_cast<std::int16_t>(low)};
}

std::int16_t deufield(DeuText& text, std::size_t width) { return deunumber(text.field(width)).low; }

}  // namespace

std::int32_t convertdeuthings(const std::string& fname, std::vector<things>& out, std::string& problem) {
    // Binary, so the carriage returns of a DOS file reach DeuText and are dealt with there.
    std::ifstream file(fname, std::ios::binary);
    if (!file) {
        problem = "Bad File Name";
        return -1;
    }
    DeuText text(file);
    text.field(linelimit);  // the title is not used
    text.lineend();
    const std::int64_t count = deunumber(text.field(linelimit)).wide;
    text.lineend();

    if (count < 0) {
        problem = "Bad thing count in DEU file: " + std::to_string(count);
        return -1;
    }
    if (count > maxdeuthings) {
        problem = "Too many things in DEU file: " + std::to_string(count) + ", at most " +
                  std::to_string(maxdeuthings);
        return -1;
    }

    // All things are read before the current list goes, and only as many as announced: a file
    // that ends early is refused rather than padded with blank things.
    std::vector<things> read;
    read.reserve(static_cast<std::size_t>(count));
    while (static_cast<std::int64_t>(read.size()) < count && !text.ended()) {
        things t;
        t.x = deufield(text, columnwidth);
        t.y = deufield(text, columnwidth);
        t.angle = deufield(text, columnwidth);
        t.type = deufield(text, columnwidth);
        t.skill = deufield(text, linelimit);
        text.lineend();
        read.push_back(t);
    }
    file.close();
    if (static_cast<std::int64_t>(read.size()) < count) {
        problem = "DEU file ends after " + std::to_string(read.size()) + " of " + std::to_string(count) + " things";
        return -1;
    }

    out = std::move(read);
    return static_cast<std::int32_t>(count);
}

}  // namespace torvek
