// Which backend the platform services talk to.
#include "platform/screen/backend.h"

namespace torvek {
namespace {
Backend* current = nullptr;
}

Backend* activebackend() {
    return current;
}
void setactivebackend(Backend* backend) {
    current = backend;
}

}  // namespace torvek
