// The status line across the top 21 rows: messages, the description of the pointer's place, typed input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/edit_session.h"

namespace torvek {

// Shows a message in the status line and writes it whole, as one line, to the terminal, where a
// reason too long for the status line can be read in full; before a graphics mode is set, writes
// it to the console as it is, without a line end.
void writestatus(const std::string& text);
// The same in the status line only: for texts that change at every move or key (the pointer's
// description, typed input, a value being stepped), which would flood the terminal.
void showstatus(const std::string& text);
// The rows the status line shows for text: one, or two when it is longer than a row holds, the
// second cut at a blank and ended with "..." when the rest does not fit either. Letters outside
// ASCII are shown by their plain forms (e for \u00e9), any other character as one '?'.
std::vector<std::string> status_rows(const std::string& text);
// Characters a status row holds in the small font.
int status_columns();

// Describes what lies at map point (x, y): a thing, else a vertex, else the selected line or
// sector of the two marks, else the marks themselves; the position always comes first.
std::string describe_position(const EditSession& s, int x, int y, maxes view);
// The same description from searches already made at (x, y): thing is the thing there or null;
// vertex is the vertex there or -1, looked at only when there is no thing.
std::string describe_position(const EditSession& s, int x, int y, maxes view, const things* thing, int vertex);
// The texts the marks' line and sector get, for any line or sector: "   Line: 12  Texture
// 1a:STARTAN3   Att:Impassible," and " Sector 3; Ceiling Alt:128; Floor Alt:0; ...". Empty for a
// number the level lacks.
// The side's upper and lower textures follow its middle one, and a sector's flats its special,
// marked as texture_marks marks them (a "?" only when resources are given).
std::string line_description(const Level& lv, int line, const TextureResources* resources = nullptr);
std::string sector_description(const Level& lv, int sector, const TextureResources* resources = nullptr);
// What follows them for a line with an action or a tag and a sector with a tag or Boom's bits:
// "  Act:1 DR Door open wait close", "  Act:62 SR Lift down wait up Tag:3", and the tie's fault
// ("; no sector has tag 3", "; needs a tag"); " Tag:3 damage 10, secret". Empty when there is
// nothing to say.
std::string line_action_description(const EditSession& session, int line);
std::string sector_tag_description(const EditSession& session, int sector);
// Shows that description in the status line.
void writecordthing(const EditSession& s, int x, int y, maxes view);

// The name of a thing type: "Nothing" for 0, "Unknown" when the identity table lacks it.
std::string checkidentify(const Settings& settings, int type);
// The skill flags as "1,2," "3," "4," "D" "M" pieces for bits 0 to 4.
std::string checkskill(int flags);
// The line attributes as DOOM defines bits 0 to 8: "Impassible," "BlockMon," "TwoSided,"
// "UpUnpeg," "LoUnpeg," "Secret," "BlockSnd," "NoMap," "OnMap,".
std::string checklineatt(int flags);

// Lets the user edit text (a buffer of at least max + 1 characters) in the status line after
// the prompt, until Enter; Backspace takes back one character. The result holds at most max - 1
// characters. The position arguments are not used: input always shows in the status line.
void graphcin(const std::string& prompt, char* text, int max, int x, int y);
// The same, but Esc or closing the window cancels it: false, with text left empty.
bool graphcinline(const std::string& prompt, char* text, int max);

// A typed whole number: blanks around it allowed, an optional sign, then only digits. Nothing
// when the text holds anything else or the number lies outside int.
std::optional<int> typed_whole_number(std::string_view text);
// A typed decimal number: the same, with at most one '.' among the digits ("1.5", ".25", "2."),
// and an exponent after them ("1e30").
std::optional<double> typed_decimal(std::string_view text);
// True when the text holds nothing but blanks: an answer that keeps the value.
bool typed_empty(std::string_view text);

enum class TypedNumber { kNumber, kEmpty, kCancelled };
// Asks prompt in the status line (input of at most max - 1 characters) until the answer is a
// whole number from lowest to highest, which goes into value; an answer that is not one is
// named in front of the prompt as it is asked again. An empty answer, or Esc or a closed window,
// ends the question with value unchanged.
TypedNumber ask_number(const std::string& prompt, int max, int lowest, int highest, int& value);

}  // namespace torvek
