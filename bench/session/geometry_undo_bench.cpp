// Geometry steps of the session on a level of 30,000 lines: the undo of a 1,000-vertex move (the
// goal is under 10 ms), a line split taken as a step and undone, and a delete that renumbers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "geometry/geometry.h"
#include "session/edit_session.h"

namespace torvek {
namespace {

// A grid of 7,500 square rooms of 128 units, 192 apart, each with its own sector and four sides:
// 30,000 vertices, lines and sides, sound in every reference, as a large real level has.
Level rooms_level() {
    Level lv;
    sectors room{};
    room.ceilingalt = 128;
    room.brightness = 160;
    sidedefs wall{};
    wall.wall3[0] = 'W';
    for (int r = 0; r < 7500; ++r) {
        const int x = r % 87 * 192 - 16000, y = r / 87 * 192 - 16000;
        const int corners[4][2] = {{x, y}, {x, y + 128}, {x + 128, y + 128}, {x + 128, y}};
        for (const auto& c : corners) lv.vertexlist.push_back(vertexs{std::int16_t(c[0]), std::int16_t(c[1])});
        for (int i = 0; i < 4; ++i) {
            const auto n = std::int16_t(4 * r + i);
            lv.linelist.push_back(linedefs{n, std::int16_t(4 * r + (i + 1) % 4), 1, 0, 0, n, -1});
            wall.sector = std::int16_t(r);
            lv.sidelist.push_back(wall);
        }
        lv.sectorlist.push_back(room);
    }
    return lv;
}

// Every 30th vertex: 1,000 of them spread over the level, as a box selection picks them.
std::vector<std::int32_t> thousand_vertices() {
    std::vector<std::int32_t> picked;
    for (std::int32_t v = 0; v < 1000; ++v) picked.push_back(v * 30);
    return picked;
}

void BM_UndoOf1000VertexMove(benchmark::State& state) {
    Settings settings;
    EditSession session(settings, nullptr, rooms_level());
    const std::vector<vertexs> start = session.level().vertexlist;
    const std::vector<std::int32_t> picked = thousand_vertices();
    std::string name;
    for (auto _ : state) {
        state.PauseTiming();
        session.begin_step("drag");
        for (int i = 0; i < 10; ++i) session.move_vertices(picked, 8, 8);  // a drag of ten pointer moves
        session.end_step();
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.undo(name));
    }
    const std::vector<vertexs>& now = session.level().vertexlist;
    for (std::size_t v = 0; v < now.size(); ++v)
        if (now[v].x != start[v].x || now[v].y != start[v].y)
            return state.SkipWithError("the undo left a vertex moved");
}
BENCHMARK(BM_UndoOf1000VertexMove)->Unit(benchmark::kMicrosecond);

// The step of a split as the command makes it (the geometry function, then the session taking its
// result), and its undo.
void BM_SplitLineStepAndUndo(benchmark::State& state) {
    Settings settings;
    EditSession session(settings, nullptr, rooms_level());
    const bool with_split = state.range(0) != 0;
    const Level start = session.level();
    const GeometryResult ready = split_line(start, 15001, start.vertexlist[15001].x, start.vertexlist[15001].y + 64);
    if (!ready) {
        state.SkipWithError(ready.problem.c_str());
        return;
    }
    std::string name;
    for (auto _ : state) {
        if (with_split) {
            const GeometryResult split =
                split_line(session.level(), 15001, start.vertexlist[15001].x, start.vertexlist[15001].y + 64);
            session.apply_geometry(split.level);
        } else {
            session.apply_geometry(ready.level);
        }
        benchmark::DoNotOptimize(session.undo(name));
    }
    if (session.level().linelist.size() != 30000) state.SkipWithError("the undo left the split");
}
BENCHMARK(BM_SplitLineStepAndUndo)->ArgName("with_split_line")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The step of a delete near the front of the lists, and its undo: the records after it are
// renumbered, so the step holds most of the lists, and the counter says how much.
void BM_DeleteLineStepAndUndo(benchmark::State& state) {
    Settings settings;
    EditSession session(settings, nullptr, rooms_level());
    const GeometryResult deleted = delete_lines(session.level(), {0});
    if (!deleted) {
        state.SkipWithError(deleted.problem.c_str());
        return;
    }
    std::string name;
    std::size_t held = 0;
    for (auto _ : state) {
        session.apply_geometry(deleted.level);
        held = session.history().bytes();
        benchmark::DoNotOptimize(session.undo(name));
    }
    state.counters["step_bytes"] = static_cast<double>(held);
    if (session.level().linelist.size() != 30000) state.SkipWithError("the undo left the delete");
}
BENCHMARK(BM_DeleteLineStepAndUndo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvek
