// The program's start-up and its one run: switches, WAD, configuration, level choice, the mode.
#pragma once

namespace torvek {

// Runs TORVEK with the command line; returns the exit status. The platform backend must be set.
int runtorvek(int argc, char** argv);

}  // namespace torvek
