// Geometry edits of freedoom2.wad's MAP01 made through the session and saved by the editor's save
// into a copy of the WAD (nodes built by zdbsp), each copy played by chocolate-doom and dsda-doom;
// then an edit saved, undone back to the start and saved again, which must give MAP01's own
// records back and play too. Exits 77 when zdbsp, an engine or the WAD is missing.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "geometry/geometry.h"
#include "geometry/geometry_fixtures.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "nodes/level_save.h"
#include "platform/services/console.h"
#include "platform/system/child_process.h"
#include "session/edit_session.h"
#include "support/engine_runs.h"

namespace fs = std::filesystem;
using namespace torvek;
using geometry_fixtures::bytes_of;

namespace {

// Copied for every case below and never opened for writing itself.
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
// Both engines play a second of MAP01 of wad; true when both end as they should and dsda-doom
// prints no warning about the level.
bool play(const std::string& work, const std::string& wad) {
    // The demo is written again for each call, and work must already exist as a folder.
    const std::string demopath = work + "/idle.lmp";
    engine_runs::write_file(demopath, engine_runs::idle_demo());
    bool sound = true;
    for (const bool chocolate : {true, false}) {
        std::string output;
        const int status = engine_runs::play_demo(work, chocolate, engine_runs::wad_switches(wad), demopath, output);
        // Status 0 is enough for chocolate-doom. For dsda-doom the output must also satisfy the
        // timing check for 35 tics, one second of play, and hold no warning.
        const bool ok =
            status == 0 && (chocolate || (engine_runs::dsda_timed(output, 35) && !engine_runs::dsda_warned(output)));
        std::cout << "  " << (chocolate ? "chocolate-doom" : "dsda-doom") << ": status " << status
                  << (ok ? "" : "  FAILED") << "\n";
        // Only the last 600 characters are shown: an output of 1000 starts at 400, one of 200 at
        // 0. The size is compared first because it is unsigned, and 200 - 600 would wrap to a huge
        // offset.
        if (!ok) std::cout << output.substr(output.size() > 600 ? output.size() - 600 : 0) << "\n";
        // Combined after the run, so a failure in chocolate-doom still lets dsda-doom play and
        // report.
        sound = sound && ok;
    }
    return sound;
}

// A copy of freedoom2.wad opened as the editor opens it, with a session on MAP01.
struct Opened {
    // When the WAD cannot be read or has no MAP01, session stays empty, and callers test it before
    // using the object.
    explicit Opened(const std::string& file) : path(file) {
        std::ostringstream quiet;
        // The stream is local to the constructor, so both ways out call redirect_console again
        // with nulls before it is destroyed.
        redirect_console(nullptr, &quiet);
        std::string problem;
        std::ifstream in(path, std::ios::binary);
        const bool read = readdirectory(in, path, wad, problem);
        if (!read || wad.find_level("MAP01") == nullptr) {
            redirect_console(nullptr, nullptr);
            return;
        }
        const level group = wad.find_level("MAP01")->group;
        Level lv = read_level_data(path.c_str(), group, 0, 0);
        redirect_console(nullptr, nullptr);
        // The session is given the address of this object's wad, so an Opened must stay where it
        // was constructed while its session is in use.
        session.emplace(settings, &wad, std::move(lv), group);
    }
    // As the editor's geometry commands change the level: one undo step.
    bool edit(const Level& lv, const std::string& name) {
        // The step is closed even when apply_geometry refuses the level; an empty problem means it
        // was applied.
        session->begin_step(name);
        const std::string problem = session->apply_geometry(lv);
        session->end_step();
        if (!problem.empty()) std::cout << "  not applied: " << problem << "  FAILED\n";
        return problem.empty();
    }
    bool save(std::string& problem) {
        // Each save is handed the session's own group and nodememory, so a second save starts from
        // where the first one put the lumps and from the nodes it remembers.
        return save_level_with_nodes(wad, session->level(), session->group, session->nodememory, problem);
    }
    std::string path;
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
};

// The first line with different sectors on its two sides, or -1. A line with sector 3 on both
// sides is passed over, since joining needs two distinct sectors.
std::int32_t two_sided_line(const Level& lv) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        // The second side is tested first because -1 there means no side and must not index
        // sidelist.
        if (l.sidedef2 >= 0 && lv.sidelist[l.sidedef1].sector != lv.sidelist[l.sidedef2].sector)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string work = argv[1];
    // Everything under the folder named on the command line is deleted, so it must be one kept for
    // this program alone.
    fs::remove_all(work);
    fs::create_directories(work);
    const NodeBuilderChoice zdbsp = choose_node_builder();
    if (zdbsp.argv.empty() ||
        !engine_runs::first_missing({engine_runs::kChocolate, engine_runs::kDsda, kFreedoom2}).empty())
        return engine_runs::skip("needs zdbsp, chocolate-doom, dsda-doom and freedoom2.wad: " + zdbsp.problem);
    struct Edit {
        const char* name;
        // Gets the level as const and returns a changed copy or a problem; the session changes
        // only when Opened::edit applies the result.
        std::function<GeometryResult(const Level&)> apply;
    };
    // The order matters: the undo check after the loop takes the line split as edits[1].
    const std::vector<Edit> edits = {
        {"vertex moved",
         [](const Level& lv) {
             GeometryResult r{lv, {}};
             vertexs& v = r.level.vertexlist[r.level.linelist[0].vertexa];
             v.x = static_cast<std::int16_t>(v.x + 8);
             return r;
         }},
        {"line split",
         [](const Level& lv) {
             const linedefs& l = lv.linelist[two_sided_line(lv)];
             const vertexs a = lv.vertexlist[l.vertexa], b = lv.vertexlist[l.vertexb];
             // The midpoint in whole map units: ends at x 0 and 256 give 128, while 0 and 5 give 2
             // because integer division drops the half.
             return split_line(lv, two_sided_line(lv), (a.x + b.x) / 2, (a.y + b.y) / 2);
         }},
        {"line split, new vertex deleted",
         [](const Level& lv) {
             const linedefs& l = lv.linelist[0];
             const vertexs a = lv.vertexlist[l.vertexa], b = lv.vertexlist[l.vertexb];
             GeometryResult split = split_line(lv, 0, (a.x + b.x) / 2, (a.y + b.y) / 2);
             // The split's new vertex is taken to be the last in the list, so its number is the
             // size less one. A failed split is returned as it is, and its problem reaches the
             // caller.
             return split ? delete_vertex(split.level, static_cast<std::int32_t>(split.level.vertexlist.size()) - 1)
                          : split;
         }},
        {"two-sided line flipped", [](const Level& lv) { return flip_line(lv, two_sided_line(lv)); }},
        {"sectors joined",
         [](const Level& lv) {
             const linedefs& l = lv.linelist[two_sided_line(lv)];
             return join_sectors(lv, {lv.sidelist[l.sidedef1].sector, lv.sidelist[l.sidedef2].sector});
         }},
    };
    int failures = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const std::string path = work + "/edit" + std::to_string(i) + ".wad";
        // Each edit starts from a fresh copy, so no case builds on another's result. The copy
        // would throw if the file existed, which emptying the folder at the start prevents.
        fs::copy_file(kFreedoom2, path);
        Opened open(path);
        // A WAD that does not open or an edit that yields no level ends the program at once; a
        // refused edit, failed save or bad play is counted and the next case still runs.
        if (!open.session) return std::cerr << "cannot open " << path << "\n", 1;
        const GeometryResult edited = edits[i].apply(open.session->level());
        if (!edited) return std::cerr << edits[i].name << ": " << edited.problem << "\n", 1;
        std::cout << "MAP01, " << edits[i].name << ":\n";
        if (!open.edit(edited.level, edits[i].name)) {
            ++failures;
            continue;
        }
        std::string problem;
        if (!open.save(problem)) {
            std::cout << "  not saved: " << problem << "  FAILED\n";
            ++failures;
            continue;
        }
        if (!play(work, path)) ++failures;
        fs::remove(path);
    }

    // Back to the start after a saved edit: the records as shipped, and still played.
    const std::string path = work + "/undone.wad";
    fs::copy_file(kFreedoom2, path);
    Opened open(path);
    if (!open.session) return std::cerr << "cannot open " << path << "\n", 1;
    // A copy, not a reference, because the edit and the undo change the session's level while this
    // must stay as loaded.
    const Level shipped = open.session->level();
    if (!open.edit(edits[1].apply(shipped).level, "split")) return 1;
    std::string problem, name;
    std::cout << "MAP01, split, saved, undone and saved again:\n";
    // The order is the point of the check: the split reaches the file first, then one undo takes
    // back the single step that edit made, and the second save has to replace the split group.
    if (!open.save(problem) || !open.session->undo(name) || !open.save(problem)) {
        std::cout << "  not saved: " << problem << "  FAILED\n";
        return 1;
    }
    // Read anew from the file, so the comparison covers what was written and not what the first
    // session holds in memory.
    Opened back(path);
    const Level& now = back.session->level();
    // Only these five record lists are compared; the nodes are left to the play below.
    const bool same = bytes_of(now.thinglist) == bytes_of(shipped.thinglist) &&
                      bytes_of(now.linelist) == bytes_of(shipped.linelist) &&
                      bytes_of(now.sidelist) == bytes_of(shipped.sidelist) &&
                      bytes_of(now.vertexlist) == bytes_of(shipped.vertexlist) &&
                      bytes_of(now.sectorlist) == bytes_of(shipped.sectorlist);
    std::cout << "  things, lines, sides, vertices and sectors " << (same ? "as shipped" : "NOT as shipped  FAILED")
              << "\n";
    if (!same) ++failures;
    // Played even when the records differ, so one run reports both results.
    if (!play(work, path)) ++failures;
    return failures == 0 ? 0 : 1;
}
