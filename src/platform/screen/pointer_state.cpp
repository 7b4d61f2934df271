// The mouse driver's pointer, where the driver and the presenting both reach it.
#include "platform/screen/pointer_state.h"

#include <algorithm>

#include "platform/screen/input_state.h"
#include "platform/screen/pointer_shapes.h"

namespace torvek {
namespace {

PointerState arrow_pointer() {
    PointerState p;
    std::copy(std::begin(mousearrow), std::end(mousearrow), p.shape.begin());
    return p;
}

}  // namespace

PointerState& pointer_state() {
    static PointerState s = arrow_pointer();
    return s;
}

void reset_pointer_state() {
    pointer_state() = arrow_pointer();
}

int pointer_column(int x) {
    return std::clamp(x, pointer_state().hmin, pointer_state().hmax);
}
int pointer_row(int y) {
    return std::clamp(y, pointer_state().vmin, pointer_state().vmax);
}

PointerView current_pointer() {
    const PointerState& s = pointer_state();
    const InputState& in = input_state();
    PointerView view;
    view.visible = s.hidden == 0;
    view.shape = s.shape.data();
    view.hotx = s.hotx;
    view.hoty = s.hoty;
    view.column = pointer_column(in.pointer_x());
    view.row = pointer_row(in.pointer_y());
    return view;
}

}  // namespace torvek
