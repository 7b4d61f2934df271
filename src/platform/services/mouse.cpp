// The mouse driver: its pointer state over the input the active backend delivers.
#include "platform/services/mouse.h"

#include <algorithm>

#include "platform/screen/backend.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/input_state.h"
#include "platform/screen/platform_poll.h"
#include "platform/screen/pointer_state.h"

namespace torvek {
namespace {

constexpr int kScreenWidth = kPointerScreenWidth;
constexpr int kScreenHeight = kPointerScreenHeight;

int wheelclicks = 0;  // taken in by the latest mpos

int clamp_column(int x) {
    return pointer_column(x);
}
int clamp_row(int y) {
    return pointer_row(y);
}

// Video modes a VGA mouse driver knows: the BIOS text and graphics modes and the first VESA ones.
bool known_video_mode(int mode) {
    return (mode >= 0 && mode <= 7) || (mode >= 13 && mode <= 19) || (mode >= 256 && mode <= 263);
}

}  // namespace

void mreset(int& status, int& buttons) {
    Backend* backend = active_backend();
    const bool present = backend != nullptr && backend->pointer_device_present();
    status = present ? -1 : 0;
    buttons = present ? 3 : 0;
    reset_pointer_state();
    wheelclicks = 0;
    input_state().place_pointer(kScreenWidth / 2, kScreenHeight / 2);
    input_state().take_wheel();
}

std::string mfailure() {
    Backend* backend = active_backend();
    return backend == nullptr ? std::string() : backend->last_failure();
}

// The pointer's look and place are not part of the screen's pixels: the next present compares
// them with what it showed last, so none of these services marks the screen changed.
void mshow() {
    PointerState& s = pointer_state();
    if (s.hidden > 0) --s.hidden;
}

void mhide() {
    ++pointer_state().hidden;
}

void mpos(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
    poll_input();
    InputState& in = input_state();
    buttons = static_cast<std::uint16_t>(in.take_buttons());
    wheelclicks = in.take_wheel();
    x = static_cast<std::uint16_t>(clamp_column(in.pointer_x()));
    y = static_cast<std::uint16_t>(kScreenHeight - clamp_row(in.pointer_y()));
}

bool mpress_shifted() {
    return input_state().left_press_shifted();
}

int mwheel() {
    return wheelclicks;
}

void mput(int x, int y) {
    const int column = clamp_column(x);
    const int row = clamp_row(y);
    input_state().place_pointer(column, row);
    Backend* backend = active_backend();
    const IndexedScreen& screen = current_screen();
    if (backend != nullptr && backend->has_screen() && screen.active()) {
        backend->warp_pointer(column * screen.width() / kScreenWidth, row * screen.height() / kScreenHeight);
    }
}

void mhlimit(int min, int max) {
    PointerState& s = pointer_state();
    s.hmin = std::min(min, max);
    s.hmax = std::max(min, max);
}

void mvlimit(int min, int max) {
    PointerState& s = pointer_state();
    s.vmin = std::min(min, max);
    s.vmax = std::max(min, max);
}

void mgcursor(const std::uint16_t* shape, int hotx, int hoty) {
    PointerState& s = pointer_state();
    std::copy(shape, shape + 32, s.shape.begin());
    s.hotx = hotx;
    s.hoty = hoty;
}

int msetvideo(int mode, int /*font*/) {
    return known_video_mode(mode) ? 0 : -1;
}

}  // namespace torvek
