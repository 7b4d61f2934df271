// Waiting keys, pointer position and button state, as the backend reports them.
#include "platform/screen/input_state.h"

#include "platform/screen/indexed_screen.h"

namespace torvek {

void InputState::keypressed(BiosKey key) {
    keys_.push_back(key);
}

// The backend reports pixels of the screen it shows; the driver works on 640 x 480.
void InputState::pointermoved(int x, int y) {
    const IndexedScreen& screen = currentscreen();
    const int w = screen.active() ? screen.width() : 640;
    const int h = screen.active() ? screen.height() : 480;
    x_ = x * 640 / w;
    y_ = y * 480 / h;
}

void InputState::buttonchanged(PointerButton button, bool down) {
    if (down) {
        held_ |= button;
        pressedsincepoll_ |= button;
    } else {
        held_ &= ~button;
    }
}

// A sum, not a queue: clicks in opposite ways between two polls cancel out, as on the wheel itself.
void InputState::wheelturned(int clicks) {
    wheel_ += clicks;
}

void InputState::screenexposed() {
    exposed_ = true;
}
void InputState::closerequested() {
    closewanted_ = true;
}

BiosKey InputState::takekey() {
    const BiosKey key = keys_.front();
    keys_.pop_front();
    ++keystaken_;
    return key;
}

int InputState::takebuttons() {
    const int buttons = held_ | pressedsincepoll_;
    pressedsincepoll_ = 0;
    return buttons;
}

int InputState::takewheel() {
    const int clicks = wheel_;
    wheel_ = 0;
    return clicks;
}

void InputState::placepointer(int x, int y) {
    x_ = x;
    y_ = y;
}

void InputState::reset() {
    *this = InputState{};
}

InputState& inputstate() {
    static InputState state;
    return state;
}

}  // namespace torvek
