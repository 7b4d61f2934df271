// Opening and closing a step by scope.
#include "session/step_scope.h"

#include <exception>

namespace torvek {

StepScope::StepScope(EditSession& session, const std::string& name)
    : session_(session), exceptions_(std::uncaught_exceptions()) {
    session_.beginstep(name);
}

StepScope::~StepScope() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
        session_.abandonstep();
    } else {
        session_.endstep();
    }
}

}  // namespace torvek
