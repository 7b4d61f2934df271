// What the keyboard and mouse services know about the input: waiting keys, pointer and buttons.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/screen/backend.h"

namespace torvek {

class InputState : public InputSink {
  public:
    void key_pressed(BiosKey key) override;
    void pointer_moved(int x, int y) override;
    void button_changed(PointerButton button, bool down) override;
    void shift_changed(bool held) override { shift_ = held; }
    void wheel_turned(int clicks) override;
    void screen_exposed() override;
    void close_requested() override;

    bool key_waiting() const { return !keys_.empty(); }
    const BiosKey& peek_key() const { return keys_.front(); }
    BiosKey take_key();
    void drop_keys() {
        keys_.clear();
        ++keystaken_;
    }
    // Goes up whenever keys leave the queue: a poll sees by it whether the program reads them.
    std::uint64_t keys_taken() const { return keystaken_; }

    // Buttons for one driver poll: those held now plus those pressed since the previous poll,
    // so that a click shorter than the gap between two polls is still seen once.
    int take_buttons();
    // Whether a Shift key was held when the left button last went down.
    bool left_press_shifted() const { return leftpressshift_; }
    // Wheel clicks since the previous call, up positive.
    int take_wheel();

    int pointer_x() const { return x_; }
    int pointer_y() const { return y_; }
    // Set by mput: the pointer is where the program put it until the next real motion.
    void place_pointer(int x, int y);

    bool exposed() const { return exposed_; }
    void clear_exposed() { exposed_ = false; }
    bool close_wanted() const { return closewanted_; }
    void clear_close_wanted() { closewanted_ = false; }

    void reset();

  private:
    std::deque<BiosKey> keys_;
    std::uint64_t keystaken_ = 0;
    int x_ = 0;
    int y_ = 0;
    int held_ = 0;
    int pressedsincepoll_ = 0;
    int wheel_ = 0;
    bool shift_ = false;
    bool leftpressshift_ = false;
    bool exposed_ = false;
    bool closewanted_ = false;
};

// The one input state of the process, fed by the active backend.
InputState& input_state();

}  // namespace torvek
