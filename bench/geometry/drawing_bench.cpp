// Drawing an octagonal pillar inside one room of a level of 30,276 lines (87 x 87 square rooms):
// the computation of one click that closes the loop. The goal is well under 5 ms; the median of
// the repetitions is the figure.
#include <benchmark/benchmark.h>

#include <string>

#include "geometry/drawing.h"
#include "support/bench_level.h"

namespace torvek {
namespace {

void BM_DrawPillarIn30000Lines(benchmark::State& state) {
    const Level level = grid_of_rooms(RoomThings::none);
    // The room in the middle of the grid.
    const std::int32_t middle = (kGridRooms / 2) * kGridPitch - 4096 + kGridRoomSize / 2;
    const ShapeCorners octagon = polygon_chain(middle, middle, 24, 8);
    const DrawingDefaults defaults;
    for (auto _ : state) {
        GeometryResult result = draw_chain(level, octagon.corners, defaults);
        if (!result) {
            state.SkipWithError(result.problem.c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::to_string(level.linelist.size()) + " lines, 8 corners");
}
BENCHMARK(BM_DrawPillarIn30000Lines)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace torvek
