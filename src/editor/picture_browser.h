// The texture and flat browsers: a grid of the pictures with their names, in the 256-colour
// 640 x 480 mode with the game's palette.
#pragma once

#include <optional>
#include <string>

#include "editor/browser_grid.h"
#include "editor/editor_state.h"

namespace torvek {

enum class BrowserKind { kTextures, kFlats };

// Runs the browser over the session's textures or flats, current marked: arrows, Page Up and
// Page Down, the wheel and the pointer move the mark, typed characters filter the names by a
// part of them (Backspace takes one back), Enter or a left click chooses, Esc, a right click or
// the window closed leaves. The editor's screen mode comes back afterwards and the map is
// redrawn. The name chosen, or nothing.
std::optional<std::string> browse_pictures(EditorState& s, BrowserKind kind, const std::string& current);

// Draws the browser's screen as grid stands: the line at the top, the rows in sight, each
// picture scaled down by a whole step until it fits its square, the marked one framed.
void draw_browser_page(const TextureResources& r, BrowserKind kind, const BrowserGrid& grid);

}  // namespace torvek
