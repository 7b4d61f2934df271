// The reload of the edited level from its WAD, offered when a save found the WAD changed on disk.
#include "editor/reload_command.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "config/config_loader.h"
#include "editor/window_title.h"
#include "level/level_lump_reader.h"
#include "level/wad_reload.h"
#include "session/step_scope.h"
#include "view/help_box.h"
#include "view/status_line.h"

namespace torvek {

std::string reload_level(EditSession& session) {
    if (session.wad == nullptr) return "Not reloaded: the level has no WAD to load it from";
    Wad& wad = *session.wad;
    const std::string name = entry_name(session.group.objectname);
    // Everything is read, and may fail, before anything of the session changes.
    Wad fresh;
    std::string problem;
    if (!reread_wad(wad, fresh, problem)) return "Not reloaded: " + problem;
    const LevelSlot* slot = fresh.find_level(name);
    if (slot == nullptr) return "Not reloaded: " + wad.fname + " holds no " + name + " now";
    const level group = slot->group;
    Level lv = read_level_data(fresh.fname.c_str(), group, slot->map - 1, 0);
    const std::size_t vertices = lv.vertexlist.size();

    // The edits of before are one Ctrl+Z away; what the WAD holds now is what counts as saved.
    {
        const StepScope step(session, "reload of " + wad.fname);
        session.replace_level(std::move(lv), true);
    }
    wad = std::move(fresh);
    session.group = group;
    // The group the WAD holds now is the one loaded; the nodes kept for the old one do not fit it.
    session.nodememory = NodeMemory{};
    session.mark_unmodified();
    resolve_picture_names(session.settings, wad);
    // A mark on a vertex the level no longer has would select a line that is not there.
    for (int& v : session.selection.svertex) {
        if (v >= 0 && static_cast<std::size_t>(v) >= vertices) v = -1;
    }
    return "Reloaded " + name + " of " + wad.fname + " as it is on disk; Ctrl+Z brings your edits back";
}

void offer_reload(EditorState& s) {
    if (s.session.wad == nullptr) return;
    const std::string refusal = s.message;
    ModeInTitle mode(s, "reload?");
    // The refusal says why in the status line above the question.
    writestatus(refusal);
    const std::string file = std::filesystem::path(s.session.wad->fname).filename().string();
    const std::string name = entry_name(s.session.group.objectname);
    const std::vector<std::string> lines = {"",
                                            file + " changed on disk since it was loaded",
                                            "",
                                            "Reload " + name + " as it is on disk now?",
                                            "Your edits are kept: Ctrl+Z brings them back",
                                            "",
                                            "y reloads, any other key keeps everything as it is",
                                            ""};
    std::vector<const char*> page;
    for (const std::string& line : lines) page.push_back(line.c_str());
    page.push_back(nullptr);
    const int key = help(page.data());
    if (key == 'y' || key == 'Y') s.message = reload_level(s.session);
    s.drawflag = 1;
}

}  // namespace torvek
