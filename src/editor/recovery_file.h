// The recovery file: the unsaved level kept where a later start finds it, written a few seconds
// after the last edit and whenever the program ends without the user choosing to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/edit_session.h"

namespace torvek {

// Recovery files of a level are R, the level's name and a slot digit, plus ".tvk" (RE1M11.tvk,
// RMAP011.tvk): a base name 'L' takes. Their header names the level, their description the WAD
// ("Recovery freedoom1.wad"). A run writes into a slot no earlier run's file holds, so the
// file a start reports is never written over by the run it reports to.
constexpr int kRecoverySlots = 9;
// The seconds after the last edit at which the recovery file is written.
constexpr std::uint64_t kRecoveryDelayMs = 3000;

struct RecoveryFound {
    std::string base;      // the name to type at 'L'
    std::string level;     // E1M1, MAP01
    std::string modified;  // when it was written, "2024-05-01 14:03"
};

// The recovery files of the level level_name of the WAD wadfname in the current folder, newest
// first.
std::vector<RecoveryFound> find_recoveries(const std::string& wadfname, const std::string& level_name);
// What the start says of one: which file, which level, and how to load it.
std::string recovery_notice(const RecoveryFound& found);

// Keeps the session's level in a recovery file of its own for this run, from now until
// disarm_recovery: after each quiet spell following an edit (recovery_tick), and when a signal,
// a crash or an exit nobody chose ends the program. level_name and the episode and map are the
// edited level's; notice is what the status line shows at the start (empty for nothing).
void arm_recovery(EditSession& session, const std::string& wadfname, const std::string& level_name, int episode,
                  int map, const std::string& notice);
// The run ends as the user chose: this run's recovery file goes, for nothing unsaved remains
// that the user wanted; the ending signals get their default actions back.
void disarm_recovery();
// The start's notice for the status line, empty when there is none or nothing is armed.
const std::string& recovery_start_notice();
// Called by the editor loop on every pass: writes the recovery file once the level has changed
// and kRecoveryDelayMs have passed since the last edit with idle true (no input waiting), and
// removes it when nothing unsaved is left.
void recovery_tick(bool idle);
// The base name this run writes, empty when nothing is armed.
std::string recovery_base();

}  // namespace torvek
