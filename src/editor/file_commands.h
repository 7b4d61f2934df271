// The editor's file commands and automatic backups: the WAD, change files, DEU files.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace torvek {

// 'S': the save backup when switched on, then the level into the WAD it came from.
void save_to_wad(EditorState& s);
// 'W': a change file under a typed name, with the description edited first.
void write_change_file(EditorState& s);
// 'L': a change file loaded back, after its confirmation page.
void load_change_file(EditorState& s);
// 'M': the things of a DEU saved file replace the level's; a failure ends the pass.
void import_deu(EditorState& s);
// The confirmation page of 'L' for a change file with this header: its description and the
// level it was made of (episode and level, or MAPxx for a file of a DOOM II map).
std::vector<std::string> change_file_page(const saveinformation& header);
// The same page for a file whose lines are another level's, misfit saying why (empty: the page
// above): it says, before the question, that only the file's things will be loaded.
std::vector<std::string> change_file_page(const saveinformation& header, const std::string& misfit);

// The automatic change files written when the editor starts and when it ends, when switched on.
// A quit with unsaved changes writes QUIT.tvk after moving the earlier quit backups one place
// back (QUIT.tvk to QUIT1.tvk, ..., QUIT8.tvk to QUIT9.tvk, the oldest going); a quit with
// nothing unsaved writes none and moves none.
void start_backup(const EditorState& s);
void quit_backup(const EditorState& s);

// How many earlier quit backups are kept beside QUIT.tvk.
constexpr int kQuitBackupsKept = 9;
// The file of quit backup n: 0 is QUIT.tvk, the latest; 1 QUIT1.tvk, the one before ...
std::string quit_backup_name(int n);

}  // namespace torvek
