// The episode and level questions, with every answer checked against the levels of the WAD.
#include "startup/level_choice.h"

#include <string>

#include "level/wad_layout.h"
#include "platform/console.h"

namespace torvek {
namespace {

std::string presentlevels(int e) {
    std::string list;
    for (int l = 0; l < 9; ++l) {
        if (levelpresent(e, l)) list += (list.empty() ? "" : ", ") + std::to_string(l + 1);
    }
    return list;
}

std::string presentepisodes() {
    std::string list;
    for (int e = 0; e < 3; ++e) {
        if (!presentlevels(e).empty()) list += (list.empty() ? "" : ", ") + std::to_string(e + 1);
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

bool chooselevel(int& episode, int& level) {
    const bool gotepisode = ask("Which episode(1-3) would you like to edit?", episode, [](int e) {
        if (e >= 1 && e <= 3 && !presentlevels(e - 1).empty()) return std::string();
        return "There is no episode " + std::to_string(e) + " in this WAD: choose " + presentepisodes() + ".";
    });
    if (!gotepisode) return false;
    const int e = episode - 1;
    return ask("Which level(1-9) would you like to look at?", level, [e](int l) {
        if (l >= 1 && l <= 9 && levelpresent(e, l - 1)) return std::string();
        return "Episode " + std::to_string(e + 1) + " of this WAD has no level " + std::to_string(l) +
               ": choose " + presentlevels(e) + ".";
    });
}

}  // namespace torvek
