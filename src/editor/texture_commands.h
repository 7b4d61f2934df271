// Wall textures and flats given to the selected lines and sectors, found and replaced across the
// level, and the map's tint of lines lacking a texture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "view/texture_marks.h"

namespace torvek {

// F2: asks the part (u, m, l, or '-' first to clear it) and the side (1, 2), then the texture in
// the browser; every chosen line's side takes it as one step.
void assign_wall_texture(EditorState& s);
// F3: asks floor or ceiling (f, c), then the flat in the browser; one step.
void assign_flat(EditorState& s);

// part of the given side of each line becomes name ("-" clears it), as one step; the number of
// sides changed (a side two lines share counts once).
std::size_t set_wall_texture(EditSession& session, const std::vector<int>& lines, bool first, WallPart part,
                             const std::string& name);
std::size_t set_flat(EditSession& session, const std::vector<int>& sectorlist, bool floor, const std::string& name);

// Every side part and flat named from (in any case) takes to, as one step.
struct ReplaceCount {
    std::size_t sides = 0;
    std::size_t sectors = 0;
};
ReplaceCount replace_name(EditSession& session, const std::string& from, const std::string& to);
// F8: asks the name to find and the one to put in its place; the counts in the status line.
void find_and_replace(EditorState& s);

// 'z': lines lacking a texture they need, or naming one the game lacks, drawn tinted, or not.
void toggle_missing_tint(EditorState& s);

}  // namespace torvek
