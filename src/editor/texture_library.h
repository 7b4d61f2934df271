// The session's wall textures and flats: read from the WAD and its IWAD once a run, when the
// editor starts, and kept in the session for the browsers, the status line and the map.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// Reads them when the session holds none yet: from the WAD's file and the IWAD found as the
// start-up finds it, nothing for a level made in memory. Each problem met is written to the
// terminal once.
void load_session_textures(EditorState& s);

// The session's resources, read first when they were not.
const TextureResources& session_textures(EditorState& s);

}  // namespace torvek
