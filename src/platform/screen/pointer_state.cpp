// The mouse driver's pointer, where the driver and the presenting both reach it.
#include "platform/screen/pointer_state.h"

#include <algorithm>

#include "platform/screen/input_state.h"
#include "platform/screen/pointer_shapes.h"

namespace torvek {
namespace {

PointerState arrowpointer() {
    PointerState p;
    std::copy(std::begin(mousearrow), std::end(mousearrow), p.shape.begin());
    return p;
}

}  // namespace

PointerState& pointerstate() {
    static PointerState s = arrowpointer();
    return s;
}

void resetpointerstate() {
    pointerstate() = arrowpointer();
}

int pointercolumn(int x) {
    return std::clamp(x, pointerstate().hmin, pointerstate().hmax);
}
int pointerrow(int y) {
    return std::clamp(y, pointerstate().vmin, pointerstate().vmax);
}

PointerView currentpointer() {
    const PointerState& s = pointerstate();
    const InputState& in = inputstate();
    PointerView view;
    view.visible = s.hidden == 0;
    view.shape = s.shape.data();
    view.hotx = s.hotx;
    view.hoty = s.hoty;
    view.column = pointercolumn(in.pointerx());
    view.row = pointerrow(in.pointery());
    return view;
}

}  // namespace torvek
