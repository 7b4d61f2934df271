// A linear congruential generator of our own state, so a seed gives the same deal on every machine.
#include "platform/system/random_generator.h"

#include <chrono>
#include <cstdint>

namespace torvek {
namespace {

std::uint32_t& seed_state() {
    static std::uint32_t value = 1;
    return value;
}

}  // namespace

void seed_random(unsigned seed) {
    seed_state() = seed;
}

void seed_random_from_clock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed_random(static_cast<unsigned>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

int next_random() {
    std::uint32_t& s = seed_state();
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

}  // namespace torvek
