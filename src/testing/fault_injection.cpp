// Tests' access to the fault hook, kept out of the program.
#include "testing/fault_injection.h"

#include <utility>

namespace torvek {

void setfaultpoint(FaultPoint hook) {
    installedfaultpoint() = std::move(hook);
}

}  // namespace torvek
