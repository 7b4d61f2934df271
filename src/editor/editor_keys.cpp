// The key table of the editor loop.
#include "editor/editor_keys.h"

#include <string>

#include "editor/file_commands.h"
#include "editor/line_sector_commands.h"
#include "editor/thing_commands.h"
#include "editor/type_picker.h"
#include "editor/view_controls.h"
#include "platform/mouse.h"
#include "startup/help_box.h"
#include "view/status_line.h"

namespace torvek {
namespace {

void showhelp() {
    switch (help(mainhelp)) {
        case '1': help(mainitemhelp); break;
        case '2': help(mainlinehelp); break;
        case '3': help(mainsectorhelp); break;
        default: break;
    }
}

// 'v': asks the mouse driver for video modes from 0 up until it takes one, showing each answer.
void probevideomodes() {
    int answer = -1;
    int mode = 0;
    while (answer == -1) {
        answer = msetvideo(mode, 0);
        writestatus(std::to_string(mode) + "," + std::to_string(answer));
        ++mode;
    }
}

}  // namespace

void dispatchkey(EditorState& s) {
    int c = s.ch & 0xFF;
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    switch (c) {
        case '?': showhelp(); break;
        case '+': zoomin(s); break;
        case '-': zoomout(s); break;
        case 'v': probevideomodes(); break;
        case 'i': insertthing(s); break;
        case 'r': replicatething(s); break;
        case 'd': deletething(s); break;
        case 'a':
            // Up to three parts: the thing's angle, then the line's attributes in line modes or
            // the sector's ceiling in sector modes.
            changeangle(s);
            if (!changelineattributes(s)) promptsectorvalue(s, SectorValue::kCeiling);
            break;
        case 'b': promptsectorvalue(s, SectorValue::kFloor); break;
        case 'g': promptsectorvalue(s, SectorValue::kBrightness); break;
        case 'p': changespecial(s); break;
        case 's': savetowad(s); break;
        case 'm': importdeu(s); break;
        case 'w': writechangefile(s); break;
        case 'l': loadchangefile(s); break;
        case 'k': changeskill(s); break;
        case 'c': changetype(s); break;
        default: break;
    }
}

}  // namespace torvek
