// The map check: in the editor on a level of 30,276 lines (87 x 87 square rooms, an imp in each),
// whose goal is under 100 ms, and `torvek --check freedoom2.wad` (its 32 maps read, their
// textures looked up), whose goal is under 1 s. The median of the repetitions is the figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "check/map_check.h"
#include "startup/check_command.h"
#include "support/bench_level.h"

namespace torvek {
namespace {

void BM_CheckOf30000Lines(benchmark::State& state) {
    const Level level = grid_of_rooms(RoomThings::imps);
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
