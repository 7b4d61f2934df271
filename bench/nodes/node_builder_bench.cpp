// build_nodes on freedoom2.wad's largest map by lines, beside zdbsp's own run on the same
// level's PWAD: what the layer adds (the scratch WAD, reading back and the checks) is the
// difference.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "nodes/node_builder.h"
#include "platform/services/console.h"
#include "platform/system/child_process.h"

namespace torvek {
namespace {

// Measures the same map by two routes: through build_nodes, and by starting the builder directly
// on a PWAD written once before the loop. Both benchmarks take their map from largest_map and
// their builder from choose_node_builder, and skip when either is missing. The scans and set-up
// stay outside the timed loops.
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// An empty line list in level means that no map was found; both benchmarks test for that before
// they use the marker.
struct LargestMap {
    std::string marker;
    Level level;
};

// The map of freedoom2.wad with the most lines; empty when the WAD is missing.
const LargestMap& largest_map() {
    // The lambda runs at the first call only and its result lives until the program ends, so the
    // second benchmark to ask gets the same map without reading the WAD again.
    static const LargestMap map = [] {
        LargestMap best;
        std::ostringstream report;
        redirect_console(nullptr, &report);
        Wad wad;
        std::string problem;
        std::ifstream in(kFreedoom2, std::ios::binary);
        if (readdirectory(in, kFreedoom2, wad, problem)) {
            for (const LevelSlot& slot : wad.levels) {
                Level lv = read_level_data(kFreedoom2, slot.group, 0, 0);
                // The strict comparison keeps the earlier of two maps with equal line counts, and
                // a map without lines never replaces the empty start.
                if (lv.linelist.size() > best.level.linelist.size()) best = {slot.name, std::move(lv)};
            }
        }
        // The console was given the address of the local report, so it is reset before that stream
        // goes out of scope.
        redirect_console(nullptr, nullptr);
        return best;
    }();
    return map;
}

void BM_BuildNodesLargestMap(benchmark::State& state) {
    const LargestMap& map = largest_map();
    const NodeBuilderChoice zdbsp = choose_node_builder();
    if (map.level.linelist.empty() || zdbsp.argv.empty()) {
        state.SkipWithError("needs freedoom2.wad and zdbsp");
        return;
    }
    for (auto _ : state) {
        // The result is made and destroyed within the iteration, so freeing its lumps counts in
        // the time too.
        BuiltGroup built = build_nodes(map.level, map.marker, zdbsp);
        if (!built) state.SkipWithError(built.problem.c_str());
        benchmark::DoNotOptimize(built);
    }
    state.SetLabel(map.marker + ", " + std::to_string(map.level.linelist.size()) + " lines");
}
BENCHMARK(BM_BuildNodesLargestMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// zdbsp alone on the PWAD build_nodes gives it, with the same switches.
void BM_ZdbspAloneLargestMap(benchmark::State& state) {
    const LargestMap& map = largest_map();
    const NodeBuilderChoice zdbsp = choose_node_builder();
    if (map.level.linelist.empty() || zdbsp.argv.empty()) {
        state.SkipWithError("needs freedoom2.wad and zdbsp");
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "torvek-zdbsp-bench";
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "level.wad").string(), output = (folder / "built.wad").string();
    const std::vector<std::uint8_t> wad = level_pwad(map.level, map.marker);
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole PWAD is on file before the builder opens it.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
    std::vector<std::string> argv = zdbsp.argv;
    argv.insert(argv.end(), {"-o", output, input});
    for (auto _ : state) {
        const ChildOutcome outcome = run_child(argv);
        if (!outcome.succeeded()) state.SkipWithError(outcome.lastline.c_str());
    }
    std::filesystem::remove_all(folder);
    state.SetLabel(map.marker + ", " + std::to_string(map.level.linelist.size()) + " lines");
}
BENCHMARK(BM_ZdbspAloneLargestMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace torvek
