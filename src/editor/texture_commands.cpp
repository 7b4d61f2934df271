// Assigning wall textures and flats, and finding and replacing their names.
#include "editor/texture_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "editor/chosen_objects.h"
#include "editor/picture_browser.h"
#include "editor/texture_library.h"
#include "editor/window_title.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/keyboard.h"
#include "session/step_scope.h"
#include "view/hit_testing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// A message shows once the map is drawn again.
void say(EditorState& s, std::string text) {
    s.message = std::move(text);
    s.drawflag = 1;
}

std::string upper(std::string text) {
    // The cast to unsigned char comes first because toupper is undefined for a negative char,
    // which a typed byte above 127 can be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Writes a name into a fixed eight-byte lump field. Eight characters fill it with no terminating
// zero, so the field must not be read as a C string; a longer name is cut to its first eight.
void store_name(char (&field)[8], const std::string& name) {
    // Zeroed first so that a shorter name leaves no tail of the old one: DOOR3 over STARTAN3 gives
    // five letters and three zero bytes, not DOOR3AN3.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), sizeof field));
}

// Returns a reference to the array itself, so store_name writes straight into the side passed in.
// The fields are not in wall order: wall1 is the upper part, wall2 the lower, wall3 the middle.
char (&part_field(sidedefs& side, WallPart part))[8] {
    return part == WallPart::kUpper ? side.wall1 : part == WallPart::kLower ? side.wall2 : side.wall3;
}

const char* part_name(WallPart part) {
    return part == WallPart::kUpper ? "upper" : part == WallPart::kLower ? "lower" : "middle";
}

// A name a lump can have: one to eight letters, digits or the signs DOOM's names use.
bool lump_name(const std::string& name) {
    // Longer names are refused here, since store_name would cut them silently and write a
    // different name. A lone "-" passes, so a replacement can also clear parts.
    if (name.empty() || name.size() > 8) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '[' || c == ']' ||
               c == '\\';
    });
}

// One of the keys of allowed (letters in either case) typed after the question; 0 for Esc or a
// closed window.
int ask_key(const std::string& question, const std::string& allowed) {
    writestatus(question);
    for (;;) {
        // The window is checked both before and after the poll: a closed window makes poll_key
        // return a key of its own, which must not be taken for an answer. A poll without a key
        // gives 0 and the loop goes round again.
        if (input_state().close_wanted()) return 0;
        int key = poll_key();
        if (input_state().close_wanted() || key == kKeyEscape) return 0;
        if (key > 0 && key < 128) key = std::tolower(key);
        if (key > 0 && allowed.find(static_cast<char>(key)) != std::string::npos) return key;
    }
}

std::string count_text(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The checked way from a line to its side: -1 for a line number outside the list, a line without
// that side, or a side number past the side list. Callers skip negative results, so a selection
// may mix one-sided and two-sided lines.
int side_number(const Level& lv, int line, bool first) {
    if (line < 0 || static_cast<std::size_t>(line) >= lv.linelist.size()) return -1;
    const linedefs& l = lv.linelist[static_cast<std::size_t>(line)];
    const int side = first ? l.sidedef1 : l.sidedef2;
    return side >= 0 && static_cast<std::size_t>(side) < lv.sidelist.size() ? side : -1;
}

}  // namespace

std::size_t set_wall_texture(EditSession& session, const std::vector<int>& lines, bool first, WallPart part,
                             const std::string& name) {
    // A set, so a side reached through two lines is written and counted once. Four lines of which
    // one lacks the side and two share one give two sides.
    std::set<int> sides;
    for (const int l : lines)
        if (const int side = side_number(session.level(), l, first); side >= 0) sides.insert(side);
    // Returns before the StepScope exists, so a call with nothing to change opens no step.
    if (sides.empty()) return 0;
    StepScope step(session, std::string(part_name(part)) + " texture of " + count_text(sides.size(), "side", "sides"));
    for (const int n : sides) {
        // The side is copied, changed in one part and handed back whole through set_side: the
        // level is only read here, and the side's other fields keep their values.
        sidedefs side = session.level().sidelist[static_cast<std::size_t>(n)];
        store_name(part_field(side, part), name);
        session.set_side(n, side);
    }
    return sides.size();
}

// Gives the floor or ceiling of each sector the flat, as one step. The numbers index the sector
// list directly, without the range check lines get in set_wall_texture, so they must come from the
// level as it stands. Duplicates are dropped and not counted.
std::size_t set_flat(EditSession& session, const std::vector<int>& sectorlist, bool floor, const std::string& name) {
    const std::set<int> unique(sectorlist.begin(), sectorlist.end());
    if (unique.empty()) return 0;
    StepScope step(session, std::string(floor ? "floor" : "ceiling") + " flat of " +
                                count_text(unique.size(), "sector", "sectors"));
    for (const int n : unique) {
        sectors sector = session.level().sectorlist[static_cast<std::size_t>(n)];
        store_name(floor ? sector.floor : sector.ceiling, name);
        session.set_sector(n, sector);
    }
    return unique.size();
}

// Asks everything before it edits anything: part, side, then texture. Leaving at any question
// returns with the level untouched, because the step is opened only in set_wall_texture at the
// end.
void assign_wall_texture(EditorState& s) {
    const std::vector<int> lines = chosen_lines(s);
    if (lines.empty()) {
        say(s, "Select lines first: F2 gives the selected lines' sides a texture");
        return;
    }
    ModeInTitle title(s, "wall texture");
    int key = ask_key("Texture of which part: U upper, M middle, L lower; - first to clear one (Esc leaves)", "uml-");
    const bool clear = key == '-';
    // The second question does not allow '-', so after it key is u, m, l or 0, and the one test
    // below covers Esc at either question.
    if (clear) key = ask_key("Clear which part: U upper, M middle, L lower (Esc leaves)", "uml");
    if (key == 0) return;
    const WallPart part = key == 'u' ? WallPart::kUpper : key == 'l' ? WallPart::kLower : WallPart::kMiddle;
    const int sidekey =
        ask_key(std::string("The ") + part_name(part) + " texture of which side: 1 first, 2 second", "12");
    if (sidekey == 0) return;
    const bool first = sidekey == '1';
    const Level& lv = s.session.level();
    // Looks for the first chosen line that has the wanted side. It serves twice: its present
    // texture is passed to the browser, and if no line has one the command ends before a texture
    // is asked for.
    int firstside = -1;
    for (const int l : lines)
        if (firstside < 0) firstside = side_number(lv, l, first);
    if (firstside < 0) {
        say(s, std::string("The selected lines have no ") + (first ? "first" : "second") + " side");
        return;
    }
    std::string name = "-";
    if (!clear) {
        // A copy, because part_field needs a side it may change and the level is const here.
        sidedefs side = lv.sidelist[static_cast<std::size_t>(firstside)];
        const std::optional<std::string> chosen =
            browse_pictures(s, BrowserKind::kTextures, texture_field(part_field(side, part)));
        if (!chosen) return;
        name = *chosen;
        // Remembered only when a texture was picked; clearing skips the browser and leaves the
        // last choice alone.
        s.session.lasttexture = name;
    }
    const std::size_t changed = set_wall_texture(s.session, lines, first, part, name);
    say(s, std::string(clear ? "Cleared the " : "Set the ") + part_name(part) + " texture of " +
               count_text(changed, "side", "sides") + (clear ? "" : " to " + name));
    s.drawflag = 1;
}

void assign_flat(EditorState& s) {
    const std::vector<int> list = chosen_sectors_of(s);
    if (list.empty()) {
        say(s, "Select sectors first: F3 gives the selected sectors a flat");
        return;
    }
    ModeInTitle title(s, "flat");
    const int key = ask_key("Flat of the F floor or C ceiling (Esc leaves)", "fc");
    if (key == 0) return;
    const bool floor = key == 'f';
    // The first chosen sector alone supplies the name passed to the browser; the others may have
    // different flats and still all take the one chosen.
    const sectors& sector = s.session.level().sectorlist[static_cast<std::size_t>(list.front())];
    const std::optional<std::string> chosen =
        browse_pictures(s, BrowserKind::kFlats, texture_field(floor ? sector.floor : sector.ceiling));
    if (!chosen) return;
    (floor ? s.session.lastfloor : s.session.lastceiling) = *chosen;
    const std::size_t changed = set_flat(s.session, list, floor, *chosen);
    say(s, std::string("Set the ") + (floor ? "floor" : "ceiling") + " flat of " +
               count_text(changed, "sector", "sectors") + " to " + *chosen);
    s.drawflag = 1;
}

// Searches every side, then every sector, within one step. Only from is upper-cased for comparing;
// to is stored as given, so a caller wanting capitals must pass them.
ReplaceCount replace_name(EditSession& session, const std::string& from, const std::string& to) {
    const std::string wanted = upper(from);
    const auto matches = [&](const char(&field)[8]) {
        const std::string name = texture_field(field);
        // An empty field never matches, not even when from is empty too.
        return !name.empty() && upper(name) == wanted;
    };
    ReplaceCount count;
    StepScope step(session, "replace " + wanted + " by " + to);
    const Level& lv = session.level();
    for (std::size_t n = 0; n < lv.sidelist.size(); ++n) {
        // All three parts are tested on one copy, so a side is set once and counts once even if
        // its upper and lower parts both match. Sides without a match are not set at all.
        sidedefs side = lv.sidelist[n];
        bool changed = false;
        for (char(*field)[8] : {&side.wall1, &side.wall2, &side.wall3}) {
            if (matches(*field)) {
                store_name(*field, to);
                changed = true;
            }
        }
        if (changed) {
            session.set_side(static_cast<std::int32_t>(n), side);
            ++count.sides;
        }
    }
    // Sectors follow the same pattern: a sector with the name on both floor and ceiling adds one
    // to the count.
    for (std::size_t n = 0; n < lv.sectorlist.size(); ++n) {
        sectors sector = lv.sectorlist[n];
        bool changed = false;
        for (char(*field)[8] : {&sector.floor, &sector.ceiling}) {
            if (matches(*field)) {
                store_name(*field, to);
                changed = true;
            }
        }
        if (changed) {
            session.set_sector(static_cast<std::int32_t>(n), sector);
            ++count.sectors;
        }
    }
    return count;
}

void find_and_replace(EditorState& s) {
    ModeInTitle title(s, "find and replace");
    char typed[10] = {};
    if (!graphcinline("Find which texture or flat: ", typed, 9)) return;
    const std::string from = upper(typed);
    // Checked before the second question, so a bad name is told at once. An empty line counts as
    // giving up, not as an error.
    if (!lump_name(from)) {
        say(s, from.empty() ? "Nothing replaced" : "\"" + from + "\" is no texture or flat name");
        return;
    }
    char replacement[10] = {};
    if (!graphcinline("Replace " + from + " with: ", replacement, 9)) return;
    const std::string to = upper(replacement);
    if (!lump_name(to)) {
        say(s, to.empty() ? "Nothing replaced" : "\"" + to + "\" is no texture or flat name");
        return;
    }
    const ReplaceCount count = replace_name(s.session, from, to);
    if (count.sides == 0 && count.sectors == 0) {
        say(s, "No side or sector uses " + from);
        return;
    }
    say(s, "Replaced " + from + " by " + to + " on " + count_text(count.sides, "side", "sides") + " and " +
               count_text(count.sectors, "sector", "sectors"));
    // A name the game lacks makes the engines stop at the level's start: said at once.
    const TextureResources& r = session_textures(s);
    // Each warning needs a change of its own kind: a name that replaced only flats is not looked
    // up among the textures. An empty name list means nothing was read, and then every name would
    // seem to be lacking, so no warning is given. The text is appended, so it must come after say
    // has set the message.
    if (count.sides > 0 && !r.has_texture(to) && !r.texture_names().empty())
        s.message += "; the game has no wall texture " + to;
    if (count.sectors > 0 && !r.has_flat(to) && !r.flat_names().empty()) s.message += "; the game has no flat " + to;
    s.drawflag = 1;
}

void toggle_missing_tint(EditorState& s) {
    s.tintmissing = !s.tintmissing;
    std::size_t lacking = 0;
    // Counted only when the tint is switched on; the number told is that of this moment and does
    // not follow later edits.
    if (s.tintmissing) {
        const Level& lv = s.session.level();
        for (std::size_t n = 0; n < lv.linelist.size(); ++n)
            if (line_lacks_texture(lv, s.session.textures.get(), static_cast<int>(n))) ++lacking;
    }
    say(s, s.tintmissing ? "Lines lacking a texture tinted: " + std::to_string(lacking)
                         : "Lines lacking a texture not tinted");
    s.drawflag = 1;
}

}  // namespace torvek
