// items.lst, walltype.lst and special.lst: comma-separated rows into the identity tables.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config_loader.h"
#include "config/configuration_tables.h"
#include "config/data_files.h"
#include "platform/services/console.h"

namespace torvek {

namespace {

void warn(const char* file, int line, const std::string& what) {
    console_write_line(std::string(file) + " line " + std::to_string(line) + ": " + what);
}

// Copies text into a fixed field, cutting it to what the field holds.
void store_text(char* out, std::size_t capacity, const std::string& text, const char* file, int line) {
    // Lines are split at the newline only, so a file with CR LF line ends leaves a carriage return
    // on the last field. It is dropped before the length is measured, or it would count as a
    // character of the text.
    std::string t = text;
    if (!t.empty() && t.back() == '\r') t.pop_back();
    // One byte is kept for the closing zero: a 30-byte label takes 29 characters. The capacity
    // must be at least 1, as the subtraction is unsigned.
    if (t.size() > capacity - 1) {
        warn(file, line, "text longer than " + std::to_string(capacity - 1) + " characters, cut there");
        t.resize(capacity - 1);
    }
    // Clearing the whole field first supplies the closing zero and removes what a longer earlier
    // text left behind.
    std::memset(out, 0, capacity);
    std::memcpy(out, t.data(), t.size());
}

std::string trimmed(const std::string& text) {
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    // Text of nothing but blanks gives a equal to b, and so an empty string.
    return text.substr(a, b - a);
}

// The row limit is reached: say so unless all that is left is the empty row after the last line.
void overflow(std::istream& in, const char* file, int rows) {
    // A file of exactly the permitted number of rows whose last line ends in a newline still
    // leaves the stream good, so the loaders come here with nothing left to read. Peeking tells
    // that case from a real extra row.
    if (in.peek() == std::char_traits<char>::eof()) return;
    warn(file, rows + 1, "more than " + std::to_string(rows) + " rows; this one and any later ones are ignored");
}

void load_items(Settings& settings) {
    std::ifstream in(data_file_path("items.lst"));
    int row = 0;
    // A file that could not be opened is not good, so the loop never runs and the table stays as
    // loadidentify cleared it. A newline at the end of the file brings one more pass, which stores
    // an empty row of type number 0; Settings::row_of never looks that number up.
    while (in.good()) {
        if (row == kIdentifyRows) {
            overflow(in, "items.lst", kIdentifyRows);
            break;
        }
        std::string cls, number, label, rest;
        // The first three reads stop at commas, not at line ends, so each row needs its three
        // commas for row + 1 to be its line number in the warnings.
        std::getline(in, cls, ',');
        std::getline(in, number, ',');
        std::getline(in, label, ',');
        std::getline(in, rest);
        objectiden& r = settings.identify[row];
        r = objectiden{};
        r.type = cls.empty() ? 0 : cls[0];
        r.num = text_number(number);
        store_text(r.label, sizeof r.label, label, "items.lst", row + 1);
        // The picture may be followed by the game mark; lists written before the mark existed
        // end at the picture, and their rows are of both games.
        const std::size_t comma = rest.find(',');
        // Without a second comma the position is npos, and substr then takes all of the rest as
        // the picture.
        const std::string pic = trimmed(rest.substr(0, comma));
        const std::string mark = comma == std::string::npos ? std::string() : trimmed(rest.substr(comma + 1));
        if (mark == "2") {
            r.game = kDoom2Only;
        } else if (!mark.empty()) {
            warn("items.lst", row + 1, "unknown game mark \"" + mark + "\" (2 marks DOOM II only); read as both games");
        }
        // A leading digit or sign makes the picture a number, anything else a sprite name. An
        // empty picture takes the number branch and becomes 0, meaning none.
        if (!pic.empty() && !std::isdigit(static_cast<unsigned char>(pic[0])) && pic[0] != '-' && pic[0] != '+') {
            // Eight characters fill picname up to its ninth byte, which the reset of the row left
            // at zero to end the name.
            std::string name = pic.substr(0, 8);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
            std::memcpy(r.picname, name.data(), name.size());
        } else {
            r.picnum = text_number(pic);
        }
        ++row;
    }
}

void load_wall_types(Settings& settings) {
    std::ifstream in(data_file_path("walltype.lst"));
    int row = 0;
    while (in.good()) {
        if (row == kWallRows) {
            overflow(in, "walltype.lst", kWallRows);
            break;
        }
        std::string cls, number, label;
        std::getline(in, cls, ',');
        std::getline(in, number, ',');
        // The label is the last field and is read to the line end, so it may contain commas.
        std::getline(in, label);
        wallattidens& r = settings.wallattiden[row];
        r = wallattidens{};
        r.type = cls.empty() ? 0 : cls[0];
        r.num = text_number(number);
        store_text(r.label, sizeof r.label, label, "walltype.lst", row + 1);
        ++row;
    }
}

// special.lst was first shipped as sectortype.lst; a folder that still has that file keeps it.
void load_specials(Settings& settings) {
    const std::string path = data_file_path({"special.lst", "sectortype.lst"});
    // Warnings name the file that was really opened, which may be the one with the older name.
    const std::string file = std::filesystem::path(path).filename().string();
    std::ifstream in(path);
    int row = 0;
    while (in.good()) {
        if (row == kSpecialRows) {
            overflow(in, file.c_str(), kSpecialRows);
            break;
        }
        std::string text;
        std::getline(in, text);
        store_text(settings.specialiden[row], sizeof settings.specialiden[row], text, file.c_str(), row + 1);
        ++row;
    }
    // When all 20 rows are filled there is no slot after the last one, hence the test.
    if (row < kSpecialRows) settings.specialiden[row][0] = '\0';
}

// actions.lst: the line actions, each damaged row named with its line and left out.
void load_actions(Settings& settings) {
    std::ifstream in(data_file_path("actions.lst"), std::ios::binary);
    // Leaves the table alone, so the caller has to empty it beforehand.
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ActionListRead read = read_action_list(text, "actions.lst");
    for (const std::string& problem : read.problems) console_write_line(problem + "; the row is ignored");
    settings.actions = std::move(read.table);
}

}  // namespace

void loadidentify(Settings& settings) {
    // Everything is cleared before the loaders run, because they write only the rows they read; a
    // shorter list would otherwise keep the tail of the previous one.
    for (auto& r : settings.identify) r = objectiden{};
    for (auto& r : settings.wallattiden) r = wallattidens{};
    for (auto& t : settings.specialiden) std::memset(t, 0, sizeof t);
    load_items(settings);
    load_wall_types(settings);
    load_specials(settings);
    settings.actions = ActionTable{};
    load_actions(settings);
    // Comes after the tables are filled. A remembered row that still names its type would pass the
    // check in row_of even if an earlier row now names that type too.
    settings.identities_changed();
}

void resolve_picture_names(Settings& settings, const Wad& wad) {
    const pictures& items = wad.sprite_items();
    const std::vector<object>& objects = wad.sprite_objects();
    // The entries strictly between start and end are the sprites. Numbers count from start, so
    // with start at 100 the entry 101 is number 1, and 0 remains free for "none".
    const std::int32_t first = items.start + 1;
    // The end is also held to the last object there is; with no objects this is -1 and the loop
    // below does nothing.
    const std::int32_t last = std::min<std::int32_t>(items.end - 1, static_cast<std::int32_t>(objects.size()) - 1);
    // The sprite names once, not once for each of the 150 rows: an IWAD has over a thousand.
    std::vector<std::string> names;
    std::unordered_map<std::string, int> exact;  // each name's first number
    for (std::int32_t slot = first; slot <= last; ++slot) {
        names.push_back(entry_name(objects[static_cast<std::size_t>(slot)].nameobject));
        // emplace keeps the entry already there, so a repeated name stays with its first number.
        exact.emplace(names.back(), slot - items.start);
    }
    for (objectiden& r : settings.identify) {
        // A row given by number keeps the number from the list.
        if (r.picname[0] == '\0') continue;
        const std::string want(r.picname);
        // Drops the number found in a WAD resolved earlier, so a name this one lacks ends at 0.
        r.picnum = 0;
        if (const auto found = exact.find(want); found != exact.end()) {
            r.picnum = found->second;
            continue;
        }
        // Names are tried in WAD order and the first match wins: TROO takes the first sprite whose
        // name begins with it. Index 4 with start at 100 gives 101 + 4 - 100 = 5.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].rfind(want, 0) == 0) {
                r.picnum = first + static_cast<int>(i) - items.start;
                break;
            }
        }
    }
}

}  // namespace torvek
