// The text console over the process's standard streams, or drawn on the graphics screen.
#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/indexed_screen.h"
#include "platform/platform_poll.h"

namespace torvek {
namespace {

// Sends text to a stream, to drawn character cells, or to both: with getgraphmode() at -1 the
// stream gets it, and an active screen shows it too; in any other mode it is only drawn. One
// shared ConsoleState holds the streams, the drawing position and the terminal mode. Reading
// single keys switches the terminal to raw mode, while reading a number or redirecting the console
// first switches it back, as does a handler run at exit.
struct ConsoleState {
    // Null selects std::cin, and a null out selects std::cout; neither stream is owned.
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    // Cell for the next drawn character, counted from 1. Output that goes only to a stream does
    // not move it.
    int col = 1;
    int row = 1;
    bool raw = false;
    bool cursorhidden = false;
    termios saved{};
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

std::istream& input() { return state().in != nullptr ? *state().in : std::cin; }
std::ostream& output() { return state().out != nullptr ? *state().out : std::cout; }

// Escape sequences and terminal modes only make sense on a real terminal of our own.
bool terminalout() { return state().out == nullptr && isatty(STDOUT_FILENO) == 1; }
bool terminalin() { return state().in == nullptr && isatty(STDIN_FILENO) == 1; }

void leaveraw() {
    ConsoleState& s = state();
    if (!s.raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &s.saved);
    s.raw = false;
}

void restoreterminal() {
    leaveraw();
    if (state().cursorhidden && isatty(STDOUT_FILENO) == 1) {
        std::fputs("\x1b[?25h", stdout);
        std::fflush(stdout);
    }
}

// Keys arrive one at a time without echo while raw; the terminal is put back for line input
// and when the program ends.
void enterraw() {
    ConsoleState& s = state();
    if (s.raw || !terminalin()) return;
    if (tcgetattr(STDIN_FILENO, &s.saved) != 0) return;
    static bool registered = false;
    if (!registered) {
        std::atexit(restoreterminal);
        registered = true;
    }
    termios raw = s.saved;
    // Signal keys such as Ctrl and C keep working, since ISIG is left as it was.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) s.raw = true;
}

void drawongraphics(std::string_view text) {
    ConsoleState& s = state();
    const int cols = consolecolumns();
    const int rows = consolerows();
    for (char c : text) {
        if (c == '\n') {
            s.col = 1;
            ++s.row;
        } else if (c == '\r') {
            s.col = 1;
        } else {
            // Wrapping waits for the next character. With 80 columns, the 80th leaves col at 81,
            // and a newline then moves down one row rather than two.
            if (s.col > cols) {
                s.col = 1;
                ++s.row;
            }
            // Nothing scrolls: text past the bottom is drawn over the last row.
            if (s.row > rows) s.row = rows;
            drawconsolecell(s.col, s.row, c);
            ++s.col;
        }
    }
    if (s.row > rows) s.row = rows;
}

}  // namespace

void consolewrite(std::string_view text) {
    if (getgraphmode() != -1) {
        drawongraphics(text);
        return;
    }
    std::ostream& out = output();
    out << text;
    out.flush();
    if (currentscreen().active()) drawongraphics(text);  // the window's text screen
}

void consolewriteline(std::string_view text) {
    consolewrite(text);
    consolewrite("\n");
}

bool consolereadint(int& value) {
    leaveraw();
    std::istream& in = input();
    std::string text;
    if (!std::getline(in, text)) return false;
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    // Text after the number is accepted, so "12abc" gives 12, while an empty line fails. On
    // failure value keeps its old content.
    if (end == start || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Turns true only once a read has met the end or failed, not when the last character has merely
// been taken.
bool consoleinputended() { return !input().good(); }

void consolegotoxy(int col, int row) {
    ConsoleState& s = state();
    s.col = col < 1 ? 1 : col;
    s.row = row < 1 ? 1 : row;
    if (getgraphmode() == -1 && terminalout()) {
        output() << "\x1b[" << s.row << ';' << s.col << 'H';
        output().flush();
    }
}

void consolehome() {
    state().col = 1;
    state().row = 1;
}

void consoleclear() {
    consolehome();
    if (getgraphmode() == -1 && currentscreen().active()) currentscreen().fill(0);
    if (getgraphmode() == -1 && terminalout()) {
        output() << "\x1b[2J\x1b[H";
        output().flush();
    }
}

void consolecursoroff() {
    if (!terminalout()) return;
    state().cursorhidden = true;
    static bool registered = false;
    if (!registered) {
        std::atexit(restoreterminal);
        registered = true;
    }
    output() << "\x1b[?25l";
    output().flush();
}

int consolereadkey() {
    enterraw();
    const int c = input().get();
    return c == std::char_traits<char>::eof() ? -1 : c;
}

bool consolekeywaiting() {
    std::istream& in = input();
    // An ended stream counts as ready, so the caller goes on to consolereadkey and gets -1 instead
    // of waiting for ever.
    if (!in.good()) return true;
    if (state().in != nullptr) return true;  // a stream in memory never has to wait
    // Characters already in the stream's buffer are invisible to poll, so they are checked first.
    if (in.rdbuf()->in_avail() > 0) return true;
    // Outside raw mode the terminal holds input back until Enter, and poll would not report a
    // single key.
    enterraw();
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) return false;
    return (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void delay(int ms) {
    if (ms <= 0) return;
    Backend* backend = activebackend();
    if (backend != nullptr && backend->hasscreen()) {
        // Shows what has been drawn so far before the pause begins.
        presentnow();
        backend->sleepms(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The streams must outlive their use here; passing null brings back the standard ones.
void redirectconsole(std::istream* in, std::ostream* out) {
    leaveraw();
    state().in = in;
    state().out = out;
}

}  // namespace torvek
