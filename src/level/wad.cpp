// Finding a WAD's levels by name, and the names of directory entries.
#include "level/wad.h"

namespace torvek {

// A linear scan that returns the first match. The pointer goes into levels, so it lasts only until
// that vector changes.
const LevelSlot* Wad::find_level(const std::string& name) const {
    for (const LevelSlot& slot : levels) {
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

// Casting const away is sound here because this overload runs only on a non-const Wad.
LevelSlot* Wad::find_level(const std::string& name) {
    return const_cast<LevelSlot*>(static_cast<const Wad&>(*this).find_level(name));
}

// Without the range check, (1, 10) would search for "E1M10".
const LevelSlot* Wad::find_level(int e, int l) const {
    if (e < 1 || e > 9 || l < 1 || l > 9) return nullptr;
    return find_level(level_name(e, l));
}

// none is static so that the returned reference outlives the call.
const object& Wad::palette_entry() const {
    static const object none{};
    const std::vector<object>& from = palettesource.fname.empty() ? objects : palettesource.objects;
    return from.empty() ? none : from[0];
}

std::string level_name(int e, int l) {
    return "E" + std::to_string(e) + "M" + std::to_string(l);
}

std::string entry_name(const char* name8) {
    std::size_t n = 0;
    while (n < 8 && name8[n] != '\0') ++n;
    return std::string(name8, n);
}

}  // namespace torvek
