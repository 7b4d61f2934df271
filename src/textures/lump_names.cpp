// Names of 8 bytes: what a lookup matches and what a message shows.
#include "textures/lump_names.h"

#include <cctype>

namespace torvek {

// Turns raw 8-byte names and typed names into the same upper-cased form, so that lookups can
// compare them as plain strings. The unsigned bytes keep toupper and isprint defined for values
// above 127, which clean_name accepts.
bool clean_name(const std::uint8_t* p, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < kLumpNameBytes && p[i] != 0; ++i) {
        const std::uint8_t c = p[i];
        if (c < 0x20 || c == 0x7F) {
            name.clear();
            return false;
        }
        name.push_back(static_cast<char>(std::toupper(c)));
    }
    return !name.empty();
}

std::string shown_name(const std::uint8_t* p) {
    std::string shown;
    for (std::size_t i = 0; i < kLumpNameBytes && p[i] != 0; ++i) {
        shown.push_back(std::isprint(p[i]) ? static_cast<char>(p[i]) : '?');
    }
    return shown;
}

std::string lookup_key(std::string_view name) {
    // Refused rather than shortened: a nine-character STARTAN3X must not match STARTAN3.
    if (name.size() > kLumpNameBytes) return {};
    std::string key;
    for (char c : name) key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return key;
}

}  // namespace torvek
