// One play-test: the checks that make an engine's failure unlikely, the copy, the run, the words.
#include "playtest/play_level.h"

#include <cstring>

#include "level/iwad_search.h"
#include "platform/system/child_process.h"
#include "playtest/play_copy.h"

namespace torvek {
namespace {

// A plain pointer, so joining it to a literal needs the std::string made around it first.
const char* const kNotPlayed = "Not played: ";

// "doom.wad, doomu.wad or freedoom1.wad": the names a user would recognise.
std::string iwad_name_list(bool doom2) {
    std::vector<std::string> names;
    for (const std::string& name : iwad_names(doom2)) {
        // Names with a capital letter are skipped, so spellings that differ only in case are not
        // listed twice.
        if (name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) names.push_back(name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last separator is " or ", the earlier ones ", ": three names read "a, b or c", two
        // read "a or b", and one gets none.
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// The order of the tests matters: exit status and signal are looked at only once the engine has
// started and its end was seen without a problem. The engine's last line is added to the unhappy
// endings after a start, never to a clean exit.
std::string how_it_ended(const std::string& engine, const std::string& level, const ChildOutcome& outcome) {
    if (!outcome.started) return engine + " could not be started: " + outcome.problem;
    const std::string last = outcome.lastline.empty() ? std::string() : ": " + outcome.lastline;
    if (!outcome.problem.empty()) return engine + " ended unseen (" + outcome.problem + ")" + last;
    if (outcome.exited && outcome.status == 0) return "Played " + level + " in " + engine;
    if (outcome.exited) return engine + " ended with status " + std::to_string(outcome.status) + last;
    // strsignal may give null for a number it does not know, so the number is printed in any case
    // and the name only when there is one.
    const char* name = ::strsignal(outcome.signal);
    return engine + " was ended by signal " + std::to_string(outcome.signal) +
           (name != nullptr ? std::string(" (") + name + ")" : "") + last;
}

}  // namespace

std::vector<std::string> engine_arguments(const EngineChoice& engine, const PlayTarget& target) {
    std::vector<std::string> args = {engine.program, "-iwad", target.iwad};
    if (!target.pwad.empty()) {
        args.push_back("-file");
        args.push_back(target.pwad);
    }
    args.push_back("-warp");
    // Episode 1, map 3 gives "-warp 1 3"; MAP07 has episode 0 and gives "-warp 7", without the
    // leading zero.
    if (target.episode > 0) args.push_back(std::to_string(target.episode));
    args.push_back(std::to_string(target.map));
    args.push_back("-skill");
    args.push_back("4");
    args.insert(args.end(), engine.extra.begin(), engine.extra.end());
    return args;
}

std::string play_level(const EditSession& session, const EngineChoice& engine,
                       const std::vector<std::string>& iwad_folders,
                       const std::function<void(const std::string&)>& starting,
                       const std::function<void()>& whilewaiting) {
    if (session.wad == nullptr) return std::string(kNotPlayed) + "the level has no WAD to play it from";
    // The text from choose_engine is returned as it stands, without the "Not played: " prefix.
    if (engine.program.empty()) return engine.problem;
    const std::string name = entry_name(session.group.objectname);
    const LevelSlot* slot = session.wad->find_level(name);
    if (slot == nullptr) return std::string(kNotPlayed) + "the WAD holds no level " + name;
    // An engine cannot play a level without nodes, and some crash on one.
    if (!slot->has_nodes())
        return std::string(kNotPlayed) + "this level has no nodes yet: build them (zdbsp or glbsp) first";

    PlayTarget target;
    target.episode = slot->episode;
    target.map = slot->map;
    // The tag in a WAD header is four characters with no closing zero, so the length is given.
    const bool iwad = std::string(session.wad->doomhead.iden, 4) == "IWAD";
    // Only a PWAD needs an IWAD found for it. When the session's WAD is itself an IWAD, its copy
    // takes that place and pwad stays empty, which leaves out -file.
    if (!iwad) {
        const bool doom2 = session.game() == Game::kDoom2;
        target.iwad = find_iwad_in(iwad_folders, doom2);
        if (target.iwad.empty()) {
            return std::string(kNotPlayed) + "no IWAD (" + iwad_name_list(doom2) +
                   ") for this PWAD: DOOMWADPATH can name its folder";
        }
    }

    // Must outlive run_child below: its destructor deletes the copy the engine reads, on the early
    // returns as well.
    TemporaryFolder folder;
    std::string problem;
    if (!folder.make(problem)) return kNotPlayed + problem;
    const std::string copy = make_play_copy(session, folder.path(), problem);
    if (copy.empty()) return kNotPlayed + problem;
    (iwad ? target.iwad : target.pwad) = copy;

    // Told only after the copy succeeded, so a failure before this never announces a game. An
    // empty function is skipped.
    if (starting) starting("Playing " + slot->name + " in " + engine.name + ".. the editor waits until it ends");
    const ChildOutcome outcome = run_child(engine_arguments(engine, target), whilewaiting);
    return how_it_ended(engine.name, slot->name, outcome);
}

}  // namespace torvek
