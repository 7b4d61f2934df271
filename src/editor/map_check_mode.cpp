/*
 * Runs the level checks once and steps through the resulting list in the map. check_map gathers
 * the context for check_level, shows the first problem, then hands run_submode a key handler that
 * moves an index and calls show_problem again. show_problem switches the mode, picks the records,
 * centres the view and writes the status line, in that order, because set_edit_mode clears the
 * picks and writes a message of its own. The list stays as it was first found for the whole stay.
 * Mode, picks and view belong to the shared EditorState, and check_map itself does not put them
 * back at the end.
 */
#include "editor/map_check_mode.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "editor/editor_screen.h"
#include "editor/mode_commands.h"
#include "editor/selection.h"
#include "editor/sub_mode.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// Sides have no editing mode of their own, so they are shown through the line that carries them.
EditMode mode_of(RecordKind kind) {
    switch (kind) {
        case RecordKind::kThing:
            return EditMode::kThings;
        case RecordKind::kVertex:
            return EditMode::kVertices;
        case RecordKind::kSector:
            return EditMode::kSectors;
        case RecordKind::kLine:
        case RecordKind::kSide:
            return EditMode::kLines;
    }
    return EditMode::kLines;
}

// The line a side belongs to, -1 for none.
std::int32_t line_of_side(const Level& lv, std::int32_t side) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        if (lv.linelist[i].sidedef1 == side || lv.linelist[i].sidedef2 == side) return std::int32_t(i);
    }
    return -1;
}

// The bounds start inside out, so the first point added becomes both the low and the high corner.
// Until then lowx is above highx and any() is false.
struct Box {
    long lowx = LONG_MAX, lowy = LONG_MAX, highx = LONG_MIN, highy = LONG_MIN;
    void add(long x, long y) {
        lowx = std::min(lowx, x);
        lowy = std::min(lowy, y);
        highx = std::max(highx, x);
        highy = std::max(highy, y);
    }
    bool any() const { return lowx <= highx; }
};

// A number outside the list adds nothing: a level under check may hold references that lead
// nowhere.
void add_vertex(const Level& lv, std::int32_t v, Box& box) {
    if (v < 0 || std::size_t(v) >= lv.vertexlist.size()) return;
    box.add(lv.vertexlist[std::size_t(v)].x, lv.vertexlist[std::size_t(v)].y);
}

void add_record(const Level& lv, const RecordRef& r, Box& box) {
    switch (r.kind) {
        case RecordKind::kThing:
            if (r.number >= 0 && std::size_t(r.number) < lv.thinglist.size())
                box.add(lv.thinglist[std::size_t(r.number)].x, lv.thinglist[std::size_t(r.number)].y);
            break;
        case RecordKind::kVertex:
            add_vertex(lv, r.number, box);
            break;
        case RecordKind::kSide:
        case RecordKind::kLine: {
            const std::int32_t line = r.kind == RecordKind::kLine ? r.number : line_of_side(lv, r.number);
            if (line < 0 || std::size_t(line) >= lv.linelist.size()) break;
            add_vertex(lv, lv.linelist[std::size_t(line)].vertexa, box);
            add_vertex(lv, lv.linelist[std::size_t(line)].vertexb, box);
            break;
        }
        case RecordKind::kSector:
            // A sector holds no outline, so its extent comes from the lines with a side facing it.
            // A vertex shared by two lines is added twice, which cannot change a minimum or
            // maximum.
            for (const linedefs& l : lv.linelist) {
                for (const std::int16_t side : {l.sidedef1, l.sidedef2}) {
                    if (side < 0 || std::size_t(side) >= lv.sidelist.size()) continue;
                    if (lv.sidelist[std::size_t(side)].sector != r.number) continue;
                    add_vertex(lv, l.vertexa, box);
                    add_vertex(lv, l.vertexb, box);
                }
            }
            break;
    }
}

}  // namespace

// k counts from 0 and must be below problems.size(); the text counts from 1, so k = 2 of 17 reads
// "3/17".
std::string problem_status(const std::vector<Problem>& problems, std::size_t k) {
    const Problem& p = problems[k];
    return std::to_string(k + 1) + "/" + std::to_string(problems.size()) + " " + severity_name(p.severity) + ": " +
           p.text + " [" + p.check + "]";
}

void show_problem(EditorState& s, const std::vector<Problem>& problems, std::size_t k) {
    const Problem& p = problems[k];
    const Level& lv = s.session.level();
    // A problem without records changes only the status line; mode, picks and view stay as the
    // problem before left them.
    if (!p.records.empty()) {
        const EditMode mode = mode_of(p.records.front().kind);
        set_edit_mode(s, mode);
        Box box;
        for (const RecordRef& r : p.records) {
            // The first record decides the mode. A record of another mode cannot be picked in it,
            // but still widens the box below.
            if (mode_of(r.kind) != mode) continue;
            const std::int32_t n = r.kind == RecordKind::kSide ? line_of_side(lv, r.number) : r.number;
            // Both sides of one line give the same line number, so is_picked keeps that line from
            // entering the list twice.
            if (n >= 0 && std::size_t(n) < records_of_mode(lv, mode) && !is_picked(s.picked, n))
                s.picked.objects.push_back(n);
        }
        picks_still_right(s);
        for (const RecordRef& r : p.records) add_record(lv, r, box);
        if (box.any() && s.view.xdiv > 0 && s.view.ydiv > 0) {
            // screen x = (x - xmin) / xdiv - shiftx and row = 480 - ((y - ymin) / ydiv - shifty):
            // the middle of the records goes to the middle of the screen.
            const long cx = (box.lowx + box.highx) / 2 - s.view.xmin, cy = (box.lowy + box.highy) / 2 - s.view.ymin;
            // With x from 0 to 256, xmin -1000 and xdiv 4, cx is 1128 and shiftx 282 - 320 = -38,
            // which puts the middle at column 320. The clamp keeps a far shift from wrapping in 16
            // bits.
            s.view.shiftx = std::int16_t(std::clamp<long>(cx / s.view.xdiv - 320, INT16_MIN, INT16_MAX));
            s.view.shifty = std::int16_t(std::clamp<long>(cy / s.view.ydiv - 240, INT16_MIN, INT16_MAX));
        }
    }
    // Written last, since set_edit_mode has just put the mode's name here.
    s.message = problem_status(problems, k);
    redraw(s);
}

void check_map(EditorState& s) {
    CheckContext context;
    context.game = s.session.game();
    context.level = entry_name(s.session.group.objectname);
    context.actions = &s.session.settings.actions;
    context.port = s.session.settings.port;
    // The names of walls and floors are checked against the textures read at the start, as the
    // command line checks them against the WAD's and its IWAD's.
    context.textures = s.session.textures.get();
    const std::vector<Problem> problems = check_level(s.session.level(), context);
    if (problems.empty()) {
        s.message = "Map check: no problem found";
        s.drawflag = 1;
        return;
    }
    std::size_t at = 0;
    // The first problem is shown before the loop, as the key handler draws only after a step.
    show_problem(s, problems, at);
    s.mpressed = 0;
    run_submode(s, "map check", [&](int key) {
        if (key == kKeyPageDown) {
            at = (at + 1) % problems.size();
        } else if (key == kKeyPageUp) {
            // Adding size - 1 steps back without taking the unsigned index below zero: from 0 of 5
            // it gives 4.
            at = (at + problems.size() - 1) % problems.size();
        } else {
            // Nothing waits: the window stays responsive without spinning.
            if (key == 0) delay(10);
            return;
        }
        show_problem(s, problems, at);
    });
    std::size_t errors = 0;
    for (const Problem& p : problems) errors += p.severity == Severity::kError ? 1 : 0;
    const auto counted = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // The totals replace the last problem's text, for example "Map check: 3 problems, 1 error".
    s.message =
        "Map check: " + counted(problems.size(), "problem", "problems") + ", " + counted(errors, "error", "errors");
    s.mpressed = 0;
    s.drawflag = 1;
}

}  // namespace torvek
