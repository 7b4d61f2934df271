// Opening and closing a step by scope.
#include "session/step_scope.h"

#include <exception>

namespace torvek {

StepScope::StepScope(EditSession& session, const std::string& name)
    : session_(session), exceptions_(std::uncaught_exceptions()) {
    session_.begin_step(name);
}

StepScope::~StepScope() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
        session_.abandon_step();
    } else {
        session_.end_step();
    }
}

}  // namespace torvek
