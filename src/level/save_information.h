// Which level a change file was made of, and its description.
#pragma once

#include <cstdint>

#include "level/byte_codec.h"

namespace torvek {

struct saveinformation {
    std::int16_t episode = 0;
    std::int16_t level = 0;
    char description[30] = {};
};
// The header of a change file: episode, level and description.
template <class V>
constexpr void fields(V& v, saveinformation& r) {
    v.i16(r.episode);
    v.i16(r.level);
    v.chars(r.description, sizeof r.description);
}
static_assert(disk_size<saveinformation>() == 34);

}  // namespace torvek
