// Import of the things of a DEU saved file into the loaded level.
#include "changefile/deu_import.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "changefile/regular_file.h"

namespace torvek {
namespace {

// Width of each of the x, y, angle and type columns.
constexpr std::size_t columnwidth = 6;
// The largest file that can still be a list of things: a title line and maxdeuthings lines, each
// far shorter than this allows. Anything larger is not read at all.
constexpr std::size_t largestfile = 16u << 20;

// The lines of the file, each without its line feed and the carriage return before it: DEU
// files come from DOS, so both endings read alike.
class DeuLines {
  public:
    explicit DeuLines(std::string_view text) : text_(text) {}

    bool ended() const { return at_ >= text_.size(); }
    // The number the last line taken has in the file, from 1.
    std::size_t number() const { return number_; }
    std::string_view next() {
        const std::size_t end = std::min(text_.find('\n', at_), text_.size());
        std::string_view line = text_.substr(at_, end - at_);
        at_ = end + 1;
        ++number_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    // True when nothing but blanks, empty lines and a DOS end-of-file mark are left.
    bool only_blanks_left() const {
        for (std::size_t i = at_; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1A') return false;
        }
        return true;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
};

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// A whole text that is one decimal number, as DEU writes them: blanks, an optional sign and at
// least one digit, then (where trailing is allowed) blanks only. Values beyond low..high are no
// number of the field. Saturates, so no length of digits can wrap into range.
std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t low, std::int64_t high, bool trailing) {
    std::size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    constexpr std::int64_t widest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        value = value > (widest - digit) / 10 ? widest : value * 10 + digit;
    }
    if (i == digits) return std::nullopt;
    if (trailing) {
        while (i < text.size() && blank(text[i])) ++i;
    }
    if (i != text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// One thing line: x, y, angle and type right-aligned in 6-character columns, then the flags.
std::optional<things> thing_line(std::string_view line) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int16_t>::max();
    if (line.size() <= 4 * columnwidth) return std::nullopt;
    std::int16_t column[4] = {};
    for (std::size_t c = 0; c < 4; ++c) {
        const auto v = whole_number(line.substr(c * columnwidth, columnwidth), lowest, highest, false);
        if (!v) return std::nullopt;
        column[c] = static_cast<std::int16_t>(*v);
    }
    // The flags are bits: a 16-bit field printed signed or unsigned.
    const auto flags = whole_number(line.substr(4 * columnwidth), lowest, 65535, true);
    if (!flags) return std::nullopt;
    things t;
    t.x = column[0];
    t.y = column[1];
    t.angle = column[2];
    t.type = column[3];
    t.skill = static_cast<std::int16_t>(static_cast<std::uint16_t>(*flags & 0xFFFF));
    return t;
}

}  // namespace

std::int32_t convertdeuthings(const std::string& fname, std::vector<things>& out, std::string& problem) {
    // Never opened when it is a FIFO (which would block) or a device (which never ends).
    if (std::string notfile = not_regular_file(fname); !notfile.empty()) {
        problem = notfile;
        return -1;
    }
    std::ifstream file(fname, std::ios::binary);
    if (!file) {
        problem = "Bad File Name";
        return -1;
    }
    std::string text;
    char block[65536];
    while (text.size() <= largestfile && (file.read(block, sizeof block) || file.gcount() > 0)) {
        text.append(block, static_cast<std::size_t>(file.gcount()));
    }
    file.close();
    if (text.size() > largestfile) {
        problem = "Not a DEU file: larger than any list of things";
        return -1;
    }
    if (text.empty()) {
        problem = "Not a DEU file: it is empty";
        return -1;
    }

    DeuLines lines(text);
    lines.next();  // the title is not used
    if (lines.ended()) {
        problem = "Not a DEU file: no count of things after its first line";
        return -1;
    }
    const std::string_view countline = lines.next();
    // The count alone, read wide first so that a negative or a huge one is named as it is.
    const auto count = whole_number(countline, std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max(), true);
    if (!count) {
        problem = "Not a DEU file: its second line is not a count of things";
        return -1;
    }
    if (*count < 0) {
        problem = "Bad thing count in DEU file: " + std::to_string(*count);
        return -1;
    }
    if (*count > maxdeuthings) {
        problem =
            "Too many things in DEU file: " + std::to_string(*count) + ", at most " + std::to_string(maxdeuthings);
        return -1;
    }
    // Importing no things would only delete the level's.
    if (*count == 0) {
        problem = "DEU file holds no things";
        return -1;
    }

    // All things are read and checked before the current list goes: a file that ends early, has
    // a line out of the columns, or goes on past its count is refused whole.
    std::vector<things> read;
    read.reserve(static_cast<std::size_t>(*count));
    while (static_cast<std::int64_t>(read.size()) < *count && !lines.ended()) {
        const std::optional<things> t = thing_line(lines.next());
        if (!t) {
            problem = "DEU file line " + std::to_string(lines.number()) +
                      " is not a thing: x, y, angle and type in columns of 6, then the flags";
            return -1;
        }
        read.push_back(*t);
    }
    if (static_cast<std::int64_t>(read.size()) < *count) {
        problem = "DEU file ends after " + std::to_string(read.size()) + " of " + std::to_string(*count) + " things";
        return -1;
    }
    if (!lines.only_blanks_left()) {
        problem = "DEU file goes on after its " + std::to_string(*count) + " things";
        return -1;
    }

    out = std::move(read);
    return static_cast<std::int32_t>(*count);
}

}  // namespace torvek
