// The clipboard is one value for the whole run, not a part of the session: a level loaded later
// (another WAD's too) is pasted into from the same clipboard.
#include "editor/clipboard_commands.h"

#include <algorithm>
#include <string>

#include "editor/geometry_commands.h"
#include "editor/selection.h"
#include "geometry/geometry.h"

namespace torvek {
namespace {

Clipboard& clipboard() {
    static Clipboard held;
    return held;
}

std::string count_of(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "3 lines, 1 sector, 2 things": what a group holds that a user picks.
std::string group_text(const Clipboard& c) {
    std::string text;
    const auto add = [&text](std::size_t n, const char* one, const char* many) {
        if (n == 0) return;
        if (!text.empty()) text += ", ";
        text += count_of(n, one, many);
    };
    add(c.linelist.size(), "line", "lines");
    add(c.sectorlist.size(), "sector", "sectors");
    add(c.thinglist.size(), "thing", "things");
    return text.empty() ? "nothing" : text;
}

bool nothing_picked(EditorState& s, const char* what) {
    drop_vanished_picks(s);
    if (!s.picked.objects.empty()) return false;
    s.message = std::string("Nothing selected to ") + what;
    s.drawflag = 1;
    return true;
}

// After an edit that only added records at the ends of the lists, the mode's new ones are
// picked: what was pasted can be moved at once.
void pick_added(EditorState& s, std::size_t before) {
    const std::size_t now = records_of_mode(s.session.level(), s.editmode);
    s.picked.objects.clear();
    for (std::size_t k = before; k < now; ++k) s.picked.objects.push_back(static_cast<std::int32_t>(k));
    picks_still_right(s);
}

// The lower left corner of what the clipboard holds: its vertices and things.
bool clipboard_corner(const Clipboard& c, std::int32_t& x, std::int32_t& y) {
    bool any = false;
    const auto take = [&](std::int32_t px, std::int32_t py) {
        x = any ? std::min(x, px) : px;
        y = any ? std::min(y, py) : py;
        any = true;
    };
    for (const vertexs& v : c.vertexlist) take(v.x, v.y);
    for (const things& t : c.thinglist) take(t.x, t.y);
    return any;
}

}  // namespace

const Clipboard& run_clipboard() {
    return clipboard();
}

GroupSelection group_of_picked(const EditorState& s) {
    GroupSelection group;
    switch (s.editmode) {
        case EditMode::kThings:
            group.things = s.picked.objects;
            break;
        case EditMode::kVertices:
            group.vertices = s.picked.objects;
            break;
        case EditMode::kLines:
            group.lines = s.picked.objects;
            break;
        case EditMode::kSectors:
            group.sectors = s.picked.objects;
            break;
    }
    return group;
}

void copy_picked(EditorState& s) {
    if (nothing_picked(s, "copy")) return;
    s.drawflag = 1;
    CopiedGroup copied = copy_group(s.session.level(), group_of_picked(s));
    if (!copied) {
        s.message = copied.problem;
        return;
    }
    if (copied.clipboard.empty()) {
        s.message = "The selection holds no line or thing to copy";
        return;
    }
    clipboard() = std::move(copied.clipboard);
    s.message = "Copied " + group_text(clipboard());
}

void cut_picked(EditorState& s) {
    if (nothing_picked(s, "cut")) return;
    CutGroup cut = cut_group(s.session.level(), group_of_picked(s));
    if (cut.result && cut.clipboard.empty()) {
        s.message = "The selection holds no line or thing to cut";
        s.drawflag = 1;
        return;
    }
    const std::string name = "cut of " + group_text(cut.clipboard);
    if (!take_geometry_edit(s, name, cut.result)) return;
    clipboard() = std::move(cut.clipboard);
    s.picked.objects.clear();
    picks_still_right(s);
}

void paste_clipboard(EditorState& s) {
    s.drawflag = 1;
    const Clipboard& held = clipboard();
    std::int32_t x = 0, y = 0;
    if (held.empty() || !clipboard_corner(held, x, y)) {
        s.message = "The clipboard is empty: Ctrl+C copies the selection";
        return;
    }
    std::int32_t tox = s.actx, toy = s.acty;
    if (s.grid.snap) {
        // The corner keeps its offset from the grid, so a copy of grid-aligned walls stays aligned.
        const SnappedPoint pointer = snap_to_grid(tox, toy, s.grid.step);
        const SnappedPoint corner = snap_to_grid(x, y, s.grid.step);
        if (pointer && corner) {
            tox = pointer.x + (x - corner.x);
            toy = pointer.y + (y - corner.y);
        }
    }
    const std::size_t before = records_of_mode(s.session.level(), s.editmode);
    if (take_geometry_edit(s, "paste of " + group_text(held), paste_group(s.session.level(), held, tox - x, toy - y)))
        pick_added(s, before);
}

void duplicate_picked(EditorState& s) {
    if (nothing_picked(s, "duplicate")) return;
    const std::size_t before = records_of_mode(s.session.level(), s.editmode);
    const std::int32_t step = s.grid.step;
    const GroupSelection group = group_of_picked(s);
    if (take_geometry_edit(s, "duplicate of " + count_of(s.picked.objects.size(), "object", "objects"),
                           duplicate_group(s.session.level(), group, step, -step)))
        pick_added(s, before);
}

}  // namespace torvek
