// The editor: one pass after another of redraw, key, pointer and status, until the user quits.
#pragma once

#include "level/level_records.h"

namespace torvek {

// Runs the editor on the loaded level until 'q', F10 or the window's close button. The view is
// changed in place by panning and zooming; fname is the WAD's path, levelinfo the level's group.
void editthings(maxes& xyminmax, char* fname, level levelinfo);

}  // namespace torvek
