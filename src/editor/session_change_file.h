// The change file of a session's level: every writer of one ('W', the backups, the recovery and
// crash files) goes through here, so each holds the vertices whenever the WAD's differ.
#pragma once

#include <string>
#include <vector>

#include "changefile/change_file.h"
#include "session/edit_session.h"

namespace torvek {

// The edited level's vertices as its WAD holds them now (the level a change file is loaded
// onto); false when there is no WAD or its lump cannot be read.
bool wad_vertices_now(const EditSession& session, std::vector<vertexs>& out);

// savelevelthingst of the session's level against the WAD's vertices now: a level whose
// vertices are not the WAD's (or whose WAD cannot tell) keeps them in the file.
ChangeFileSave save_session_change(const EditSession& session, const saveinformation& header, const std::string& fname,
                                   const std::string& descrip, const BeforeReplace& beforereplace = {});

}  // namespace torvek
