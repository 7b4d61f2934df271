// A linear congruential generator of our own state, so a seed gives the same deal on every machine.
#include "platform/system/random_generator.h"

#include <chrono>
#include <cstdint>

namespace torvek {
namespace {

std::uint32_t& seedstate() {
    static std::uint32_t value = 1;
    return value;
}

}  // namespace

void seedrandom(unsigned seed) {
    seedstate() = seed;
}

void seedrandomfromclock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seedrandom(static_cast<unsigned>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

int nextrandom() {
    std::uint32_t& s = seedstate();
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

}  // namespace torvek
