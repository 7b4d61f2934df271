// The texture browser on freedoom2.wad: opening it the first time (reading the textures and
// composing those in sight), opening it again (what is in sight composed already), and a page
// scrolled. Goals: the first opening under 150 ms, a later one under 20 ms, a page under 10 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "editor/browser_grid.h"
#include "editor/editor_state.h"
#include "editor/picture_browser.h"
#include "platform/screen/key_codes.h"
#include "platform/services/graphics.h"
#include "session/edit_session.h"
#include "support/bench_level.h"
#include "testing/scripted_backend.h"

namespace torvek {
namespace {

const char* const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

struct BrowserBench {
    explicit BrowserBench(benchmark::State& state) {
        if (!std::filesystem::exists(kFreedoom2)) {
            state.SkipWithError("freedoom2.wad is not installed");
            return;
        }
        startbenchscreen(backend);
        backend.set_idle_limit(1 << 30);
        ready = true;
    }
    ~BrowserBench() {
        if (ready) stopbenchscreen();
    }
    // One opening: the browser drawn on the 256-colour screen, then Enter.
    void open(EditorState& s) {
        backend.key(BiosKey{13, 0x1C, false});
        benchmark::DoNotOptimize(browse_pictures(s, BrowserKind::kTextures, "STARTAN3"));
    }
    bool ready = false;
    ScriptedBackend backend;
    Settings settings;
    EditSession session{settings, nullptr, Level{}};
};

void BM_TextureBrowserFirstOpening(benchmark::State& state) {
    BrowserBench bench(state);
    if (!bench.ready) return;
    EditorState s(bench.session);
    for (auto _ : state) {
        bench.session.textures = std::make_shared<const TextureResources>(TextureResources::read({kFreedoom2}));
        bench.open(s);
    }
}
BENCHMARK(BM_TextureBrowserFirstOpening)->Unit(benchmark::kMillisecond);

void BM_TextureBrowserLaterOpening(benchmark::State& state) {
    BrowserBench bench(state);
    if (!bench.ready) return;
    bench.session.textures = std::make_shared<const TextureResources>(TextureResources::read({kFreedoom2}));
    EditorState s(bench.session);
    bench.open(s);
    for (auto _ : state) bench.open(s);
}
BENCHMARK(BM_TextureBrowserLaterOpening)->Unit(benchmark::kMillisecond);

// One Page Down and the page drawn, its textures composed the first time they are seen: once the
// last page is reached the textures are read afresh (not timed) and the grid starts again.
void BM_TextureBrowserPageScroll(benchmark::State& state) {
    BrowserBench bench(state);
    if (!bench.ready) return;
    int driver = installuserdriver("Svga256m", nullptr);
    int mode = 2;
    initgraph(&driver, &mode, "");
    std::unique_ptr<TextureResources> r;
    std::unique_ptr<BrowserGrid> grid;
    for (auto _ : state) {
        if (!grid || grid->marked() + 1 >= static_cast<int>(grid->shown_count())) {
            state.PauseTiming();
            grid.reset();
            r = std::make_unique<TextureResources>(TextureResources::read({kFreedoom2}));
            grid = std::make_unique<BrowserGrid>(r->texture_names(), "");
            draw_browser_page(*r, BrowserKind::kTextures, *grid);
            state.ResumeTiming();
        }
        grid->move(BrowserGrid::kPage);
        draw_browser_page(*r, BrowserKind::kTextures, *grid);
    }
}
BENCHMARK(BM_TextureBrowserPageScroll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvek
