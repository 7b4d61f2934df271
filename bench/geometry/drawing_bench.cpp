// Drawing an octagonal pillar inside one room of a level of 30,276 lines (87 x 87 square rooms):
// the computation of one click that closes the loop. The goal is well under 5 ms; the median of
// the repetitions is the figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "geometry/drawing.h"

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
        }
    }
    return lv;
}

void BM_DrawPillarIn30000Lines(benchmark::State& state) {
    const Level level = grid_of_rooms();
    // The room in the middle of the grid.
    const std::int32_t middle = (kRooms / 2) * kPitch - 4096 + kSize / 2;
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
