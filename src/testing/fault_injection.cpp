// Tests' access to the fault hook, kept out of the program.
#include "testing/fault_injection.h"

#include <utility>

namespace torvek {

void set_fault_point(FaultPoint hook) {
    installed_fault_point() = std::move(hook);
}

}  // namespace torvek
