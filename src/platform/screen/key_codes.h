// Keyboard scan codes and the key values the editor compares with.
#pragma once

#include <cstdint>

#include "platform/screen/backend.h"

namespace torvek {

// Scan codes of the PC keyboard for keys without a character.
enum ScanCode : std::uint8_t {
    kScanEscape = 0x01,
    kScanBackspace = 0x0E,
    kScanTab = 0x0F,
    kScanEnter = 0x1C,
    kScanSpace = 0x39,
    kScanF1 = 0x3B,
    kScanF2 = 0x3C,
    kScanF3 = 0x3D,
    kScanF4 = 0x3E,
    kScanF5 = 0x3F,
    kScanF6 = 0x40,
    kScanF7 = 0x41,
    kScanF8 = 0x42,
    kScanF9 = 0x43,
    kScanF10 = 0x44,
    kScanHome = 0x47,
    kScanUp = 0x48,
    kScanPageUp = 0x49,
    kScanPadMinus = 0x4A,
    kScanLeft = 0x4B,
    kScanPadCentre = 0x4C,
    kScanRight = 0x4D,
    kScanPadPlus = 0x4E,
    kScanEnd = 0x4F,
    kScanDown = 0x50,
    kScanPageDown = 0x51,
    kScanInsert = 0x52,
    kScanDelete = 0x53,
    kScanF11 = 0x85,
    kScanF12 = 0x86,
};

// Values of getkey: the character, or the scan code times 256 (plus 1 with Shift).
constexpr int kKeyBackspace = 8;
constexpr int kKeyCtrlEnter = 10;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyF1 = kScanF1 * 256;
constexpr int kKeyF4 = kScanF4 * 256;
constexpr int kKeyF5 = kScanF5 * 256;
constexpr int kKeyF9 = kScanF9 * 256;
constexpr int kKeyF10 = kScanF10 * 256;
constexpr int kKeyUp = kScanUp * 256;
constexpr int kKeyDown = kScanDown * 256;
constexpr int kKeyLeft = kScanLeft * 256;
constexpr int kKeyRight = kScanRight * 256;
constexpr int kKeyHome = kScanHome * 256;
constexpr int kKeyEnd = kScanEnd * 256;
constexpr int kKeyPageUp = kScanPageUp * 256;
constexpr int kKeyPageDown = kScanPageDown * 256;

// The scan code of the key that types a character on a US keyboard (0 if none).
std::uint8_t scan_of_character(char c);
// The key that types c, with Shift held for capitals and the upper signs of the keys.
BiosKey character_key(char c);
// A key without a character.
BiosKey extended_key(std::uint8_t scan, bool shift = false);

}  // namespace torvek
