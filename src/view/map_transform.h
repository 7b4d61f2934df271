// The view of a freshly loaded level and the transform from map to screen coordinates.
#pragma once

#include "level/level.h"

namespace torvek {

// Fits the view's extent to the level's blockmap and sets the start zoom (5 map units a pixel);
// the pan is left as it is.
void findlimits(const Level& lv, maxes& view);
// Screen column and row of a map point: x grows right, map y grows up while rows grow down.
int screen_x(const maxes& view, int x);
int screen_y(const maxes& view, int y);

}  // namespace torvek
