// The editing modes of the map: which kind of object a click picks, a box selects and the
// mode's keys act on.
#pragma once

#include <cstdint>
#include <vector>

namespace torvek {

// Things is the first: it is the editor as it always was (the two marked vertices, F9).
enum class EditMode : std::uint8_t { kThings, kVertices, kLines, kSectors };

// Bits of the modes a key table row works in.
constexpr std::uint8_t mode_bit(EditMode mode) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(mode));
}
constexpr std::uint8_t kEveryMode = 0x0F;

// The name the title and the help pages give the mode: "things", "vertices", "lines", "sectors".
const char* mode_name(EditMode mode);

// The objects picked in the current mode: record numbers of its kind, ascending, no repeats.
struct MapSelection {
    std::vector<std::int32_t> objects;
};

// The grid under the map: its step in map units (1 to 1024, a power of two), whether it is
// drawn in the vertices, lines and sectors modes and in the things mode (where the map starts
// as it always looked), and whether moved and placed objects snap to it.
struct GridSettings {
    std::int32_t step = 64;
    bool shown = true;
    bool shown_in_things = false;
    bool snap = true;
};

}  // namespace torvek
