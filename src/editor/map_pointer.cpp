/*
 * Polls the pointer into the editor state; map_x and map_y then undo the view's shift, scale and
 * origin in 32 bits, from the last polled place.
 */
#include "editor/map_pointer.h"

#include "platform/services/mouse.h"
#include "view/hit_testing.h"

namespace torvek {

void poll_pointer(EditorState& s) {
    mpos(s.mpressed, s.mx, s.my);
    s.actx = s.mx;
    s.acty = s.my;
    findact(s.actx, s.acty, s.view);
}

std::int32_t map_x(const EditorState& s) {
    return (std::int32_t(s.mx) + s.view.shiftx) * s.view.xdiv + s.view.xmin;
}

std::int32_t map_y(const EditorState& s) {
    return (std::int32_t(s.my) + s.view.shifty) * s.view.ydiv + s.view.ymin;
}

}  // namespace torvek
