// torvek.cfg: a line-kind reader character by character, with the list limits guarded.
#include "config/config_loader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/configuration_tables.h"
#include "config/data_files.h"
#include "platform/services/console.h"

namespace torvek {

int text_number(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

namespace {

constexpr std::size_t kFieldLimit = 79;
constexpr int kListLimit = 19;  // the twentieth slot holds the end mark

class ConfigReader {
  public:
    explicit ConfigReader(std::istream& in) : in_(in) {}
    bool ok() const { return in_.good(); }
    int get() {
        const int c = in_.get();
        if (c == '\n') ++line_;
        return c;
    }
    int line() const { return line_; }
    // Up to 79 characters before the delimiter; the delimiter itself is consumed only when asked.
    std::string field(char delimiter, bool consume) {
        std::string text;
        while (text.size() < kFieldLimit) {
            const int c = in_.peek();
            if (c == std::char_traits<char>::eof()) {
                in_.get();  // marks the end of the input
                return text;
            }
            if (c == delimiter) break;
            text.push_back(static_cast<char>(get()));
        }
        if (consume && in_.peek() == delimiter) get();
        return text;
    }
    void skip_line() {
        for (int c = get(); c != '\n' && c != std::char_traits<char>::eof(); c = get()) {
        }
    }

  private:
    std::istream& in_;
    int line_ = 1;
};

// The values a setting may take. Numbers are taken as written only within these: a dot of a
// radius of thousands of pixels makes every redraw of a large level take minutes.
struct Range {
    const char* what;
    int lowest;
    int highest;
};

// A dot of radius 8 is 17 pixels across, already wider than a monster at the usual zoom of the
// 640 x 480 map; larger dots run into one another and hide the lines they stand on.
constexpr Range kDotSize{"dot size", 0, 8};
// The 16 colours of the map's palette.
constexpr Range kColour{"colour", 0, 15};
constexpr Range kThingType{"thing type", kLowestThingType, kHighestThingType};
// Line types are 16-bit in a WAD; -1 would end the list of line colours early.
constexpr Range kLineType{"line type", 0, 32767};
constexpr Range kBackupSwitch{"automatic backup switch", 0, 1};
// A level numbers at most 32,767 things, so no count beyond that can be placed.
constexpr Range kRequiredCount{"required count", 0, 32767};

// value, or the nearest value of range with a warning naming the line and the value used.
int within_range(int value, const Range& range, int line) {
    const int used = std::clamp(value, range.lowest, range.highest);
    if (used != value) {
        console_write_line("torvek.cfg line " + std::to_string(line) + ": " + range.what + " " + std::to_string(value) +
                           " is outside " + std::to_string(range.lowest) + " to " + std::to_string(range.highest) +
                           "; " + std::to_string(used) + " is used");
    }
    return used;
}

// An item of a protection or requirement rule: minus a thing type, or a class letter.
int item_code(const std::string& field, int line) {
    const int n = text_number(field);
    if (n != 0) return -within_range(n, kThingType, line);
    return field.empty() ? 0 : static_cast<unsigned char>(field[0]);
}

struct Lists {
    int colors = 0;
    int walls = 0;
    int nomoves = 0;
    int requireds = 0;
    bool warned[4] = {};
};

void warn_full(Lists& lists, int which, const char* what, int line) {
    if (lists.warned[which]) return;
    lists.warned[which] = true;
    console_write_line("torvek.cfg line " + std::to_string(line) + ": more than " + std::to_string(kListLimit) + " " +
                       what + "; this one and any later ones are ignored");
}

}  // namespace

bool loadconfig(Settings& settings) {
    std::ifstream file(data_file_path("torvek.cfg"));
    if (!file) {
        console_write_line("Error opening config file.  Make sure its there.");
        return false;
    }
    settings.config = configs{};
    settings.port = Port::kVanilla;
    ConfigReader in(file);
    Lists lists;
    while (in.ok()) {
        const int line = in.line();
        const int c = in.get();
        switch (c) {
            case std::char_traits<char>::eof():
            case '\n':
            case '\r':
                break;
            case '#':
                in.skip_line();
                break;
            case 'i': {
                const int d = in.get();
                in.get();
                const int n = text_number(in.field('\n', false));
                const int slot = d >= '0' && d <= '9' ? d - '0' : 0;
                // 0 is no type: it leaves the slot as it is.
                if (n != 0) settings.config.defaultobject[slot] = within_range(n, kThingType, line);
                break;
            }
            case 'd': {
                in.get();
                const int n = text_number(in.field('\n', false));
                if (n != 0) settings.config.dotsize = within_range(n, kDotSize, line);
                break;
            }
            case 'c': {
                const int kind = in.get();
                if (kind == 'o') {
                    const int letter = in.get();
                    in.get();
                    const int n = text_number(in.field('\n', false));
                    if (lists.colors < kListLimit) {
                        settings.config.defaultcolor[lists.colors][0] = letter;
                        settings.config.defaultcolor[lists.colors][1] = within_range(n, kColour, line);
                        ++lists.colors;
                    } else {
                        warn_full(lists, 0, "thing colours (co)", line);
                    }
                } else if (kind == 'w') {
                    const int type = text_number(in.field('=', true));
                    const int n = text_number(in.field('\n', false));
                    if (lists.walls < kListLimit) {
                        settings.config.defaultwallcolor[lists.walls][0] = within_range(type, kLineType, line);
                        settings.config.defaultwallcolor[lists.walls][1] = within_range(n, kColour, line);
                        ++lists.walls;
                    } else {
                        warn_full(lists, 1, "line colours (cw)", line);
                    }
                }
                break;
            }
            case 'r': {
                const int kind = in.get();
                if (kind == 's') {
                    in.get();
                    const std::string item = in.field('\n', true);
                    if (lists.nomoves < kListLimit) {
                        settings.config.nomove[lists.nomoves++] = item_code(item, line);
                    } else {
                        warn_full(lists, 2, "protected items (rs)", line);
                    }
                } else if (kind == 'r') {
                    const std::string item = in.field('=', true);
                    const int count = text_number(in.field('\n', true));
                    if (lists.requireds < kListLimit) {
                        settings.config.required[lists.requireds][0] = item_code(item, line);
                        settings.config.required[lists.requireds][1] = within_range(count, kRequiredCount, line);
                        ++lists.requireds;
                    } else {
                        warn_full(lists, 3, "required items (rr)", line);
                    }
                }
                break;
            }
            case 'b': {
                const int k = text_number(in.field('=', true));
                const int n = text_number(in.field('\n', true));
                if (k >= 0 && k < 3) {
                    settings.config.autobackup[k] = within_range(n, kBackupSwitch, line);
                } else {
                    console_write_line("torvek.cfg line " + std::to_string(line) + ": there is no automatic backup " +
                                       std::to_string(k) + " (0 start, 1 before saving, 2 quit); the line is ignored");
                }
                break;
            }
            case 'g': {
                // game=vanilla, boom or mbf21: the port the levels are for. Read to the line end
                // first, so a line without '=' cannot reach into the next one.
                std::string rest = in.field('\n', true);
                if (!rest.empty() && rest.back() == '\r') rest.pop_back();
                if (rest.rfind("ame=", 0) != 0) break;
                const std::string value = rest.substr(4);
                if (!port_of_name(value, settings.port)) {
                    console_write_line("torvek.cfg line " + std::to_string(line) + ": game \"" + value +
                                       "\" is not vanilla, boom or mbf21; " + port_name(settings.port) + " is used");
                }
                break;
            }
            default:
                in.skip_line();
                break;
        }
    }
    // Each list ends with its mark after the last entry read.
    settings.config.defaultcolor[lists.colors][0] = 0;
    settings.config.defaultwallcolor[lists.walls][0] = -1;
    settings.config.nomove[lists.nomoves] = 0;
    settings.config.required[lists.requireds][0] = 0;
    return true;
}

}  // namespace torvek
