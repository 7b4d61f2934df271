// Ways the program can end without the user choosing to (a signal, a crash, the display going
// away), and the one save that runs before each of them.
#pragma once

namespace torvek {

// What ends the program: a signal's number, or 0 for an exit nobody chose (the X library ends
// the program this way when its connection to the display is lost).
using EndingSave = void (*)(int cause, void* context);

// Installs the save and takes over the ending signals: HUP, INT, QUIT, TERM, PIPE, ALRM, USR1
// and USR2 are only recorded and acted on at the next safe point (act_on_ending_signal); SEGV,
// BUS, FPE, ILL and ABRT run the save at once, as well as a program in that state can, on a
// stack of their own. Each ends the program by the same signal with its default action, so the
// parent sees how it ended. An exit while the save is installed runs it too. The save runs at
// most once. A signal that is ignored when the save is armed (nohup, a shell's background job)
// or that another part of the process handles already (a sanitizer's crash report, a fuzzing
// engine's timer) is left as it was.
void arm_ending_save(EndingSave save, void* context);
// Removes the save and gives every signal it took over back what it did before.
void disarm_ending_save();

// At a safe point (every poll of the window): when an ending signal came, runs the save and
// ends the program by that signal. Returns when none came.
void act_on_ending_signal();

// The signal's name without "SIG" ("HUP"), or its number.
const char* signal_name(int sig);

}  // namespace torvek
