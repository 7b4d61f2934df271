// The key table of the editor loop: a new command is one row here and one function.
#include "editor/editor_keys.h"

#include <new>
#include <stdexcept>
#include <string>

#include "editor/action_commands.h"
#include "editor/clipboard_commands.h"
#include "editor/drag.h"
#include "editor/drawing_commands.h"
#include "editor/editor_loop.h"
#include "editor/file_commands.h"
#include "editor/generalized_builder.h"
#include "editor/geometry_commands.h"
#include "editor/help_of_keys.h"
#include "editor/item_randomizer.h"
#include "editor/line_sector_commands.h"
#include "editor/map_check_mode.h"
#include "editor/mode_commands.h"
#include "editor/offset_commands.h"
#include "editor/play_command.h"
#include "editor/selection.h"
#include "editor/texture_commands.h"
#include "editor/thing_commands.h"
#include "editor/type_picker.h"
#include "editor/view_controls.h"
#include "level/save_journal.h"
#include "platform/screen/key_codes.h"
#include "platform/services/mouse.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// 'v': asks the mouse driver for video modes from 0 up until it takes one, showing each answer.
void probe_video_modes(EditorState&) {
    // -1 stands for a refused mode, and starting from it makes the loop ask at least once.
    int answer = -1;
    int mode = 0;
    while (answer == -1) {
        answer = msetvideo(mode, 0);
        writestatus(std::to_string(mode) + "," + std::to_string(answer));
        // Raised only after the status is written, so the number shown is the mode the answer
        // belongs to. If modes 0 and 1 are refused and 2 is taken, the last text starts with "2,".
        ++mode;
    }
}

// Up to three parts: the thing's angle, then the line's attributes in line modes or the sector's
// ceiling in sector modes.
void change_angle_or_attributes(EditorState& s) {
    // The angle is tried on every call, whatever the later parts do. Only the last two exclude
    // each other: a false from change_line_attributes means it did not take the key, and the
    // ceiling prompt follows. The rows bind this to 'a' in the things mode alone; the lines and
    // sectors modes have their own 'a' rows, which go straight to one action.
    change_angle(s);
    if (!change_line_attributes(s)) prompt_sector_value(s, SectorValue::kCeiling);
}

// A table row holds a function that takes the editor state and nothing else, so each sector value
// that has a key of its own needs a small wrapper to fix the second argument. This one serves 'b'
// in both the things and the sectors mode.
void prompt_floor(EditorState& s) {
    prompt_sector_value(s, SectorValue::kFloor);
}
// Bound to 'g' in the same two modes as the floor prompt; both rows lead to the same function, so
// a change here shows in both.
void prompt_brightness(EditorState& s) {
    prompt_sector_value(s, SectorValue::kBrightness);
}

// F9: the next of the line and sector modes.
void next_select_mode(EditorState& s) {
    // This is a second, older kind of mode kept in the session's selection, apart from s.editmode:
    // F9 changes it without leaving the things mode, and Tab or the digit keys choose among the
    // four editing modes instead.
    int& mode = s.session.selection.lineselect;
    // Keeps the value in 0 to 3: from 2 it goes to 3, and from 3 it is raised to 4 and put back to
    // 0.
    if (++mode > 3) mode = 0;
}

// 'q' and F10 leave as closing the window does: after a question when there is something to lose.
void quit_editor(EditorState& s) {
    // The order of the two tests matters: with no changes the right side is skipped and no
    // question is asked. The result is assigned either way, so a refusal in confirm_quit leaves
    // quit false and the editor goes on running.
    s.quit = !s.session.modified() || confirm_quit(s);
}

// Ctrl+Z and Ctrl+Y: the last edit taken back, or made again, named in the status line.
void undo_edit(EditorState& s) {
    std::string name;
    // The condition is fully evaluated before either branch, so undo has filled in name by the
    // time the message reads it. On false the name is not used at all.
    s.message = s.session.undo(name) ? "Undone: " + name : "Nothing to undo";
    // Set even when there was nothing to undo, since the message has changed in that case too.
    s.drawflag = 1;
}

// The mirror of undo_edit, with the same use of name: it is read only after redo has returned
// true.
void redo_edit(EditorState& s) {
    std::string name;
    s.message = s.session.redo(name) ? "Redone: " + name : "Nothing to redo";
    s.drawflag = 1;
}

// The sectors mode's prompts act on every picked sector.
void prompt_ceiling(EditorState& s) {
    // The ceiling needs a direct wrapper because the things mode reaches it only as the last
    // resort of change_angle_or_attributes, which would first try a thing's angle and a line's
    // attributes.
    prompt_sector_value(s, SectorValue::kCeiling);
}

constexpr std::uint8_t kThingsOnly = mode_bit(EditMode::kThings);
constexpr std::uint8_t kVerticesOnly = mode_bit(EditMode::kVertices);
constexpr std::uint8_t kLinesOnly = mode_bit(EditMode::kLines);
constexpr std::uint8_t kSectorsOnly = mode_bit(EditMode::kSectors);
// 2 | 4 | 8 is 14, the same set that the help notes below write as kEveryMode & ~kThingsOnly, 15
// without 1. A fifth mode would have to be added both here and to kEveryMode.
constexpr std::uint8_t kGeometryModes = kVerticesOnly | kLinesOnly | kSectorsOnly;
// Keys without a character carry their scan code in the high byte and zero in the low one, so a
// scan code of 0x10 would give 0x1000. A nonzero high byte keeps them apart from the plain
// characters of the table, which are all below 256.
constexpr std::uint16_t kKeyDelete = kScanDelete * 256;
constexpr std::uint16_t kKeyInsert = kScanInsert * 256;
constexpr std::uint16_t kKeyF12 = kScanF12 * 256;
using S = HelpSection;
constexpr std::uint16_t kKeyF2 = kScanF2 * 256;
constexpr std::uint16_t kKeyF3 = kScanF3 * 256;
constexpr std::uint16_t kKeyF6 = kScanF6 * 256;
constexpr std::uint16_t kKeyF7 = kScanF7 * 256;
constexpr std::uint16_t kKeyF8 = kScanF8 * 256;
// The offset keys' rows of a mode share one help line each.
constexpr const char* kOffsetXHelp = ",/./</> Step the x offset back or on by 1, by 8";
// Used by eight rows, four in the things mode and four in the lines mode. A single constant keeps
// the text the same in all of them, so rewording it in one place rewords the help of both modes.
constexpr const char* kOffsetYHelp = ";/'/:/\" Step the y offset back or on by 1, by 8";

// In the order of the help pages: a section's rows give its lines top to bottom.
constexpr EditorCommand kCommands[] = {
    {kKeyF1, "help", show_help, kEveryMode, "F1 Help", S::kGeneral},
    {kKeyF4, "randomize things", randomize_items, kEveryMode, "F4 Randomize the map", S::kGeneral},
    {kKeyF9, "next selection mode", next_select_mode, kThingsOnly,
     "F9 Change between line and sector mode when two vertexs are\nselected", S::kGeneral},
    {kKeyF5, "play in a DOOM engine", play_level_in_engine, kEveryMode,
     "F5 Play the level in a DOOM engine, without saving it", S::kGeneral},
    {kKeyF10, "quit", quit_editor, kEveryMode, "F10 Quit", S::kGeneral},
    {kKeyF12, "map check", check_map, kEveryMode, "F12 Check the map (PageDown/PageUp step, Esc leaves)", S::kGeneral},
    {'q', "quit", quit_editor, kEveryMode, "q Quit, as F10", S::kGeneral},
    {'?', "help", show_help, kEveryMode, "? Help, as F1", S::kGeneral},
    {kKeyCtrlZ, "undo", undo_edit, kEveryMode, "Ctrl+Z/Ctrl+Y Undo the last edit/Redo it (or Ctrl+Shift+Z)",
     S::kGeneral},
    {kKeyCtrlY, "redo", redo_edit, kEveryMode, "Ctrl+Z/Ctrl+Y Undo the last edit/Redo it (or Ctrl+Shift+Z)",
     S::kGeneral},
    {'v', "probe video modes", probe_video_modes, kEveryMode, "V Probe the video modes", S::kGeneral},
    {kKeyTab, "next editing mode", next_edit_mode, kEveryMode,
     "Tab/Shift+Tab Next/previous mode: things, vertices, lines, sectors", S::kGeneral},
    {kKeyShiftTab, "previous editing mode", previous_edit_mode, kEveryMode,
     "Tab/Shift+Tab Next/previous mode: things, vertices, lines, sectors", S::kGeneral},
    {'1', "things mode", things_mode, kEveryMode, "1/2/3/4 Things/vertices/lines/sectors mode", S::kGeneral},
    {'2', "vertices mode", vertices_mode, kEveryMode, "1/2/3/4 Things/vertices/lines/sectors mode", S::kGeneral},
    {'3', "lines mode", lines_mode, kEveryMode, "1/2/3/4 Things/vertices/lines/sectors mode", S::kGeneral},
    {'4', "sectors mode", sectors_mode, kEveryMode, "1/2/3/4 Things/vertices/lines/sectors mode", S::kGeneral},
    {kKeyCtrlC, "copy", copy_picked, kEveryMode, "Ctrl+C/Ctrl+X/Ctrl+V Copy/cut/paste the selection (at the pointer)",
     S::kGeneral},
    {kKeyCtrlX, "cut", cut_picked, kEveryMode, "Ctrl+C/Ctrl+X/Ctrl+V Copy/cut/paste the selection (at the pointer)",
     S::kGeneral},
    {kKeyCtrlV, "paste", paste_clipboard, kEveryMode,
     "Ctrl+C/Ctrl+X/Ctrl+V Copy/cut/paste the selection (at the pointer)", S::kGeneral},
    {kKeyCtrlD, "duplicate", duplicate_picked, kEveryMode, "Ctrl+D Duplicate the selection a grid step away",
     S::kGeneral},

    {'s', "save into the WAD", save_to_wad, kEveryMode, "S Save Changes to WAD(.wad) file", S::kFiles},
    {'w', "write change file", write_change_file, kEveryMode, "W Save Changes to TVK(.tvk) file", S::kFiles},
    {'l', "load change file", load_change_file, kEveryMode, "L Load Changes from TVK(.tvk) file", S::kFiles},
    {'m', "import DEU things", import_deu, kEveryMode, "M Import from a DEU saved file", S::kFiles},

    {'+', "zoom in", zoom_in, kEveryMode, "+/-: Zoom in and out", S::kMovements},
    {'-', "zoom out", zoom_out, kEveryMode, "+/-: Zoom in and out", S::kMovements},
    {'f', "fit the level into the view", fit_level, kEveryMode, "F or Home: Fit the whole level into the view",
     S::kMovements},
    {kKeyHome, "fit the level into the view", fit_level, kEveryMode, "F or Home: Fit the whole level into the view",
     S::kMovements},
    {'[', "halve the grid step", halve_grid, kEveryMode, "[/] Halve/double the grid step (1 to 1024)", S::kMovements},
    {']', "double the grid step", double_grid, kEveryMode, "[/] Halve/double the grid step (1 to 1024)", S::kMovements},
    {'h', "show or hide the grid", toggle_grid, kEveryMode, "H Show or hide the grid", S::kMovements},
    {'n', "snap to the grid on or off", toggle_snap, kEveryMode, "N Turn snapping to the grid on or off",
     S::kMovements},

    {'a', "angle, line attributes or ceiling", change_angle_or_attributes, kThingsOnly, "A Change Angle of Item",
     S::kItems},
    {'k', "skill flags", change_skill, kThingsOnly, "K Change Skill of Item", S::kItems},
    {'c', "change type", change_type, kThingsOnly, "C Change item", S::kItems},
    {'d', "delete thing", delete_thing, kThingsOnly, "D Delete item", S::kItems},
    {'i', "insert thing", insert_thing, kThingsOnly, "I Insert(create) item", S::kItems},
    {'r', "replicate thing", replicate_thing, kThingsOnly, "R Replicate last created/changed item", S::kItems},

    {kKeyDelete, "delete the selected things", delete_picked, kThingsOnly, "Delete Delete the selected things",
     S::kItems},
    {kKeyEscape, "empty the selection", empty_selection, kThingsOnly, "Esc Empty the selection", S::kItems},
    {kKeyLeft, "nudge the selection", nudge_left, kThingsOnly,
     "Left/Right/Up/Down Move the selected things a grid step", S::kItems},
    {kKeyRight, "nudge the selection", nudge_right, kThingsOnly,
     "Left/Right/Up/Down Move the selected things a grid step", S::kItems},
    {kKeyUp, "nudge the selection", nudge_up, kThingsOnly, "Left/Right/Up/Down Move the selected things a grid step",
     S::kItems},
    {kKeyDown, "nudge the selection", nudge_down, kThingsOnly,
     "Left/Right/Up/Down Move the selected things a grid step", S::kItems},

    {'b', "floor height", prompt_floor, kThingsOnly, "B Change Floor Altitude", S::kSectors},
    {'g', "brightness", prompt_brightness, kThingsOnly, "G Change Brightness", S::kSectors},
    {'p', "sector special", change_special, kThingsOnly, "P Change Special features of sector (pulsating light, etc)",
     S::kSectors},
    {'u', "line action", pick_line_action, kThingsOnly, "U Pick the action of the selected line", S::kLines},
    {kKeyCtrlT, "type a tag", type_tag, kThingsOnly, "Ctrl+T Type the tag of the selected line or sector", S::kLines},
    {kKeyCtrlU, "lowest unused tag", give_unused_tag, kThingsOnly,
     "Ctrl+U Give the selected line or sector the lowest unused tag", S::kLines},
    {kKeyCtrlB, "generalized action", build_generalized_action, kThingsOnly,
     "Ctrl+B Build a Boom generalized action for the selected line", S::kLines},

    {'i', "insert vertex", insert_vertex, kVerticesOnly, "I/Insert Insert a vertex on the line under the pointer",
     S::kMode},
    {kKeyInsert, "insert vertex", insert_vertex, kVerticesOnly,
     "I/Insert Insert a vertex on the line under the pointer", S::kMode},
    {'j', "merge vertices", merge_picked_vertices, kVerticesOnly, "J Merge the selected vertices into the first",
     S::kMode},
    {'x', "split lines", split_picked_lines, kLinesOnly, "X Split the selected lines at their middles", S::kMode},
    {'e', "flip lines", flip_picked_lines, kLinesOnly, "E Flip the selected lines", S::kMode},
    {'a', "line attributes", change_picked_line_attributes, kLinesOnly,
     "A Change the attributes (flags) of the selected lines", S::kMode},
    {'j', "join sectors", join_picked_sectors, kSectorsOnly, "J Join the selected sectors into the first", S::kMode},
    {'a', "ceiling height", prompt_ceiling, kSectorsOnly, "A Change Ceiling Altitude of the selected sectors",
     S::kMode},
    {'b', "floor height", prompt_floor, kSectorsOnly, "B Change Floor Altitude of the selected sectors", S::kMode},
    {'g', "brightness", prompt_brightness, kSectorsOnly, "G Change Brightness of the selected sectors", S::kMode},
    {'p', "sector special", change_special, kSectorsOnly, "P Change Special of the selected sectors", S::kMode},
    {'u', "line action", pick_line_action, kLinesOnly, "U Pick the action of the selected lines", S::kMode},
    {kKeyCtrlT, "type a tag", type_tag, kLinesOnly | kSectorsOnly,
     "Ctrl+T Type the tag of the selected lines or sectors", S::kMode},
    {kKeyCtrlU, "lowest unused tag", give_unused_tag, kLinesOnly | kSectorsOnly,
     "Ctrl+U Give the selected lines or sectors the lowest unused tag", S::kMode},
    {kKeyCtrlB, "generalized action", build_generalized_action, kLinesOnly,
     "Ctrl+B Build a Boom generalized action for the selected lines", S::kMode},
    {kKeyDelete, "delete the selection", delete_picked, kGeometryModes, "Delete Delete the selection", S::kMode},
    {kKeyEscape, "empty the selection", empty_selection, kGeometryModes, "Esc Empty the selection", S::kMode},
    {kKeyLeft, "nudge the selection", nudge_left, kGeometryModes, "Left/Right/Up/Down Move the selection a grid step",
     S::kMode},
    {kKeyRight, "nudge the selection", nudge_right, kGeometryModes, "Left/Right/Up/Down Move the selection a grid step",
     S::kMode},
    {kKeyUp, "nudge the selection", nudge_up, kGeometryModes, "Left/Right/Up/Down Move the selection a grid step",
     S::kMode},
    {kKeyDown, "nudge the selection", nudge_down, kGeometryModes, "Left/Right/Up/Down Move the selection a grid step",
     S::kMode},
    {'o', "draw lines", draw_chain_command, kVerticesOnly | kLinesOnly,
     "O Draw lines: a click or O adds a corner; a click on a vertex,\na line or the first corner ends; Backspace takes "
     "one back",
     S::kMode},
    {'t', "draw a rectangle", draw_rectangle_command, kVerticesOnly | kLinesOnly,
     "T Draw a rectangle: drag from a corner to the opposite one", S::kMode},
    {'y', "draw a polygon", draw_polygon_command, kVerticesOnly | kLinesOnly,
     "Y Draw a regular polygon about the pointer (3 to 64 sides)", S::kMode},

    {kKeyF2, "wall texture", assign_wall_texture, kThingsOnly,
     "F2 Change a texture of the selected line's side, from pictures", S::kLines},
    {kKeyF6, "type offsets", type_offsets, kThingsOnly, "F6 Type the side's x and y offsets", S::kLines},
    {',', "x offset back", offset_x_back, kThingsOnly, kOffsetXHelp, S::kLines},
    {'.', "x offset on", offset_x_on, kThingsOnly, kOffsetXHelp, S::kLines},
    {'<', "x offset back 8", offset_x_back8, kThingsOnly, kOffsetXHelp, S::kLines},
    {'>', "x offset on 8", offset_x_on8, kThingsOnly, kOffsetXHelp, S::kLines},
    {';', "y offset back", offset_y_back, kThingsOnly, kOffsetYHelp, S::kLines},
    {'\'', "y offset on", offset_y_on, kThingsOnly, kOffsetYHelp, S::kLines},
    {':', "y offset back 8", offset_y_back8, kThingsOnly, kOffsetYHelp, S::kLines},
    {'"', "y offset on 8", offset_y_on8, kThingsOnly, kOffsetYHelp, S::kLines},
    {kKeyF3, "flat", assign_flat, kThingsOnly, "F3 Change the floor or ceiling flat, from pictures", S::kSectors},
    {kKeyF8, "find and replace a texture", find_and_replace, kEveryMode, "F8 Find and replace a texture or flat name",
     S::kGeneral},
    {'z', "tint lines lacking a texture", toggle_missing_tint, kEveryMode, "Z Tint the lines lacking a texture",
     S::kGeneral},
    {kKeyF2, "wall texture", assign_wall_texture, kLinesOnly,
     "F2 Change a texture of the selected lines' sides, from pictures", S::kMode},
    {kKeyF6, "type offsets", type_offsets, kLinesOnly, "F6 Type the x and y offsets of the selected lines' sides",
     S::kMode},
    {',', "x offset back", offset_x_back, kLinesOnly, kOffsetXHelp, S::kMode},
    {'.', "x offset on", offset_x_on, kLinesOnly, kOffsetXHelp, S::kMode},
    {'<', "x offset back 8", offset_x_back8, kLinesOnly, kOffsetXHelp, S::kMode},
    {'>', "x offset on 8", offset_x_on8, kLinesOnly, kOffsetXHelp, S::kMode},
    {';', "y offset back", offset_y_back, kLinesOnly, kOffsetYHelp, S::kMode},
    {'\'', "y offset on", offset_y_on, kLinesOnly, kOffsetYHelp, S::kMode},
    {':', "y offset back 8", offset_y_back8, kLinesOnly, kOffsetYHelp, S::kMode},
    {'"', "y offset on 8", offset_y_on8, kLinesOnly, kOffsetYHelp, S::kMode},
    {kKeyF7, "align walls", align_walls, kLinesOnly, "F7 Align the textures of the selected run of walls", S::kMode},
    {kKeyF3, "flat", assign_flat, kSectorsOnly, "F3 Change the floor or ceiling flat of the selected sectors",
     S::kMode},
};

// What the help pages say beyond the key rows: the pointer's gestures, headings and remarks. No
// function is attached to a note, so nothing ties the text to the behaviour: a change to what a
// drag or click does needs its note changed by hand. Gestures that differ between the things mode
// and the other three have a note for each side, such as the left drag, which boxes things in one
// and moves the selection in the others.
constexpr HelpNote kNotes[] = {
    {kEveryMode, S::kMovements, "Wheel: Zoom in and out about the pointer, a step a click", true},
    {kThingsOnly, S::kMovements, "Right and drag anywhere there is no item: Move map around", true},
    {kEveryMode & ~kThingsOnly, S::kMovements, "Right and drag: Move map around", true},
    {kEveryMode, S::kMovements, "Center and drag SLOWLY anywhere on map: Zoom in and out", true},

    {kThingsOnly, S::kItems, "Left on a thing: View object", true},
    {kThingsOnly, S::kItems, "Right and drag on a thing: MOVE thing around", true},
    {kThingsOnly, S::kItems, "Shift+Left on a thing: Select it, or unselect it", true},
    {kThingsOnly, S::kItems, "Left and drag where nothing is: Select the things in a box", true},
    {kThingsOnly, S::kItems, "Right and drag on a selected thing: Move all selected", true},
    {kThingsOnly, S::kItems, ""},
    {kThingsOnly, S::kItems, "Icon notes:"},
    {kThingsOnly, S::kItems, "When pointer has an 'I' by it: You're over an item"},
    {kThingsOnly, S::kItems, "When pointer has an 'M' by it: You're moving an item"},

    {kEveryMode & ~kThingsOnly, S::kMode, "Left on an object: Select it alone; Shift+Left: select/unselect it", true},
    {kEveryMode & ~kThingsOnly, S::kMode, "Left and drag on an object: Move the selection, snapped", true},
    {kEveryMode & ~kThingsOnly, S::kMode, "Left and drag where nothing is: Select what a box holds", true},

    // The line page's 'A' is the same key as the item page's: it acts on the selected line when
    // there is no thing under the pointer.
    {kThingsOnly, S::kLines, "A Change Line attributes (impassible,two-sided,etc.)", false, true},
    {kThingsOnly, S::kLines, ""},
    {kThingsOnly, S::kLines, "Other:"},
    {kThingsOnly, S::kLines, "F9 to switch between lines and sectors"},
    {kThingsOnly, S::kLines, ""},
    {kThingsOnly, S::kLines, "When pointer has a 'V' under it, you're over a vertex"},

    {kThingsOnly, S::kSectors, "A Change Ceiling Altitude", false, true},
    {kThingsOnly, S::kSectors, ""},
    {kThingsOnly, S::kSectors, "Other:"},
    {kThingsOnly, S::kSectors, "F9 to switch between lines and sectors"},
    {kThingsOnly, S::kSectors, "When pointer has a 'V' under it, you're over a vertex"},
};

}  // namespace

// A view of the table itself, not a copy. The table is a constant of static storage, so the span
// and pointers into it stay valid for the whole run.
std::span<const EditorCommand> editor_commands() {
    return kCommands;
}

// Lasts as long as the program, like the command table's span.
std::span<const HelpNote> editor_help_notes() {
    return kNotes;
}

// Finds the row in two passes, the exact code first and then a letter with its case folded. A key
// may have several rows as long as their modes do not overlap: 'j' merges vertices in one mode,
// joins sectors in another and finds nothing in the things mode. Should two rows share a key and a
// mode, the earlier one wins and the later is never reached.
const EditorCommand* command_for_key(std::uint16_t key, EditMode mode) {
    const std::uint8_t bit = mode_bit(mode);
    for (const EditorCommand& c : kCommands) {
        // The whole 16-bit code is compared, so function keys, signs and lower-case letters are
        // all settled here. A row for an upper-case letter would also be found here, before the
        // folding below could turn it into the lower-case one.
        if (c.key == key && (c.modes & bit) != 0) return &c;
    }
    // Letters in either case; a key code with a scan code never matches a letter's row. Only
    // the lower-case 'q' quits.
    int c = key & 0xFF;
    // Has to stand before the folding: after it 'Q' would be 'q' and would quit. The high byte is
    // tested because the low byte alone could look like a letter: 0x1061 ends in 0x61, the code of
    // 'a', yet is another key.
    if ((key >> 8) != 0 || c == 0 || c == 'Q') return nullptr;
    // Shifts the letter by the distance between the two alphabets: 'J' is 74, and 74 - 65 + 97
    // gives 106, 'j'. Other characters pass unchanged and fail the second search as they failed
    // the first.
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    for (const EditorCommand& command : kCommands) {
        if (command.key == c && (command.modes & bit) != 0) return &command;
    }
    // No row for this key in this mode. It is an ordinary outcome, and callers must test for it
    // before using the result.
    return nullptr;
}

// Runs one command so that a lack of memory ends the command and not the editor. Only the two
// exceptions that a failed or oversized allocation throws are caught; every other one passes on to
// the caller, with none of the repairs below made.
void run_command(EditorState& s, const EditorCommand& command) {
    try {
        command.run(s);
        // Leaves on success, so everything after the handlers is the path of a failed command.
        // Both handlers are empty because they share that path.
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The edits the command made so far are taken back, so the level is as it was and its step
    // is not left open to swallow the edits after it.
    s.session.abandon_step();
    // Replaces whatever message the command had set before it failed, as that could tell of work
    // that has just been taken back. The name comes from the table row.
    s.message = std::string("Out of memory: ") + command.name + " was not done";
    // A save cut short leaves its journal: the WAD is put back as it was before the save at once.
    if (s.session.wad != nullptr) {
        // The level in memory has been put back by now; this does the same for the file on disk.
        // It needs an open WAD to know the file's name, and the text is added only when the
        // recovery succeeded and has something to tell, so a command that was not saving keeps the
        // short message.
        if (std::string putback; recover_interrupted_save(s.session.wad->fname, putback) && !putback.empty()) {
            s.message += "; " + putback;
        }
    }
    // The command may have changed the level or drawn over the screen before it failed, so the
    // view has to be drawn afresh.
    s.drawflag = 1;
}

// The mode is read before the command runs, so a command that switches modes, such as Tab's, does
// not affect its own lookup. A key without a row in the current mode is dropped with no message.
// The pointer leads into the constant table and stays valid throughout the command.
void dispatch_key(EditorState& s) {
    if (const EditorCommand* command = command_for_key(s.ch, s.editmode); command != nullptr) run_command(s, *command);
}

}  // namespace torvek
