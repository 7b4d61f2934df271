// Thing commands of the editor, each finding its thing under the pointer.
#include "editor/thing_commands.h"

#include <string>

#include "editor/map_pointer.h"
#include "editor/sub_mode.h"
#include "picview/picture_viewer.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/pointer_shapes.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "session/step_scope.h"
#include "view/help_box.h"
#include "view/hit_testing.h"
#include "view/map_drawing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// The number of the thing under the pointer, or -1.
int thing_under_pointer(const EditorState& s) {
    return finditem(s.session, s.actx, s.acty, s.view);
}

// Returns a copy: changes to it reach the level only through set_thing. n must be an existing
// thing's number, so callers test for -1 first.
things thing_number(const EditorState& s, int n) {
    return s.session.level().thinglist[static_cast<std::size_t>(n)];
}

void insert_of_type(EditorState& s, int type) {
    things t;
    t.x = static_cast<std::int16_t>(s.actx);
    t.y = static_cast<std::int16_t>(s.acty);
    t.angle = 0;
    t.type = static_cast<std::int16_t>(type);
    // 7 is 1 + 2 + 4, the bits that keys 1 to 4 toggle in change_skill; those of keys 5 and 6
    // start clear.
    t.skill = 7;
    // The size is read before the insert: in a level of 40 things, numbered 0 to 39, the step is
    // named for thing 40.
    StepScope step(s.session, "insert of thing " + std::to_string(s.session.level().thinglist.size()));
    s.session.insert_thing(t);
    s.drawflag = 1;
}

// The angle a key sets, or -1 for a key that sets none: the digits point as on the number pad.
int compass_angle(int key) {
    // 0 is a real angle (east), so "no angle" has to be -1 and callers must test for >= 0.
    switch (key) {
        case '6':
        case kKeyRight:
            return 0;
        case '9':
        case kKeyPageUp:
            return 45;
        case '8':
        case kKeyUp:
            return 90;
        case '7':
        case kKeyHome:
            return 135;
        case '4':
        case kKeyLeft:
            return 180;
        case '1':
        case kKeyEnd:
            return 225;
        case '2':
        case kKeyDown:
            return 270;
        case '3':
        case kKeyPageDown:
            return 315;
        default:
            return -1;
    }
}

}  // namespace

void insert_thing(EditorState& s) {
    insert_of_type(s, s.session.settings.config.defaultobject[0]);
}

void replicate_thing(EditorState& s) {
    insert_of_type(s, s.lastchange);
}

void delete_thing(EditorState& s) {
    const int k = thing_under_pointer(s);
    if (k < 0) return;
    StepScope step(s.session, "delete of thing " + std::to_string(k));
    const bool deleted = s.session.delete_thing(k);
    if (deleted) s.drawflag = 1;
}

void view_thing(EditorState& s) {
    const int k = thing_under_pointer(s);
    if (k < 0) return;
    const Settings& settings = s.session.settings;
    // A type without an identity has no row to index; it gets picture -1, which the viewer reports
    // as unknown.
    const int row = checkthingexist(settings, thing_number(s, k).type);
    const int picture = row < 0 ? -1 : settings.identify[row].picnum;
    if (s.session.wad != nullptr) {
        const std::string problem = initshow(picture, *s.session.wad);
        if (!problem.empty()) s.message = problem;
    }
    s.drawflag = 1;
    mshow();
}

void move_thing(EditorState& s) {
    // Reads the buttons afresh, since the loop below runs only while the right one is down; if it
    // is already up, the thing stays where it was.
    mpos(s.mpressed, s.mx, s.my);
    mgcursor(mousemove, 1, 1);
    const int k = thing_under_pointer(s);
    if (k < 0) return;
    things t = thing_number(s, k);
    // Opened outside the loop, so the many set_thing calls of one drag make a single step. The
    // thing is fixed at the start: passing over others does not change which one moves.
    StepScope step(s.session, "move of thing " + std::to_string(k));
    while (s.mpressed == kButtonRight) {
        poll_pointer(s);
        t.x = static_cast<std::int16_t>(s.actx);
        t.y = static_cast<std::int16_t>(s.acty);
        s.session.set_thing(k, t);
        showstatus("New Position X,Y: " + std::to_string(t.x) + "," + std::to_string(t.y));
    }
    s.drawflag = 1;
    mgcursor(mousearrow, 1, 1);
}

bool change_angle(EditorState& s) {
    const int k = thing_under_pointer(s);
    if (k < 0) return false;
    const std::uint16_t keptx = s.mx;
    const std::uint16_t kepty = s.my;
    // Kept unchanged for a cancel, while t takes each trial value.
    const things kept = thing_number(s, k);
    things t = kept;
    mhide();
    StepScope step(s.session, "angle of thing " + std::to_string(k));
    const bool accepted = run_submode(s, "angle", [&](int key) {
        const int previousx = s.mx;
        const int previousy = s.my;
        if (const int a = compass_angle(key); a >= 0) t.angle = static_cast<std::int16_t>(a);
        if (key == '?') help(anglehelp);
        mpos(s.mpressed, s.mx, s.my);
        // An idle poll ends here, so the thing is written only after a key or a motion.
        if (key == 0 && s.mx == previousx && s.my == previousy) return;
        // Moving right turns counter-clockwise, 45 degrees a pixel; past either end it wraps
        // to the other, whatever the size of the jump.
        int angle = t.angle - (previousx - s.mx) * 45;
        // From 270, three pixels to the right give 270 + 135 = 405, which becomes 0; from 0, one
        // pixel to the left gives -45, which becomes 315.
        if (angle > 315) angle = 0;
        if (angle < 0) angle = 315;
        t.angle = static_cast<std::int16_t>(angle);
        s.session.set_thing(k, t);
        writecordthing(s.session, s.actx, s.acty, s.view);
    });
    // Each trial angle is already in the level, so a cancel must write the old thing back, still
    // inside the step.
    if (!accepted) s.session.set_thing(k, kept);
    // s.my counts up from the bottom of the screen but mput takes a row from the top: a kept 100
    // goes back as row 380.
    mput(keptx, 480 - kepty);
    mshow();
    s.drawflag = 1;
    return true;
}

void change_skill(EditorState& s) {
    const int k = thing_under_pointer(s);
    if (k < 0) {
        writecordthing(s.session, s.actx, s.acty, s.view);
        return;
    }
    const things kept = thing_number(s, k);
    things t = kept;
    mhide();
    StepScope step(s.session, "skill of thing " + std::to_string(k));
    const bool accepted = run_submode(s, "skill flags", [&](int key) {
        // Each key flips its bit, so pressing it twice restores it: from 7, key 3 gives 5, then 7
        // again. Keys 1 and 2 share one bit and cannot be set apart.
        switch (key) {
            case '1':
            case '2':
                t.skill ^= 1;
                break;
            case '3':
                t.skill ^= 2;
                break;
            case '4':
                t.skill ^= 4;
                break;
            case '5':
                t.skill ^= 8;
                break;
            case '6':
                t.skill ^= 16;
                break;
            case '?':
                help(skillhelp);
                break;
            default:
                break;
        }
        // Polls without a key write nothing. The pointer is not read in this mode, so unlike
        // change_angle there is no position to put back.
        if (key == 0) return;
        s.session.set_thing(k, t);
        writecordthing(s.session, s.actx, s.acty, s.view);
    });
    if (!accepted) s.session.set_thing(k, kept);
    mshow();
    // Written once more so that the status line shows the flags that were kept, also after a
    // cancel.
    writecordthing(s.session, s.actx, s.acty, s.view);
}

}  // namespace torvek
