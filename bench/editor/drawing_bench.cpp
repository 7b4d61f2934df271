// The clicks of drawing a sector of 8 corners inside a sector of a level of 30,276 lines: a
// corner's click (the corner found under the pointer, the map drawn again with the chain, the
// present) and the click that closes the loop (the drawing computed, taken by the session as one
// step, the redraw and the present). The goal for each is under 5 ms; the repetitions report the
// median.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/drawing_commands.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/geometry_commands.h"
#include "geometry/drawing.h"
#include "platform/screen/platform_poll.h"
#include "platform/services/graphics.h"
#include "session/edit_session.h"
#include "support/bench_level.h"
#include "testing/scripted_backend.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

constexpr int kRooms = 87;  // 87 x 87 rooms of 4 walls each: 30,276 lines
constexpr int kPitch = 256;
constexpr int kRoom = 192;

// A grid of square rooms, each a sector of its own with four one-sided walls facing in.
Level rooms_level() {
    Level lv;
    for (int j = 0; j < kRooms; ++j) {
        for (int i = 0; i < kRooms; ++i) {
            const auto base = static_cast<std::int16_t>(lv.vertexlist.size());
            const auto x = static_cast<std::int16_t>(i * kPitch), y = static_cast<std::int16_t>(j * kPitch);
            // Clockwise, so the first sides, on the right of each line, face the room.
            lv.vertexlist.push_back({x, y});
            lv.vertexlist.push_back({x, static_cast<std::int16_t>(y + kRoom)});
            lv.vertexlist.push_back({static_cast<std::int16_t>(x + kRoom), static_cast<std::int16_t>(y + kRoom)});
            lv.vertexlist.push_back({static_cast<std::int16_t>(x + kRoom), y});
            const auto sector = static_cast<std::int16_t>(lv.sectorlist.size());
            sectors room{};
            room.ceilingalt = 128;
            room.brightness = 160;
            lv.sectorlist.push_back(room);
            for (int k = 0; k < 4; ++k) {
                linedefs l{};
                l.vertexa = static_cast<std::int16_t>(base + k);
                l.vertexb = static_cast<std::int16_t>(base + (k + 1) % 4);
                l.clip = 1;  // impassable, as a one-sided wall is
                l.sidedef1 = static_cast<std::int16_t>(lv.sidelist.size());
                l.sidedef2 = -1;
                lv.linelist.push_back(l);
                sidedefs side{};
                side.sector = sector;
                lv.sidelist.push_back(side);
            }
        }
    }
    return lv;
}

struct Bench {
    ScriptedBackend backend;
    Settings settings;
    Level level = rooms_level();
    std::vector<MapPoint> corners;
    Bench() {
        startbenchscreen(backend);
        loadbenchsettings(settings);
        // An octagon inside the room in the middle of the map.
        const int middle = kRooms / 2 * kPitch + kRoom / 2;
        corners = polygon_chain(middle, middle, 64, 8).corners;
    }
    ~Bench() { stopbenchscreen(); }
};

void BM_DrawingCornerClick(benchmark::State& state) {
    Bench b;
    EditSession session(b.settings, nullptr, b.level);
    findlimits(session.level(), session.xyminmax);
    EditorState s(session);
    s.editmode = EditMode::kLines;
    std::size_t k = 0;
    for (auto _ : state) {
        const MapPoint& c = b.corners[k % 8];
        benchmark::DoNotOptimize(corner_at(s, c.x, c.y));
        redraw(s);
        // The chain so far, as the command draws it.
        setcolor(7);
        for (std::size_t n = 0; n + 1 <= k % 8; ++n)
            line(screen_x(s.view, b.corners[n].x), screen_y(s.view, b.corners[n].y),
                 screen_x(s.view, b.corners[n + 1].x), screen_y(s.view, b.corners[n + 1].y));
        present_now();
        ++k;
    }
    state.counters["lines"] = static_cast<double>(session.level().linelist.size());
}
BENCHMARK(BM_DrawingCornerClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DrawingClosingClick(benchmark::State& state) {
    Bench b;
    EditSession session(b.settings, nullptr, b.level);
    findlimits(session.level(), session.xyminmax);
    EditorState s(session);
    s.editmode = EditMode::kLines;
    const DrawingDefaults defaults = drawing_defaults(b.settings);
    for (auto _ : state) {
        if (!take_geometry_edit(s, "drawing of 8 lines", draw_chain(session.level(), b.corners, defaults)))
            state.SkipWithError(s.message.c_str());
        redraw(s);
        present_now();
        state.PauseTiming();
        std::string name;
        session.undo(name);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(session.level().linelist.size());
}
BENCHMARK(BM_DrawingClosingClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace torvek
