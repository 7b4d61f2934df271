// A backend for tests: input comes from a script, the picture is kept for inspection.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen/backend.h"

namespace torvek {

// Thrown when the program keeps polling long after the script has run out, so that a test of
// a loop that never ends fails instead of hanging.
class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted() : std::runtime_error("the input script ran out") {}
};

class ScriptedBackend : public Backend {
  public:
    struct Event {
        enum class Kind { kKey, kMove, kButton, kWheel, kExpose, kClose, kAction, kShift } kind = Kind::kKey;
        BiosKey key{};
        int x = 0;
        int y = 0;
        PointerButton button = kButtonLeft;
        bool down = false;             // for kButton, and for kShift: held
        int clicks = 0;                // for kWheel: up positive
        std::function<void()> action;  // for kAction: run by the poll that takes the batch
    };

    // Each batch is delivered whole by one poll.
    void queue(std::vector<Event> batch) { batches_.push_back(std::move(batch)); }
    void key(BiosKey k);
    void type(const std::string& text);  // one batch per character
    void move(int x, int y);             // pixels of the screen shown
    void press(PointerButton b);
    void release(PointerButton b);
    void click(PointerButton b);  // press and release between two polls
    void wheel(int clicks);       // up (away from the user) positive, in one batch
    void shift(bool held);        // a Shift key goes down or up
    void idle(int polls = 1);     // polls that find nothing
    // Runs a test's own code at the poll that takes this batch, in the middle of the program's
    // loop: to look at the screen at that moment, or to change it and see whether it is redrawn.
    void run(std::function<void()> action);
    void close_window();  // the user's click on the window's close button
    bool script_done() const { return batches_.empty(); }

    void set_pointer_device(bool present) { pointerdevice_ = present; }
    void set_failure(const std::string& why) { failure_ = why; }
    void set_screen_available(bool available) { screenavailable_ = available; }
    void set_idle_limit(int polls) { idlelimit_ = polls; }
    // Shows the pointer itself, as a window system does, instead of getting it in the frames.
    void set_shows_pointer(bool shows) { showspointer_ = shows; }
    void set_present_interval(int ms) { intervalms_ = ms; }

    int presents() const { return presents_; }
    int screen_width() const { return width_; }
    int screen_height() const { return height_; }
    int windows_opened() const { return windowsopened_; }
    const std::vector<std::uint32_t>& last_frame() const { return lastframe_; }
    // The changed rectangles the last present named; empty when it was the whole picture.
    const std::vector<FrameRect>& last_changed() const { return lastchanged_; }
    bool last_whole() const { return lastwhole_; }
    // Every pointer look set, in order.
    const std::vector<PointerLook>& looks() const { return looks_; }
    // How long the last poll that found nothing was prepared to wait.
    int last_wait_ms() const { return lastwaitms_; }
    // How many polls were prepared to wait at all.
    int waits() const { return waits_; }
    std::uint32_t frame_pixel(int x, int y) const;
    int last_warp_x() const { return warpx_; }
    int last_warp_y() const { return warpy_; }
    const std::string& title() const { return title_; }

    bool pointer_device_present() override { return pointerdevice_; }
    std::string last_failure() const override { return failure_; }
    bool open_screen(int width, int height) override;
    bool has_screen() const override { return true; }
    void set_title(const std::string& title) override { title_ = title; }
    int pump(InputSink& sink, int waitms) override;
    void present(const Frame& frame) override;
    bool shows_pointer() const override { return showspointer_; }
    void set_pointer(const PointerLook& look) override { looks_.push_back(look); }
    int present_interval_ms() const override { return intervalms_; }
    void warp_pointer(int x, int y) override;
    void sleep_ms(int ms) override { clock_ += static_cast<std::uint64_t>(ms); }
    std::uint64_t now_ms() override { return clock_; }

  private:
    std::deque<std::vector<Event>> batches_;
    bool pointerdevice_ = true;
    bool screenavailable_ = true;
    bool windowopen_ = false;
    int windowsopened_ = 0;
    int idlelimit_ = 100000;
    int idlepolls_ = 0;
    int presents_ = 0;
    int width_ = 0;
    int height_ = 0;
    int framewidth_ = 0;
    std::vector<std::uint32_t> lastframe_;
    std::vector<FrameRect> lastchanged_;
    bool lastwhole_ = false;
    bool showspointer_ = false;
    int intervalms_ = 0;
    std::vector<PointerLook> looks_;
    int lastwaitms_ = 0;
    int waits_ = 0;
    int warpx_ = -1;
    int warpy_ = -1;
    std::string title_;
    std::string failure_;
    std::uint64_t clock_ = 0;
};

}  // namespace torvek
