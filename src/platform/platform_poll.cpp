// Presenting the picture when it changed and taking in events, with a short wait when idle.
#include "platform/platform_poll.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_compositor.h"
#include "platform/indexed_screen.h"
#include "platform/input_state.h"
#include "platform/mouse.h"

namespace torvek {
namespace {

// A poll that finds nothing waits this long for input. The editor polls twice a pass, so an
// idle pass takes about 20 ms: quick to answer, and well under a few percent of a core.
constexpr int kIdleWaitMs = 10;
// While events stream in (a drag), the picture is shown at most this often.
constexpr std::uint64_t kPresentIntervalMs = 5;

struct PresentState {
    bool forced = true;
    std::uint64_t screenversion = 0;
    bool visible = false;
    int column = -1;
    int row = -1;
    std::uint64_t lastms = 0;
    std::vector<std::uint32_t> pixels;
};

PresentState& presentstate() {
    static PresentState s;
    return s;
}

bool changed() {
    const PresentState& s = presentstate();
    const PointerView p = currentpointer();
    return s.forced || inputstate().exposed() || s.screenversion != currentscreen().version() ||
           s.visible != p.visible || (p.visible && (s.column != p.column || s.row != p.row));
}

void present(bool ratelimited) {
    Backend* backend = activebackend();
    if (backend == nullptr || !backend->hasscreen() || !changed()) return;
    PresentState& s = presentstate();
    const std::uint64_t now = backend->nowms();
    if (ratelimited && now - s.lastms < kPresentIntervalMs) return;
    const PointerView p = currentpointer();
    int width = 0;
    int height = 0;
    composeframe(currentscreen(), p, s.pixels, width, height);
    backend->present(Frame{width, height, s.pixels.data()});
    s.forced = false;
    s.screenversion = currentscreen().version();
    s.visible = p.visible;
    s.column = p.column;
    s.row = p.row;
    s.lastms = now;
    inputstate().clearexposed();
}

}  // namespace

void markscreenchanged() { presentstate().forced = true; }

void presentnow() { present(false); }

void pollinput() {
    Backend* backend = activebackend();
    if (backend == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
        return;
    }
    present(true);
    if (backend->pump(inputstate(), 0) > 0) return;
    present(false);
    backend->pump(inputstate(), kIdleWaitMs);
}

}  // namespace torvek
