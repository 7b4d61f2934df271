// The text console: line output, number input, cursor placement, key reads and the wait.
#pragma once

#include <iosfwd>
#include <string_view>

namespace torvek {

// Writes text at the console cursor. While a graphics mode is set the text is drawn on the
// graphics screen in the cell of the cursor, as a PC's video BIOS does, and is written to the
// output as well, so that the terminal keeps it; there a text left without a line end gets one
// before the next text placed elsewhere or written after the mode.
// Much of the text comes from files, so a byte the terminal would act on instead of printing
// (a control other than the line feed, DEL, a C1 control) reaches the terminal as '?'; under a
// UTF-8 locale the bytes of other letters are kept. The window draws every byte in its cell.
void console_write(std::string_view text);
void console_write_line(std::string_view text);
// Writes text and a line end to the output only, never on the screen: the terminal's record of a
// message the screen shows its own way (the status line), with the bytes a terminal would act
// on made safe as above.
void console_record(std::string_view text);

// Reads one line and takes the integer at its start (blanks before it allowed). False when the
// input has ended or the line does not start with a number in int range; value is then kept.
bool console_read_int(int& value);

// True once the console input has ended (no more lines or keys will come).
bool console_input_ended();

// Places the cursor at column col, row row, both counted from 1.
void console_go_to_xy(int col, int row);
// The cursor back at column 1, row 1, as a mode change leaves it.
void console_home();
// Clears the window's text screen; a terminal is left as it is, a record of the run.
void console_clear();
void console_cursor_off();

// Reads one key without echo: the terminal is put in raw mode for the read when it is one.
// Returns -1 when the input has ended; never waits on an input that cannot deliver.
int console_read_key();
// True when a key can be read without waiting (end of input counts: the read returns at once).
bool console_key_waiting();

// Waits ms milliseconds; a window stays responsive meanwhile.
void delay(int ms);

// Whether console text is also drawn on the graphics screen (the default) or only written to the
// output. A caller that runs the readers over many files for their values, not for the user to
// watch, turns the drawing off: the reports then cost a string each, not a screen of glyphs.
void set_console_on_screen(bool shown);

// Sends console input and output to the given streams instead of the process's standard ones
// (tests); null restores the standard streams.
void redirect_console(std::istream* in, std::ostream* out);

}  // namespace torvek
