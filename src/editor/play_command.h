// F5: the level as it is in memory played in a DOOM engine, and the editor back as it was.
#pragma once

#include "editor/editor_state.h"

namespace torvek {

// Plays the session's level in the engine TORVEK_ENGINE names, or the first one installed,
// from a temporary copy of the WAD; the WAD itself is never written. The status line says which
// engine plays while it runs and how it ended afterwards; the view, the selection and the
// modified state are as they were, and the map is redrawn.
void play_level_in_engine(EditorState& s);

}  // namespace torvek
