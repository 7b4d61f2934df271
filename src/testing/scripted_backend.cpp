// The scripted test backend: batches of events in, frames kept.
#include "testing/scripted_backend.h"

#include "platform/screen/key_codes.h"

namespace torvek {

// Turns a test's script into batches of input events and plays them back to the program through
// pump, while recording what the program shows. The helpers build events and append them to one
// queue; pump takes batches from its front and passes their events to the sink in order. Time is
// simulated: clock_ moves on when a batch is taken, by waits and by sleeps, so a test does not
// depend on real time. present, open_screen and warp_pointer only store what they were given, for
// the test to read back afterwards.
void ScriptedBackend::key(BiosKey k) {
    Event e;
    e.kind = Event::Kind::kKey;
    e.key = k;
    queue({e});
}

void ScriptedBackend::type(const std::string& text) {
    for (char c : text) key(character_key(c));
}

void ScriptedBackend::move(int x, int y) {
    Event e;
    e.kind = Event::Kind::kMove;
    e.x = x;
    e.y = y;
    queue({e});
}

void ScriptedBackend::press(PointerButton b) {
    Event e;
    e.kind = Event::Kind::kButton;
    e.button = b;
    e.down = true;
    queue({e});
}

void ScriptedBackend::release(PointerButton b) {
    Event e;
    e.kind = Event::Kind::kButton;
    e.button = b;
    e.down = false;
    queue({e});
}

// Both changes share one batch, so a single pump delivers the press and then the release, and the
// program never gets to poll while the button is down. Use press and release to have polls in
// between.
void ScriptedBackend::click(PointerButton b) {
    Event down;
    down.kind = Event::Kind::kButton;
    down.button = b;
    down.down = true;
    Event up = down;
    up.down = false;
    queue({down, up});
}

void ScriptedBackend::wheel(int clicks) {
    Event e;
    e.kind = Event::Kind::kWheel;
    e.clicks = clicks;
    queue({e});
}

void ScriptedBackend::shift(bool held) {
    Event e;
    e.kind = Event::Kind::kShift;
    e.down = held;
    queue({e});
}

void ScriptedBackend::run(std::function<void()> action) {
    Event e;
    e.kind = Event::Kind::kAction;
    e.action = std::move(action);
    queue({e});
}

void ScriptedBackend::close_window() {
    Event e;
    e.kind = Event::Kind::kClose;
    queue({e});
}

void ScriptedBackend::idle(int polls) {
    // An empty batch still uses up one non-waiting pump, which returns 0 as if nothing had come.
    for (int i = 0; i < polls; ++i) queue({});
}

bool ScriptedBackend::open_screen(int width, int height) {
    if (!screenavailable_) return false;
    // Only the first successful call counts as a window opened; later ones just change the size.
    if (!windowopen_) ++windowsopened_;
    windowopen_ = true;
    width_ = width;
    height_ = height;
    return true;
}

// A poll asks first without waiting, then, when nothing came, waits: the first call takes the
// next batch and the waiting call only lets time pass, so that each poll takes exactly one batch.
int ScriptedBackend::pump(InputSink& sink, int waitms) {
    if (waitms > 0) {
        lastwaitms_ = waitms;
        ++waits_;
        clock_ += static_cast<std::uint64_t>(waitms);
        // idlepolls_ is never reset, so it totals the waits made with an empty queue: with a limit
        // of 2, the third such wait throws.
        if (batches_.empty() && ++idlepolls_ > idlelimit_) throw ScriptExhausted();
        return 0;
    }
    if (batches_.empty()) return 0;
    ++clock_;
    // The batch leaves the queue before its events run, so an action may queue more batches; they
    // are taken by later polls.
    const std::vector<Event> batch = std::move(batches_.front());
    batches_.pop_front();
    for (const Event& e : batch) {
        switch (e.kind) {
            case Event::Kind::kKey:
                sink.key_pressed(e.key);
                break;
            case Event::Kind::kMove:
                sink.pointer_moved(e.x, e.y);
                break;
            case Event::Kind::kButton:
                sink.button_changed(e.button, e.down);
                break;
            case Event::Kind::kWheel:
                sink.wheel_turned(e.clicks);
                break;
            case Event::Kind::kExpose:
                sink.screen_exposed();
                break;
            case Event::Kind::kClose:
                sink.close_requested();
                break;
            case Event::Kind::kAction:
                e.action();
                break;
            case Event::Kind::kShift:
                sink.shift_changed(e.down);
                break;
        }
    }
    return static_cast<int>(batch.size());
}

// Frames are kept whole: the changed rectangles given are only recorded, so that a test can
// see both what a picture looks like and what a present said had changed.
void ScriptedBackend::present(const Frame& frame) {
    ++presents_;
    framewidth_ = frame.width;
    lastwhole_ = frame.changed == nullptr;
    // A null changed list means the whole picture, so lastwhole_ must be set first: it makes the
    // range empty whatever changedcount holds.
    lastchanged_.assign(frame.changed, frame.changed + (lastwhole_ ? 0 : frame.changedcount));
    lastframe_.assign(frame.pixels,
                      frame.pixels + static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
}

std::uint32_t ScriptedBackend::frame_pixel(int x, int y) const {
    // Only the combined index is checked by at(), so x must be below the frame's width; otherwise
    // the pixel comes from a later row.
    return lastframe_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(framewidth_) +
                         static_cast<std::size_t>(x));
}

void ScriptedBackend::warp_pointer(int x, int y) {
    warpx_ = x;
    warpy_ = y;
}

}  // namespace torvek
