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

int clampcolumn(int x) {
    return pointercolumn(x);
}
int clamprow(int y) {
    return pointerrow(y);
}

// Video modes a VGA mouse driver knows: the BIOS text and graphics modes and the first VESA ones.
bool knownvideomode(int mode) {
    return (mode >= 0 && mode <= 7) || (mode >= 13 && mode <= 19) || (mode >= 256 && mode <= 263);
}

}  // namespace

void mreset(int& status, int& buttons) {
    Backend* backend = activebackend();
    const bool present = backend != nullptr && backend->pointerdevicepresent();
    status = present ? -1 : 0;
    buttons = present ? 3 : 0;
    resetpointerstate();
    wheelclicks = 0;
    inputstate().placepointer(kScreenWidth / 2, kScreenHeight / 2);
    inputstate().takewheel();
}

std::string mfailure() {
    Backend* backend = activebackend();
    return backend == nullptr ? std::string() : backend->lastfailure();
}

// The pointer's look and place are not part of the screen's pixels: the next present compares
// them with what it showed last, so none of these services marks the screen changed.
void mshow() {
    PointerState& s = pointerstate();
    if (s.hidden > 0) --s.hidden;
}

void mhide() {
    ++pointerstate().hidden;
}

void mpos(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
    pollinput();
    InputState& in = inputstate();
    buttons = static_cast<std::uint16_t>(in.takebuttons());
    wheelclicks = in.takewheel();
    x = static_cast<std::uint16_t>(clampcolumn(in.pointerx()));
    y = static_cast<std::uint16_t>(kScreenHeight - clamprow(in.pointery()));
}

int mwheel() {
    return wheelclicks;
}

void mput(int x, int y) {
    const int column = clampcolumn(x);
    const int row = clamprow(y);
    inputstate().placepointer(column, row);
    Backend* backend = activebackend();
    const IndexedScreen& screen = currentscreen();
    if (backend != nullptr && backend->hasscreen() && screen.active()) {
        backend->warppointer(column * screen.width() / kScreenWidth, row * screen.height() / kScreenHeight);
    }
}

void mhlimit(int min, int max) {
    PointerState& s = pointerstate();
    s.hmin = std::min(min, max);
    s.hmax = std::max(min, max);
}

void mvlimit(int min, int max) {
    PointerState& s = pointerstate();
    s.vmin = std::min(min, max);
    s.vmax = std::max(min, max);
}

void mgcursor(const std::uint16_t* shape, int hotx, int hoty) {
    PointerState& s = pointerstate();
    std::copy(shape, shape + 32, s.shape.begin());
    s.hotx = hotx;
    s.hoty = hoty;
}

int msetvideo(int mode, int /*font*/) {
    return knownvideomode(mode) ? 0 : -1;
}

}  // namespace torvek
