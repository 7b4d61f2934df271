// Finding what lies under the pointer, and the line or sector that two marked vertices define.
#pragma once

#include <cstdint>

#include "session/edit_session.h"

namespace torvek {

// Turns a pointer position (y counted upward, as mpos gives it) into map coordinates in place.
void findact(int& x, int& y, maxes view);
// The thing within two pixels of the map point (the highest-numbered when several are), or -1.
int finditem(const EditSession& s, int x, int y, maxes view);
// The vertex within two pixels of the map point (the lowest-numbered when several are), or -1.
int findvertex(const EditSession& s, int x, int y, maxes view);
// The highest-numbered line joining vertices a and b in either direction, in line modes 0 and
// 1 of the session's selection; -1 otherwise.
int findline(const EditSession& s, int a, int b, maxes view);
// The sector on the first side of that line, in mode 2; -1 otherwise or when it has none.
int findsector1(const EditSession& s, int a, int b, maxes view);
// The sector on the second side of that line, in mode 3; -2 when the line has one side only.
int findsector2(const EditSession& s, int a, int b, maxes view);

}  // namespace torvek
