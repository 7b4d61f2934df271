// Loading the level again from its WAD, as another program left it on disk.
#pragma once

#include <string>

#include "editor/editor_state.h"

namespace torvek {

// After 'S' refused to write over a change another program made to the WAD (refusal, in
// s.message), asks whether to load the level again as the WAD holds it now. 'y' reloads it;
// any other key, a click or the window's closing keeps everything as it is, the refusal standing
// in the status line.
void offer_reload(EditorState& s);

// Reads the session's WAD again and replaces its directory, its levels, its identity and the
// level as one undo step ("reload of f.wad"), after which the level counts as unmodified:
// Ctrl+Z brings the edits of before back. What the status line says: "Reloaded E1M1 of f.wad
// as it is on disk; Ctrl+Z brings your edits back", or "Not reloaded: " and why, when the WAD no
// longer reads or no longer holds the level; nothing has changed then.
std::string reload_level(EditSession& session);

}  // namespace torvek
