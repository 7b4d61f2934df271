// What the keyboard and mouse services know about the input: waiting keys, pointer and buttons.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/screen/backend.h"

namespace torvek {

class InputState : public InputSink {
  public:
    void keypressed(BiosKey key) override;
    void pointermoved(int x, int y) override;
    void buttonchanged(PointerButton button, bool down) override;
    void wheelturned(int clicks) override;
    void screenexposed() override;
    void closerequested() override;

    bool keywaiting() const { return !keys_.empty(); }
    const BiosKey& peekkey() const { return keys_.front(); }
    BiosKey takekey();
    void dropkeys() {
        keys_.clear();
        ++keystaken_;
    }
    // Goes up whenever keys leave the queue: a poll sees by it whether the program reads them.
    std::uint64_t keystaken() const { return keystaken_; }

    // Buttons for one driver poll: those held now plus those pressed since the previous poll,
    // so that a click shorter than the gap between two polls is still seen once.
    int takebuttons();
    // Wheel clicks since the previous call, up positive.
    int takewheel();

    int pointerx() const { return x_; }
    int pointery() const { return y_; }
    // Set by mput: the pointer is where the program put it until the next real motion.
    void placepointer(int x, int y);

    bool exposed() const { return exposed_; }
    void clearexposed() { exposed_ = false; }
    bool closewanted() const { return closewanted_; }
    void clearclosewanted() { closewanted_ = false; }

    void reset();

  private:
    std::deque<BiosKey> keys_;
    std::uint64_t keystaken_ = 0;
    int x_ = 0;
    int y_ = 0;
    int held_ = 0;
    int pressedsincepoll_ = 0;
    int wheel_ = 0;
    bool exposed_ = false;
    bool closewanted_ = false;
};

// The one input state of the process, fed by the active backend.
InputState& inputstate();

}  // namespace torvek
