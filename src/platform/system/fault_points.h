// A seam for tests of what happens when a file operation fails or the process dies before it:
// every write, flush, truncation and removal of a WAD save, and every step of a change file
// save, passes here first. The program never installs a hook, so each passage lets the
// operation go on; tests install theirs through testing/fault_injection.h.
#pragma once

#include <functional>

namespace torvek {

// Called with the operation's name ("create", "write", "flush", "truncate", "rename", "remove")
// before it is done.
// It returns 0 to let the operation go on, or an errno value the operation then fails with. A
// test that wants a kill ends the process inside it.
using FaultPoint = std::function<int(const char* operation)>;

// 0 without a hook.
int fault_at(const char* operation);

// The hook fault_at asks, empty unless a test installed one.
FaultPoint& installed_fault_point();

}  // namespace torvek
