// The editor loop: redraw when asked, one key, the pointer and its buttons, the status refresh.
#include "editor/editor_loop.h"

#include "editor/drag.h"
#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "editor/recovery_file.h"
#include "editor/selection.h"
#include "editor/texture_library.h"
#include "editor/thing_commands.h"
#include "editor/view_controls.h"
#include "editor/window_title.h"
#include "level/wad_file.h"
#include "platform/screen/input_state.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "view/hit_testing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

const char* const kNoNodesMessage = "This level has no nodes yet: build them (zdbsp or glbsp) before it can be played";

// Said at the start instead of at the first 'S'. It comes before the nodes' message when both
// apply: edits that cannot be saved are lost, a level without nodes only waits to be played.
std::string unwritable_message(const std::string& why) {
    return "This WAD cannot be written (" + why + "): 'S' will fail, 'W' keeps the edits";
}

const char* const kQuitQuestion = "The level has unsaved changes: quit without saving? (y/n)";

}  // namespace

// Asked when the window is closed, or 'q' or F10 pressed, with unsaved changes: 'y', or closing
// the window once more, quits; any other key stays in the editor.
bool confirm_quit(EditorState& s) {
    input_state().clear_close_wanted();
    ModeInTitle mode(s, "quit?");
    writestatus(kQuitQuestion);
    while (!kbhit()) {
        if (input_state().close_wanted()) return true;
    }
    if (const int key = getkey(); key == 'y' || key == 'Y') return true;
    writecordthing(s.session, s.actx, s.acty, s.view);
    return false;
}

namespace {

void read_key(EditorState& s) {
    s.ch = 13;
    if (!input_state().close_wanted()) {
        if (bioskey(1) != 0) s.ch = static_cast<std::uint16_t>(getkey());
        // Ctrl+Shift+Z redoes, as Ctrl+Y does.
        if (s.ch == kKeyCtrlZ && last_key_shifted()) s.ch = kKeyCtrlY;
        // A close that came after a key is answered on the next pass, once the key has acted.
        if (s.ch != 13 || !input_state().close_wanted()) return;
    }
    // Closing the window is leaving as 'q' does, after a question when there is something to
    // lose; the question is asked here, so the leaving is not asked about again.
    s.ch = 13;
    if (!s.session.modified() || confirm_quit(s)) s.quit = true;
}

// The vertex under a left press is toggled once per press: a pass takes far less time than a
// click, and toggling on every pass would leave the mark to chance.
//
// The poll takes in every wheel click since the previous one; after a key's command (a sub-mode,
// a prompt, a help page) they were turned at something else, not at the map.
void mouse_step(EditorState& s) {
    mpos(s.mpressed, s.mx, s.my);
    if (const int clicks = mwheel(); clicks != 0 && s.ch == 13) wheel_zoom(s, clicks);
    s.actx = s.mx;
    s.acty = s.my;
    findact(s.actx, s.acty, s.view);
    const bool leftpress = s.mpressed == kButtonLeft && !s.leftheld;
    s.leftheld = (s.mpressed & kButtonLeft) != 0;
    // Outside the things mode a right drag always pans and the middle button zooms; the left
    // button's picking is the mode's own.
    if (s.editmode != EditMode::kThings) {
        if (leftpress) {
            left_press_in_mode(s);
            s.leftheld = false;  // the press was followed to its release
        }
        if (s.mpressed == kButtonRight) pan(s);
        if (s.mpressed == kButtonMiddle) drag_zoom(s);
        return;
    }
    switch (s.mpressed) {
        case kButtonLeft: {
            const int item = finditem(s.session, s.actx, s.acty, s.view);
            // Shift+click on a thing picks it or lets it go, instead of showing it.
            if (leftpress && item >= 0 && mpress_shifted()) {
                toggle_picked(s.picked, item);
                s.drawflag = 1;
                break;
            }
            if (leftpress) {
                if (const int v = findvertex(s.session, s.actx, s.acty, s.view); v >= 0) {
                    select_vertex(s, v);
                } else if (item < 0) {
                    // Nothing under the press: a drag selects the things in a box.
                    box_from_empty_place(s);
                    s.leftheld = false;
                    break;
                }
            }
            if (finditem(s.session, s.actx, s.acty, s.view) >= 0) {
                view_thing(s);
                s.leftheld = false;  // the view waited for the release
            }
            break;
        }
        case kButtonRight:
            if (const int item = finditem(s.session, s.actx, s.acty, s.view); item >= 0 && is_picked(s.picked, item)) {
                drag_picked_things(s);
            } else if (item >= 0) {
                move_thing(s);
            } else {
                pan(s);
            }
            break;
        case kButtonMiddle:
            drag_zoom(s);
            break;
        default:
            break;
    }
}

}  // namespace

void editthings(EditSession& session) {
    EditorState s(session);
    s.view.shiftx = 0;
    s.view.shifty = 0;
    setfillstyle(kSolidFill, 0);
    session.selection = Selection{};
    if (session.wad != nullptr) {
        const LevelSlot* slot = session.wad->find_level(entry_name(session.group.objectname));
        std::string why;
        // A WAD without a name is made in memory (tests, tools): there is no file to look at.
        if (!session.wad->fname.empty() && !can_update(session.wad->fname, why)) {
            s.message = unwritable_message(why);
            mpos(s.mpressed, s.oldmx, s.oldmy);
        } else if (slot != nullptr && !slot->has_nodes()) {
            s.message = kNoNodesMessage;
            // The message stays until the pointer moves or a key comes, as messages do.
            mpos(s.mpressed, s.oldmx, s.oldmy);
        }
    }
    // A recovery file of an earlier run is named at once: its edits are in no other file.
    if (const std::string& notice = recovery_start_notice(); !notice.empty()) {
        s.message = notice;
        mpos(s.mpressed, s.oldmx, s.oldmy);
    }
    // Read once for the run: the browsers, the status line's marks and the tint use them.
    load_session_textures(s);
    start_backup(s);
    while (!s.quit) {
        show_title(s);
        if (s.drawflag != 0) redraw(s);
        read_key(s);
        dispatch_key(s);
        if (s.endpass) {
            s.endpass = false;
            continue;
        }
        mouse_step(s);
        refresh(s);
        recovery_tick(s.ch == 13 && s.mpressed == 0 && !input_state().key_waiting());
    }
    quit_backup(s);
}

}  // namespace torvek
