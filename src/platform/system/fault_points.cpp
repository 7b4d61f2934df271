// The fault hook of file operations, none unless a test installs one.
#include "platform/system/fault_points.h"

#include <utility>

namespace torvek {
namespace {

FaultPoint& hook() {
    static FaultPoint installed;
    return installed;
}

}  // namespace

void setfaultpoint(FaultPoint h) { hook() = std::move(h); }

int faultat(const char* operation) { return hook() ? hook()(operation) : 0; }

}  // namespace torvek
