// Status texts, the composed description of the pointer's place, and the line editor.
#include "view/status_line.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "actions/generalized.h"
#include "platform/screen/input_state.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "view/hit_testing.h"
#include "view/map_drawing.h"
#include "view/texture_marks.h"

namespace torvek {
namespace {

std::string compass(int angle) {
    switch (angle) {
        case 0:
            return "E";
        case 45:
            return "NE";
        case 90:
            return "N";
        case 135:
            return "NW";
        case 180:
            return "W";
        case 225:
            return "SW";
        case 270:
            return "S";
        case 315:
            return "SE";
        default:
            return "";
    }
}

// The middle texture of side number side, or "Not defined" for a line without that side.
// The side's middle texture with its mark, then its upper and lower parts where there is
// something to say about them.
std::string texture(const Level& lv, const TextureResources* resources, int line, bool first) {
    const linedefs& l = lv.linelist[static_cast<std::size_t>(line)];
    const int side = first ? l.sidedef1 : l.sidedef2;
    if (side < 0) return "Not defined";
    const sidedefs* s = nullptr;
    setlink(lv, s, side);
    if (s == nullptr) return "Not defined";
    return texture_mark(resources, s->wall3, part_needed(lv, line, first, WallPart::kMiddle)) +
           side_parts_text(lv, resources, line, first);
}

std::string sector_text(const Level& lv, const TextureResources* resources, int number, const char* floorlabel) {
    const sectors* s = nullptr;
    setlink(lv, s, number);
    if (s == nullptr) return "Not defined";
    return "; Ceiling Alt:" + std::to_string(s->ceilingalt) + floorlabel + std::to_string(s->flooralt) +
           "; Brghtnss:" + std::to_string(s->brightness) + "; Specl#:" + std::to_string(s->special) +
           flats_text(lv, resources, number);
}

}  // namespace

namespace {

// The code point of the well-formed UTF-8 sequence at the start of text and its length, or a
// length of 0 when none starts there (a byte of another character set, a broken sequence).
std::size_t utf8decode(std::string_view text, char32_t& code) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are not well formed.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

// The plain form of a letter or sign outside ASCII that names and file names carry, or "?".
std::string ascii_fallback(char32_t code) {
    // U+00C0 to U+00FF, the accented letters of Latin-1, in order.
    static const char* const latin1[64] = {
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
        "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y",
    };
    if (code >= 0xC0 && code <= 0xFF) return latin1[code - 0xC0];
    switch (code) {
        case 0xA0:
            return " ";
        case 0x2018:
        case 0x2019:
            return "'";
        case 0x201C:
        case 0x201D:
            return "\"";
        case 0x2013:
        case 0x2014:
            return "-";
        case 0x2026:
            return "...";
        default:
            return "?";
    }
}

// The text as the small font can draw it: one plain form, or one '?', per character, where the
// font alone would draw a '?' for every byte of it.
std::string screen_text(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            char32_t code = 0;
            if (const std::size_t length = utf8decode(text.substr(i), code); length > 0) {
                shown += ascii_fallback(code);
                i += length;
                continue;
            }
        }
        // A byte that starts no character is one '?', as the font would draw it anyway.
        shown += static_cast<unsigned char>(text[i]) >= 0x80 ? '?' : text[i];
        ++i;
    }
    return shown;
}

// Where a row of at most columns characters ends in text, preferring a blank in its second half
// so that no word is cut.
std::size_t row_end(const std::string& text, std::size_t columns) {
    if (text.size() <= columns) return text.size();
    const std::size_t blank = text.rfind(' ', columns);
    return blank != std::string::npos && blank >= columns / 2 ? blank : columns;
}

std::string trim_front(std::string text) {
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

constexpr int kStatusLeft = 1;
constexpr int kStatusRight = 638;  // the last pixel inside the border
constexpr int kRowPitch = 9;

void draw_status(const std::string& text) {
    setfillstyle(kSolidFill, 0);
    setcolor(15);
    const int box[] = {0, 0, 639, 0, 639, 20, 0, 20};
    fillpoly(4, box);
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    const std::vector<std::string> rows = status_rows(text);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        moveto(kStatusLeft, 1 + kRowPitch * static_cast<int>(i));
        outtext(rows[i].c_str());
    }
}

}  // namespace

int status_columns() {
    settextstyle(kSmallFont, 0, 5);
    return (kStatusRight - kStatusLeft) / std::max(1, text_width("M"));
}

std::vector<std::string> status_rows(const std::string& text) {
    const std::string shown = screen_text(text);
    const std::size_t columns = static_cast<std::size_t>(status_columns());
    if (shown.size() <= columns) return {shown};
    const std::size_t first = row_end(shown, columns);
    std::string rest = trim_front(shown.substr(first));
    if (rest.size() > columns) {
        // The ellipsis follows the last whole word that leaves room for it.
        rest = rest.substr(0, row_end(rest, columns - 3));
        while (!rest.empty() && rest.back() == ' ') rest.pop_back();
        rest += "...";
    }
    return {shown.substr(0, first), rest};
}

void showstatus(const std::string& text) {
    if (getgraphmode() == -1) {
        console_write(text);
        return;
    }
    draw_status(text);
}

void writestatus(const std::string& text) {
    if (getgraphmode() == -1) {
        console_write(text);
        return;
    }
    // An empty text only clears the line; it is no message.
    if (!text.empty()) console_record(text);
    draw_status(text);
}

std::string checkidentify(const Settings& settings, int type) {
    if (type == 0) return "Nothing";
    const int row = checkthingexist(settings, type);
    return row < 0 ? "Unknown" : settings.identify[row].label;
}

std::string checkskill(int flags) {
    std::string text;
    if (flags & 1) text += "1,2,";
    if (flags & 2) text += "3,";
    if (flags & 4) text += "4,";
    if (flags & 8) text += "D";
    if (flags & 16) text += "M";
    return text;
}

std::string checklineatt(int flags) {
    // Short, so that a line's whole description stays within one row of the status line in all
    // but the rarest combinations.
    static const char* const pieces[9] = {"Impassible,", "BlockMon,", "TwoSided,", "UpUnpeg,", "LoUnpeg,",
                                          "Secret,",     "BlockSnd,", "NoMap,",    "OnMap,"};
    std::string text;
    for (int bit = 0; bit < 9; ++bit) {
        if (flags & (1 << bit)) text += pieces[bit];
    }
    return text;
}

std::string describe_position(const EditSession& s, int x, int y, maxes view) {
    const things* t = nullptr;
    if (const int item = finditem(s, x, y, view); item >= 0) setlink(s.level(), t, item);
    // The vertices are searched only when no thing is there: only then does the text name one.
    return describe_position(s, x, y, view, t, t == nullptr ? findvertex(s, x, y, view) : -1);
}

namespace {

// The selected line's or sector's text, empty when the marks select neither.
std::string selection_text(const EditSession& session, maxes view) {
    const Level& lv = session.level();
    const TextureResources* resources = session.textures.get();
    const int* svertex = session.selection.svertex;
    const int lineselect = session.selection.lineselect;
    if (const int l = findline(session, svertex[0], svertex[1], view); l >= 0) {
        const linedefs* line = nullptr;
        setlink(lv, line, l);
        if (line != nullptr) {
            const bool first = lineselect == 0;
            return "   Line: " + std::to_string(l) + (first ? "  Texture 1a:" : "  Texture 2a:") +
                   texture(lv, resources, l, first) + "   Att:" + checklineatt(line->clip) +
                   line_action_description(session, l);
        }
    }
    if (const int s = findsector1(session, svertex[0], svertex[1], view); s >= 0) {
        return std::string(" Sctr1:") + sector_text(lv, resources, s, "; Floor Alt:");
    }
    const int s2 = findsector2(session, svertex[0], svertex[1], view);
    if (s2 == -2) return std::string(" Sctr2:") + "Not defined";
    if (s2 >= 0) return std::string(" Sctr2:") + sector_text(lv, resources, s2, "; Flr Alt:");
    return {};
}

}  // namespace

std::string line_description(const Level& lv, int l, const TextureResources* resources) {
    const linedefs* line = nullptr;
    if (l >= 0) setlink(lv, line, l);
    if (line == nullptr) return {};
    return "   Line: " + std::to_string(l) + "  Texture 1a:" + texture(lv, resources, l, true) +
           "   Att:" + checklineatt(line->clip);
}

std::string sector_description(const Level& lv, int sector, const TextureResources* resources) {
    const sectors* found = nullptr;
    if (sector >= 0) setlink(lv, found, sector);
    if (found == nullptr) return {};
    return " Sector " + std::to_string(sector) + sector_text(lv, resources, sector, "; Floor Alt:");
}

std::string line_action_description(const EditSession& session, int l) {
    const Level& lv = session.level();
    const linedefs* line = nullptr;
    if (l >= 0) setlink(lv, line, l);
    if (line == nullptr) return {};
    const int action = static_cast<std::uint16_t>(line->type);
    const int tag = static_cast<std::uint16_t>(line->trigger);
    std::string text;
    // The flags Boom and MBF21 add after DOOM's nine, by their names, where the port has them.
    if (session.settings.port != Port::kVanilla) {
        const bool mbf21 = session.settings.port == Port::kMbf21;
        for (int flag = 10; flag <= 14; ++flag) {
            const char* name = extended_line_flag_name(flag, mbf21);
            if (name != nullptr && (static_cast<std::uint16_t>(line->clip) & (1u << (flag - 1))) != 0)
                text += std::string(text.empty() ? " " : ",") + name;
        }
    }
    if (action != 0) text += "  Act:" + std::to_string(action) + " " + action_text(session.settings.actions, action);
    if (tag != 0) text += " Tag:" + std::to_string(tag);
    if (action == 0 || !needs_tag(session.settings.actions, action)) return text;
    if (tag == 0) return text + "; needs a tag";
    const bool named = std::any_of(lv.sectorlist.begin(), lv.sectorlist.end(),
                                   [tag](const sectors& r) { return static_cast<std::uint16_t>(r.trigger) == tag; });
    return named ? text : text + "; no sector has tag " + std::to_string(tag);
}

std::string sector_tag_description(const EditSession& session, int sector) {
    const sectors* found = nullptr;
    if (sector >= 0) setlink(session.level(), found, sector);
    if (found == nullptr) return {};
    std::string text;
    if (found->trigger != 0) text = " Tag:" + std::to_string(static_cast<std::uint16_t>(found->trigger));
    if (session.settings.port != Port::kVanilla)
        text += describe_sector_bits(static_cast<std::uint16_t>(found->special), session.settings.port == Port::kMbf21);
    return text;
}

std::string describe_position(const EditSession& session, int x, int y, maxes view, const things* t, int v) {
    const int* svertex = session.selection.svertex;
    std::string text = "Pos X,Y:" + std::to_string(x) + "," + std::to_string(y);
    if (t != nullptr) {
        return text + "  Item:" + checkidentify(session.settings, t->type) + "-" + std::to_string(t->type) +
               "  Angle:" + std::to_string(t->angle) + "-" + compass(t->angle) + "  Skill:" + checkskill(t->skill);
    }
    // A selected line or sector stays in sight while the pointer rests on a vertex: the
    // vertex comes first, the selection after it.
    const std::string selected = selection_text(session, view);
    if (v >= 0) return text + "   Vertex: " + std::to_string(v) + selected;
    if (!selected.empty()) return text + selected;
    for (int slot = 0; svertex[slot] != -2 && slot < 2; ++slot) {
        if (svertex[slot] != -1) text += "   V: " + std::to_string(svertex[slot]);
    }
    return text;
}

void writecordthing(const EditSession& s, int x, int y, maxes view) {
    showstatus(describe_position(s, x, y, view));
}

namespace {

// The line editor of graphcin; with cancellable, Esc or a closed window ends it as a cancel.
bool edit_line(const std::string& prompt, char* text, int max, bool cancellable) {
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    int count = static_cast<int>(std::strlen(text));
    int c = 0;
    do {
        showstatus(prompt + text);
        // A window closed while typing ends the input as Enter does, or cancels it.
        bool closed = false;
        while (!closed && !kbhit()) closed = input_state().close_wanted();
        if (closed && cancellable) {
            text[0] = '\0';
            return false;
        }
        c = closed ? 13 : getch();
        if (c == 27 && cancellable) {
            text[0] = '\0';
            return false;
        }
        if (c == 8) {
            count = std::max(count - 1, 0);
            text[count] = '\0';
        } else {
            text[count] = static_cast<char>(c);
            count = std::min(count, max - 1) + 1;
            text[count] = '\0';
        }
    } while (c != 13);
    // The stored Enter goes; counted, not searched for, as a key typed as 0 and its scan code
    // leaves a 0 inside the text.
    if (count > 0) text[count - 1] = '\0';
    return true;
}

}  // namespace

void graphcin(const std::string& prompt, char* text, int max, int, int) {
    edit_line(prompt, text, max, false);
}

bool graphcinline(const std::string& prompt, char* text, int max) {
    return edit_line(prompt, text, max, true);
}

namespace {

// The text between the blanks around it.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool is_digit_char(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool typed_empty(std::string_view text) {
    return trimmed(text).empty();
}

std::optional<int> typed_whole_number(std::string_view text) {
    const std::string number(trimmed(text));
    const std::size_t digits = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
    if (digits == number.size() ||
        !std::all_of(number.begin() + static_cast<long>(digits), number.end(), is_digit_char))
        return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> typed_decimal(std::string_view text) {
    const std::string number(trimmed(text));
    const std::size_t start = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
    int digits = 0;
    int points = 0;
    std::size_t i = start;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (is_digit_char(number[i])) {
            ++digits;
        } else if (number[i] == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    // An exponent: 'e', an optional sign, digits.
    if (i < number.size()) {
        ++i;
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        if (i == number.size() || !std::all_of(number.begin() + static_cast<long>(i), number.end(), is_digit_char))
            return std::nullopt;
    }
    return std::strtod(number.c_str(), nullptr);
}

TypedNumber ask_number(const std::string& prompt, int max, int lowest, int highest, int& value) {
    std::string refused;
    for (;;) {
        char buffer[80] = {};
        if (!graphcinline(refused + prompt, buffer, std::min(max, static_cast<int>(sizeof buffer) - 1)))
            return TypedNumber::kCancelled;
        if (typed_empty(buffer)) return TypedNumber::kEmpty;
        const std::string typed(trimmed(buffer));
        const std::optional<int> number = typed_whole_number(typed);
        if (number && *number >= lowest && *number <= highest) {
            value = *number;
            return TypedNumber::kNumber;
        }
        // Asked again, saying why, as nothing may be stored that the user did not type.
        refused = number ? typed + " is not " + std::to_string(lowest) + " to " + std::to_string(highest) + ". "
                         : typed + " is not a number. ";
    }
}

}  // namespace torvek
