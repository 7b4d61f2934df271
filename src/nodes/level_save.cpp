// Choosing between the in-place save and the whole group with nodes that fit.
#include "nodes/level_save.h"

#include "level/wad_identity.h"

namespace torvek {

bool save_level_with_nodes(Wad& wad, const Level& lv, level& levelinfo, NodeMemory& memory, std::string& problem,
                           const SaveProgress& progress, const NodeBuilderChoice* builder) {
    problem.clear();
    // The refusals of every save come first, in their own words: the file is not read on the
    // strength of a directory that may no longer describe it.
    if (!wad.readonly.empty()) {
        problem = wad.readonly;
        return false;
    }
    if (problem = changed_on_disk(wad); !problem.empty()) return false;
    GroupLumps ondisk;
    if (!read_group_lumps(wad.fname, geometry_entries(levelinfo), ondisk, problem)) {
        problem += ": nothing was saved";
        return false;
    }
    const Level disk = geometry_of(ondisk);
    if (same_geometry(lv, disk)) return save_level_into_wad(wad, lv, levelinfo, problem, progress);
    // Until this editor writes a whole group the file holds the one loaded: it is kept for an
    // undo back to the loaded geometry, which then gets its own nodes and numbering again. A
    // group that cannot be read whole is only not kept; the save builds nodes all the same.
    if (!memory.lookedforloaded) {
        memory.lookedforloaded = true;
        GroupLumps whole;
        std::string unread;
        if (read_group_lumps(wad.fname, levelinfo, whole, unread)) memory.loaded = {true, disk, std::move(whole)};
    }

    KeptNodes made;
    const KeptNodes* kept = nullptr;
    if (memory.built.known && same_geometry(lv, memory.built.geometry)) {
        kept = &memory.built;
    } else if (same_geometry(lv, memory.loaded.geometry)) {
        kept = &memory.loaded;
    } else {
        const std::string marker = entry_name(levelinfo.objectname);
        BuiltGroup built = builder != nullptr ? build_nodes(lv, marker, *builder) : build_nodes(lv, marker);
        if (!built) {
            problem = "the level's nodes could not be built: " + built.problem + "; nothing was written";
            return false;
        }
        made = {true, Level{}, std::move(built.lumps)};
        made.geometry.vertexlist = lv.vertexlist;
        made.geometry.linelist = lv.linelist;
        made.geometry.sidelist = lv.sidelist;
        made.geometry.sectorlist = lv.sectorlist;
        kept = &made;
    }
    if (!save_level_group_into_wad(wad, group_with_nodes(lv, *kept), levelinfo, problem, progress)) return false;
    if (kept == &made) memory.built = std::move(made);
    return true;
}

}  // namespace torvek
