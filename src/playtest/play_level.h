// Playing the session's level in a DOOM engine: the play copy, the engine's switches, the run
// and what the status line says about it. Nothing here draws: the caller shows the texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "playtest/engine_choice.h"
#include "session/edit_session.h"

namespace torvek {

// What an engine is asked to play: the IWAD, the PWAD laid over it (empty for a level of the
// IWAD itself), and the level by episode and map (episode 0 for MAPxx).
struct PlayTarget {
    std::string iwad;
    std::string pwad;
    int episode = 0;
    int map = 0;
};

// The engine's argument vector: the program, -iwad, -file when there is a PWAD, -warp with the
// episode and map (or the map alone), -skill 4, then the words the user appended.
std::vector<std::string> engine_arguments(const EngineChoice& engine, const PlayTarget& target);

// Writes the session's level into a play copy in a temporary folder, has the engine play it at
// that level and waits for it to end; the folder is removed afterwards whatever happened. The
// session is only read. Before the engine starts, starting is told what the status line says
// while it runs ("Playing E1M1 in chocolate-doom.."); whilewaiting is called every few
// milliseconds while it runs. Returns what the status line says afterwards: "Played E1M1 in
// chocolate-doom", "chocolate-doom ended with status 255: <its last line>", or why nothing was
// played. iwad_folders are where the IWAD of a PWAD is looked for.
std::string play_level(const EditSession& session, const EngineChoice& engine,
                       const std::vector<std::string>& iwad_folders,
                       const std::function<void(const std::string&)>& starting,
                       const std::function<void()>& whilewaiting);

}  // namespace torvek
