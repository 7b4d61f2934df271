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

void show_help(EditorState&) {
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
void probe_video_modes(EditorState&) {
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
void change_angle_or_attributes(EditorState& s) {
    change_angle(s);
    if (!change_line_attributes(s)) prompt_sector_value(s, SectorValue::kCeiling);
}

void prompt_floor(EditorState& s) {
    prompt_sector_value(s, SectorValue::kFloor);
}
void prompt_brightness(EditorState& s) {
    prompt_sector_value(s, SectorValue::kBrightness);
}

// F9: the next of the line and sector modes.
void next_select_mode(EditorState& s) {
    int& mode = s.session.selection.lineselect;
    if (++mode > 3) mode = 0;
}

// 'q' and F10 leave as closing the window does: after a question when there is something to lose.
void quit_editor(EditorState& s) {
    s.quit = !s.session.modified() || confirm_quit(s);
}

// Ctrl+Z and Ctrl+Y: the last edit taken back, or made again, named in the status line.
void undo_edit(EditorState& s) {
    std::string name;
    s.message = s.session.undo(name) ? "Undone: " + name : "Nothing to undo";
    s.drawflag = 1;
}

void redo_edit(EditorState& s) {
    std::string name;
    s.message = s.session.redo(name) ? "Redone: " + name : "Nothing to redo";
    s.drawflag = 1;
}

constexpr EditorCommand kCommands[] = {
    {'?', "help", show_help},
    {kKeyF1, "help", show_help},
    {'+', "zoom in", zoom_in},
    {'-', "zoom out", zoom_out},
    {'f', "fit the level into the view", fit_level},
    {kKeyHome, "fit the level into the view", fit_level},
    {'v', "probe video modes", probe_video_modes},
    {'i', "insert thing", insert_thing},
    {'r', "replicate thing", replicate_thing},
    {'d', "delete thing", delete_thing},
    {'a', "angle, line attributes or ceiling", change_angle_or_attributes},
    {'b', "floor height", prompt_floor},
    {'g', "brightness", prompt_brightness},
    {'p', "sector special", change_special},
    {'s', "save into the WAD", save_to_wad},
    {'m', "import DEU things", import_deu},
    {'w', "write change file", write_change_file},
    {'l', "load change file", load_change_file},
    {'k', "skill flags", change_skill},
    {'c', "change type", change_type},
    {kKeyF4, "randomize things", randomize_items},
    {kKeyF5, "play in a DOOM engine", play_level_in_engine},
    {kKeyF9, "next selection mode", next_select_mode},
    {kKeyF10, "quit", quit_editor},
    {kKeyCtrlZ, "undo", undo_edit},
    {kKeyCtrlY, "redo", redo_edit},
};

constexpr EditorCommand kQuit = {'q', "quit", quit_editor};

}  // namespace

std::span<const EditorCommand> editor_commands() {
    return kCommands;
}

const EditorCommand* command_for_key(std::uint16_t key) {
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

void run_command(EditorState& s, const EditorCommand& command) {
    try {
        command.run(s);
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The edits the command made so far are taken back, so the level is as it was and its step
    // is not left open to swallow the edits after it.
    s.session.abandon_step();
    s.message = std::string("Out of memory: ") + command.name + " was not done";
    // A save cut short leaves its journal: the WAD is put back as it was before the save at once.
    if (s.session.wad != nullptr) {
        if (std::string putback; recover_interrupted_save(s.session.wad->fname, putback) && !putback.empty()) {
            s.message += "; " + putback;
        }
    }
    s.drawflag = 1;
}

void dispatch_key(EditorState& s) {
    if (const EditorCommand* command = command_for_key(s.ch); command != nullptr) run_command(s, *command);
}

}  // namespace torvek
