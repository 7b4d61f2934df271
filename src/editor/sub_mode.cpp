// The sub-modes' common loop: accept and cancel keys, and the buttons as the mode polled them.
#include "editor/sub_mode.h"

#include "editor/window_title.h"
#include "platform/screen/backend.h"
#include "platform/screen/key_codes.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"

namespace torvek {

bool run_submode(EditorState& s, const char* mode, const std::function<void(int key)>& step) {
    ModeInTitle title(s, mode);
    while (s.mpressed != kButtonLeft && s.mpressed != kButtonRight) {
        const int key = poll_key();
        if (key == kKeyEnter || key == kKeyCtrlEnter || key == 'q') {
            s.mpressed = kButtonLeft;
        } else if (key == kKeyEscape || key == 'c') {
            s.mpressed = kButtonRight;
        } else {
            step(key);
        }
    }
    return s.mpressed == kButtonLeft;
}

}  // namespace torvek
