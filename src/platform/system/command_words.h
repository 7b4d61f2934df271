// Finding a program by name and splitting a command a user set (TORVEK_ENGINE,
// TORVEK_NODEBUILDER) into an argument vector, as a shell splits plain words but without one.
#pragma once

#include <string>
#include <vector>

namespace torvek {

// The folders a program name is looked for in: each non-empty part of path (separated by ':'),
// then /usr/games, where Debian installs its games and which is often not on PATH.
std::vector<std::string> program_folders(const std::string& path);

// The executable file a program name stands for: a name holding '/' is taken as it is, when it
// is an executable regular file; any other name is looked for in folders, first found first.
// Empty when there is none.
std::string find_program(const std::string& name, const std::vector<std::string>& folders);

// Splits a command into words as a shell splits plain words: blanks (spaces, tabs, line ends)
// separate them; '...' keeps everything inside as it is; "..." does too, except that a backslash
// before " or another backslash stands for that character; outside quotes a backslash keeps the
// next character as it is. Nothing else of a shell is known: no variables, no ~, no wildcards.
// False, with problem, on a quote that is not closed or a backslash at the end.
bool split_command(const std::string& command, std::vector<std::string>& words, std::string& problem);

}  // namespace torvek
