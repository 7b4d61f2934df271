// Mode and grid commands: they change only the editor's state, never the level, so they are no
// undo steps.
#include "editor/mode_commands.h"

#include <string>

#include "editor/selection.h"

namespace torvek {

namespace {
constexpr int kModes = 4;

EditMode mode_at(int index) {
    return static_cast<EditMode>(((index % kModes) + kModes) % kModes);
}

// The status line reads "Vertices mode": the mode's name with a capital.
std::string mode_message(EditMode mode) {
    std::string name = mode_name(mode);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + " mode";
}
}  // namespace

EditMode next_mode(EditMode mode) {
    return mode_at(static_cast<int>(mode) + 1);
}

EditMode previous_mode(EditMode mode) {
    return mode_at(static_cast<int>(mode) - 1);
}

std::int32_t halved_grid_step(std::int32_t step) {
    return step / 2 < kMinGridStep ? kMinGridStep : step / 2;
}

std::int32_t doubled_grid_step(std::int32_t step) {
    return step > kMaxGridStep / 2 ? kMaxGridStep : step * 2;
}

void set_edit_mode(EditorState& s, EditMode mode) {
    s.picked.objects.clear();
    s.editmode = mode;
    s.pickedrecords = records_of_mode(s.session.level(), mode);
    s.message = mode_message(mode);
    s.drawflag = 1;
}

bool grid_shown(const EditorState& s) {
    return s.editmode == EditMode::kThings ? s.grid.shown_in_things : s.grid.shown;
}

void next_edit_mode(EditorState& s) {
    set_edit_mode(s, next_mode(s.editmode));
}
void previous_edit_mode(EditorState& s) {
    set_edit_mode(s, previous_mode(s.editmode));
}
void things_mode(EditorState& s) {
    set_edit_mode(s, EditMode::kThings);
}
void vertices_mode(EditorState& s) {
    set_edit_mode(s, EditMode::kVertices);
}
void lines_mode(EditorState& s) {
    set_edit_mode(s, EditMode::kLines);
}
void sectors_mode(EditorState& s) {
    set_edit_mode(s, EditMode::kSectors);
}

// A change redraws: the grid when it is drawn, and the status line with the new state.
void halve_grid(EditorState& s) {
    s.grid.step = halved_grid_step(s.grid.step);
    s.message = "Grid " + std::to_string(s.grid.step);
    s.drawflag = 1;
}

void double_grid(EditorState& s) {
    s.grid.step = doubled_grid_step(s.grid.step);
    s.message = "Grid " + std::to_string(s.grid.step);
    s.drawflag = 1;
}

void toggle_grid(EditorState& s) {
    bool& shown = s.editmode == EditMode::kThings ? s.grid.shown_in_things : s.grid.shown;
    shown = !shown;
    s.message = shown ? "Grid shown" : "Grid hidden";
    s.drawflag = 1;
}

void toggle_snap(EditorState& s) {
    s.grid.snap = !s.grid.snap;
    s.message = s.grid.snap ? "Snap on" : "Snap off";
    s.drawflag = 1;
}

}  // namespace torvek
