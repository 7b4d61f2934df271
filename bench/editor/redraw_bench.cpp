// A full redraw of the map (clear, things, lines, marks, status) and one status refresh, on
// freedoom1.wad's E1M1 and on a synthetic level of 30,000 lines and 10,000 things.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "session/edit_session.h"
#include "support/bench_level.h"
#include "testing/scripted_backend.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

// The screen, the configuration, a session on the level with two vertices marked, and the
// editor's state on it, as the editor has them at start. When the level cannot be had the
// benchmark is skipped and the screen closed at once, so that no backend is left active once
// this set-up is gone.
class StartedEditor {
  public:
    StartedEditor(benchmark::State& state, bool synthetic) {
        startbenchscreen(backend);
        loadbenchsettings(settings);
        Level lv;
        level group{};
        if (synthetic) {
            lv = build_synthetic_level();
        } else if (!loadfreedoome1m1(wad, lv, group)) {
            state.SkipWithError("freedoom1.wad is not installed");
            stopbenchscreen();
            return;
        }
        session = std::make_unique<EditSession>(settings, synthetic ? nullptr : &wad, std::move(lv), group);
        session->selection.svertex[0] = 1;
        session->selection.svertex[1] = 2;
        findlimits(session->level(), session->xyminmax);
        s = std::make_unique<EditorState>(*session);
        ready = true;
    }
    ~StartedEditor() {
        if (ready) stopbenchscreen();
    }
    StartedEditor(const StartedEditor&) = delete;
    StartedEditor& operator=(const StartedEditor&) = delete;

    bool ready = false;
    ScriptedBackend backend;
    Settings settings;
    Wad wad;
    std::unique_ptr<EditSession> session;
    std::unique_ptr<EditorState> s;
};

template <bool Synthetic>
void BM_Redraw(benchmark::State& state) {
    StartedEditor editor(state, Synthetic);
    if (!editor.ready) return;
    EditorState& s = *editor.s;
    for (auto _ : state) redraw(s);
    const numbers counts = s.session.level().counts();
    state.counters["lines"] = static_cast<double>(counts.numlines);
    state.counters["things"] = static_cast<double>(counts.numthings);
}
BENCHMARK(BM_Redraw<false>)->Name("BM_RedrawE1M1")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw<true>)->Name("BM_RedrawSynthetic")->Unit(benchmark::kMicrosecond);

// The same redraw in the vertices mode, with the grid under the map: at its start step of 64 and
// at the start zoom, and at a step of 1 at one map unit a pixel, thinned to a line every 4 pixels
// (the most lines it draws).
void BM_RedrawSyntheticGrid(benchmark::State& state) {
    StartedEditor editor(state, true);
    if (!editor.ready) return;
    EditorState& s = *editor.s;
    s.editmode = EditMode::kVertices;
    s.grid.step = static_cast<std::int32_t>(state.range(0));
    s.view.xdiv = s.view.ydiv = static_cast<std::int16_t>(state.range(1));
    for (auto _ : state) redraw(s);
}
BENCHMARK(BM_RedrawSyntheticGrid)->Args({64, 5})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// One refresh as a pointer move triggers it: heap check, thing and vertex search, line and sector
// searches of the marks, the description and the status line drawn.
template <bool Synthetic>
void BM_Refresh(benchmark::State& state) {
    StartedEditor editor(state, Synthetic);
    if (!editor.ready) return;
    EditorState& s = *editor.s;
    s.session.selection.lineselect = 2;
    std::uint16_t x = 0;
    for (auto _ : state) {
        s.mx = static_cast<std::uint16_t>(100 + (x++ % 400));
        s.my = 200;
        s.actx = s.mx;
        s.acty = s.my;
        refresh(s);
    }
}
BENCHMARK(BM_Refresh<false>)->Name("BM_RefreshE1M1")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refresh<true>)->Name("BM_RefreshSynthetic")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvek
