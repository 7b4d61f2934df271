// The play copy: a plain file copy, then the editor's save into it.
#include "playtest/play_copy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "level/wad_identity.h"
#include "level/wad_writer.h"
#include "nodes/level_save.h"

namespace torvek {

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

bool TemporaryFolder::make(std::string& problem) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/torvek-play-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        problem = "could not make a temporary folder (" + pattern + "): " + std::strerror(errno);
        return false;
    }
    path_ = name.data();
    return true;
}

std::string make_play_copy(const EditSession& session, const std::string& folder, std::string& problem) {
    if (session.wad == nullptr) {
        problem = "the level has no WAD";
        return {};
    }
    // The copy is saved into on the strength of the directory loaded: a WAD another program
    // changed since would give a copy that directory no longer describes.
    if (std::string changed = changed_on_disk(*session.wad); !changed.empty()) {
        problem = changed.replace(changed.find("not saved"), 9, "not played");
        return {};
    }
    const std::filesystem::path source(session.wad->fname);
    const std::string copy = (std::filesystem::path(folder) / source.filename()).string();
    std::error_code error;
    std::filesystem::copy_file(source, copy, error);
    if (error) {
        problem = "could not copy " + session.wad->fname + " to " + copy + ": " + error.message();
        return {};
    }
    // A read-only WAD gives a read-only copy, which the save must still write.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
    // The save moves the copy's THINGS entries, never the session's WAD.
    Wad played = *session.wad;
    played.fname = copy;
    played.readonly.clear();  // the copy is this editor's alone, whoever has the WAD
    if (session.wad->loaded.known) {
        // The copy must hold what was loaded, even if the WAD changed while it was copied.
        std::string why = identify_wad(played, played.loaded, problem)
                              ? wad_change(session.wad->loaded, played.loaded, false)
                              : problem;
        if (!why.empty()) {
            problem = session.wad->fname + " changed on disk since it was loaded (" + why +
                      "): not played; 'W' keeps your edits";
            return {};
        }
    }
    // A level whose geometry changed gets nodes built for the copy. The session's group and its
    // loaded nodes stay as they are, since the copy is not the WAD; the nodes built depend on the
    // geometry alone, so a later 'S' of the same geometry takes them instead of building again.
    level group = session.group;
    NodeMemory memory = session.nodememory;
    if (!save_level_with_nodes(played, session.level(), group, memory, problem)) return {};
    if (memory.built.known) session.nodememory.built = std::move(memory.built);
    return copy;
}

}  // namespace torvek
