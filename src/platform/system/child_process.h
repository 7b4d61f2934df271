// Running another program and waiting for it: an argument vector, never a shell, with its output
// captured so that the caller can say how it ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace torvek {

// How a child program ended. When it could not be started at all, started is false and problem
// says why (for a failed system call, with the system's reason).
struct ChildOutcome {
    bool started = false;
    std::string problem;
    bool exited = false;  // ended by exit with status; otherwise killed by signal
    int status = 0;
    int signal = 0;
    // The last line of what it wrote to its standard output and error (which share one pipe),
    // without its line end or trailing blanks; control bytes become '?'. Empty when it wrote
    // nothing but blanks.
    std::string lastline;

    bool succeeded() const { return started && exited && status == 0; }
};

// Runs argv[0] (a path: no search is made) with argv as its arguments, the process's
// environment, /dev/null as its standard input and a pipe as its standard output and error, and
// waits until it ends. While it runs, whilewaiting (when given) is called every few
// milliseconds, so that a window can stay responsive; if it throws, the child is killed and
// waited for before the exception goes on.
ChildOutcome run_child(const std::vector<std::string>& argv, const std::function<void()>& whilewaiting = {});

// The last non-blank line of text, as ChildOutcome::lastline gives it.
std::string last_line_of(const std::string& text);

}  // namespace torvek
