/*
 * Turns a command line into a report and an exit status. The words are sorted into options, a WAD
 * and level names, the WAD's directory is read, and the names are resolved to slots of it, all
 * before textures and settings are loaded. Each chosen slot is then read and checked by itself
 * against the same settings and textures, and its problems add to two running totals. Whatever
 * stops the run earlier goes to err and returns kCheckUnreadable, so out holds nothing but
 * results.
 */
#include "startup/check_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "check/check_report.h"
#include "check/map_check.h"
#include "config/config_loader.h"
#include "level/iwad_search.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"
#include "session/edit_session.h"
#include "textures/texture_resources.h"

namespace torvek {
namespace {

// The readers report on the console as the editor loads; here only the problems are printed.
class QuietConsole {
  public:
    // The console is handed a pointer to sink_, so the redirection must end before sink_ is
    // destroyed; the destructor sees to that on every return. Copying is deleted because the
    // destructor of a copy would end the redirection while the first object still relies on it.
    QuietConsole() { redirect_console(nullptr, &sink_); }
    ~QuietConsole() { redirect_console(nullptr, nullptr); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
    std::string text() const { return sink_.str(); }

  private:
    std::ostringstream sink_;
};

std::string upper(std::string s) {
    // The cast matters for bytes above 127: where char is signed they would reach toupper as
    // negative values, which it does not accept.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void usage(std::ostream& err) {
    err << "Usage: torvek --check [--json] [--game=NAME] WAD [LEVEL ...]\n"
           "Checks every level of the WAD, or the levels named (E1M1, MAP01); exit status 0 when no\n"
           "error is found, 1 when one is, 2 when the WAD or a level named cannot be read.\n"
           "--game=NAME: the port the levels are for, vanilla, boom or mbf21 (torvek.cfg's game= otherwise).\n";
}

}  // namespace

bool asks_for_check(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") return false;
        if (arg == "--check") return true;
    }
    return false;
}

int run_map_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<std::string> words;
    bool ended = false;
    std::optional<std::string> game;
    for (const std::string& arg : args) {
        // Options may stand before, between or after the words until "--" sets ended. From then on
        // each argument is a word, so "-- --json" names a WAD called "--json".
        if (!ended && arg == "--check") continue;
        if (!ended && arg == "--json") {
            json = true;
        } else if (!ended && arg.rfind("--game=", 0) == 0) {
            // Skips the seven characters of "--game=". When the switch is repeated the last one
            // counts, and "--game=" with nothing after it still sets game, to an empty name that
            // has to pass port_of_name like any other.
            game = arg.substr(7);
        } else if (!ended && arg == "--") {
            ended = true;
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) {
        usage(err);
        return kCheckUnreadable;
    }
    // A check against a port the user did not mean would pass or fail the wrong actions: a name
    // it does not know stops it before anything is read.
    Port port = Port::kVanilla;
    if (game && !port_of_name(*game, port)) {
        err << "torvek: --game=" << *game << ": the game is vanilla, boom or mbf21\n";
        return kCheckUnreadable;
    }
    const std::string fname = words.front();
    std::error_code why;
    // The overloads that take an error code are used so that a path that cannot be examined ends
    // in a message here and not in an exception.
    if (!std::filesystem::is_regular_file(fname, why)) {
        err << "torvek: " << fname
            << (std::filesystem::exists(fname, why) ? ": not a regular file\n" : ": no such file\n");
        return kCheckUnreadable;
    }
    std::ifstream in(fname, std::ios::binary);
    if (!in) {
        err << "torvek: " << fname << ": cannot be opened\n";
        return kCheckUnreadable;
    }
    QuietConsole quiet;
    Wad wad;
    std::string problem;
    if (!readdirectory(in, fname, wad, problem)) {
        err << "torvek: " << fname << ": not a WAD TORVEK can read: " << problem << "\n";
        return kCheckUnreadable;
    }
    // These pointers lead into wad.levels, so wad must outlive them and its levels must not be
    // changed while they are used.
    std::vector<const LevelSlot*> chosen;
    if (words.size() == 1) {
        for (const LevelSlot& slot : wad.levels) chosen.push_back(&slot);
    }
    // Word 0 is the WAD, so levels start at 1. They are checked in the order typed, and a level
    // named twice is checked and counted twice.
    for (std::size_t k = 1; k < words.size(); ++k) {
        const LevelSlot* slot = wad.find_level(upper(words[k]));
        if (slot == nullptr) {
            // The directory's report says why a level present in it was left out.
            std::string because;
            std::istringstream report(quiet.text());
            for (std::string line; std::getline(report, line);) {
                if (line.rfind(upper(words[k]) + " is left out", 0) == 0) because = ": " + line;
            }
            err << "torvek: " << fname << ": no level " << words[k] << " that can be read" << because << "\n";
            return kCheckUnreadable;
        }
        chosen.push_back(slot);
    }
    if (chosen.empty()) {
        err << "torvek: " << fname << ": holds no level\n";
        return kCheckUnreadable;
    }
    const TextureResources textures = TextureResources::read_for(wad, iwad_folders());
    // The installed actions.lst (or the folder's own) says which actions need tags and which end
    // the level.
    Settings settings;
    // torvek.cfg's game= is the port, as in the editor, unless --game names one; without the
    // file the levels are taken to be vanilla.
    loadconfig(settings);
    // This has to follow loadconfig, which would otherwise put the file's port over the one named
    // on the command line.
    if (game) settings.port = port;
    loadidentify(settings);
    if (settings.actions.rows.empty()) {
        // The notice goes to err, so JSON on out stays parseable, and it does not change the exit
        // status.
        err << "torvek: actions.lst was not found: the actions were not checked\n";
    }
    std::size_t errors = 0, warnings = 0;
    std::string levelsjson;
    for (const LevelSlot* slot : chosen) {
        // The reader is given the map number counted from 0: E1M3 passes 2.
        const Level level = read_level_data(fname.c_str(), slot->group, slot->map - 1, 0);
        CheckContext context;
        context.game = game_of_level(slot->group);
        context.level = slot->name;
        context.actions = &settings.actions;
        context.port = settings.port;
        context.textures = &textures;
        context.nodes_known = true;
        context.has_nodes = slot->has_nodes();
        const std::vector<Problem> problems = check_level(level, context);
        for (const Problem& p : problems) {
            (p.severity == Severity::kError ? errors : warnings) += 1;
            if (!json) out << problem_line(fname, slot->name, p) << "\n";
        }
        if (json) levelsjson += (levelsjson.empty() ? "" : ", ") + problems_json(slot->name, problems);
    }
    // The object is written in one piece after the loop because the totals stand before the levels
    // in it.
    if (json) {
        out << "{\"wad\": " << json_string(fname) << ", \"errors\": " << errors << ", \"warnings\": " << warnings
            << ", \"levels\": [" << levelsjson << "]}\n";
    }
    // Warnings alone do not fail the check: 0 errors and 5 warnings return kCheckClean.
    return errors > 0 ? kCheckErrors : kCheckClean;
}

}  // namespace torvek
