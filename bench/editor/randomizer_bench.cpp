// One deal of 50 enemies with 1.5 ammunition items each, on freedoom1.wad's E1M1 and on a
// synthetic level of 10,000 things, with the shipped configuration and identity lists; both are
// dealt as DOOM levels, as E1M1 is one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "level/level.h"
#include "level/wad.h"
#include "platform/system/random_generator.h"
#include "session/item_deal.h"
#include "support/bench_level.h"
#include "testing/scripted_backend.h"
#include "view/status_line.h"

namespace torvek {
namespace {

constexpr int kEnemies = 50;
constexpr int kAmmunition = 75;  // 1.5 a enemy

// Monsters, weapons, ammunition, health, decorations and a few player starts and keys, which
// the shipped configuration protects.
std::vector<things> buildsynthetic() {
    const int types[] = {3004, 3001, 3002, 2001, 2007, 2008, 2011, 2012, 2014, 2015, 2035, 48, 3004, 2048};
    std::vector<things> list;
    for (int k = 0; k < 10000; ++k) {
        things t{};
        t.x = static_cast<std::int16_t>((k % 99) * 64 + 32);
        t.y = static_cast<std::int16_t>((k / 99 % 99) * 64 + 32);
        t.type = static_cast<std::int16_t>(k % 500 == 0 ? 1 : k % 997 == 0 ? 5 : types[k % 14]);
        t.angle = static_cast<std::int16_t>(k % 8 * 45);
        t.skill = 7;
        list.push_back(t);
    }
    return list;
}

template <bool Synthetic>
void BM_Deal(benchmark::State& state) {
    ScriptedBackend backend;
    startbenchscreen(backend);
    Settings settings;
    loadbenchsettings(settings);
    std::vector<things> start;
    if (Synthetic) {
        start = buildsynthetic();
    } else {
        Wad wad;
        Level lv;
        level group{};
        if (!loadfreedoome1m1(wad, lv, group)) {
            state.SkipWithError("freedoom1.wad is not installed");
            stopbenchscreen();
            return;
        }
        start = lv.thinglist;
    }
    bool complete = true;
    std::vector<things> dealt;
    for (auto _ : state) {
        // Every deal starts from the same things and seed, so each one does the same work; it
        // deals over a copy and tells its passes in the status line, as the editor's command does.
        state.PauseTiming();
        dealt = start;
        seed_random(12345);
        state.ResumeTiming();
        const std::string shortfall = deal_items(settings, dealt, kEnemies, kAmmunition, Game::kDoom,
                                                 [](const std::string& text) { writestatus(text); });
        complete = complete && shortfall.empty();
        benchmark::DoNotOptimize(shortfall);
    }
    state.counters["things"] = static_cast<double>(start.size());
    state.counters["complete"] = complete ? 1 : 0;
    stopbenchscreen();
}
BENCHMARK(BM_Deal<false>)->Name("BM_DealE1M1")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deal<true>)->Name("BM_DealSynthetic")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvek
