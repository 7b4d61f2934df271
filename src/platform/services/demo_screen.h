// A screen that shows what the platform layer can do, and echoes the input it receives.
#pragma once

#include <string>

namespace torvek {

// Opens the 640 x 480 mode and runs until 'q', F10 or closing the window. Every key and pointer
// change is shown in the status line and, when log is set, written to standard output as one
// line ("key <code>", "pointer <buttons> <x> <y>"), which the window tests read.
void run_demo_screen(const std::string& wadname, bool log);

}  // namespace torvek
