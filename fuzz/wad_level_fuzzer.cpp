// Fuzz target: any bytes as a WAD file. Its directory is read, and each level it is found to hold
// (the first few) is loaded as the editor loads it, drawn, looked at under the pointer with its
// lines and sectors selected, and given the test read of its segments and nodes.
//
// Then the same bytes as the start of a sparse file, grown to hold the directory the header
// claims and as much more as the last four bytes say (in 16-byte units, up to 64 GiB): the holes
// read as zeros and take no room, so a header may claim a directory or lumps far beyond the input
// and beyond memory. Such a file must be refused for its size, or read within the limits.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "fuzz_harness.h"
#include "level/level_group.h"
#include "level/level_lump_reader.h"
#include "level/wad_bounds.h"
#include "level/wad_directory_reader.h"
#include "session/edit_session.h"
#include "view/hit_testing.h"
#include "view/map_transform.h"
#include "view/status_line.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

constexpr int kLevelsLoaded = 4;
constexpr int kLinesSelected = 8;

// How many records of size each the lump's entry can give from a file of file_size bytes, no more
// than the limit of records of its kind.
template <class T>
std::size_t recordsheld(const object& entry, std::int64_t file_size, int k) {
    if (entry.objectlength <= 0 || entry.pointstart < 0) return 0;
    const std::int64_t held = std::min<std::int64_t>(entry.objectlength, file_size - entry.pointstart);
    return held <= 0 ? 0
                     : std::min<std::size_t>(static_cast<std::size_t>(held) / disk_size<T>(),
                                             static_cast<std::size_t>(most_records(k)));
}

void checkdirectory(const Wad& wad, std::int64_t file_size) {
    require(!wad.levels.empty(), "a WAD was taken without a level");
    for (const object& o : wad.objects) {
        require(o.pointstart >= 0 && o.objectlength >= 0 &&
                    static_cast<std::int64_t>(o.pointstart) + o.objectlength <= file_size,
                "a directory slot lies outside the file");
    }
    for (const LevelSlot& slot : wad.levels) {
        require(slot.entry >= 0 && slot.map > 0 && wad.find_level(slot.name) == &slot, "a level's slot is wrong");
        for (int k : {kLumpThings, kLumpLinedefs, kLumpSidedefs, kLumpVertexes, kLumpSectors}) {
            require(slot.lumpentry[k] > slot.entry, "a level was taken without one of its needed lumps");
        }
    }
    require(wad.items.start >= 0 && wad.items.end >= 0, "the sprite range is negative");
    require(wad.objects.size() <= std::max<std::size_t>(2500, kMostDirectoryEntries),
            "a directory past the limit was read");
    for (const LevelSlot& slot : wad.levels) {
        require(level_lump_problem(slot.group).empty(), "a level with a lump past its limit was taken");
    }
}

// The header's claims, as the refusal of a directory that does not fit must name them.
struct Claims {
    bool header = false;
    std::int32_t entries = 0;
    std::int32_t at = 0;
};

Claims claimsof(const std::uint8_t* data, std::size_t size) {
    Claims c;
    if (size < 12) return c;
    const auto field = [&](std::size_t at) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
            (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24));
    };
    c.header = true;
    c.entries = field(4);
    c.at = field(8);
    return c;
}

// A refusal names the first bound the header breaks, checked in the reader's order.
void checkrefusal(const Claims& c, std::int64_t file_size, const std::string& problem) {
    if (!c.header) return;
    const std::int64_t dirend = static_cast<std::int64_t>(c.at) + 16 * static_cast<std::int64_t>(c.entries);
    const auto says = [&](const char* text) { return problem.find(text) != std::string::npos; };
    if (c.entries < 0) {
        require(says("negative number of directory entries"), "a negative count was refused for another reason");
    } else if (c.at < 0 || dirend > file_size) {
        require(says("runs past the end of the file"),
                "a directory past the file's end was refused for another reason");
    } else if (c.entries > 0 && c.at < 12) {
        require(says("lies over the 12-byte WAD header"), "a directory over the header was refused for another reason");
    } else if (c.entries > kMostDirectoryEntries) {
        require(says("directory entries, more than the"), "a directory past the limit was refused for another reason");
    }
}

// A description of what is at the pointer, the first few shown as the editor shows them (names
// in it come from the file and may hold any byte); showing them all would take most of the time.
void describe(const EditSession& session, int x, int y, const maxes& view, int& shown) {
    const std::string text = describe_position(session, x, y, view);
    require(text.rfind("Pos X,Y:", 0) == 0, "a description does not start with the position");
    if (shown++ < 4) writestatus(text);
}

void lookat(EditSession& session) {
    const Level& lv = session.level();
    const maxes view = session.xyminmax;
    int shown = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(lv.thinglist.size(), 4); ++i) {
        const things& t = lv.thinglist[i];
        require(finditem(session, t.x, t.y, view) >= 0, "a thing is not found where it stands");
        describe(session, t.x, t.y, view, shown);
    }
    // Each line's two vertices marked, the line and the sectors on either side selected in turn.
    for (std::size_t i = 0; i < std::min<std::size_t>(lv.linelist.size(), kLinesSelected); ++i) {
        const linedefs& l = lv.linelist[i];
        const vertexs at = l.vertexa >= 0 && static_cast<std::size_t>(l.vertexa) < lv.vertexlist.size()
                               ? lv.vertexlist[static_cast<std::size_t>(l.vertexa)]
                               : vertexs{};
        for (int mode = 0; mode < 4; ++mode) {
            session.selection.svertex[0] = l.vertexa;
            session.selection.svertex[1] = l.vertexb;
            session.selection.svertex[2] = -2;
            session.selection.lineselect = mode;
            findline(session, l.vertexa, l.vertexb, view);
            findsector1(session, l.vertexa, l.vertexb, view);
            findsector2(session, l.vertexa, l.vertexb, view);
            describe(session, at.x, at.y, view, shown);
        }
    }
    session.selection = Selection{};
}

void loadanddraw(const Wad& wad, const LevelSlot& slot, std::int64_t file_size) {
    const level& group = slot.group;
    Level lv = read_level_data(wad.fname.c_str(), group, slot.map - 1, 1);
    require(
        lv.thinglist.size() == recordsheld<things>(group.levobjects[kLumpThings], file_size, kLumpThings) &&
            lv.linelist.size() == recordsheld<linedefs>(group.levobjects[kLumpLinedefs], file_size, kLumpLinedefs) &&
            lv.sidelist.size() == recordsheld<sidedefs>(group.levobjects[kLumpSidedefs], file_size, kLumpSidedefs) &&
            lv.vertexlist.size() == recordsheld<vertexs>(group.levobjects[kLumpVertexes], file_size, kLumpVertexes) &&
            lv.sectorlist.size() == recordsheld<sectors>(group.levobjects[kLumpSectors], file_size, kLumpSectors),
        "a level's records are not the ones its lumps hold");
    // A save tells a changed geometry from the lumps in the file: the level as loaded must have theirs.
    GroupLumps lumps;
    std::string unread;
    if (read_group_lumps(wad.fname, geometry_entries(group), lumps, unread))
        require(same_geometry(lv, geometry_of(lumps)), "a level as loaded has not the geometry of its lumps");

    EditSession session(torvek::fuzz::shippedsettings(), const_cast<Wad*>(&wad), std::move(lv), group);
    findlimits(session.level(), session.xyminmax);
    EditorState state(session);
    redraw(state);
    lookat(session);
    // Where the pointer rests at start and the screen's corners, as the status line describes
    // them. (The editor's refresh does the same after a check of the whole heap, which here would
    // walk every input libFuzzer keeps.)
    for (const auto& [px, py] : {std::pair{320, 240}, std::pair{0, 0}, std::pair{639, 479}}) {
        int x = px;
        int y = 479 - py;
        findact(x, y, state.view);
        const int item = finditem(session, x, y, state.view);
        const things* thing = nullptr;
        if (item >= 0) setlink(session.level(), thing, item);
        const int vertex = thing == nullptr ? findvertex(session, x, y, state.view) : -1;
        const std::string text = describe_position(session, x, y, state.view, thing, vertex);
        require(text.rfind("Pos X,Y:", 0) == 0, "a description does not start with the position");
    }

    Level read = session.level();
    readlevelssegs(read, slot.map - 1, wad.fname.c_str(), group);
    readlevelnodes(read, slot.map - 1, wad.fname.c_str(), group);
    require(read.seglist.size() == recordsheld<ssegs>(group.levobjects[kLumpSegs], file_size, kLumpSegs) &&
                read.nodelist.size() == recordsheld<nodes>(group.levobjects[kLumpNodes], file_size, kLumpNodes),
            "the test read's records are not the ones its lumps hold");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek::fuzz;
    static const bool ready = [] {
        shippedsettings();
        starteditorscreen();
        return true;
    }();
    (void)ready;
    resetinput();
    static const std::string path = scratchpath("fuzz.wad");
    writefile(path, data, size);

    const Claims claims = claimsof(data, size);
    {
        std::ifstream in(path, std::ios::binary);
        Wad wad;
        wad.fname = "as it was";
        std::string problem;
        const std::int64_t file_size = static_cast<std::int64_t>(size);
        if (!readdirectory(in, path, wad, problem)) {
            require(!problem.empty(), "a WAD was refused without a reason");
            require(wad.fname == "as it was" && wad.levels.empty(), "a refused WAD changed the WAD object");
            checkrefusal(claims, file_size, problem);
        } else {
            require(problem.empty(), "a WAD was taken with a problem");
            checkdirectory(wad, file_size);
            readpalette(in, wad);
            for (std::size_t i = 0; i < std::min<std::size_t>(wad.levels.size(), kLevelsLoaded); ++i) {
                loadanddraw(wad, wad.levels[i], file_size);
            }
        }
    }

    // The sparse file: grown to the directory the header claims (when that is a place a file
    // can have) and by the last four bytes' 16-byte units more.
    if (!claims.header) return 0;
    constexpr std::int64_t kLargest = std::int64_t{64} << 30;
    std::int64_t sparse = static_cast<std::int64_t>(size);
    if (claims.entries >= 0 && claims.at >= 0) {
        sparse =
            std::max(sparse, static_cast<std::int64_t>(claims.at) + 16 * static_cast<std::int64_t>(claims.entries));
    }
    const std::uint32_t more =
        static_cast<std::uint32_t>(data[size - 4]) | (static_cast<std::uint32_t>(data[size - 3]) << 8) |
        (static_cast<std::uint32_t>(data[size - 2]) << 16) | (static_cast<std::uint32_t>(data[size - 1]) << 24);
    sparse = std::min(kLargest, sparse + 16 * static_cast<std::int64_t>(more));
    if (sparse == static_cast<std::int64_t>(size)) return 0;
    require(::truncate(path.c_str(), sparse) == 0, "the sparse file could not be made");
    std::ifstream in(path, std::ios::binary);
    Wad wad;
    std::string problem;
    if (!readdirectory(in, path, wad, problem)) {
        require(!problem.empty(), "a sparse WAD was refused without a reason");
        checkrefusal(claims, sparse, problem);
        return 0;
    }
    checkdirectory(wad, sparse);
    // The first level only: its lumps may be holes of megabytes, within the limits.
    loadanddraw(wad, wad.levels.front(), sparse);
    return 0;
}
