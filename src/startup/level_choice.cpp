// The episode and level questions, with every answer checked against the levels of the WAD.
#include "startup/level_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "level/wad.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

// An empty result means the episode has no level from 1 to 9; present_episodes and the episode
// question both use that as their test for an absent episode.
std::string present_levels(const Wad& wad, int e) {
    std::string list;
    for (int l = 1; l <= 9; ++l) {
        if (wad.level_present(e, l)) list += (list.empty() ? "" : ", ") + std::to_string(l);
    }
    return list;
}

std::string present_episodes(const Wad& wad) {
    std::string list;
    for (int e = 1; e <= 9; ++e) {
        if (!present_levels(wad, e).empty()) list += (list.empty() ? "" : ", ") + std::to_string(e);
    }
    return list;
}

// One question, asked again until the answer is a number that passes the check.
template <class Check>
bool ask(const char* question, int& answer, Check check) {
    // check returns a complaint to show before asking again, or an empty string to accept. answer
    // is written only on acceptance, so it keeps its old value when the input ends.
    for (;;) {
        console_write_line(question);
        int value = 0;
        if (!console_read_int(value)) {
            // A failed read is either a word that is no number or the end of the input. Without
            // this test the second case would repeat the question forever.
            if (console_input_ended()) return false;
            console_write_line("Please type a number.");
            continue;
        }
        const std::string complaint = check(value);
        if (complaint.empty()) {
            answer = value;
            return true;
        }
        console_write_line(complaint);
    }
}

// The maps the WAD holds, as runs: "1-32", or "1, 3, 5-7".
std::string present_maps(const Wad& wad) {
    std::vector<int> maps;
    for (const LevelSlot& slot : wad.levels) {
        if (slot.episode == 0) maps.push_back(slot.map);
    }
    std::string list;
    // Each turn writes one run and jumps behind it. With maps 1, 3, 5, 6, 7 the turn at i = 2
    // moves j to 4, adds "5-7" and goes on at i = 5, which ends the loop. Runs are found only
    // between neighbours, so they depend on the order of wad.levels.
    for (std::size_t i = 0; i < maps.size();) {
        std::size_t j = i;
        while (j + 1 < maps.size() && maps[j + 1] == maps[j] + 1) ++j;
        list += (list.empty() ? "" : ", ") + std::to_string(maps[i]);
        if (j > i) list += "-" + std::to_string(maps[j]);
        i = j + 1;
    }
    return list;
}

// The result points into wad.levels and is valid only as long as that list is; null means the WAD
// has no such map.
const LevelSlot* map_slot(const Wad& wad, int map) {
    for (const LevelSlot& slot : wad.levels) {
        if (slot.episode == 0 && slot.map == map) return &slot;
    }
    return nullptr;
}

bool choose_map(const Wad& wad, const LevelSlot*& chosen) {
    int first = 0;
    int last = 0;
    for (const LevelSlot& slot : wad.levels) {
        if (slot.episode != 0) continue;
        // Zero stands for "none seen yet"; without that case min would keep first at 0. Maps 7 and
        // 3 give first 7, then 3, with last staying 7.
        first = first == 0 ? slot.map : std::min(first, slot.map);
        last = std::max(last, slot.map);
    }
    const std::string question =
        "Which map(" + std::to_string(first) + "-" + std::to_string(last) + ") would you like to edit?";
    int map = 0;
    // The range in the question can have gaps, so an answer is looked up and not just compared
    // with first and last.
    const bool gotmap = ask(question.c_str(), map, [&wad](int m) {
        if (map_slot(wad, m) != nullptr) return std::string();
        return "There is no map " + std::to_string(m) + " in this WAD: choose " + present_maps(wad) + ".";
    });
    if (!gotmap) return false;
    chosen = map_slot(wad, map);
    return true;
}

}  // namespace

bool choose_level(const Wad& wad, const LevelSlot*& chosen) {
    int first = 0;
    int last = 0;
    for (const LevelSlot& slot : wad.levels) {
        if (slot.episode == 0) continue;
        first = first == 0 ? slot.episode : std::min(first, slot.episode);
        last = std::max(last, slot.episode);
    }
    // Reached with first still 0 only when no slot has an episode. If a WAD has both kinds of
    // level, the episodes are asked for and its maps are not offered.
    if (first == 0) return choose_map(wad, chosen);
    // The registered IWAD's own question names its three episodes, as it always has.
    if (wad.positional) {
        first = 1;
        last = 3;
    }
    const std::string question =
        "Which episode(" + std::to_string(first) + "-" + std::to_string(last) + ") would you like to edit?";
    int episode = 0;
    const bool gotepisode = ask(question.c_str(), episode, [&](int e) {
        // An episode inside the range can still be missing, as 2 is when the WAD holds only 1 and
        // 3, so its levels are looked for as well.
        if (e >= first && e <= last && !present_levels(wad, e).empty()) return std::string();
        return "There is no episode " + std::to_string(e) + " in this WAD: choose " + present_episodes(wad) + ".";
    });
    if (!gotepisode) return false;
    int level = 0;
    const bool gotlevel = ask("Which level(1-9) would you like to look at?", level, [&wad, episode](int l) {
        // The limits are tested first, so level_present is asked only about levels 1 to 9.
        if (l >= 1 && l <= 9 && wad.level_present(episode, l)) return std::string();
        return "Episode " + std::to_string(episode) + " of this WAD has no level " + std::to_string(l) + ": choose " +
               present_levels(wad, episode) + ".";
    });
    if (!gotlevel) return false;
    chosen = wad.find_level(episode, level);
    return true;
}

}  // namespace torvek
