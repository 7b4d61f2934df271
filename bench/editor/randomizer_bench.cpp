// One deal of 50 enemies with 1.5 ammunition items each, on freedoom1.wad's E1M1 and on a
// synthetic level of 10,000 things, with the shipped configuration and identity lists.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/item_randomizer.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/random_generator.h"
#include "platform/scripted_backend.h"
#include "support/bench_level.h"

namespace torvek {
namespace {

constexpr int kEnemies = 50;
constexpr int kAmmunition = 75;  // 1.5 a enemy

// Monsters, weapons, ammunition, health, decorations and a few player starts and keys, which
// the shipped configuration protects.
void buildsynthetic() {
    clearbenchlevel();
    const int types[] = {3004, 3001, 3002, 2001, 2007, 2008, 2011,
                         2012, 2014, 2015, 2035, 48,   3004, 2048};
    for (int k = 0; k < 10000; ++k) {
        auto* t = new things{};
        t->x = static_cast<std::int16_t>((k % 99) * 64 + 32);
        t->y = static_cast<std::int16_t>((k / 99 % 99) * 64 + 32);
        t->type = static_cast<std::int16_t>(k % 500 == 0 ? 1 : k % 997 == 0 ? 5 : types[k % 14]);
        t->angle = static_cast<std::int16_t>(k % 8 * 45);
        t->skill = 7;
        linkfront(t);
    }
    num.numthings = 10000;
}

std::vector<std::int16_t> typesnow() {
    std::vector<std::int16_t> out;
    for (const things* t = thingfirst; t != nullptr; t = t->next) out.push_back(t->type);
    return out;
}

void settypes(const std::vector<std::int16_t>& types) {
    std::size_t i = 0;
    for (things* t = thingfirst; t != nullptr; t = t->next) t->type = types[i++];
}

template <bool Synthetic>
void BM_Deal(benchmark::State& state) {
    ScriptedBackend backend;
    startbenchscreen(backend);
    if (Synthetic) {
        buildsynthetic();
    } else if (!loadfreedoome1m1()) {
        state.SkipWithError("freedoom1.wad is not installed");
        stopbenchscreen();
        return;
    }
    const std::vector<std::int16_t> start = typesnow();
    bool complete = true;
    for (auto _ : state) {
        // Every deal starts from the same level and seed, so each one does the same work.
        state.PauseTiming();
        settypes(start);
        seedrandom(12345);
        state.ResumeTiming();
        const std::string shortfall = dealitems(kEnemies, kAmmunition);
        complete = complete && shortfall.empty();
        benchmark::DoNotOptimize(shortfall);
    }
    state.counters["things"] = static_cast<double>(num.numthings);
    state.counters["complete"] = complete ? 1 : 0;
    stopbenchscreen();
}
BENCHMARK(BM_Deal<false>)->Name("BM_DealE1M1")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deal<true>)->Name("BM_DealSynthetic")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvek
