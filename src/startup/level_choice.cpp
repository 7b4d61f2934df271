// The episode and level questions, with every answer checked against the levels of the WAD.
#include "startup/level_choice.h"

#include <string>

#include "level/wad.h"
#include "platform/console.h"

namespace torvek {
namespace {

std::string presentlevels(const Wad& wad, int e) {
    std::string list;
    for (int l = 1; l <= 9; ++l) {
        if (wad.levelpresent(e, l)) list += (list.empty() ? "" : ", ") + std::to_string(l);
    }
    return list;
}

std::string presentepisodes(const Wad& wad) {
    std::string list;
    for (int e = 1; e <= 3; ++e) {
        if (!presentlevels(wad, e).empty()) list += (list.empty() ? "" : ", ") + std::to_string(e);
    }
    return list;
}

// One question, asked again until the answer is a number that passes the check.
template <class Check>
bool ask(const char* question, int& answer, Check check) {
    for (;;) {
        consolewriteline(question);
        int value = 0;
        if (!consolereadint(value)) {
            if (consoleinputended()) return false;
            consolewriteline("Please type a number.");
            continue;
        }
        const std::string complaint = check(value);
        if (complaint.empty()) {
            answer = value;
            return true;
        }
        consolewriteline(complaint);
    }
}

}  // namespace

bool chooselevel(const Wad& wad, int& episode, int& level) {
    const bool gotepisode = ask("Which episode(1-3) would you like to edit?", episode, [&wad](int e) {
        if (e >= 1 && e <= 3 && !presentlevels(wad, e).empty()) return std::string();
        return "There is no episode " + std::to_string(e) + " in this WAD: choose " + presentepisodes(wad) + ".";
    });
    if (!gotepisode) return false;
    const int e = episode;
    return ask("Which level(1-9) would you like to look at?", level, [&wad, e](int l) {
        if (l >= 1 && l <= 9 && wad.levelpresent(e, l)) return std::string();
        return "Episode " + std::to_string(e) + " of this WAD has no level " + std::to_string(l) +
               ": choose " + presentlevels(wad, e) + ".";
    });
}

}  // namespace torvek
