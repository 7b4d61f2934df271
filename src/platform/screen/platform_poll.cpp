// Presenting the parts of the picture that changed and taking in events, asleep when idle.
#include "platform/screen/platform_poll.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/frame_compositor.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/input_state.h"
#include "platform/screen/pointer_state.h"
#include "platform/system/ending_signals.h"

namespace torvek {
namespace {

// Without a backend a poll only lets a little time pass.
constexpr int kNoBackendWaitMs = 10;
// Loops poll more than once a pass, and an event taken by one poll is acted on only after the
// next: so for a while after input or a change on the screen, a poll that finds nothing waits
// only this long, as a busy loop needs.
constexpr int kBusyWaitMs = 10;
constexpr std::uint64_t kSettleMs = 100;
// Once things have settled, a poll that finds nothing sleeps until an event comes, but no longer
// than this: a loop that also looks at something other than the window still goes round.
constexpr int kIdleWaitMs = 1000;
// Keys already taken in from the backend wait only for the program to read them: a poll then
// never waits, or a burst of keys would be read one per wait. A loop that does not read keys
// (a drag, a wait for a child process) would then spin, so after this many polls without a key
// read the polls wait again, as briefly as a busy loop's, until one is read.
constexpr int kUnreadKeyPolls = 16;

struct PointerSeen {
    bool visible = false;
    std::array<std::uint16_t, 32> shape{};
    int hotx = 0;
    int hoty = 0;
    int column = -1;
    int row = -1;
};

PointerSeen seen(const PointerView& p) {
    PointerSeen s;
    s.visible = p.visible;
    if (p.shape != nullptr) std::memcpy(s.shape.data(), p.shape, sizeof(std::uint16_t) * 32);
    s.hotx = p.hotx;
    s.hoty = p.hoty;
    s.column = p.column;
    s.row = p.row;
    return s;
}

bool samelook(const PointerSeen& a, const PointerSeen& b) {
    return a.visible == b.visible && (!a.visible || (a.shape == b.shape && a.hotx == b.hotx && a.hoty == b.hoty));
}

struct PresentState {
    const Backend* backend = nullptr;  // the one all of this was shown on
    bool forced = true;
    bool everpresented = false;
    std::uint64_t screenversion = 0;
    std::uint64_t lastms = 0;
    std::uint64_t lastactivityms = 0;  // the last event taken in or picture presented
    // The picture last presented, the screen pixels and colours it was made from, and the
    // pointer drawn into it (when the backend does not show the pointer itself).
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> indexed;
    DacTable dac{};
    int width = 0;
    int height = 0;
    bool pointerdrawn = false;
    FrameRect pointerat{};
    PointerSeen drawn;
    // What the backend was last told to show as its own pointer.
    bool looksent = false;
    PointerSeen look;
    // The keys read by the program at the last poll, and the polls since then with keys waiting.
    std::uint64_t keysread = 0;
    int unreadpolls = 0;
};

PresentState& presentstate() {
    static PresentState s;
    return s;
}

// Another backend knows nothing of what was shown on the one before: start afresh. (A clock
// that went back is another backend made where the one before was.)
void followbackend(Backend& backend) {
    PresentState& s = presentstate();
    const std::uint64_t now = backend.nowms();
    if (s.backend == &backend && now >= s.lastms && now >= s.lastactivityms) return;
    s = PresentState{};
    s.backend = &backend;
}

bool pointerchanged(const Backend& backend) {
    const PresentState& s = presentstate();
    if (backend.showspointer()) return false;
    const PointerSeen now = seen(currentpointer());
    if (!samelook(now, s.drawn)) return true;
    return now.visible && (now.column != s.drawn.column || now.row != s.drawn.row);
}

bool pending(const Backend& backend) {
    const PresentState& s = presentstate();
    return s.forced || inputstate().exposed() || s.screenversion != currentscreen().version() ||
           pointerchanged(backend);
}

// The window system's pointer follows the driver's shape and counter at once: moving it
// repaints nothing, so it needs no present.
void syncpointer(Backend& backend) {
    if (!backend.showspointer()) return;
    PresentState& s = presentstate();
    const PointerView p = currentpointer();
    const PointerSeen now = seen(p);
    if (s.looksent && samelook(now, s.look)) return;
    backend.setpointer(PointerLook{p.visible, p.shape, p.hotx, p.hoty});
    s.look = now;
    s.looksent = true;
}

int msuntilallowed(Backend& backend) {
    const PresentState& s = presentstate();
    const int interval = backend.presentintervalms();
    if (interval <= 0 || !s.everpresented) return 0;
    const std::uint64_t since = backend.nowms() - s.lastms;
    return since >= static_cast<std::uint64_t>(interval) ? 0 : interval - static_cast<int>(since);
}

// Brings the copy of the screen up to date and says which parts of the picture changed; all of
// it (full) after a new mode, new colours or anything that may have spoilt the window.
std::vector<FrameRect> updatepicture(bool& full) {
    PresentState& s = presentstate();
    const IndexedScreen& screen = currentscreen();
    std::vector<FrameRect> rects;
    if (!screen.active()) {
        int width = 0;
        int height = 0;
        composeframe(screen, PointerView{}, s.pixels, width, height);
        s.width = width;
        s.height = height;
        s.indexed.clear();
        s.pointerdrawn = false;
        full = true;
        return rects;
    }
    const std::size_t size = static_cast<std::size_t>(screen.width()) * static_cast<std::size_t>(screen.height());
    full = full || s.width != screen.width() || s.height != screen.height() || s.indexed.size() != size ||
           std::memcmp(s.dac.data(), screen.dac().data(), sizeof(DacTable)) != 0;
    std::uint32_t lookup[256];
    colourlookup(screen, lookup);
    if (full) {
        s.width = screen.width();
        s.height = screen.height();
        s.pixels.resize(size);
        s.dac = screen.dac();
        composerect(screen, lookup, FrameRect{0, 0, s.width, s.height}, s.pixels.data());
        s.pointerdrawn = false;
    } else {
        rects = changedrects(s.indexed.data(), screen);
        for (const FrameRect& r : rects) composerect(screen, lookup, r, s.pixels.data());
    }
    s.indexed.resize(size);
    for (int y = 0; y < s.height; ++y) {
        std::memcpy(s.indexed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width), screen.row(y),
                    static_cast<std::size_t>(s.width));
    }
    // The pointer drawn before is taken out, and drawn again where it is now.
    if (s.pointerdrawn && s.pointerat.width > 0 && s.pointerat.height > 0) {
        composerect(screen, lookup, s.pointerat, s.pixels.data());
        rects.push_back(s.pointerat);
    }
    s.pointerdrawn = false;
    return rects;
}

void present(bool ratelimited) {
    Backend* backend = activebackend();
    if (backend == nullptr || !backend->hasscreen()) return;
    followbackend(*backend);
    syncpointer(*backend);
    if (!pending(*backend)) return;
    if (ratelimited && msuntilallowed(*backend) > 0) return;
    PresentState& s = presentstate();
    bool full = s.forced || inputstate().exposed() || !s.everpresented;
    std::vector<FrameRect> rects = updatepicture(full);
    const PointerView p = currentpointer();
    if (!backend->showspointer() && currentscreen().active()) {
        drawpointer(p, s.pixels.data(), s.width, s.height);
        s.pointerdrawn = p.visible && p.shape != nullptr;
        s.pointerat = pointerrect(p, s.width, s.height);
        if (s.pointerdrawn && s.pointerat.width > 0 && s.pointerat.height > 0) rects.push_back(s.pointerat);
    }
    s.drawn = seen(p);
    s.forced = false;
    s.screenversion = currentscreen().version();
    inputstate().clearexposed();
    if (!full && rects.empty()) return;  // nothing on the picture changed
    Frame frame{s.width, s.height, s.pixels.data()};
    if (!full) {
        frame.changed = rects.data();
        frame.changedcount = static_cast<int>(rects.size());
    }
    backend->present(frame);
    s.everpresented = true;
    s.lastms = backend->nowms();
    s.lastactivityms = s.lastms;
}

// True while keys wait that the program goes on reading.
bool keysbeingread() {
    PresentState& s = presentstate();
    const InputState& in = inputstate();
    if (in.keystaken() != s.keysread) {
        s.keysread = in.keystaken();
        s.unreadpolls = 0;
    }
    if (!in.keywaiting()) return false;
    return ++s.unreadpolls <= kUnreadKeyPolls;
}

}  // namespace

void markscreenchanged() {
    presentstate().forced = true;
}

void presentnow() {
    present(false);
}

void pollinput() {
    // Every loop of the program polls: the one safe place to act on a signal that ends it.
    actonendingsignal();
    Backend* backend = activebackend();
    if (backend == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kNoBackendWaitMs));
        return;
    }
    followbackend(*backend);
    present(true);
    PresentState& s = presentstate();
    if (backend->pump(inputstate(), 0) > 0) {
        s.lastactivityms = backend->nowms();
        return;
    }
    if (keysbeingread()) {
        s.lastactivityms = backend->nowms();
        return;
    }
    // Nothing waits. A change held back by the refresh limit is shown when the limit ends,
    // unless input comes first; otherwise the poll sleeps until input comes.
    const bool settled = backend->nowms() - s.lastactivityms >= kSettleMs;
    int waitms = settled && !inputstate().keywaiting() ? kIdleWaitMs : kBusyWaitMs;
    bool held = backend->hasscreen() && pending(*backend);
    if (held) {
        const int due = msuntilallowed(*backend);
        if (due <= 0) {
            present(false);
            held = false;
        } else {
            waitms = std::min(waitms, due);
        }
    }
    if (backend->pump(inputstate(), waitms) > 0) {
        s.lastactivityms = backend->nowms();
    } else if (held) {
        present(false);
    }
}

}  // namespace torvek
