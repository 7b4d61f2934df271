// Every key of the editor's key table, and every mouse action beside it, is told on the help pages
// F1 shows in each mode the key works in, in the README's key table and on the manual page: a key
// added to the table without a word for the user fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/clipboard_commands.h"
#include "editor/editor_keys.h"
#include "editor/help_of_keys.h"
#include "platform/screen/key_codes.h"

namespace torvek {
namespace {

// How the pages and the README write a key: letters in upper case (they match in either case),
// except 'q', which quits in lower case only.
std::string spelling(std::uint16_t key) {
    static const std::map<std::uint16_t, std::string> named = {
        {kKeyF1, "F1"},
        {kScanF2 * 256, "F2"},
        {kScanF3 * 256, "F3"},
        {kKeyF4, "F4"},
        {kKeyF5, "F5"},
        {kScanF6 * 256, "F6"},
        {kScanF7 * 256, "F7"},
        {kScanF8 * 256, "F8"},
        {kKeyF9, "F9"},
        {kKeyF10, "F10"},
        {kKeyHome, "Home"},
        {kKeyCtrlZ, "Ctrl+Z"},
        {kKeyCtrlY, "Ctrl+Y"},
        {kKeyCtrlC, "Ctrl+C"},
        {kKeyCtrlD, "Ctrl+D"},
        {kKeyCtrlV, "Ctrl+V"},
        {kKeyCtrlX, "Ctrl+X"},
        {kKeyCtrlT, "Ctrl+T"},
        {kKeyCtrlU, "Ctrl+U"},
        {kKeyCtrlB, "Ctrl+B"},
        {kKeyTab, "Tab"},
        {kKeyShiftTab, "Shift+Tab"},
        {kKeyEscape, "Esc"},
        {kScanDelete * 256, "Delete"},
        {kScanInsert * 256, "Insert"},
        {kKeyUp, "Up"},
        {kKeyDown, "Down"},
        {kKeyLeft, "Left"},
        {kKeyRight, "Right"},
        {kScanF12 * 256, "F12"},
    };
    if (const auto it = named.find(key); it != named.end()) return it->second;
    if (key == 'q') return "q";
    if (key >= 'a' && key <= 'z') return std::string(1, static_cast<char>(key - 'a' + 'A'));
    if (key < 128 && (std::ispunct(key) != 0 || std::isdigit(key) != 0)) return std::string(1, static_cast<char>(key));
    return "";
}

// The mouse's actions in the editor, which are no rows of the key table: how the pages and the
// README's table name each.
struct MouseAction {
    const char* action;
    const char* onpages;
    const char* inreadme;
};
constexpr MouseAction kMouseActions[] = {
    {"wheel", "Wheel: Zoom", "the wheel"},
    {"pan", "Right and drag anywhere there is no item", "right drag elsewhere"},
    {"zoom by dragging", "Center and drag", "middle drag"},
    {"move a thing", "Right and drag on a thing", "right drag on a thing"},
    {"show a thing's picture", "Left on a thing", "left click on a thing"},
};

std::vector<std::string> words(const std::string& text, const std::string& separators) {
    std::vector<std::string> out;
    std::string word;
    for (const char c : text + separators.substr(0, 1)) {
        if (separators.find(c) == std::string::npos) {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

// The keys a help line begins with: "S Save ...", "F or Home: Fit ...", "+/-: Zoom ...",
// "Ctrl+Z/Ctrl+Y Undo ...". The words up to the first that is not a known key (or "or") count;
// a word of several keys joined by '/' counts only when each is a key, so that "I/O commands:"
// names none.
std::set<std::string> linekeys(const std::string& line, const std::set<std::string>& known) {
    std::set<std::string> keys;
    for (std::string word : words(line, " ")) {
        if (word == "or") continue;
        // A key that is itself ',' or ':' keeps it.
        while (word.size() > 1 && (word.back() == ':' || word.back() == ',')) word.pop_back();
        const std::vector<std::string> parts = word == "/" ? std::vector<std::string>{"/"} : words(word, "/");
        if (parts.empty() ||
            !std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return known.count(p) != 0; }))
            break;
        keys.insert(parts.begin(), parts.end());
    }
    return keys;
}

constexpr EditMode kModes[] = {EditMode::kThings, EditMode::kVertices, EditMode::kLines, EditMode::kSectors};

// The pages F1 leads to in a mode: the first page and those it offers.
std::vector<std::string> helplines(EditMode mode) {
    std::vector<std::string> lines = main_help_page(mode);
    for (const HelpSection section : pages_behind_main(mode)) {
        const std::vector<std::string> page = section_help_page(mode, section);
        lines.insert(lines.end(), page.begin(), page.end());
    }
    return lines;
}

// The rows of the README's table of keys and buttons, below its heading row.
std::vector<std::string> readmekeyrows() {
    std::ifstream in(TORVEK_SOURCE_DIR "/README.md");
    std::vector<std::string> rows;
    bool intable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| key or button |", 0) == 0) {
            intable = true;
        } else if (intable && line.rfind("|---", 0) != 0) {
            if (line.rfind("|", 0) != 0) break;
            rows.push_back(line);
        }
    }
    return rows;
}

// The first cell of a README row, in the words it names keys by: "`A`, `B`, `G` with ..." gives
// A, B, G, with ...
std::set<std::string> cellkeys(const std::string& row) {
    const std::string cell = row.substr(1, row.find('|', 1) - 1);
    const std::vector<std::string> w = words(cell, " ,`()/");
    std::set<std::string> keys(w.begin(), w.end());
    // A key in backquotes is that key, even one of the separators (`,`).
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        keys.insert(cell.substr(open + 1, close - open - 1));
        open = close;
    }
    return keys;
}

struct KeyRow {
    std::string spelled;
    const char* name;
    std::uint8_t modes;
};

std::vector<KeyRow> keyrows() {
    std::vector<KeyRow> rows;
    for (const EditorCommand& c : editor_commands()) rows.push_back({spelling(c.key), c.name, c.modes});
    const EditorCommand* quit = command_for_key('q');
    if (quit != nullptr) rows.push_back({spelling(quit->key), quit->name, quit->modes});
    return rows;
}

// A row without its line on the help pages would be shown by its bare name: it must say what
// the key does in words for the user, beginning with the key.
TEST(KeyDocumentationTest, EveryRowOfTheTableHasItsHelpLine) {
    for (const EditorCommand& c : editor_commands()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.help, nullptr) << "the row \"" << c.name << "\" has no help text";
        EXPECT_NE(std::string(c.help), "");
        EXPECT_NE(c.modes, 0) << "a row that works in no mode";
    }
}

TEST(KeyDocumentationTest, EveryKeyOfTheTableIsOnTheHelpPagesOfItsModesAndInTheReadme) {
    const std::vector<KeyRow> rows = keyrows();
    ASSERT_FALSE(rows.empty());
    std::set<std::string> known;
    for (const KeyRow& r : rows) {
        ASSERT_FALSE(r.spelled.empty()) << "a key of \"" << r.name << "\" that this test cannot spell: name it above";
        known.insert(r.spelled);
    }
    const std::vector<std::string> readme = readmekeyrows();
    ASSERT_FALSE(readme.empty()) << "the README's table of keys was not found";
    std::set<std::string> inreadme;
    for (const std::string& row : readme) {
        const std::set<std::string> keys = cellkeys(row);
        inreadme.insert(keys.begin(), keys.end());
    }
    for (const EditMode mode : kModes) {
        SCOPED_TRACE(mode_name(mode));
        std::set<std::string> onpages;
        for (const std::string& line : helplines(mode)) {
            const std::set<std::string> keys = linekeys(line, known);
            onpages.insert(keys.begin(), keys.end());
        }
        for (const KeyRow& r : rows) {
            if ((r.modes & mode_bit(mode)) == 0) continue;
            EXPECT_EQ(onpages.count(r.spelled), 1u) << r.spelled << " (" << r.name << ") is on no help page";
        }
    }
    for (const KeyRow& r : rows)
        EXPECT_EQ(inreadme.count(r.spelled), 1u) << r.spelled << " (" << r.name << ") is not in the README's key table";
}

// A key of one mode only is not offered on the pages of another: the things mode's 'D' deletes
// a thing, which the vertices mode's pages must not promise.
TEST(KeyDocumentationTest, AKeyOfOneModeIsOnlyOnThatModesPages) {
    const auto mentions = [](EditMode mode, const std::string& text) {
        const std::vector<std::string> lines = helplines(mode);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(mentions(EditMode::kThings, "D Delete item"));
    EXPECT_TRUE(mentions(EditMode::kThings, "F9 Change between line and sector mode when two vertexs are"));
    for (const EditMode mode : {EditMode::kVertices, EditMode::kLines, EditMode::kSectors}) {
        SCOPED_TRACE(mode_name(mode));
        EXPECT_FALSE(mentions(mode, "D Delete item"));
        EXPECT_FALSE(mentions(mode, "F9 Change between line and sector mode when two vertexs are"));
        EXPECT_TRUE(mentions(mode, "F5 Play the level in a DOOM engine, without saving it"));
        EXPECT_TRUE(mentions(mode, "[/] Halve/double the grid step (1 to 1024)"));
    }
}

TEST(KeyDocumentationTest, EveryMouseActionIsOnTheHelpPagesAndInTheReadme) {
    const std::vector<std::string> lines = helplines(EditMode::kThings);
    const std::vector<std::string> readme = readmekeyrows();
    for (const MouseAction& m : kMouseActions) {
        SCOPED_TRACE(m.action);
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(m.onpages, 0) == 0; }));
        EXPECT_TRUE(std::any_of(readme.begin(), readme.end(), [&](const std::string& r) {
            return r.substr(0, r.find('|', 1)).find(m.inreadme) != std::string::npos;
        }));
    }
}

// The keys the manual page's KEYS AND BUTTONS section sets in bold (.B and .BR lines): "F",
// "Home" from `.BR F ", " Home`, "-" from `\-`.
std::set<std::string> manualkeys() {
    std::ifstream in(TORVEK_SOURCE_DIR "/docs/torvek.6");
    std::set<std::string> keys;
    bool insection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) insection = line == ".SH KEYS AND BUTTONS";
        if (!insection || (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0)) continue;
        bool quoted = false;
        std::string word;
        for (const char c : line.substr(line.find(' ')) + " ") {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ' ' && !quoted) {
                if (word == "\\-") word = "-";
                if (word == "\\(dq") word = "\"";
                if (!word.empty()) keys.insert(word);
                word.clear();
            } else if (!quoted) {
                word += c;
            }
        }
    }
    return keys;
}

TEST(KeyDocumentationTest, EveryKeyOfTheTableIsOnTheManualPage) {
    const std::set<std::string> manual = manualkeys();
    ASSERT_TRUE(manual.count("F9") == 1 && manual.count("-") == 1) << "the manual page's keys were not found";
    for (const KeyRow& r : keyrows())
        EXPECT_EQ(manual.count(r.spelled), 1u) << r.spelled << " (" << r.name << ") is not on the manual page";
}

// The reading of a help line: the keys it begins with, and none from the words after them.
TEST(KeyDocumentationTest, AHelpLineNamesTheKeysItBeginsWith) {
    const std::set<std::string> known = {"F", "Home", "+", "-", "S", "I", "Ctrl+Z", "Ctrl+Y", "F9", "C"};
    const struct {
        const char* line;
        std::set<std::string> keys;
    } cases[] = {
        {"F or Home: Fit the whole level into the view", {"F", "Home"}},
        {"+/-: Zoom in and out", {"+", "-"}},
        {"Ctrl+Z/Ctrl+Y Undo the last edit/Redo it", {"Ctrl+Z", "Ctrl+Y"}},
        {"S Save Changes to WAD(.wad) file", {"S"}},
        {"I/O commands:", {}},
        {"*C Change Side texture", {}},
        {"F9 Change between line and sector mode when two vertexs are", {"F9"}},
        {"Right and drag anywhere there is no item: Move map around", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(linekeys(c.line, known), c.keys) << c.line;
}

}  // namespace
}  // namespace torvek
