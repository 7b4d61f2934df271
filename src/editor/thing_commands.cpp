// Thing commands of the editor, each finding its thing under the pointer.
#include "editor/thing_commands.h"

#include <string>

#include "level/level_globals.h"
#include "level/record_lists.h"
#include "picview/picture_viewer.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pointer_shapes.h"
#include "startup/configuration_tables.h"
#include "startup/help_box.h"
#include "view/hit_testing.h"
#include "view/map_drawing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

things* thingunderpointer(const EditorState& s) {
    const int k = finditem(s.actx, s.acty, s.view);
    if (k < 0) return nullptr;
    things* t = nullptr;
    setlink(t, k);
    return t;
}

void insertoftype(EditorState& s, int type) {
    auto* t = new things{};
    t->x = static_cast<std::int16_t>(s.actx);
    t->y = static_cast<std::int16_t>(s.acty);
    t->angle = 0;
    t->type = static_cast<std::int16_t>(type);
    t->skill = 7;
    linkfront(t);
    num.numthings += 1;
    s.drawflag = 1;
}

// The angle a key sets, or -1 for a key that sets none: the digits point as on the number pad.
int compassangle(int key) {
    switch (key) {
        case '6': case kKeyRight: return 0;
        case '9': case kKeyPageUp: return 45;
        case '8': case kKeyUp: return 90;
        case '7': case kKeyHome: return 135;
        case '4': case kKeyLeft: return 180;
        case '1': case kKeyEnd: return 225;
        case '2': case kKeyDown: return 270;
        case '3': case kKeyPageDown: return 315;
        default: return -1;
    }
}

}  // namespace

void insertthing(EditorState& s) { insertoftype(s, config.defaultobject[0]); }

void replicatething(EditorState& s) { insertoftype(s, s.lastchange); }

void deletething(EditorState& s) {
    const int k = finditem(s.actx, s.acty, s.view);
    if (k < 0 || !removething(k)) return;
    num.numthings -= 1;
    s.drawflag = 1;
}

void viewthing(EditorState& s) {
    const things* t = thingunderpointer(s);
    if (t == nullptr) return;
    const int row = checkthingexist(t->type);
    const int picture = row < 0 ? -1 : identify[row].picnum;
    const std::string problem = initshow(picture, s.fname);
    if (!problem.empty()) s.message = problem;
    s.drawflag = 1;
    mshow();
}

void movething(EditorState& s) {
    mpos(s.mpressed, s.mx, s.my);
    mgcursor(mousemove, 1, 1);
    things* t = thingunderpointer(s);
    if (t == nullptr) return;
    while (s.mpressed == kButtonRight) {
        mpos(s.mpressed, s.mx, s.my);
        s.actx = s.mx;
        s.acty = s.my;
        findact(s.actx, s.acty, s.view);
        t->x = static_cast<std::int16_t>(s.actx);
        t->y = static_cast<std::int16_t>(s.acty);
        writestatus("New Position X,Y: " + std::to_string(t->x) + "," + std::to_string(t->y));
    }
    s.drawflag = 1;
    mgcursor(mousearrow, 1, 1);
}

bool changeangle(EditorState& s) {
    things* t = thingunderpointer(s);
    if (t == nullptr) return false;
    const std::uint16_t keptx = s.mx;
    const std::uint16_t kepty = s.my;
    const std::int16_t kept = t->angle;
    mhide();
    while (s.mpressed != 1 && s.mpressed != 2) {
        const int previousx = s.mx;
        const int previousy = s.my;
        const int key = pollkey();
        if (key == kKeyEnter || key == kKeyCtrlEnter || key == 'q') {
            s.mpressed = 1;
            break;
        }
        if (key == kKeyEscape || key == 'c') {
            s.mpressed = 2;
            break;
        }
        if (const int a = compassangle(key); a >= 0) t->angle = static_cast<std::int16_t>(a);
        if (key == '?') help(anglehelp);
        mpos(s.mpressed, s.mx, s.my);
        if (key == 0 && s.mx == previousx && s.my == previousy) continue;
        // Moving right turns counter-clockwise, 45 degrees a pixel; past either end it wraps
        // to the other, whatever the size of the jump.
        int angle = t->angle - (previousx - s.mx) * 45;
        if (angle > 315) angle = 0;
        if (angle < 0) angle = 315;
        t->angle = static_cast<std::int16_t>(angle);
        writecordthing(s.actx, s.acty, s.view);
    }
    if (s.mpressed == 2) t->angle = kept;
    mput(keptx, 480 - kepty);
    mshow();
    s.drawflag = 1;
    return true;
}

void changeskill(EditorState& s) {
    things* t = thingunderpointer(s);
    if (t == nullptr) {
        writecordthing(s.actx, s.acty, s.view);
        return;
    }
    const std::int16_t kept = t->skill;
    mhide();
    while (s.mpressed != 1 && s.mpressed != 2) {
        const int key = pollkey();
        switch (key) {
            case kKeyEnter:
            case kKeyCtrlEnter:
            case 'q': s.mpressed = 1; break;
            case kKeyEscape:
            case 'c': s.mpressed = 2; break;
            case '1':
            case '2': t->skill ^= 1; break;
            case '3': t->skill ^= 2; break;
            case '4': t->skill ^= 4; break;
            case '5': t->skill ^= 8; break;
            case '6': t->skill ^= 16; break;
            case '?': help(skillhelp); break;
            default: break;
        }
        if (key != 0) writecordthing(s.actx, s.acty, s.view);
    }
    if (s.mpressed == 2) t->skill = kept;
    mshow();
    writecordthing(s.actx, s.acty, s.view);
}

}  // namespace torvek
