// A door made as the editor makes one, played by dsda-doom: two rooms with a closed door sector
// between them and an exit line beyond it. The door's line is given action 1 (DR, from the
// shipped actions.lst) and its sector a fresh tag through the session's edit path; a demo walks
// the player to the door, presses use once, waits and walks on. Only a door that rises lets the
// player reach the exit line, which dsda-doom's level statistics show ("FINISHED: E1M1"); the
// same level without the action is the control, where the player never gets there. The same is
// done on Boom's rules with a generalized floor that lowers a block standing in the doorway, and
// with Boom's numbered actions (a switched floor, a translucent line, deep water).
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "../geometry/geometry_fixtures.h"
#include "actions/generalized.h"
#include "actions/line_actions.h"
#include "editor/action_commands.h"
#include "session/edit_session.h"

namespace fs = std::filesystem;
using namespace torvek;
using geometry_fixtures::sector;
using geometry_fixtures::side;

namespace {

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kDsda = "/usr/games/dsda-doom";
constexpr const char* kZdbsp = "/usr/bin/zdbsp";
constexpr const char* kChocolate = "/usr/games/chocolate-doom";
constexpr int kSkipped = 77;
constexpr int kDoorLine = 2;
constexpr int kDoorSector = 1;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put32(std::string& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
}

template <class T>
std::string lump_of(const std::vector<T>& list) {
    const auto bytes = geometry_fixtures::bytes_of(list);
    return std::string(bytes.begin(), bytes.end());
}

void write_level_wad(const std::string& path, const Level& lv) {
    const std::vector<std::pair<std::string, std::string>> lumps = {{"E1M1", ""},
                                                                    {"THINGS", lump_of(lv.thinglist)},
                                                                    {"LINEDEFS", lump_of(lv.linelist)},
                                                                    {"SIDEDEFS", lump_of(lv.sidelist)},
                                                                    {"VERTEXES", lump_of(lv.vertexlist)},
                                                                    {"SECTORS", lump_of(lv.sectorlist)}};
    std::string data, directory;
    for (const auto& [name, bytes] : lumps) {
        put32(directory, 12 + static_cast<std::int32_t>(data.size()));
        put32(directory, static_cast<std::int32_t>(bytes.size()));
        std::string padded = name;
        padded.resize(8, '\0');
        directory += padded;
        data += bytes;
    }
    std::string wad = "PWAD";
    put32(wad, static_cast<std::int32_t>(lumps.size()));
    put32(wad, 12 + static_cast<std::int32_t>(data.size()));
    std::ofstream(path, std::ios::binary) << wad << data << directory;
}

// Room A (y 0..256) with the player facing north, the door sector (y 256..272, ceiling 0) in the
// middle of its north wall, room B beyond it split at y 400 by a W1 exit line (52).
Level door_level() {
    Level lv;
    lv.vertexlist = {{0, 0},     {0, 256}, {64, 256},  {192, 256}, {256, 256}, {256, 0}, {64, 272},
                     {192, 272}, {0, 272}, {256, 272}, {0, 400},   {256, 400}, {0, 528}, {256, 528}};
    auto wall = [&](int a, int b, int s, const char* texture = "STARTAN3") {
        lv.sidelist.push_back(side(static_cast<std::int16_t>(s), "-", "-", texture));
        lv.linelist.push_back({static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 1, 0, 0,
                               static_cast<std::int16_t>(lv.sidelist.size() - 1), -1});
    };
    auto two = [&](int a, int b, int front, int back, int action, const char* upper) {
        lv.sidelist.push_back(side(static_cast<std::int16_t>(front), upper, "-", "-"));
        lv.sidelist.push_back(side(static_cast<std::int16_t>(back), "-", "-", "-"));
        lv.linelist.push_back({static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 4,
                               static_cast<std::int16_t>(action), 0, static_cast<std::int16_t>(lv.sidelist.size() - 2),
                               static_cast<std::int16_t>(lv.sidelist.size() - 1)});
    };
    wall(0, 1, 0);
    wall(1, 2, 0);
    two(2, 3, 0, kDoorSector, 0, "BIGDOOR1");  // line 2: the door's face in room A
    wall(3, 4, 0);
    wall(4, 5, 0);
    wall(5, 0, 0);
    wall(2, 6, kDoorSector, "DOORTRAK");
    wall(7, 3, kDoorSector, "DOORTRAK");
    wall(8, 10, 2);
    two(10, 11, 2, 3, 52, "-");
    wall(11, 9, 2);
    wall(9, 7, 2);
    two(7, 6, 2, kDoorSector, 0, "BIGDOOR1");
    wall(6, 8, 2);
    wall(10, 12, 3);
    wall(12, 13, 3);
    wall(13, 11, 3);
    lv.sectorlist = {sector(0, 128, 0), sector(0, 0, 0), sector(0, 128, 0), sector(0, 128, 0)};
    lv.thinglist = {things{128, 64, 90, 1, 7}};
    return lv;
}

// Version 1.9, E1M1, one player: walk 30 tics, use, wait 80, walk 70; then the end mark.
std::string demo() {
    std::string d = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    auto tics = [&](int n, char forward, char buttons) {
        for (int i = 0; i < n; ++i) d += std::string{forward, 0, 0, buttons};
    };
    tics(30, 25, 0);
    tics(1, 0, 2);
    tics(80, 0, 0);
    tics(70, 25, 0);
    d.push_back(static_cast<char>(0x80));
    return d;
}

int run(const std::string& command, const std::string& home, std::string& log) {
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string logpath = home + "/run.log";
    const std::string full = "cd '" + home + "' && HOME='" + home +
                             "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 stdbuf -oL -eL " + command +
                             " > '" + logpath + "' 2>&1";
    const int status = std::system(full.c_str());
    log = read_all(logpath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Whether the player got past the door: the engine played the demo and finished the level.
int finished(const std::string& work, const std::string& label, const Level& lv, bool& done,
             const std::string& complevel = "", std::string* played = nullptr) {
    const std::string in = work + "/" + label + "-in.wad", out = work + "/" + label + ".wad";
    write_level_wad(in, lv);
    std::string log;
    if (run(std::string(kZdbsp) + " -q -R -o '" + out + "' '" + in + "'", work + "/zdbsp-" + label, log) != 0) {
        std::cerr << label << ": zdbsp failed\n" << log;
        return 1;
    }
    const std::string home = work + "/dsda-" + label;
    const int status = run(std::string(kDsda) + " -iwad '" + kFreedoom1 + "' -file '" + out + "' -timedemo '" + work +
                               "/door.lmp' -nodraw -nosound -nomusic -no_message_box -levelstat" + complevel,
                           home, log);
    if (status != 0 || log.find("Timed 181 gametics") == std::string::npos) {
        std::cerr << label << ": dsda-doom did not play the demo (status " << status << ")\n" << log;
        return 1;
    }
    // chocolate-doom, where installed, plays the same demo to its end without a fault.
    if (fs::exists(kChocolate) && complevel.empty()) {
        const std::string chome = work + "/chocolate-" + label;
        const std::string config = work + "/endoom.cfg";
        std::ofstream(config) << "show_endoom 0\n";
        const int played =
            run(std::string(kChocolate) + " -iwad '" + kFreedoom1 + "' -file '" + out + "' -extraconfig '" + config +
                    "' -playdemo '" + work + "/door.lmp' -nodraw -nosfx -nomusic -nogui",
                chome, log);
        if (played != 0) {
            std::cerr << label << ": chocolate-doom did not play the demo (status " << played << ")\n" << log;
            return 1;
        }
        log = read_all(home + "/run.log");
    }
    if (played != nullptr) *played = read_all(home + "/run.log");
    done = log.find("FINISHED: E1M1") != std::string::npos && read_all(home + "/levelstat.txt").rfind("E1M1", 0) == 0;
    std::cout << label << ": dsda-doom " << (done ? "finished E1M1" : "did not finish E1M1") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    for (const char* tool : {kFreedoom1, kDsda, kZdbsp}) {
        if (!fs::exists(tool)) {
            std::cout << tool << " is not installed: skipped\n";
            return kSkipped;
        }
    }
    const std::string work = argv[1];
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work + "/door.lmp", std::ios::binary) << demo();

    const ActionTable table = read_action_list(read_all(TORVEK_SOURCE_DIR "/data/actions.lst")).table;
    const ActionInfo* dr = action_info(table, 1);
    if (dr == nullptr || dr->trigger != "DR" || dr->kind != ActionKind::kDoors) {
        std::cerr << "FAIL: actions.lst has no DR door as action 1\n";
        return 1;
    }
    const Level closed = door_level();
    Settings settings;
    EditSession session(settings, nullptr, closed);
    linedefs line = session.level().linelist[kDoorLine];
    line.type = static_cast<std::int16_t>(dr->number);
    sectors door = session.level().sectorlist[kDoorSector];
    door.trigger = static_cast<std::int16_t>(lowest_unused_tag(session.level()));
    if (!session.set_line(kDoorLine, line) || !session.set_sector(kDoorSector, door)) {
        std::cerr << "FAIL: the session refused the door's line or sector\n";
        return 1;
    }

    bool opened = false, control = true;
    if (finished(work, "door", session.level(), opened) != 0 || finished(work, "no-action", closed, control) != 0)
        return 1;
    if (!opened) {
        std::cerr << "FAIL: with action 1 the player did not get through the door\n";
        return 1;
    }
    if (control) {
        std::cerr << "FAIL: without the action the player got through anyway: the demo proves nothing\n";
        return 1;
    }
    // Boom: the door sector a block as high as the rooms, and the line a generalized floor used by
    // hand (D1, turbo, down to the lowest neighbour floor) composed from its fields; dsda-doom plays
    // Boom's rules with -complevel 9.
    Level block = closed;
    block.sectorlist[kDoorSector].flooralt = 128;
    block.sectorlist[kDoorSector].ceilingalt = 128;
    for (sidedefs& sd : block.sidelist)
        if (sd.sector != kDoorSector && std::string(sd.wall1, 8).rfind("BIGDOOR1", 0) == 0) {
            geometry_fixtures::name_into(sd.wall1, "-");
            geometry_fixtures::name_into(sd.wall2, "STARTAN3");
        }
    Generalized floor;
    floor.kind = GeneralizedKind::kFloor;
    floor.trigger = 6;
    floor.speed = 3;
    floor.target = 1;
    const auto number = compose_generalized(floor);
    if (!number || !port_offers(table, *number, Port::kBoom) || port_offers(table, *number, Port::kVanilla)) {
        std::cerr << "FAIL: the generalized floor is not composed, or offered on the wrong ports\n";
        return 1;
    }
    Settings boom;
    boom.port = Port::kBoom;
    EditSession boomsession(boom, nullptr, block);
    linedefs lowered = boomsession.level().linelist[kDoorLine];
    lowered.type = static_cast<std::int16_t>(*number);
    if (!boomsession.set_line(kDoorLine, lowered)) {
        std::cerr << "FAIL: the session refused the generalized floor\n";
        return 1;
    }
    bool sank = false, blocked = true;
    if (finished(work, "generalized-floor", boomsession.level(), sank, " -complevel 9") != 0 ||
        finished(work, "block", block, blocked, " -complevel 9") != 0)
        return 1;
    if (!sank || blocked) {
        std::cerr << (sank ? "FAIL: the block let the player through without the generalized floor\n"
                           : "FAIL: the generalized floor did not open the way\n");
        return 1;
    }
    // Boom's own numbered actions from the shipped list: the door's line switches 221 (S1, floor
    // down to the next floor) on the block, by a fresh tag; the door's far face is translucent
    // (260), and a wall of room A gives the far part of room B deep water (242). On Boom's rules
    // the block sinks, with no warning from the engine; on DOOM's (complevel 2) it stays.
    const ActionInfo* down = action_info(table, 221);
    const ActionInfo* glass = action_info(table, 260);
    const ActionInfo* water = action_info(table, 242);
    if (down == nullptr || down->trigger != "S1" || !needs_tag(table, 221) || glass == nullptr || water == nullptr ||
        !port_offers(table, 221, Port::kBoom) || port_offers(table, 221, Port::kVanilla)) {
        std::cerr << "FAIL: actions.lst lacks Boom's 221, 260 or 242, or offers them on the wrong ports\n";
        return 1;
    }
    constexpr int kFarFace = 12, kRoomAWall = 0, kFarRoom = 3;
    EditSession numbered(boom, nullptr, block);
    const int blocktag = lowest_unused_tag(numbered.level());
    linedefs sw = numbered.level().linelist[kDoorLine];
    sw.type = static_cast<std::int16_t>(down->number);
    sw.trigger = static_cast<std::int16_t>(blocktag);
    sectors blocksector = numbered.level().sectorlist[kDoorSector];
    blocksector.trigger = static_cast<std::int16_t>(blocktag);
    bool set = numbered.set_line(kDoorLine, sw) && numbered.set_sector(kDoorSector, blocksector);
    linedefs face = numbered.level().linelist[kFarFace];
    face.type = static_cast<std::int16_t>(glass->number);
    set = set && numbered.set_line(kFarFace, face);
    const int watertag = lowest_unused_tag(numbered.level());
    linedefs watercontrol = numbered.level().linelist[kRoomAWall];
    watercontrol.type = static_cast<std::int16_t>(water->number);
    watercontrol.trigger = static_cast<std::int16_t>(watertag);
    sectors far = numbered.level().sectorlist[kFarRoom];
    far.trigger = static_cast<std::int16_t>(watertag);
    set = set && numbered.set_line(kRoomAWall, watercontrol) && numbered.set_sector(kFarRoom, far);
    if (!set) {
        std::cerr << "FAIL: the session refused Boom's numbered actions\n";
        return 1;
    }
    bool boomsank = false, vanillasank = true;
    std::string boomlog;
    if (finished(work, "boom-numbered", numbered.level(), boomsank, " -complevel 9", &boomlog) != 0 ||
        finished(work, "boom-numbered-on-doom", numbered.level(), vanillasank, " -complevel 2") != 0)
        return 1;
    for (const char* word : {"arning", "nknown", "out-of-range", "rror"}) {
        if (boomlog.find(word) != std::string::npos) {
            std::cerr << "FAIL: dsda-doom complained of the Boom actions (\"" << word << "\"):\n" << boomlog;
            return 1;
        }
    }
    if (!boomsank || vanillasank) {
        std::cerr << (boomsank ? "FAIL: on DOOM's rules Boom's 221 opened the way: the demo proves nothing\n"
                               : "FAIL: on Boom's rules the switched 221 did not lower the block\n");
        return 1;
    }
    std::cout << "PASS\n";
    return 0;
}
