// The keyboard services: key reads in the editor's coding, key tests, and the click waits.
#pragma once

namespace torvek {

// Waits for a key. Its character when it has one; otherwise its scan code times 256, plus 1 when
// a Shift key was held; -1 for a key the keyboard reports as 0.
int getkey();

// Whether a Shift key was held for the last key getkey gave: a character's code alone cannot
// tell Ctrl+Shift+Z from Ctrl+Z.
bool last_key_shifted();
// bioskey(1): nonzero when a key waits (the key's scan code times 256 plus its character, or -1
// for a key reported as 0), 0 when none. bioskey(0): waits for a key and takes it, in the same
// coding. Other commands give 0.
int bioskey(int command);
// For loops that poll the keys between other work: 'q' once the window is asked to close, since
// no key or click can come any more and 'q' is what ends those loops; else the waiting key as
// getkey codes it; else 0 when no key waits.
int poll_key();
// Character level: nonzero when a character waits; getch waits for one. A key without a
// character arrives as 0 and then, at the next getch, its scan code.
int kbhit();
int getch();
// Waits until a button is down or a key waits: the key's character, or 0 for a button. Both
// waits also end when the window is asked to close.
int waitforclick();
// Waits until no button is down, or until a key waits, which is then read and dropped.
void waitforunclick();

}  // namespace torvek
