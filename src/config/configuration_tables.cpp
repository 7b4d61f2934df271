// The identity lookup of the settings, remembered by thing type, and which game has a row's thing.
#include "config/configuration_tables.h"

namespace torvek {

bool in_game(const objectiden& row, Game game) {
    return row.game != kDoom2Only || game == Game::kDoom2;
}

int Settings::row_of(int type) const {
    if (type == 0) return -1;
    if (rowcache.empty()) rowcache.assign(65536, -1);
    std::int16_t& cached = rowcache[static_cast<std::uint16_t>(type)];
    if (cached >= 0 && identify[cached].num == type) return cached;
    for (int row = 0; row < kIdentifyRows; ++row) {
        if (identify[row].num == type) {
            cached = static_cast<std::int16_t>(row);
            return row;
        }
    }
    return -1;
}

}  // namespace torvek
