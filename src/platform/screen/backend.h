// The seam between the platform services and whatever shows the screen and delivers input.
#pragma once

#include <cstdint>
#include <string>

namespace torvek {

// One key as the PC keyboard BIOS reports it: the character (0 for keys without one), the
// keyboard scan code, and whether a Shift key was held when the key went down.
struct BiosKey {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    bool shift = false;
};

// Pointer buttons as the mouse driver numbers them in its button mask.
enum PointerButton : int { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

// Receives what a backend has seen. Pointer positions are in pixels of the logical screen.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void key_pressed(BiosKey key) = 0;
    virtual void pointer_moved(int x, int y) = 0;
    virtual void button_changed(PointerButton button, bool down) = 0;
    // Whether a Shift key is held, told whenever that changes, in order with the other events:
    // a click with Shift held means something else than one without.
    virtual void shift_changed(bool /*held*/) {}
    // Wheel clicks: positive turned away from the user (up), negative toward (down).
    virtual void wheel_turned(int clicks) = 0;
    virtual void screen_exposed() = 0;
    virtual void close_requested() = 0;
};

// A part of a picture, in its pixels.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A finished picture: width x height pixels, 0xAARRGGBB, row by row from the top. Only the
// changed rectangles differ from the picture presented before; none given means all of it.
struct Frame {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
    const FrameRect* changed = nullptr;
    int changedcount = 0;
};

// The pointer as the mouse driver knows it: 16 screen-mask words, then 16 cursor-mask words.
struct PointerLook {
    bool visible = false;
    const std::uint16_t* shape = nullptr;
    int hotx = 0;
    int hoty = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // True when there is a display with a pointer to work with.
    virtual bool pointer_device_present() = 0;
    // Why the last attempt to reach the display failed, in the words of the layer below; empty
    // when nothing failed or nothing is known.
    virtual std::string last_failure() const { return {}; }
    // Shows a screen of the given logical size, opening the window the first time; later calls
    // change what the window shows, never the window itself. False when no window can be had.
    virtual bool open_screen(int width, int height) = 0;
    // True while a window exists that can deliver keys and pointer events.
    virtual bool has_screen() const = 0;
    virtual void set_title(const std::string& title) = 0;
    // Delivers every waiting event to the sink. When none waits and waitms > 0, waits up to
    // waitms milliseconds for the first one. Returns the number of events delivered.
    virtual int pump(InputSink& sink, int waitms) = 0;
    virtual void present(const Frame& frame) = 0;
    // True when the backend shows the pointer itself (as the window system's cursor) after
    // set_pointer; the frames it is given then come without the pointer drawn in.
    virtual bool shows_pointer() const { return false; }
    virtual void set_pointer(const PointerLook& /*look*/) {}
    // The shortest time between two presents worth making (one display refresh); 0 for none.
    virtual int present_interval_ms() const { return 0; }
    // Moves the real pointer to a position of the logical screen.
    virtual void warp_pointer(int x, int y) = 0;
    // Lets time pass without losing events; they stay queued for the next pump.
    virtual void sleep_ms(int ms) = 0;
    // Milliseconds on a monotonic clock.
    virtual std::uint64_t now_ms() = 0;
};

// The backend the platform services use. The program installs the SDL backend, tests a
// scripted one; null means there is no display at all.
Backend* active_backend();
void set_active_backend(Backend* backend);

}  // namespace torvek
