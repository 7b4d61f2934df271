// F5, with the window kept alive while the engine runs.
#include "editor/play_command.h"

#include "level/iwad_search.h"
#include "platform/screen/platform_poll.h"
#include "playtest/play_level.h"
#include "view/status_line.h"

namespace torvek {

void play_level_in_engine(EditorState& s) {
    const EngineChoice engine = choose_engine();
    auto starting = [](const std::string& text) {
        writestatus(text);
        present_now();
    };
    // The window goes on answering the window system (exposures, the close button) while the
    // engine runs; what arrives for the editor waits in the input queue as usual.
    auto whilewaiting = [] { poll_input(); };
    s.message = play_level(s.session, engine, iwad_folders(), starting, whilewaiting);
    mark_screen_changed();
    s.drawflag = 1;
}

}  // namespace torvek
