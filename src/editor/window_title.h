// The window's title: the WAD, the level, whether it has unsaved changes, and the mode running.
#pragma once

#include <string>

#include "editor/editor_state.h"

namespace torvek {

// "TORVEK - freedoom1.wad E1M1 *": the WAD's file name, then the level when one is open, a '*'
// while the level differs from the one loaded or saved, and " - angle" while a mode or a prompt
// runs.
std::string window_title(const std::string& wadpath, const std::string& level = "", bool modified = false,
                         const std::string& mode = "");

// Sets the title from the editor's state, only when it changed (the window system is asked for
// nothing on the passes where nothing did).
void show_title(EditorState& s);

// Names a sub-mode or a prompt in the title for as long as it runs, the one it interrupted
// coming back after it.
class ModeInTitle {
  public:
    ModeInTitle(EditorState& s, const char* mode);
    ~ModeInTitle();
    ModeInTitle(const ModeInTitle&) = delete;
    ModeInTitle& operator=(const ModeInTitle&) = delete;

  private:
    EditorState& s_;
    std::string previous_;
};

}  // namespace torvek
