// The fault hook of file operations, none unless a test installs one.
#include "platform/system/fault_points.h"

namespace torvek {

FaultPoint& installed_fault_point() {
    static FaultPoint installed;
    return installed;
}

int fault_at(const char* operation) {
    const FaultPoint& hook = installed_fault_point();
    return hook ? hook(operation) : 0;
}

}  // namespace torvek
