// The one place where the platform services hand control to the backend: presenting the
// picture and taking in events.
#pragma once

namespace torvek {

// Presents the screen if it changed and takes in the backend's events. When nothing happened
// it waits a few milliseconds for input, so that programs which poll in a loop do not keep a
// processor core busy.
void pollinput();

// Presents the current picture at once if anything on it changed.
void presentnow();

// Marks the picture as changed so that the next poll presents it.
void markscreenchanged();

}  // namespace torvek
