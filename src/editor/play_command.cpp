// F5, with the window kept alive while the engine runs.
#include "editor/play_command.h"

#include "level/iwad_search.h"
#include "platform/screen/platform_poll.h"
#include "playtest/play_level.h"
#include "view/status_line.h"

namespace torvek {

void playlevelinengine(EditorState& s) {
    const EngineChoice engine = chooseengine();
    auto starting = [](const std::string& text) {
        writestatus(text);
        presentnow();
    };
    // The window goes on answering the window system (exposures, the close button) while the
    // engine runs; what arrives for the editor waits in the input queue as usual.
    auto whilewaiting = [] { pollinput(); };
    s.message = playlevel(s.session, engine, iwadfolders(), starting, whilewaiting);
    markscreenchanged();
    s.drawflag = 1;
}

}  // namespace torvek
