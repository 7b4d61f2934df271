// Side offsets: the steps, the typed values and the alignment of a run of walls.
#include "editor/offset_commands.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "editor/chosen_objects.h"
#include "editor/texture_commands.h"
#include "session/step_scope.h"
#include "view/status_line.h"
#include "view/texture_marks.h"

namespace torvek {
namespace {

// A message shows once the map is drawn again.
void say(EditorState& s, std::string text) {
    s.message = std::move(text);
    s.drawflag = 1;
}

// Callers add in a wider type first, so a sum past the range stops at its end: 32767 + 8 stays
// 32767 instead of turning negative.
std::int16_t held(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, -32768, 32767));
}

std::string sides_text(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " side" : " sides");
}

void step_chosen(EditorState& s, int dx, int dy) {
    const std::vector<int> sides = chosen_sides(s);
    if (sides.empty()) {
        say(s, "Select lines first: the offset keys move the selected lines' sides");
        return;
    }
    step_offsets(s.session, sides, dx, dy);
    // Read after the step, so the message gives the offsets as held and not merely the old ones
    // plus dx and dy.
    const sidedefs& first = s.session.level().sidelist[static_cast<std::size_t>(sides.front())];
    say(s, "Offsets of " + sides_text(sides.size()) + ": x " + std::to_string(first.x) + ", y " +
               std::to_string(first.y) + (sides.size() > 1 ? " (the first)" : ""));
}

// The width the renderer repeats the side's wall at: its middle texture's, else its upper's or
// lower's; 0 when the resources do not know it.
int repeat_width(const TextureResources* r, const sidedefs& side) {
    if (r == nullptr) return 0;
    for (const char(*field)[8] : {&side.wall3, &side.wall1, &side.wall2}) {
        const std::string name = texture_field(*field);
        if (name.empty()) continue;
        // A name that is unknown, or known only as a placeholder, does not end the search; the
        // next field is tried.
        if (const Picture* p = r->texture(name); p != nullptr && !p->placeholder && p->width > 0) return p->width;
    }
    return 0;
}

}  // namespace

std::vector<int> chosen_sides(const EditorState& s) {
    const Level& lv = s.session.level();
    const bool second = s.editmode == EditMode::kThings && s.session.selection.lineselect == 1;
    std::vector<int> sides;
    std::set<int> seen;
    for (const int l : chosen_lines(s)) {
        const linedefs& line = lv.linelist[static_cast<std::size_t>(l)];
        const int side = second ? line.sidedef2 : line.sidedef1;
        // Each side is listed once, or a step would move it twice. The order of the lines is kept,
        // because callers report the front side as the first.
        if (side >= 0 && static_cast<std::size_t>(side) < lv.sidelist.size() && seen.insert(side).second)
            sides.push_back(side);
    }
    return sides;
}

void step_offsets(EditSession& session, const std::vector<int>& sides, int dx, int dy) {
    if (sides.empty()) return;
    StepScope step(session, "offsets of " + sides_text(sides.size()));
    for (const int n : sides) {
        // A copy is changed and handed back through set_side, so the side's other fields stay as
        // they were.
        sidedefs side = session.level().sidelist[static_cast<std::size_t>(n)];
        side.x = held(static_cast<long long>(side.x) + dx);
        side.y = held(static_cast<long long>(side.y) + dy);
        session.set_side(n, side);
    }
}

void offset_x_back(EditorState& s) {
    step_chosen(s, -1, 0);
}
void offset_x_on(EditorState& s) {
    step_chosen(s, 1, 0);
}
void offset_x_back8(EditorState& s) {
    step_chosen(s, -8, 0);
}
void offset_x_on8(EditorState& s) {
    step_chosen(s, 8, 0);
}
void offset_y_back(EditorState& s) {
    step_chosen(s, 0, -1);
}
void offset_y_on(EditorState& s) {
    step_chosen(s, 0, 1);
}
void offset_y_back8(EditorState& s) {
    step_chosen(s, 0, -8);
}
void offset_y_on8(EditorState& s) {
    step_chosen(s, 0, 8);
}

// Nothing is written until both answers are in, so cancelling the second prompt also drops the x
// already typed. With several sides, an axis left empty keeps each side's own value, while the
// message shows the first side's.
void type_offsets(EditorState& s) {
    const std::vector<int> sides = chosen_sides(s);
    if (sides.empty()) {
        say(s, "Select lines first: F6 types the offsets of the selected lines' sides");
        return;
    }
    const sidedefs first = s.session.level().sidelist[static_cast<std::size_t>(sides.front())];
    int x = first.x;
    int y = first.y;
    bool typedx = false;
    bool typedy = false;
    const TypedNumber answerx = ask_number(
        "X offset:" + std::to_string(first.x) + "  Enter new X offset (-32768 - 32767): ", 7, -32768, 32767, x);
    if (answerx == TypedNumber::kCancelled) return;
    typedx = answerx == TypedNumber::kNumber;
    const TypedNumber answery = ask_number(
        "Y offset:" + std::to_string(first.y) + "  Enter new Y offset (-32768 - 32767): ", 7, -32768, 32767, y);
    if (answery == TypedNumber::kCancelled) return;
    typedy = answery == TypedNumber::kNumber;
    if (!typedx && !typedy) return;
    StepScope step(s.session, "offsets of " + sides_text(sides.size()));
    for (const int n : sides) {
        sidedefs side = s.session.level().sidelist[static_cast<std::size_t>(n)];
        // The cast loses nothing, as ask_number was given the limits of 16 bits.
        if (typedx) side.x = static_cast<std::int16_t>(x);
        if (typedy) side.y = static_cast<std::int16_t>(y);
        s.session.set_side(n, side);
    }
    say(s, "Offsets of " + sides_text(sides.size()) + ": x " + std::to_string(typedx ? x : first.x) + ", y " +
               std::to_string(typedy ? y : first.y));
}

// Lines are taken out of left as runs are walked. Each outer pass removes at least its start line,
// so the loop ends even on closed or branching walls.
std::size_t align_lines(EditSession& session, const std::vector<int>& lines) {
    const Level& lv = session.level();
    std::vector<int> left;
    for (const int l : lines) {
        // Lines without a valid first side or with a missing vertex are dropped here; line_of,
        // length and the walk below index without further checks.
        if (l < 0 || static_cast<std::size_t>(l) >= lv.linelist.size()) continue;
        const linedefs& line = lv.linelist[static_cast<std::size_t>(l)];
        if (line.sidedef1 < 0 || static_cast<std::size_t>(line.sidedef1) >= lv.sidelist.size()) continue;
        if (line.vertexa < 0 || line.vertexb < 0 || static_cast<std::size_t>(line.vertexa) >= lv.vertexlist.size() ||
            static_cast<std::size_t>(line.vertexb) >= lv.vertexlist.size())
            continue;
        if (std::find(left.begin(), left.end(), l) == left.end()) left.push_back(l);
    }
    const auto line_of = [&](int l) -> const linedefs& { return lv.linelist[static_cast<std::size_t>(l)]; };
    const auto length = [&](int l) {
        const vertexs a = lv.vertexlist[static_cast<std::size_t>(line_of(l).vertexa)];
        const vertexs b = lv.vertexlist[static_cast<std::size_t>(line_of(l).vertexb)];
        // The length is rounded to whole units: a wall going 64 across and 64 up counts as 91.
        return static_cast<long long>(std::lround(std::hypot(double(b.x) - a.x, double(b.y) - a.y)));
    };
    std::size_t changed = 0;
    StepScope step(session, "alignment of " + std::to_string(left.size()) + (left.size() == 1 ? " wall" : " walls"));
    // Sides already settled, over all the runs. When two lines share a side, the first one reached
    // fixes its offset.
    std::set<int> doneSides;
    while (!left.empty()) {
        // A run starts at a line no other left line leads into; a closed loop at its first line.
        int start = left.front();
        // The order of picking does not matter for an open run: with 3-4, 1-2 and 2-3 picked in
        // that order, 3-4 is led into by 2-3, so the start is 1-2.
        for (const int l : left) {
            const bool led = std::any_of(left.begin(), left.end(),
                                         [&](int o) { return o != l && line_of(o).vertexb == line_of(l).vertexa; });
            if (!led) {
                start = l;
                break;
            }
        }
        int current = start;
        left.erase(std::find(left.begin(), left.end(), current));
        // The start's side counts as settled at once, so no later line sharing it can move the
        // offset the run is measured from.
        doneSides.insert(line_of(current).sidedef1);
        for (;;) {
            // Where several lines leave the same vertex, the first in the list continues this run
            // and the others are left for later ones.
            const auto next = std::find_if(left.begin(), left.end(),
                                           [&](int o) { return line_of(o).vertexa == line_of(current).vertexb; });
            if (next == left.end()) break;
            // The number is copied out first, because erasing makes the iterator invalid.
            const int n = *next;
            left.erase(next);
            // Read from the session again at each line, so the offset just given to the previous
            // side is the one carried on.
            const sidedefs& previous = session.level().sidelist[static_cast<std::size_t>(line_of(current).sidedef1)];
            long long x = previous.x + length(current);
            if (const int width = repeat_width(session.textures.get(), previous); width > 0)
                x = ((x % width) + width) % width;
            const int sidenumber = line_of(n).sidedef1;
            if (doneSides.insert(sidenumber).second) {
                sidedefs side = session.level().sidelist[static_cast<std::size_t>(sidenumber)];
                // A side already at its offset is neither written nor counted.
                if (side.x != held(x)) {
                    side.x = held(x);
                    session.set_side(sidenumber, side);
                    ++changed;
                }
            }
            // The walk goes on even when the side was settled earlier, so the lines behind it are
            // still reached.
            current = n;
        }
    }
    return changed;
}

void align_walls(EditorState& s) {
    const std::vector<int> lines = chosen_lines(s);
    // One line alone has nothing to follow, and the first of a run keeps its offset.
    if (lines.size() < 2) {
        say(s, "Select a run of walls first: F7 aligns the selected lines' textures one after another");
        return;
    }
    const std::size_t changed = align_lines(s.session, lines);
    say(s, "Aligned " + std::to_string(lines.size()) + " walls: " + sides_text(changed) + " given a new x offset");
    s.drawflag = 1;
}

}  // namespace torvek
