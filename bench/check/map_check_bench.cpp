// The map check: in the editor on a level of 30,276 lines (87 x 87 square rooms, an imp in each),
// whose goal is under 100 ms, and `torvek --check freedoom2.wad` (its 32 maps read, their
// textures looked up), whose goal is under 1 s. The median of the repetitions is the figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "check/map_check.h"
#include "startup/check_command.h"

namespace torvek {
namespace {

constexpr std::int16_t kRooms = 87;
constexpr std::int16_t kPitch = 96;
constexpr std::int16_t kSize = 64;

Level grid_of_rooms() {
    Level lv;
    for (std::int16_t row = 0; row < kRooms; ++row) {
        for (std::int16_t column = 0; column < kRooms; ++column) {
            const auto x = static_cast<std::int16_t>(column * kPitch - 4096);
            const auto y = static_cast<std::int16_t>(row * kPitch - 4096);
            const auto base = static_cast<std::int16_t>(lv.vertexlist.size());
            const auto sector = static_cast<std::int16_t>(lv.sectorlist.size());
            lv.vertexlist.insert(lv.vertexlist.end(),
                                 {{x, y},
                                  {x, static_cast<std::int16_t>(y + kSize)},
                                  {static_cast<std::int16_t>(x + kSize), static_cast<std::int16_t>(y + kSize)},
                                  {static_cast<std::int16_t>(x + kSize), y}});
            for (std::int16_t k = 0; k < 4; ++k) {
                lv.linelist.push_back(linedefs{static_cast<std::int16_t>(base + k),
                                               static_cast<std::int16_t>(base + (k + 1) % 4), 1, 0, 0,
                                               static_cast<std::int16_t>(lv.sidelist.size()), -1});
                sidedefs side{};
                std::memcpy(side.wall3, "STARTAN3", 8);
                side.sector = sector;
                lv.sidelist.push_back(side);
            }
            sectors s{};
            s.ceilingalt = 128;
            s.brightness = 160;
            lv.sectorlist.push_back(s);
            // An imp in each room; the first room holds the player instead.
            lv.thinglist.push_back(things{static_cast<std::int16_t>(x + kSize / 2),
                                          static_cast<std::int16_t>(y + kSize / 2), 0,
                                          static_cast<std::int16_t>(row == 0 && column == 0 ? 1 : 3001), 7});
        }
    }
    return lv;
}

void BM_CheckOf30000Lines(benchmark::State& state) {
    const Level level = grid_of_rooms();
    CheckContext context;
    std::size_t problems = 0;
    for (auto _ : state) {
        const std::vector<Problem> found = check_level(level, context);
        problems = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["lines"] = double(level.linelist.size());
    // A sound grid: none (the actions, without a table here, are not checked).
    state.counters["problems"] = double(problems);
}
BENCHMARK(BM_CheckOf30000Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CheckCommandFreedoom2(benchmark::State& state) {
    const std::string wad = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(wad)) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    int status = -1;
    for (auto _ : state) {
        std::ostringstream out, err;
        status = run_map_check({"--check", wad}, out, err);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["status"] = status;
}
BENCHMARK(BM_CheckCommandFreedoom2)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace torvek
