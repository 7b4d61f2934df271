// The text console over the process's standard streams, or drawn on the graphics screen.
#include "platform/services/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/screen/backend.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/platform_poll.h"
#include "platform/services/graphics.h"

namespace torvek {
namespace {

struct ConsoleState {
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    int col = 1;
    int row = 1;
    bool raw = false;
    bool cursorhidden = false;
    // The text last mirrored from a graphics mode ended mid-line: what comes next elsewhere
    // starts on a line of its own.
    bool mirrorlineopen = false;
    bool onscreen = true;
    termios saved{};
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

std::istream& input() {
    return state().in != nullptr ? *state().in : std::cin;
}
std::ostream& output() {
    return state().out != nullptr ? *state().out : std::cout;
}

// Escape sequences and terminal modes only make sense on a real terminal of our own.
bool terminal_out() {
    return state().out == nullptr && isatty(STDOUT_FILENO) == 1;
}
bool terminal_in() {
    return state().in == nullptr && isatty(STDIN_FILENO) == 1;
}

void leave_raw() {
    ConsoleState& s = state();
    if (!s.raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &s.saved);
    s.raw = false;
}

void restore_terminal() {
    leave_raw();
    if (state().cursorhidden && isatty(STDOUT_FILENO) == 1) {
        std::fputs("\x1b[?25h", stdout);
        std::fflush(stdout);
    }
}

// Keys arrive one at a time without echo while raw; the terminal is put back for line input
// and when the program ends.
void enter_raw() {
    ConsoleState& s = state();
    if (s.raw || !terminal_in()) return;
    if (tcgetattr(STDIN_FILENO, &s.saved) != 0) return;
    static bool registered = false;
    if (!registered) {
        std::atexit(restore_terminal);
        registered = true;
    }
    termios raw = s.saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) s.raw = true;
}

// A stand-in that every terminal prints, and the glyph the font draws in a console cell for a
// character it has no shape for, so the terminal and the window show the same text.
constexpr char kStandIn = '?';

// Bytes a terminal may act on instead of printing: the C0 controls but the line feed that ends a
// line, DEL, and the C1 controls, which a terminal in an 8-bit character set (the Linux console
// without UTF-8, xterm under a Latin-1 locale) takes as single-byte ESC sequences: 0x9B is CSI.
bool acts_on_terminal(unsigned char c) {
    return (c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The length of the well-formed UTF-8 sequence that starts text, 0 when none does. Overlong forms
// and surrogates are not well formed, so they cannot smuggle a C1 code point past the check.
std::size_t utf8length(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return length;
}

// A terminal shows text in the character set the locale names, as other programs printing to it
// assume: the first of LC_ALL, LC_CTYPE and LANG that is set decides.
bool utf8locale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string name;
        for (const char* p = value; *p != '\0'; ++p) {
            if (*p != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
        return name.find("utf8") != std::string::npos;
    }
    return false;
}

// Text from files (lump names, configuration lines, typed file names) as a terminal prints it and
// cannot act on: each byte it could act on becomes the stand-in. Under a UTF-8 locale a letter's
// bytes are kept whole even where they fall in 0x80..0x9F, and a C1 control written as the two
// bytes of U+0080..U+009F, which UTF-8 terminals obey, becomes one stand-in. Elsewhere every byte
// in 0x80..0x9F goes, since an 8-bit terminal obeys it whatever precedes it.
std::string terminal_text(std::string_view text) {
    const bool utf8 = utf8locale();
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (utf8 && c >= 0x80) {
            if (const std::size_t length = utf8length(text.substr(i)); length > 0) {
                const bool c1 = c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
                if (c1) {
                    safe += kStandIn;
                } else {
                    safe.append(text.substr(i, length));
                }
                i += length;
                continue;
            }
        }
        safe += acts_on_terminal(c) ? kStandIn : text[i];
        ++i;
    }
    return safe;
}

void draw_on_graphics(std::string_view text) {
    ConsoleState& s = state();
    if (!s.onscreen) return;
    const int cols = console_columns();
    const int rows = console_rows();
    for (char c : text) {
        if (c == '\n') {
            s.col = 1;
            ++s.row;
        } else if (c == '\r') {
            s.col = 1;
        } else {
            if (s.col > cols) {
                s.col = 1;
                ++s.row;
            }
            if (s.row > rows) s.row = rows;
            draw_console_cell(s.col, s.row, c);
            ++s.col;
        }
    }
    if (s.row > rows) s.row = rows;
}

void write_output(std::string_view text) {
    std::ostream& out = output();
    out << terminal_text(text);
    out.flush();
}

// Texts placed on the graphics screen one after another would run together on the terminal, and
// text after the screen closes would continue the last of them.
void end_mirrored_line() {
    ConsoleState& s = state();
    if (!s.mirrorlineopen) return;
    s.mirrorlineopen = false;
    output() << '\n';
    output().flush();
}

}  // namespace

void console_write(std::string_view text) {
    if (getgraphmode() != -1) {
        draw_on_graphics(text);
        // The terminal keeps what the window shows, so that it can still be read, or taken by a
        // script, once the window is gone.
        if (!text.empty()) {
            write_output(text);
            state().mirrorlineopen = text.back() != '\n';
        }
        return;
    }
    end_mirrored_line();
    write_output(text);
    // The window's text screen draws every byte but a line end in its cell, so it gets them all.
    if (current_screen().active()) draw_on_graphics(text);
}

void console_write_line(std::string_view text) {
    console_write(text);
    console_write("\n");
}

void console_record(std::string_view text) {
    end_mirrored_line();
    write_output(text);
    output() << '\n';
    output().flush();
}

bool console_read_int(int& value) {
    leave_raw();
    std::istream& in = input();
    std::string text;
    if (!std::getline(in, text)) return false;
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool console_input_ended() {
    return !input().good();
}

void console_go_to_xy(int col, int row) {
    end_mirrored_line();
    ConsoleState& s = state();
    s.col = col < 1 ? 1 : col;
    s.row = row < 1 ? 1 : row;
    if (getgraphmode() == -1 && terminal_out()) {
        output() << "\x1b[" << s.row << ';' << s.col << 'H';
        output().flush();
    }
}

void console_home() {
    end_mirrored_line();
    state().col = 1;
    state().row = 1;
}

void console_clear() {
    console_home();
    // Only the window's text screen: the terminal keeps the run's lines for the user to read.
    if (getgraphmode() == -1 && current_screen().active()) current_screen().fill(0);
}

void console_cursor_off() {
    if (!terminal_out()) return;
    state().cursorhidden = true;
    static bool registered = false;
    if (!registered) {
        std::atexit(restore_terminal);
        registered = true;
    }
    output() << "\x1b[?25l";
    output().flush();
}

int console_read_key() {
    enter_raw();
    const int c = input().get();
    return c == std::char_traits<char>::eof() ? -1 : c;
}

bool console_key_waiting() {
    std::istream& in = input();
    if (!in.good()) return true;
    if (state().in != nullptr) return true;  // a stream in memory never has to wait
    if (in.rdbuf()->in_avail() > 0) return true;
    enter_raw();
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) return false;
    return (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void delay(int ms) {
    if (ms <= 0) return;
    Backend* backend = active_backend();
    if (backend != nullptr && backend->has_screen()) {
        present_now();
        backend->sleep_ms(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void set_console_on_screen(bool shown) {
    state().onscreen = shown;
}

void redirect_console(std::istream* in, std::ostream* out) {
    leave_raw();
    state().in = in;
    state().out = out;
    state().mirrorlineopen = false;  // the open line was another stream's
}

}  // namespace torvek
