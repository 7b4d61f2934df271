// Cost of the drawing the editor does every redraw: many lines, many discs, the status box.
#include <benchmark/benchmark.h>

#include "platform/screen/input_state.h"
#include "platform/services/graphics.h"
#include "testing/scripted_backend.h"

namespace torvek {
namespace {

void startscreen(ScriptedBackend& backend) {
    set_active_backend(&backend);
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
}

// Lines of a level at a zoom where most reach far off the screen.
void BM_LongClippedLines(benchmark::State& state) {
    ScriptedBackend backend;
    startscreen(backend);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            setcolor(i % 16);
            line(-20000 + i, -15000, 20000 - i, 15000 + i % 300);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    closegraph();
    set_active_backend(nullptr);
}
BENCHMARK(BM_LongClippedLines)->Arg(1000)->Arg(10000);

void BM_ThingDiscs(benchmark::State& state) {
    ScriptedBackend backend;
    startscreen(backend);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            setcolor(i % 16);
            setfillstyle(kSolidFill, i % 16);
            fillellipse((i * 37) % 640, (i * 17) % 480, 3, 3);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    closegraph();
    set_active_backend(nullptr);
}
BENCHMARK(BM_ThingDiscs)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace torvek
