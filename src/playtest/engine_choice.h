// Which DOOM engine plays a level: the command the user set in TORVEK_ENGINE, or the first
// installed of the engines DOOM modders use.
#pragma once

#include <string>
#include <vector>

namespace torvek {

// The engines looked for when TORVEK_ENGINE is not set, in the order they are tried.
const std::vector<std::string>& known_engines();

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

// The engine chosen: the file to run, the name to show ("chocolate-doom"), and the words the
// user appended to TORVEK_ENGINE, to be passed after the level's switches. An empty program
// means none could be chosen, and problem says why.
struct EngineChoice {
    std::string program;
    std::string name;
    std::vector<std::string> extra;
    std::string problem;
};

// setting is TORVEK_ENGINE's value, or null when it is not set; a setting of blanks only counts
// as not set. Programs are looked for in folders. Without a setting the first of known_engines
// found in any folder is taken: the order of the engines counts before the order of the folders.
EngineChoice choose_engine(const char* setting, const std::vector<std::string>& folders);
// The same from the process's environment: TORVEK_ENGINE, and program_folders of PATH.
EngineChoice choose_engine();

}  // namespace torvek
