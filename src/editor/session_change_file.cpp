// The change file of a session's level, written against the vertices its WAD holds now.
#include "editor/session_change_file.h"

#include <new>

#include "level/level_lump_reader.h"

namespace torvek {

bool wad_vertices_now(const EditSession& session, std::vector<vertexs>& out) {
    if (session.wad == nullptr) return false;
    // The group follows every save of this editor, so it names the lump as the file holds it.
    // This runs for the crash file too: memory that runs out only makes the file hold the
    // vertices, it does not stop it being written.
    try {
        return read_vertex_lump(session.wad->fname.c_str(), session.group, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

ChangeFileSave save_session_change(const EditSession& session, const saveinformation& header, const std::string& fname,
                                   const std::string& descrip, const BeforeReplace& beforereplace) {
    std::vector<vertexs> wadvertices;
    const bool known = wad_vertices_now(session, wadvertices);
    return savelevelthingst(session.level(), known ? &wadvertices : nullptr, header, fname, descrip, beforereplace);
}

}  // namespace torvek
