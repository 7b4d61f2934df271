// The editor's file commands and automatic backups: the WAD, change files, DEU files.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace torvek {

// 'S': the save backup when switched on, then the level into the WAD it came from.
void savetowad(EditorState& s);
// 'W': a change file under a typed name, with the description edited first.
void writechangefile(EditorState& s);
// 'L': a change file loaded back, after its confirmation page.
void loadchangefile(EditorState& s);
// 'M': the things of a DEU saved file replace the level's; a failure ends the pass.
void importdeu(EditorState& s);
// The confirmation page of 'L' for a change file with this header: its description and the
// level it was made of (episode and level, or MAPxx for a file of a DOOM II map).
std::vector<std::string> changefilepage(const saveinformation& header);
// The same page for a file whose lines are another level's, misfit saying why (empty: the page
// above): it says, before the question, that only the file's things will be loaded.
std::vector<std::string> changefilepage(const saveinformation& header, const std::string& misfit);

// The automatic change files written when the editor starts and when it ends, when switched on.
void startbackup(const EditorState& s);
void quitbackup(const EditorState& s);

}  // namespace torvek
