// The fault hook of file operations, none unless a test installs one.
#include "platform/system/fault_points.h"

namespace torvek {

FaultPoint& installedfaultpoint() {
    static FaultPoint installed;
    return installed;
}

int faultat(const char* operation) {
    const FaultPoint& hook = installedfaultpoint();
    return hook ? hook(operation) : 0;
}

}  // namespace torvek
