// The window's title from the session's WAD, level and modified state and the running mode.
#include "editor/window_title.h"

#include "level/wad.h"
#include "platform/screen/backend.h"

namespace torvek {

std::string window_title(const std::string& wadpath, const std::string& level, bool modified, const std::string& mode) {
    const std::size_t slash = wadpath.find_last_of('/');
    std::string title = "TORVEK - " + (slash == std::string::npos ? wadpath : wadpath.substr(slash + 1));
    if (!level.empty()) title += " " + level;
    if (modified) title += " *";
    if (!mode.empty()) title += " - " + mode;
    return title;
}

void show_title(EditorState& s) {
    Backend* backend = active_backend();
    if (backend == nullptr || s.session.wad == nullptr) return;
    // A sub-mode or prompt is named while it runs; otherwise the editing mode, but for the things
    // mode, the editor as it always was, whose title names none.
    const std::string mode = !s.mode.empty() || s.editmode == EditMode::kThings ? s.mode : mode_name(s.editmode);
    const std::string title =
        window_title(s.session.wad->fname, entry_name(s.session.group.objectname), s.session.modified(), mode);
    if (title == s.title) return;
    s.title = title;
    backend->set_title(title);
}

ModeInTitle::ModeInTitle(EditorState& s, const char* mode) : s_(s), previous_(s.mode) {
    s_.mode = mode;
    show_title(s_);
}

ModeInTitle::~ModeInTitle() {
    s_.mode = previous_;
    show_title(s_);
}

}  // namespace torvek
