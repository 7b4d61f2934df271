// The key table of the editor loop: a new command is one row here and one function.
#include "editor/editor_keys.h"

#include <new>
#include <stdexcept>
#include <string>

#include "editor/editor_loop.h"
#include "editor/file_commands.h"
#include "editor/item_randomizer.h"
#include "editor/line_sector_commands.h"
#include "editor/play_command.h"
#include "editor/thing_commands.h"
#include "editor/type_picker.h"
#include "editor/view_controls.h"
#include "level/save_journal.h"
#include "platform/screen/key_codes.h"
#include "platform/services/mouse.h"
#include "view/help_box.h"
#include "view/status_line.h"

namespace torvek {
namespace {

void showhelp(EditorState&) {
    switch (help(mainhelp)) {
        case '1':
            help(mainitemhelp);
            break;
        case '2':
            help(mainlinehelp);
            break;
        case '3':
            help(mainsectorhelp);
            break;
        default:
            break;
    }
}

// 'v': asks the mouse driver for video modes from 0 up until it takes one, showing each answer.
void probevideomodes(EditorState&) {
    int answer = -1;
    int mode = 0;
    while (answer == -1) {
        answer = msetvideo(mode, 0);
        writestatus(std::to_string(mode) + "," + std::to_string(answer));
        ++mode;
    }
}

// Up to three parts: the thing's angle, then the line's attributes in line modes or the sector's
// ceiling in sector modes.
void changeangleorattributes(EditorState& s) {
    changeangle(s);
    if (!changelineattributes(s)) promptsectorvalue(s, SectorValue::kCeiling);
}

void promptfloor(EditorState& s) {
    promptsectorvalue(s, SectorValue::kFloor);
}
void promptbrightness(EditorState& s) {
    promptsectorvalue(s, SectorValue::kBrightness);
}

// F9: the next of the line and sector modes.
void nextselectmode(EditorState& s) {
    int& mode = s.session.selection.lineselect;
    if (++mode > 3) mode = 0;
}

// 'q' and F10 leave as closing the window does: after a question when there is something to lose.
void quiteditor(EditorState& s) {
    s.quit = !s.session.modified() || confirmquit(s);
}

// Ctrl+Z and Ctrl+Y: the last edit taken back, or made again, named in the status line.
void undoedit(EditorState& s) {
    std::string name;
    s.message = s.session.undo(name) ? "Undone: " + name : "Nothing to undo";
    s.drawflag = 1;
}

void redoedit(EditorState& s) {
    std::string name;
    s.message = s.session.redo(name) ? "Redone: " + name : "Nothing to redo";
    s.drawflag = 1;
}

constexpr EditorCommand kCommands[] = {
    {'?', "help", showhelp},
    {kKeyF1, "help", showhelp},
    {'+', "zoom in", zoomin},
    {'-', "zoom out", zoomout},
    {'f', "fit the level into the view", fitlevel},
    {kKeyHome, "fit the level into the view", fitlevel},
    {'v', "probe video modes", probevideomodes},
    {'i', "insert thing", insertthing},
    {'r', "replicate thing", replicatething},
    {'d', "delete thing", deletething},
    {'a', "angle, line attributes or ceiling", changeangleorattributes},
    {'b', "floor height", promptfloor},
    {'g', "brightness", promptbrightness},
    {'p', "sector special", changespecial},
    {'s', "save into the WAD", savetowad},
    {'m', "import DEU things", importdeu},
    {'w', "write change file", writechangefile},
    {'l', "load change file", loadchangefile},
    {'k', "skill flags", changeskill},
    {'c', "change type", changetype},
    {kKeyF4, "randomize things", randomizeitems},
    {kKeyF5, "play in a DOOM engine", playlevelinengine},
    {kKeyF9, "next selection mode", nextselectmode},
    {kKeyF10, "quit", quiteditor},
    {kKeyCtrlZ, "undo", undoedit},
    {kKeyCtrlY, "redo", redoedit},
};

constexpr EditorCommand kQuit = {'q', "quit", quiteditor};

}  // namespace

std::span<const EditorCommand> editorcommands() {
    return kCommands;
}

const EditorCommand* commandforkey(std::uint16_t key) {
    if (key == 'q') return &kQuit;
    for (const EditorCommand& c : kCommands) {
        if (c.key == key) return &c;
    }
    // Letters in either case; a key code with a scan code never matches a letter's row.
    int c = key & 0xFF;
    if ((key >> 8) != 0 || c == 0) return nullptr;
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    for (const EditorCommand& command : kCommands) {
        if (command.key == c) return &command;
    }
    return nullptr;
}

void runcommand(EditorState& s, const EditorCommand& command) {
    try {
        command.run(s);
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The edits the command made so far are taken back, so the level is as it was and its step
    // is not left open to swallow the edits after it.
    s.session.abandonstep();
    s.message = std::string("Out of memory: ") + command.name + " was not done";
    // A save cut short leaves its journal: the WAD is put back as it was before the save at once.
    if (s.session.wad != nullptr) {
        if (std::string putback; recoverinterruptedsave(s.session.wad->fname, putback) && !putback.empty()) {
            s.message += "; " + putback;
        }
    }
    s.drawflag = 1;
}

void dispatchkey(EditorState& s) {
    if (const EditorCommand* command = commandforkey(s.ch); command != nullptr) runcommand(s, *command);
}

}  // namespace torvek
