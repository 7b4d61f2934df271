// The ending signals: recorded by their handlers, acted on at a safe point; crashes saved as
// well as they can be; an exit nobody chose saved too.
#include "platform/system/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace torvek {
namespace {

// Signals whose default action ends the program, but that leave it sound: the save waits for
// the next poll.
constexpr int kAsked[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};
// Signals of a program that has gone wrong: nothing can be put off.
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// How long a save from a crash may take before the program is ended anyway: a crash inside the
// allocator can leave it locked, and a save that waits on it would never end.
constexpr unsigned kCrashSaveSeconds = 5;

volatile sig_atomic_t pending = 0;
volatile sig_atomic_t saving = 0;
EndingSave armedsave = nullptr;
void* armedcontext = nullptr;
bool exithook = false;
alignas(16) char crashstack[64 * 1024];

void record_signal(int sig) {
    if (pending == 0) pending = sig;
}

void run_save(int cause) {
    if (saving != 0 || armedsave == nullptr) return;
    saving = 1;
    const EndingSave save = armedsave;
    armedsave = nullptr;
    save(cause, armedcontext);
}

[[noreturn]] void end_by_signal(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // A signal whose default is to be ignored would come back here; none of ours is.
    std::_Exit(128 + sig);
}

void crashed(int sig) {
    // A second fault inside the save, or the save hanging, ends the program by default.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGALRM, &dfl, nullptr);
    for (int s : kCrashes) sigaction(s, &dfl, nullptr);
    alarm(kCrashSaveSeconds);
    run_save(sig);
    end_by_signal(sig);
}

void at_exit_save() {
    if (armedsave != nullptr) run_save(0);
}

// What each signal did before the save was armed, and whether the save took it over: a signal
// that was ignored (nohup, or a shell's background job) or that another part of the process
// already handles (a sanitizer, a fuzzing engine's timer) is left as it was.
struct Previous {
    int sig = 0;
    bool taken = false;
    struct sigaction action {};
};
Previous previous[std::size(kAsked) + std::size(kCrashes)];
std::size_t previouscount = 0;

void takeover(void (*handler)(int), int flags, const int* first, const int* last) {
    for (const int* s = first; s != last; ++s) {
        Previous& p = previous[previouscount++];
        p.sig = *s;
        p.taken = false;
        if (sigaction(*s, nullptr, &p.action) != 0) continue;
        if ((p.action.sa_flags & SA_SIGINFO) != 0 || p.action.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = flags;
        sigemptyset(&action.sa_mask);
        p.taken = sigaction(*s, &action, nullptr) == 0;
    }
}

void give_back() {
    for (std::size_t i = 0; i < previouscount; ++i) {
        if (previous[i].taken) sigaction(previous[i].sig, &previous[i].action, nullptr);
    }
    previouscount = 0;
}

}  // namespace

void arm_ending_save(EndingSave save, void* context) {
    armedcontext = context;
    armedsave = save;
    saving = 0;
    pending = 0;
    if (!exithook) exithook = std::atexit(at_exit_save) == 0;
    stack_t alt{};
    alt.ss_sp = crashstack;
    alt.ss_size = sizeof crashstack;
    sigaltstack(&alt, nullptr);
    give_back();
    // SA_RESTART: a recorded signal must not make a read or a write of the program fail.
    takeover(record_signal, SA_RESTART, std::begin(kAsked), std::end(kAsked));
    takeover(crashed, SA_ONSTACK | SA_RESETHAND | SA_NODEFER, std::begin(kCrashes), std::end(kCrashes));
}

void disarm_ending_save() {
    armedsave = nullptr;
    armedcontext = nullptr;
    give_back();
    // One that came while the save was being taken away ends the program as it would have.
    if (const int sig = pending; sig != 0) end_by_signal(sig);
}

void act_on_ending_signal() {
    const int sig = pending;
    if (sig == 0) return;
    run_save(sig);
    end_by_signal(sig);
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGHUP:
            return "HUP";
        case SIGINT:
            return "INT";
        case SIGQUIT:
            return "QUIT";
        case SIGTERM:
            return "TERM";
        case SIGPIPE:
            return "PIPE";
        case SIGALRM:
            return "ALRM";
        case SIGUSR1:
            return "USR1";
        case SIGUSR2:
            return "USR2";
        case SIGSEGV:
            return "SEGV";
        case SIGBUS:
            return "BUS";
        case SIGFPE:
            return "FPE";
        case SIGILL:
            return "ILL";
        case SIGABRT:
            return "ABRT";
        default:
            return "?";
    }
}

}  // namespace torvek
