// Scan codes of the US keyboard for typed characters, and keys built from characters.
#include "platform/screen/key_codes.h"

#include <cstring>

namespace torvek {
namespace {

// Finds a key by its place in the tables: both list the same keys in the same order, so a row's
// first scan code plus the column gives the code, and a match in kShifted means Shift. The rows
// must stay aligned.
const char* const kPlain[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
const std::uint8_t kFirstScan[] = {0x02, 0x10, 0x1E, 0x2B};

}  // namespace

std::uint8_t scan_of_character(char c) {
    if (c == ' ') return kScanSpace;
    // Tested before the tables, where '*' would give 0x02 + 7 = 0x09.
    if (c == '*') return 0x37;
    if (c == 13) return kScanEnter;
    if (c == 8) return kScanBackspace;
    if (c == 9) return kScanTab;
    if (c == 27) return kScanEscape;
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; kPlain[r][i] != '\0'; ++i) {
            if (kPlain[r][i] == c || kShifted[r][i] == c) {
                return static_cast<std::uint8_t>(kFirstScan[r] + i);
            }
        }
    }
    return 0;
}

BiosKey character_key(char c) {
    bool shift = false;
    for (const char* row : kShifted) {
        // strchr also matches the terminating null, so '\0' would otherwise count as shifted.
        if (c != '\0' && std::strchr(row, c) != nullptr) shift = true;
    }
    return BiosKey{static_cast<std::uint8_t>(c), scan_of_character(c), shift};
}

BiosKey extended_key(std::uint8_t scan, bool shift) {
    return BiosKey{0, scan, shift};
}

}  // namespace torvek
