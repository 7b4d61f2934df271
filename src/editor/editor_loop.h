// The editor: one pass after another of redraw, key, pointer and status, until the user quits.
#pragma once

#include <string>

#include "session/edit_session.h"

namespace torvek {

// Runs the editor on the session's level until 'q', F10 or the window's close button. The
// session's view is changed in place by panning and zooming; its selection starts empty.
void editthings(EditSession& session);

struct EditorState;
// With unsaved changes, asks in the status line whether to quit without saving them: true for
// 'y' (or the window closed once more), false for any other key.
bool confirm_quit(EditorState& s);

}  // namespace torvek
