// Installing the hook that file operations pass before they are done (platform/system/
// fault_points.h): tests make a write, a flush or a rename fail, or end the process there.
#pragma once

#include "platform/system/fault_points.h"

namespace torvek {

// Installs the hook; an empty one removes it.
void set_fault_point(FaultPoint hook);

}  // namespace torvek
