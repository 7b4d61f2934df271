// A child started with posix_spawn, its output read through a pipe while it runs.
#include "platform/system/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace torvek {
namespace {

// How long one wait on the pipe lasts between calls of whilewaiting.
constexpr int kWaitSliceMs = 20;
// Only the end of the output is kept: an engine may print for as long as it runs.
constexpr std::size_t kKeptOutputBytes = 8192;

std::string reason(int err) {
    return std::strerror(err);
}

// Both ends of a pipe, closed when it goes.
struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int f : fd) {
            if (f >= 0) ::close(f);
        }
    }
    void close_write() {
        ::close(fd[1]);
        fd[1] = -1;
    }
};

// Reads what the pipe holds now; false at its end or on an error other than "nothing yet".
bool drain(int fd, std::string& kept) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            kept.append(buffer, static_cast<std::size_t>(got));
            if (kept.size() > 2 * kKeptOutputBytes) kept.erase(0, kept.size() - kKeptOutputBytes);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Waits for pid without letting an interruption lose the status.
pid_t wait_for(pid_t pid, int& status, int options) {
    pid_t done;
    do {
        done = ::waitpid(pid, &status, options);
    } while (done < 0 && errno == EINTR);
    return done;
}

// Kills and reaps the child when the wait is left by an exception.
struct ChildGuard {
    pid_t pid;
    bool reaped = false;
    ~ChildGuard() {
        if (reaped) return;
        ::kill(pid, SIGKILL);
        int status = 0;
        wait_for(pid, status, 0);
    }
};

// The file actions and attributes of a spawn, released when it goes. The child starts with no
// signal blocked and every signal at its default: what this program ignores (a write past the
// file-size limit) is its own business, not the engine's.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string last_line_of(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t end = text.size();
    while (end > 0 && blank(text[end - 1])) --end;
    // A progress line redrawn with carriage returns shows its last state.
    std::size_t start = end;
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
    while (start < end && blank(text[start])) ++start;
    std::string line = text.substr(start, end - start);
    for (char& c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return line;
}

ChildOutcome run_child(const std::vector<std::string>& argv, const std::function<void()>& whilewaiting) {
    ChildOutcome outcome;
    if (argv.empty() || argv.front().empty()) {
        outcome.problem = "no program was named";
        return outcome;
    }
    Pipe output;
    if (::pipe2(output.fd, O_CLOEXEC) != 0) {
        outcome.problem = "could not make a pipe for its output: " + reason(errno);
        return outcome;
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, output.fd[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, output.fd[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (const int err = ::posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
        err != 0) {
        outcome.problem = reason(err);
        return outcome;
    }
    outcome.started = true;
    ChildGuard guard{pid};
    output.close_write();
    ::fcntl(output.fd[0], F_SETFL, ::fcntl(output.fd[0], F_GETFL) | O_NONBLOCK);

    std::string kept;
    bool open = true;
    int status = 0;
    for (;;) {
        if (whilewaiting) whilewaiting();
        if (open) {
            pollfd p{output.fd[0], POLLIN, 0};
            if (::poll(&p, 1, kWaitSliceMs) > 0) open = drain(output.fd[0], kept);
        } else {
            ::usleep(kWaitSliceMs * 1000);
        }
        const pid_t done = wait_for(pid, status, WNOHANG);
        if (done == pid) break;
        if (done < 0) {
            // Someone else reaped it (a SIGCHLD handler set to ignore): nothing more to learn.
            guard.reaped = true;
            outcome.problem = "its end could not be waited for: " + reason(errno);
            outcome.lastline = last_line_of(kept);
            return outcome;
        }
    }
    guard.reaped = true;
    // What it wrote just before it ended; a grandchild holding the pipe open does not keep us.
    if (open) drain(output.fd[0], kept);
    outcome.lastline = last_line_of(kept);
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace torvek
