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

bool same_look(const PointerSeen& a, const PointerSeen& b) {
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

PresentState& present_state() {
    static PresentState s;
    return s;
}

// Another backend knows nothing of what was shown on the one before: start afresh. (A clock
// that went back is another backend made where the one before was.)
void follow_backend(Backend& backend) {
    PresentState& s = present_state();
    const std::uint64_t now = backend.now_ms();
    if (s.backend == &backend && now >= s.lastms && now >= s.lastactivityms) return;
    s = PresentState{};
    s.backend = &backend;
}

bool pointer_changed(const Backend& backend) {
    const PresentState& s = present_state();
    if (backend.shows_pointer()) return false;
    const PointerSeen now = seen(current_pointer());
    if (!same_look(now, s.drawn)) return true;
    return now.visible && (now.column != s.drawn.column || now.row != s.drawn.row);
}

bool pending(const Backend& backend) {
    const PresentState& s = present_state();
    return s.forced || input_state().exposed() || s.screenversion != current_screen().version() ||
           pointer_changed(backend);
}

// The window system's pointer follows the driver's shape and counter at once: moving it
// repaints nothing, so it needs no present.
void sync_pointer(Backend& backend) {
    if (!backend.shows_pointer()) return;
    PresentState& s = present_state();
    const PointerView p = current_pointer();
    const PointerSeen now = seen(p);
    if (s.looksent && same_look(now, s.look)) return;
    backend.set_pointer(PointerLook{p.visible, p.shape, p.hotx, p.hoty});
    s.look = now;
    s.looksent = true;
}

int ms_until_allowed(Backend& backend) {
    const PresentState& s = present_state();
    const int interval = backend.present_interval_ms();
    if (interval <= 0 || !s.everpresented) return 0;
    const std::uint64_t since = backend.now_ms() - s.lastms;
    return since >= static_cast<std::uint64_t>(interval) ? 0 : interval - static_cast<int>(since);
}

// Brings the copy of the screen up to date and says which parts of the picture changed; all of
// it (full) after a new mode, new colours or anything that may have spoilt the window.
std::vector<FrameRect> update_picture(bool& full) {
    PresentState& s = present_state();
    const IndexedScreen& screen = current_screen();
    std::vector<FrameRect> rects;
    if (!screen.active()) {
        int width = 0;
        int height = 0;
        compose_frame(screen, PointerView{}, s.pixels, width, height);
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
    colour_lookup(screen, lookup);
    if (full) {
        s.width = screen.width();
        s.height = screen.height();
        s.pixels.resize(size);
        s.dac = screen.dac();
        compose_rect(screen, lookup, FrameRect{0, 0, s.width, s.height}, s.pixels.data());
        s.pointerdrawn = false;
    } else {
        rects = changed_rects(s.indexed.data(), screen);
        for (const FrameRect& r : rects) compose_rect(screen, lookup, r, s.pixels.data());
    }
    s.indexed.resize(size);
    for (int y = 0; y < s.height; ++y) {
        std::memcpy(s.indexed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width), screen.row(y),
                    static_cast<std::size_t>(s.width));
    }
    // The pointer drawn before is taken out, and drawn again where it is now.
    if (s.pointerdrawn && s.pointerat.width > 0 && s.pointerat.height > 0) {
        compose_rect(screen, lookup, s.pointerat, s.pixels.data());
        rects.push_back(s.pointerat);
    }
    s.pointerdrawn = false;
    return rects;
}

void present(bool ratelimited) {
    Backend* backend = active_backend();
    if (backend == nullptr || !backend->has_screen()) return;
    follow_backend(*backend);
    sync_pointer(*backend);
    if (!pending(*backend)) return;
    if (ratelimited && ms_until_allowed(*backend) > 0) return;
    PresentState& s = present_state();
    bool full = s.forced || input_state().exposed() || !s.everpresented;
    std::vector<FrameRect> rects = update_picture(full);
    const PointerView p = current_pointer();
    if (!backend->shows_pointer() && current_screen().active()) {
        draw_pointer(p, s.pixels.data(), s.width, s.height);
        s.pointerdrawn = p.visible && p.shape != nullptr;
        s.pointerat = pointer_rect(p, s.width, s.height);
        if (s.pointerdrawn && s.pointerat.width > 0 && s.pointerat.height > 0) rects.push_back(s.pointerat);
    }
    s.drawn = seen(p);
    s.forced = false;
    s.screenversion = current_screen().version();
    input_state().clear_exposed();
    if (!full && rects.empty()) return;  // nothing on the picture changed
    Frame frame{s.width, s.height, s.pixels.data()};
    if (!full) {
        frame.changed = rects.data();
        frame.changedcount = static_cast<int>(rects.size());
    }
    backend->present(frame);
    s.everpresented = true;
    s.lastms = backend->now_ms();
    s.lastactivityms = s.lastms;
}

// True while keys wait that the program goes on reading.
bool keys_being_read() {
    PresentState& s = present_state();
    const InputState& in = input_state();
    if (in.keys_taken() != s.keysread) {
        s.keysread = in.keys_taken();
        s.unreadpolls = 0;
    }
    if (!in.key_waiting()) return false;
    return ++s.unreadpolls <= kUnreadKeyPolls;
}

}  // namespace

void mark_screen_changed() {
    present_state().forced = true;
}

void present_now() {
    present(false);
}

void poll_input() {
    // Every loop of the program polls: the one safe place to act on a signal that ends it.
    act_on_ending_signal();
    Backend* backend = active_backend();
    if (backend == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kNoBackendWaitMs));
        return;
    }
    follow_backend(*backend);
    present(true);
    PresentState& s = present_state();
    if (backend->pump(input_state(), 0) > 0) {
        s.lastactivityms = backend->now_ms();
        return;
    }
    if (keys_being_read()) {
        s.lastactivityms = backend->now_ms();
        return;
    }
    // Nothing waits. A change held back by the refresh limit is shown when the limit ends,
    // unless input comes first; otherwise the poll sleeps until input comes.
    const bool settled = backend->now_ms() - s.lastactivityms >= kSettleMs;
    int waitms = settled && !input_state().key_waiting() ? kIdleWaitMs : kBusyWaitMs;
    bool held = backend->has_screen() && pending(*backend);
    if (held) {
        const int due = ms_until_allowed(*backend);
        if (due <= 0) {
            present(false);
            held = false;
        } else {
            waitms = std::min(waitms, due);
        }
    }
    if (backend->pump(input_state(), waitms) > 0) {
        s.lastactivityms = backend->now_ms();
    } else if (held) {
        present(false);
    }
}

}  // namespace torvek
