// Waiting keys, pointer position and button state, as the backend reports them.
#include "platform/screen/input_state.h"

#include "platform/screen/indexed_screen.h"

namespace torvek {

void InputState::key_pressed(BiosKey key) {
    keys_.push_back(key);
}

// The backend reports pixels of the screen it shows; the driver works on 640 x 480.
void InputState::pointer_moved(int x, int y) {
    const IndexedScreen& screen = current_screen();
    const int w = screen.active() ? screen.width() : 640;
    const int h = screen.active() ? screen.height() : 480;
    x_ = x * 640 / w;
    y_ = y * 480 / h;
}

void InputState::button_changed(PointerButton button, bool down) {
    if (down) {
        held_ |= button;
        pressedsincepoll_ |= button;
        if (button == kButtonLeft) leftpressshift_ = shift_;
    } else {
        held_ &= ~button;
    }
}

// A sum, not a queue: clicks in opposite ways between two polls cancel out, as on the wheel itself.
void InputState::wheel_turned(int clicks) {
    wheel_ += clicks;
}

void InputState::screen_exposed() {
    exposed_ = true;
}
void InputState::close_requested() {
    closewanted_ = true;
}

BiosKey InputState::take_key() {
    const BiosKey key = keys_.front();
    keys_.pop_front();
    ++keystaken_;
    return key;
}

int InputState::take_buttons() {
    const int buttons = held_ | pressedsincepoll_;
    pressedsincepoll_ = 0;
    return buttons;
}

int InputState::take_wheel() {
    const int clicks = wheel_;
    wheel_ = 0;
    return clicks;
}

void InputState::place_pointer(int x, int y) {
    x_ = x;
    y_ = y;
}

void InputState::reset() {
    *this = InputState{};
}

InputState& input_state() {
    static InputState state;
    return state;
}

}  // namespace torvek
