// The one place where the platform services hand control to the backend: presenting the
// picture and taking in events.
#pragma once

namespace torvek {

// Presents what changed on the screen (at most once a display refresh) and takes in the
// backend's events. When none waits it sleeps until one comes, or until a change held back by
// the refresh limit is due, so that programs which poll in a loop cost nothing while idle.
void poll_input();

// Presents the current picture at once if anything on it changed.
void present_now();

// Marks the whole picture as changed, so that the next present sends all of it: after the
// window was covered by something the program does not know about, for instance.
void mark_screen_changed();

}  // namespace torvek
