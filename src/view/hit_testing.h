// Finding what lies under the pointer, and the line or sector that two marked vertices define.
#pragma once

#include <cstdint>

#include "level/level_records.h"

namespace torvek {

// Turns a pointer position (y counted upward, as mpos gives it) into map coordinates in place.
void findact(int& x, int& y, maxes view);

// The thing within two pixels of the map point (the highest-numbered when several are), or -1.
int finditem(int x, int y, maxes view);
// The vertex within two pixels of the map point (the lowest-numbered when several are), or -1.
int findvertex(int x, int y, maxes view);
// The highest-numbered line joining vertices a and b in either direction, in line modes 0 and
// 1; -1 otherwise.
int findline(int a, int b, maxes view);
// The sector on the first side of that line, in mode 2; -1 otherwise or when it has none.
int findsector1(int a, int b, maxes view);
// The sector on the second side of that line, in mode 3; -2 when the line has one side only.
int findsector2(int a, int b, maxes view);

}  // namespace torvek
