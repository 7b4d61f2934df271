// Which backend the platform services talk to.
#include "platform/screen/backend.h"

namespace torvek {
namespace {
Backend* current = nullptr;
}

Backend* active_backend() {
    return current;
}
void set_active_backend(Backend* backend) {
    current = backend;
}

}  // namespace torvek
