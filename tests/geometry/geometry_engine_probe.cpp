// Each geometry edit applied to freedoom2.wad's MAP01, the result written into a WAD of its own,
// given nodes by zdbsp and played by Debian's DOOM engines: both must end cleanly, dsda-doom
// without a warning. Edits made through a session, undone and redone, are played the same way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/clipboard.h"
#include "geometry/drawing.h"
#include "geometry/geometry.h"
#include "geometry/sector_check.h"
#include "geometry_fixtures.h"
#include "level/byte_codec.h"
#include "level/level.h"
#include "level/level_lump_reader.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"
#include "session/edit_session.h"
#include "support/engine_runs.h"

namespace fs = std::filesystem;
using namespace torvek;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

int fail(const std::string& why) {
    std::cerr << "FAIL: " << why << "\n";
    return 1;
}

// The size of a lump of the WAD by its name, or -1.
std::int64_t lump_size(const std::string& path, const std::string& wanted) {
    const std::string wad = engine_runs::read_all(path);
    if (wad.size() < 12) return -1;
    auto get32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(wad[at + std::size_t(i)])) << (8 * i);
        return v;
    };
    const std::uint32_t count = get32(4), start = get32(8);
    for (std::uint32_t i = 0; i < count && start + 16 * (i + 1) <= wad.size(); ++i) {
        std::string name = wad.substr(start + 16 * i + 8, 8);
        name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
        if (name == wanted) return get32(start + 16 * i + 4);
    }
    return -1;
}

// zdbsp builds the nodes (unused sides and sectors kept, a zeroed reject), then each engine
// installed plays one second of MAP01 with the demo; the number of failures.
int build_and_play(const std::string& work, const std::string& label, const Level& lv, bool chocolate, bool dsda,
                   const std::string& demo_name = "idle.lmp") {
    const std::string in = work + "/" + label + "-in.wad", out = work + "/" + label + ".wad";
    engine_runs::write_unbuilt_level(in, "MAP01", lv, true);
    std::string log;
    const int built = engine_runs::run_in_fresh_home(
        work + "/home-zdbsp", std::string(engine_runs::kZdbsp) + " -q -R -o '" + out + "' '" + in + "'",
        work + "/zdbsp.log", log);
    std::cout << label << ": " << lv.vertexlist.size() << " vertices, " << lv.linelist.size() << " lines, "
              << lv.sidelist.size() << " sides, " << lv.sectorlist.size() << " sectors; zdbsp exit " << built;
    if (built != 0 || !fs::exists(out)) {
        std::cout << "\n" << log;
        return 1;
    }
    // zdbsp keeps the lines in their order and, with -q, every side and sector.
    if (lump_size(out, "LINEDEFS") != std::int64_t(lv.linelist.size() * 14) ||
        lump_size(out, "SIDEDEFS") != std::int64_t(lv.sidelist.size() * 30) ||
        lump_size(out, "SECTORS") != std::int64_t(lv.sectorlist.size() * 26)) {
        std::cout << "\nzdbsp's WAD holds other lines, sides or sectors than were written\n";
        return 1;
    }
    const std::string demo = work + "/" + demo_name;
    int failures = 0;
    if (chocolate) {
        const int status = engine_runs::play_demo(work, true, engine_runs::wad_switches(kFreedoom2, out), demo, log);
        std::cout << "; chocolate-doom exit " << status;
        if (status != 0) {
            std::cout << "\n" << log;
            ++failures;
        }
    }
    if (dsda) {
        const int status = engine_runs::play_demo(work, false, engine_runs::wad_switches(kFreedoom2, out), demo, log);
        const bool warned = engine_runs::dsda_warned(log) || log.find("arning") != std::string::npos;
        const bool played = engine_runs::dsda_timed(log, 35);
        std::cout << "; dsda-doom exit " << status << (warned ? ", with warnings" : "")
                  << (played ? ", timed 35 gametics" : "");
        if (status != 0 || warned || !played) {
            std::cout << "\n" << log;
            ++failures;
        }
    }
    std::cout << "\n";
    return failures;
}

std::int32_t first_two_sided(const Level& lv, bool different_sectors) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        if (l.sidedef2 < 0) continue;
        if (different_sectors &&
            lv.sidelist[std::size_t(l.sidedef1)].sector == lv.sidelist[std::size_t(l.sidedef2)].sector)
            continue;
        return std::int32_t(i);
    }
    return -1;
}

// A vertex where exactly two lines meet in a straight line: deleting it moves no wall.
std::int32_t straight_vertex(const Level& lv) {
    std::vector<std::vector<std::size_t>> at(lv.vertexlist.size());
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        at[std::size_t(lv.linelist[i].vertexa)].push_back(i);
        at[std::size_t(lv.linelist[i].vertexb)].push_back(i);
    }
    for (std::size_t v = 0; v < at.size(); ++v) {
        if (at[v].size() != 2) continue;
        auto other = [&](const linedefs& l) {
            return lv.vertexlist[std::size_t(l.vertexa == std::int16_t(v) ? l.vertexb : l.vertexa)];
        };
        const vertexs p = other(lv.linelist[at[v][0]]), q = other(lv.linelist[at[v][1]]), m = lv.vertexlist[v];
        if (std::int64_t(p.x - m.x) * (q.y - m.y) - std::int64_t(p.y - m.y) * (q.x - m.x) == 0) return std::int32_t(v);
    }
    return -1;
}

GeometryResult split_at_middle(const Level& lv, std::int32_t line) {
    const linedefs& l = lv.linelist[std::size_t(line)];
    const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
    const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
    return split_line(lv, line, (a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Steps through the session as the editor makes them: a split of the shared line, the two
// sectors joined, the whole level dragged in several moves, then every step undone and redone.
// The level after each direction must be the one the geometry functions give (or MAP01 itself);
// the redone level is returned, or a problem text.
std::string session_undo_redo(const Level& map01, std::int32_t shared, Level& redone) {
    Settings settings;
    EditSession session(settings, nullptr, map01);
    const linedefs& l = map01.linelist[std::size_t(shared)];
    const std::int32_t front = map01.sidelist[std::size_t(l.sidedef1)].sector;
    const std::int32_t back = map01.sidelist[std::size_t(l.sidedef2)].sector;

    Level expected = split_at_middle(map01, shared).level;
    session.begin_step("split");
    std::string problem = session.apply_geometry(expected);
    session.end_step();
    if (!problem.empty()) return "split: " + problem;
    expected = join_sectors(expected, {front, back}).level;
    session.begin_step("join");
    problem = session.apply_geometry(expected);
    session.end_step();
    if (!problem.empty()) return "join: " + problem;
    std::vector<std::int32_t> vertices(expected.vertexlist.size()), all_things(expected.thinglist.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) vertices[v] = std::int32_t(v);
    for (std::size_t t = 0; t < all_things.size(); ++t) all_things[t] = std::int32_t(t);
    session.begin_step("drag");
    for (int i = 0; i < 4 && problem.empty(); ++i) {
        problem = session.move_vertices(vertices, 8, -4);
        if (problem.empty()) problem = session.move_things(all_things, 8, -4);
    }
    session.end_step();
    if (!problem.empty()) return "drag: " + problem;
    for (vertexs& v : expected.vertexlist) v = vertexs{std::int16_t(v.x + 32), std::int16_t(v.y - 16)};
    for (things& t : expected.thinglist) t.x = std::int16_t(t.x + 32), t.y = std::int16_t(t.y - 16);
    if (std::string d = geometry_fixtures::level_difference(session.level(), expected); !d.empty())
        return "the session's level is not the edits' result: " + d;
    if (session.history().steps() != 3) return std::to_string(session.history().steps()) + " steps, not 3";

    std::string name;
    while (session.undo(name)) {
    }
    if (std::string d = geometry_fixtures::level_difference(session.level(), map01); !d.empty())
        return "undone, the level is not MAP01: " + d;
    while (session.redo(name)) {
    }
    if (std::string d = geometry_fixtures::level_difference(session.level(), expected); !d.empty())
        return "redone, the level is not the edits' result: " + d;
    redone = session.level();
    return {};
}

// How far the point is from the nearest line.
double clearance(const Level& lv, std::int32_t x, std::int32_t y) {
    double nearest = 1e18;
    for (const linedefs& l : lv.linelist) {
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return nearest;
}

// An octagon about the point as large as fits, a pillar of the sector around it.
GeometryResult pillar_at(const Level& lv, std::int32_t x, std::int32_t y) {
    const auto radius = std::int32_t(std::min(64.0, clearance(lv, x, y) * 0.8));
    if (radius < 8) return GeometryResult{Level{}, "no room for a pillar"};
    return draw_chain(lv, polygon_chain(x, y, radius, 8).corners, DrawingDefaults{});
}

// A rectangle east of everything the level has: a room of the defaults.
GeometryResult room_east(const Level& lv) {
    std::int32_t east = -32768;
    for (const vertexs& v : lv.vertexlist) east = std::max<std::int32_t>(east, v.x);
    return draw_chain(lv, rectangle_chain(east + 128, 0, east + 384, 256).corners, DrawingDefaults{});
}

// A line from wall to wall through the point, straight across the sector it is in (left to
// right, else bottom to top) where the walls met there are straight along the other axis.
GeometryResult across_at(const Level& lv, std::int32_t x, std::int32_t y) {
    for (bool across_x : {true, false}) {
        std::int32_t low = -32768, high = 32767;
        bool low_found = false, high_found = false;
        for (const linedefs& l : lv.linelist) {
            const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
            const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
            const std::int32_t along = across_x ? a.x : a.y, fixed_a = across_x ? a.y : a.x,
                               fixed_b = across_x ? b.y : b.x, other = across_x ? b.x : b.y;
            const std::int32_t at = across_x ? y : x, from = across_x ? x : y;
            if (along != other || std::min(fixed_a, fixed_b) >= at || std::max(fixed_a, fixed_b) <= at) continue;
            if (along < from && along > low) low = along, low_found = true;
            if (along > from && along < high) high = along, high_found = true;
        }
        if (!low_found || !high_found) continue;
        std::vector<MapPoint> chain =
            across_x ? std::vector<MapPoint>{{low, y}, {high, y}} : std::vector<MapPoint>{{x, low}, {x, high}};
        GeometryResult drawn = draw_chain(lv, chain, DrawingDefaults{});
        if (drawn && drawn.level.sectorlist.size() == lv.sectorlist.size() + 1) return drawn;
    }
    return GeometryResult{Level{}, "no straight way across the sector at that point"};
}

// A room drawn out from a straight one-sided wall into the void beside it, sharing the middle of
// the wall (overlap false), or a rectangle laid over the wall, half in its sector and half out,
// crossing it twice (overlap true).
GeometryResult against_wall(const Level& lv, bool overlap) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        if (l.sidedef2 >= 0) continue;
        const vertexs& a = lv.vertexlist[std::size_t(l.vertexa)];
        const vertexs& b = lv.vertexlist[std::size_t(l.vertexb)];
        if (a.x != b.x && a.y != b.y) continue;
        const std::int32_t length = std::abs(b.x - a.x) + std::abs(b.y - a.y);
        if (length < 128) continue;
        const std::int32_t ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;  // along the wall
        const std::int32_t nx = -uy, ny = ux;                                     // out to its back
        const MapPoint p{a.x + ux * (length / 4), a.y + uy * (length / 4)};
        const MapPoint q{a.x + ux * (3 * length / 4), a.y + uy * (3 * length / 4)};
        std::vector<MapPoint> chain;
        if (overlap) {
            const std::int32_t d = 32;
            chain = {{p.x - nx * d, p.y - ny * d},
                     {p.x + nx * d, p.y + ny * d},
                     {q.x + nx * d, q.y + ny * d},
                     {q.x - nx * d, q.y - ny * d},
                     {p.x - nx * d, p.y - ny * d}};
        } else {
            chain = {p, {p.x + nx * 64, p.y + ny * 64}, {q.x + nx * 64, q.y + ny * 64}, q};
        }
        // The area out there must be void and the shape must meet nothing but this wall.
        if (sector_at(lv, p.x + nx * 16 + ux * 8, p.y + ny * 16 + uy * 8) >= 0) continue;
        GeometryResult drawn = draw_chain(lv, chain, DrawingDefaults{});
        const std::size_t lines = lv.linelist.size() + (overlap ? 4 + 2 + 2 : 3 + 2);
        if (drawn && drawn.level.linelist.size() == lines &&
            drawn.level.sectorlist.size() == lv.sectorlist.size() + (overlap ? 2 : 1))
            return drawn;
    }
    return GeometryResult{Level{}, "no straight wall with the void behind it"};
}

// The room east of the level, a pillar drawn at the point, and a copy of the pillar pasted into
// the middle of the room (a pillar of the room there) and one further east (a room of its own).
GeometryResult pasted_pillar(const Level& lv, std::int32_t x, std::int32_t y) {
    GeometryResult room = room_east(lv);
    if (!room) return room;
    std::int32_t east = -32768;
    for (const vertexs& v : lv.vertexlist) east = std::max<std::int32_t>(east, v.x);
    GeometryResult pillar = pillar_at(room.level, x, y);
    if (!pillar) return pillar;
    const CopiedGroup copied =
        copy_group(pillar.level, GroupSelection{{}, {}, {std::int32_t(pillar.level.sectorlist.size()) - 1}, {}});
    if (!copied) return GeometryResult{Level{}, copied.problem};
    GeometryResult inside = paste_group(pillar.level, copied.clipboard, east + 256 - x, 128 - y);
    if (!inside) return inside;
    return paste_group(inside.level, copied.clipboard, east + 640 - x, 128 - y);
}

}  // namespace

int main(int argc, char** argv) {
    const engine_runs::Engines engines = engine_runs::installed_engines();
    const bool chocolate = engines.chocolate, dsda = engines.dsda;
    if (engines.none()) return engine_runs::skip(engine_runs::neither_engine_installed());
    if (const std::string missing = engine_runs::first_missing({engine_runs::kZdbsp, kFreedoom2}); !missing.empty())
        return engine_runs::skip(missing + " is not installed");
    const std::string work = argc > 1 ? argv[1] : (fs::temp_directory_path() / "geometry_engine").string();
    fs::remove_all(work);
    fs::create_directories(work);
    // One second standing still, and one second walking forward (each tic's forward move 25),
    // through what was drawn about the start.
    for (const auto& [name, forward] : {std::pair{"idle.lmp", 0}, std::pair{"walk.lmp", 25}}) {
        engine_runs::write_file(work + "/" + name, engine_runs::demo(1, 1, {{35, forward}}));
    }

    std::ostringstream report;
    redirect_console(nullptr, &report);
    Wad wad;
    std::string problem;
    bool read = false;
    {
        std::ifstream in(kFreedoom2, std::ios::binary);
        read = readdirectory(in, kFreedoom2, wad, problem);
    }
    const LevelSlot* slot = read ? wad.find_level("MAP01") : nullptr;
    const Level map01 = slot != nullptr ? read_level_data(kFreedoom2, slot->group, slot->map - 1, 0) : Level{};
    redirect_console(nullptr, nullptr);
    if (slot == nullptr) return fail("freedoom2.wad has no MAP01: " + problem);
    if (std::string p = geometry_fixtures::unsound(map01, false); !p.empty()) return fail("MAP01 as shipped: " + p);

    const things* start = nullptr;
    for (const things& t : map01.thinglist)
        if (t.type == 1) start = &t;
    if (start == nullptr) return fail("MAP01 has no first player start");
    const std::int32_t start_sector = point_in_sector(map01, start->x, start->y);
    if (start_sector < 0) return fail("the first player start of MAP01 is in no sector");
    std::int32_t other_sector = -1;
    for (std::size_t s = 0; s < map01.sectorlist.size() && other_sector < 0; ++s) {
        // A sector that is neither the start's nor one with a thing in it: its room goes to the void.
        bool holds = false;
        for (const things& t : map01.thinglist) holds = holds || point_in_sector(map01, t.x, t.y) == std::int32_t(s);
        if (!holds) other_sector = std::int32_t(s);
    }
    const std::int32_t shared = first_two_sided(map01, true);
    const std::int32_t straight = straight_vertex(map01);
    if (shared < 0 || straight < 0 || other_sector < 0) return fail("MAP01 lacks a line, vertex or sector to edit");
    const linedefs& shared_line = map01.linelist[std::size_t(shared)];
    const std::int32_t one_sided = [&] {
        for (std::size_t i = 0; i < map01.linelist.size(); ++i)
            if (map01.linelist[i].sidedef2 < 0) return std::int32_t(i);
        return std::int32_t(-1);
    }();

    struct Edit {
        std::string label;
        std::function<GeometryResult()> run;
    };
    const std::vector<Edit> edits = {
        {"unchanged",
         [&] {
             return GeometryResult{map01, {}};
         }},
        {"split-one-sided", [&] { return split_at_middle(map01, one_sided); }},
        {"split-two-sided", [&] { return split_at_middle(map01, shared); }},
        {"split-then-delete-vertex",
         [&] {
             GeometryResult split = split_at_middle(map01, shared);
             return split ? delete_vertex(split.level, std::int32_t(split.level.vertexlist.size()) - 1) : split;
         }},
        {"delete-straight-vertex", [&] { return delete_vertex(map01, straight); }},
        {"split-then-merge",
         [&] {
             GeometryResult split = split_at_middle(map01, shared);
             return split ? merge_vertices(split.level, std::int32_t(split.level.vertexlist.size()) - 1,
                                           shared_line.vertexb)
                          : split;
         }},
        {"flip-two-sided", [&] { return flip_line(map01, shared); }},
        {"delete-two-sided-line", [&] { return delete_lines(map01, {shared}); }},
        {"delete-sector", [&] { return delete_sector(map01, other_sector); }},
        {"join-sectors",
         [&] {
             return join_sectors(map01, {map01.sidelist[std::size_t(shared_line.sidedef1)].sector,
                                         map01.sidelist[std::size_t(shared_line.sidedef2)].sector});
         }},
        {"draw-room-in-the-void", [&] { return room_east(map01); }},
        {"draw-pillar-at-the-start", [&] { return pillar_at(map01, start->x, start->y); }},
        {"draw-across-the-start-room", [&] { return across_at(map01, start->x, start->y); }},
        {"draw-room-against-a-wall", [&] { return against_wall(map01, false); }},
        {"draw-over-a-wall", [&] { return against_wall(map01, true); }},
        {"draw-and-paste-pillars", [&] { return pasted_pillar(map01, start->x, start->y); }},
    };
    int failures = 0;
    for (const Edit& edit : edits) {
        const GeometryResult result = edit.run();
        if (!result) {
            failures += fail(edit.label + ": " + result.problem);
            continue;
        }
        if (std::string p = geometry_fixtures::unsound(result.level, false); !p.empty()) {
            failures += fail(edit.label + " left " + p);
            continue;
        }
        if (edit.label.rfind("draw-", 0) == 0) {
            // What a drawing added is checked as the drawing checks it: sides facing their
            // sectors, sectors closed.
            std::vector<std::int32_t> added;
            for (std::size_t i = map01.linelist.size(); i < result.level.linelist.size(); ++i)
                added.push_back(std::int32_t(i));
            if (std::string p = check_sector_sides(result.level, added); !p.empty()) {
                failures += fail(edit.label + " left " + p);
                continue;
            }
        }
        if (edit.label != "unchanged" && geometry_fixtures::level_difference(result.level, map01).empty()) {
            failures += fail(edit.label + " changed nothing");
            continue;
        }
        failures += build_and_play(work, edit.label, result.level, chocolate, dsda,
                                   edit.label.rfind("draw-", 0) == 0 ? "walk.lmp" : "idle.lmp");
    }
    Level redone;
    if (std::string p = session_undo_redo(map01, shared, redone); !p.empty()) {
        failures += fail("session: " + p);
    } else if (std::string u = geometry_fixtures::unsound(redone, false); !u.empty()) {
        failures += fail("the session's redone level left " + u);
    } else {
        failures += build_and_play(work, "session-undo-redo", redone, chocolate, dsda);
    }
    if (failures != 0) return fail(std::to_string(failures) + " edits were not played cleanly");
    std::cout << "PASS\n";
    fs::remove_all(work);
    return 0;
}
