// Reading the session's textures and flats once, and telling their problems once.
#include "editor/texture_library.h"

#include <memory>

#include "level/iwad_search.h"
#include "platform/services/console.h"

namespace torvek {

void load_session_textures(EditorState& s) {
    EditSession& session = s.session;
    if (session.textures) return;
    if (session.wad == nullptr || session.wad->fname.empty()) {
        session.textures = std::make_shared<const TextureResources>();
        return;
    }
    auto read = std::make_shared<const TextureResources>(TextureResources::read_for(*session.wad, iwad_folders()));
    // On the terminal beside the WAD's report, where the faults of its lumps are read: the
    // status line keeps the start's own hints.
    for (const std::string& problem : read->problems()) console_record(problem);
    session.textures = std::move(read);
}

const TextureResources& session_textures(EditorState& s) {
    load_session_textures(s);
    return *s.session.textures;
}

}  // namespace torvek
