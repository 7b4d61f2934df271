// The copy of the WAD an engine plays: the user's WAD copied into a temporary folder and the
// session's level saved into the copy by the editor's own save, so that it holds the bytes 'S'
// would write. The user's WAD is only read.
#pragma once

#include <string>

#include "session/edit_session.h"

namespace torvek {

// A folder of its own under TMPDIR (or /tmp), removed with everything in it when it goes.
class TemporaryFolder {
  public:
    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Makes the folder; false with the system's reason in problem.
    bool make(std::string& problem);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Copies the session's WAD into folder under its own file name (engines tell IWADs apart by
// name) and saves the session's level into the copy as 'S' saves it into the WAD. The copy's
// path, or an empty text with problem saying what failed.
std::string make_play_copy(const EditSession& session, const std::string& folder, std::string& problem);

}  // namespace torvek
