// The status line across the top 21 rows: messages, the description of the pointer's place, typed input.
#pragma once

#include <string>

#include "session/edit_session.h"

namespace torvek {

// Shows a message in the status line; before a graphics mode is set, writes it to the console
// as it is, without a line end.
void writestatus(const std::string& text);

// Describes what lies at map point (x, y): a thing, else a vertex, else the selected line or
// sector of the two marks, else the marks themselves; the position always comes first.
std::string describeposition(const EditSession& s, int x, int y, maxes view);
// The same description from searches already made at (x, y): thing is the thing there or null;
// vertex is the vertex there or -1, looked at only when there is no thing.
std::string describeposition(const EditSession& s, int x, int y, maxes view, const things* thing, int vertex);
// Shows that description in the status line.
void writecordthing(const EditSession& s, int x, int y, maxes view);

// The name of a thing type: "Nothing" for 0, "Unknown" when the identity table lacks it.
std::string checkidentify(const Settings& settings, int type);
// The skill flags as "1,2," "3," "4," "D" "M" pieces for bits 0 to 4.
std::string checkskill(int flags);
// The line attributes as "Impassible," "?," "Transparent," ... "Sky," for bits 0 to 7.
std::string checklineatt(int flags);

// Lets the user edit text (a buffer of at least max + 1 characters) in the status line after
// the prompt, until Enter; Backspace takes back one character. The result holds at most max - 1
// characters. The position arguments are not used: input always shows in the status line.
void graphcin(const std::string& prompt, char* text, int max, int x, int y);
// The same, but Esc or closing the window cancels it: false, with text left empty.
bool graphcinline(const std::string& prompt, char* text, int max);

}  // namespace torvek
