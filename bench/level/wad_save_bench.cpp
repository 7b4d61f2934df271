// A save of E1M1 into a copy of freedoom1.wad (36 levels, 28 MB), as 'S' makes it: unedited (every
// THINGS lump rewritten in place) and with a thing moved.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "level/wad_writer.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

// Times save_level_into_wad on a scratch copy of the WAD. The copy, its directory and the level
// are read once before the loop, and each iteration saves the same wad, lv and group again, so a
// save starts from what the one before it left. Moved is fixed at compile time, giving two
// benchmarks from one body.
template <bool Moved>
void BM_SaveE1M1(benchmark::State& state) {
    const char* freedoom = "/usr/share/games/doom/freedoom1.wad";
    if (!fs::is_regular_file(freedoom)) {
        state.SkipWithError("freedoom1.wad is not installed");
        return;
    }
    const std::string path = (fs::temp_directory_path() / "torvek_save_bench.wad").string();
    fs::copy_file(freedoom, path, fs::copy_options::overwrite_existing);
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    Wad wad;
    std::string problem;
    {
        // The inner scope closes this stream before the first save writes to the same path.
        std::ifstream in(path, std::ios::binary);
        if (!readdirectory(in, path, wad, problem)) state.SkipWithError(problem.c_str());
    }
    const LevelSlot* slot = wad.find_level("E1M1");
    Level lv;
    if (slot != nullptr) lv = read_level_data(path.c_str(), slot->group, 0, 0);
    const level group = slot != nullptr ? slot->group : level{};
    for (auto _ : state) {
        // Flipping one bit makes x swing between two values, such as 100, 108, 100, so every save
        // has a change to write and the thing never drifts away.
        if (Moved) lv.thinglist[0].x = static_cast<std::int16_t>(lv.thinglist[0].x ^ 8);
        if (!save_level_into_wad(wad, lv, group, problem)) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    redirect_console(nullptr, nullptr);
    fs::remove(path);
}
BENCHMARK(BM_SaveE1M1<false>)->Name("BM_SaveE1M1Unedited")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveE1M1<true>)->Name("BM_SaveE1M1Moved")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvek
