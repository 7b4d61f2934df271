// One step of a drag of 1,000 picked vertices on a level of 30,000 lines: the move through the
// session (inside the drag's open undo step, where the moves merge), the redraw with the picked
// vertices drawn, and the present. The goal is under 4 ms; the repetitions report the median.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "editor/drag.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "platform/screen/platform_poll.h"
#include "session/edit_session.h"
#include "support/bench_level.h"
#include "testing/scripted_backend.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

void BM_DragStep1000Vertices(benchmark::State& state) {
    ScriptedBackend backend;
    startbenchscreen(backend);
    Settings settings;
    loadbenchsettings(settings);
    EditSession session(settings, nullptr, build_synthetic_level());
    findlimits(session.level(), session.xyminmax);
    EditorState s(session);
    s.editmode = EditMode::kVertices;
    s.picked.objects.resize(1000);
    std::iota(s.picked.objects.begin(), s.picked.objects.end(), 0);
    // The vertices of the picked set, as the drag takes them, with vertex 0 grabbed.
    SelectionMove move(s, s.picked.objects, {}, 0, 0, 0, 0);
    session.begin_step("move of 1000 vertices");
    std::int32_t x = 0;
    for (auto _ : state) {
        // Back and forth by a grid step: every step moves all 1,000.
        x = x == 0 ? 64 : 0;
        if (!move.follow(x, 0).empty()) state.SkipWithError("the move was refused");
        redraw(s);
        present_now();
    }
    session.end_step();
    state.counters["lines"] = static_cast<double>(session.level().linelist.size());
    state.counters["presents"] = static_cast<double>(backend.presents());
    stopbenchscreen();
}
BENCHMARK(BM_DragStep1000Vertices)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace torvek
