// The engine search; TORVEK_ENGINE is split into words by the platform's command splitter.
#include "playtest/engine_choice.h"

#include <cstdlib>

namespace torvek {
namespace {

// Cuts after the last slash, so "/usr/games/woof" gives "woof"; a text without a slash comes back
// whole.
std::string basename(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const std::vector<std::string>& known_engines() {
    static const std::vector<std::string> engines = {"chocolate-doom", "crispy-doom", "dsda-doom", "woof",
                                                     "prboom-plus"};
    return engines;
}

EngineChoice choose_engine(const char* setting, const std::vector<std::string>& folders) {
    EngineChoice choice;
    std::vector<std::string> words;
    if (setting != nullptr) {
        // The splitter writes its reason into choice.problem, which is then put behind the
        // variable's name. The program stays empty, and that is how the caller recognises a
        // failure.
        if (!split_command(setting, words, choice.problem)) {
            choice.problem = "TORVEK_ENGINE cannot be read: " + choice.problem;
            return choice;
        }
    }
    // No words, from a null setting or one of blanks, falls through to the search below.
    if (!words.empty()) {
        choice.name = basename(words.front());
        choice.program = find_program(words.front(), folders);
        // A set engine that is not found ends the choice here: no known engine is started in its
        // place.
        if (choice.program.empty()) {
            choice.problem = "TORVEK_ENGINE names " + words.front() + ": no such program" +
                             (words.front().find('/') == std::string::npos ? " on PATH or in /usr/games" : "");
            return choice;
        }
        // "woof -nomusic" leaves "-nomusic" in extra; a lone program name leaves it empty.
        choice.extra.assign(words.begin() + 1, words.end());
        return choice;
    }
    for (const std::string& engine : known_engines()) {
        if (std::string found = find_program(engine, folders); !found.empty()) {
            choice.program = std::move(found);
            choice.name = engine;
            return choice;
        }
    }
    // The Debian packages: prboom-plus brings dsda-doom, woof-doom brings woof.
    choice.problem =
        "No DOOM engine found: install chocolate-doom, crispy-doom, prboom-plus or woof-doom, or set TORVEK_ENGINE";
    return choice;
}

EngineChoice choose_engine() {
    const char* path = std::getenv("PATH");
    // An unset TORVEK_ENGINE goes on as null, but an unset PATH becomes an empty text.
    return choose_engine(std::getenv("TORVEK_ENGINE"), program_folders(path != nullptr ? path : ""));
}

}  // namespace torvek
