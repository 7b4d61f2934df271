// An undo step that lasts as long as an object: a command opens it where it begins to edit and
// cannot forget to close it, whichever way it leaves.
#pragma once

#include <string>

#include "session/edit_session.h"

namespace torvek {

// The session's edits while it lives are one step of the history named name. Left normally,
// also by an early return, it closes the step; left by an exception (memory running out inside
// the command) it abandons the step, so the level is as it was before the step began and no step
// is left open. Scopes nest: the outermost names the step, and an exception through an inner one
// abandons the whole step.
class StepScope {
  public:
    StepScope(EditSession& session, const std::string& name);
    // Closing a step adds it to the history, which can run out of memory too; that is thrown on to
    // the command's caller as any other failure of the command is.
    ~StepScope() noexcept(false);
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

  private:
    EditSession& session_;
    int exceptions_;  // in flight when the step began: one more at the end means it is left by one
};

}  // namespace torvek
