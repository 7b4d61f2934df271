// The program's start-up and its one run: switches, WAD, configuration, level choice, the mode.
#pragma once

#include "session/edit_session.h"

namespace torvek {

// Runs TORVEK with the command line; returns the exit status. The platform backend must be set.
int run_torvek(int argc, char** argv);

// The heap check's last resort: the session's level as it is now, into the change file "Crash"
// with the description "Crash Recover".
void save_crash_recovery(const EditSession& session);

}  // namespace torvek
