// The editor: one pass after another of redraw, key, pointer and status, until the user quits.
#pragma once

#include <string>

#include "session/edit_session.h"

namespace torvek {

// Runs the editor on the session's level until 'q', F10 or the window's close button. The
// session's view is changed in place by panning and zooming; its selection starts empty.
void editthings(EditSession& session);

}  // namespace torvek
