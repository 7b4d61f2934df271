// The wall textures and flats of freedoom2.wad: reading them the first time, composing every
// texture, and the memory all of them take composed. Goals: composing all under 300 ms, their
// memory under 60 MB. Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// for medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "textures/texture_resources.h"

namespace torvek {
namespace {

const char* const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// The process's peak resident memory so far (VmHWM), in MB.
double peak_megabytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

bool have_freedoom2(benchmark::State& state) {
    if (std::filesystem::exists(kFreedoom2)) return true;
    state.SkipWithError("freedoom2.wad is not installed");
    return false;
}

// Reading the directory, PNAMES, TEXTURE1, every patch the textures name and every flat.
void BM_ReadFreedoom2Resources(benchmark::State& state) {
    if (!have_freedoom2(state)) return;
    std::size_t textures = 0;
    for (auto _ : state) {
        const TextureResources r = TextureResources::read({kFreedoom2});
        textures = r.texture_names().size();
        benchmark::DoNotOptimize(textures);
    }
    state.counters["textures"] = static_cast<double>(textures);
}

// Composing every texture of resources read beforehand (the reading is not timed).
void BM_ComposeEveryFreedoom2Texture(benchmark::State& state) {
    if (!have_freedoom2(state)) return;
    double megabytes = 0;
    std::size_t placeholders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TextureResources r = TextureResources::read({kFreedoom2});
        state.ResumeTiming();
        placeholders = 0;
        for (const std::string& name : r.texture_names()) placeholders += r.texture(name)->placeholder ? 1 : 0;
        for (const std::string& name : r.flat_names()) benchmark::DoNotOptimize(r.flat(name));
        state.PauseTiming();
        megabytes = static_cast<double>(r.memory_bytes()) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    // What the resources hold with every texture and flat composed, and the peak of the process.
    state.counters["MB_kept"] = megabytes;
    state.counters["MB_peak_rss"] = peak_megabytes();
    state.counters["placeholders"] = static_cast<double>(placeholders);
}

BENCHMARK(BM_ReadFreedoom2Resources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeEveryFreedoom2Texture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvek
