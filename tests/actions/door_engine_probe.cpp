// A door made as the editor makes one, played by dsda-doom: two rooms with a closed door sector
// between them and an exit line beyond it. The door's line is given action 1 (DR, from the
// shipped actions.lst) and its sector a fresh tag through the session's edit path; a demo walks
// the player to the door, presses use once, waits and walks on. Only a door that rises lets the
// player reach the exit line, which dsda-doom's level statistics show ("FINISHED: E1M1"); the
// same level without the action is the control, where the player never gets there. The same is
// done on Boom's rules with a generalized floor that lowers a block standing in the doorway, and
// with Boom's numbered actions (a switched floor, a translucent line, deep water).
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "../geometry/geometry_fixtures.h"
#include "actions/generalized.h"
#include "actions/line_actions.h"
#include "editor/action_commands.h"
#include "session/edit_session.h"
#include "support/engine_runs.h"

namespace fs = std::filesystem;
using namespace torvek;
using geometry_fixtures::sector;
using geometry_fixtures::side;

namespace {

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr int kDoorLine = 2;
constexpr int kDoorSector = 1;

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
    return engine_runs::demo(1, 1, {{30, 25}, {1, 0, 2}, {80}, {70, 25}});
}

// Whether the player got past the door: the engine played the demo and finished the level.
int finished(const std::string& work, const std::string& label, const Level& lv, bool& done,
             const std::string& complevel = "", std::string* played = nullptr) {
    const std::string in = work + "/" + label + "-in.wad", out = work + "/" + label + ".wad";
    engine_runs::write_unbuilt_level(in, "E1M1", lv, false);
    std::string log;
    const std::string zhome = work + "/zdbsp-" + label;
    if (engine_runs::run_in_fresh_home(zhome, std::string(engine_runs::kZdbsp) + " -q -R -o '" + out + "' '" + in + "'",
                                       zhome + "/run.log", log) != 0) {
        std::cerr << label << ": zdbsp failed\n" << log;
        return 1;
    }
    const std::string home = work + "/dsda-" + label;
    const std::string demopath = work + "/door.lmp";
    const int status = engine_runs::run_dsda(home, home + "/run.log", engine_runs::wad_switches(kFreedoom1, out),
                                             demopath, log, " -levelstat" + complevel);
    if (status != 0 || !engine_runs::dsda_timed(log, 181)) {
        std::cerr << label << ": dsda-doom did not play the demo (status " << status << ")\n" << log;
        return 1;
    }
    // chocolate-doom, where installed, plays the same demo to its end without a fault.
    if (fs::exists(engine_runs::kChocolate) && complevel.empty()) {
        const std::string chome = work + "/chocolate-" + label;
        const int played = engine_runs::run_chocolate(chome, chome + "/run.log",
                                                      engine_runs::wad_switches(kFreedoom1, out), demopath, log);
        if (played != 0) {
            std::cerr << label << ": chocolate-doom did not play the demo (status " << played << ")\n" << log;
            return 1;
        }
        log = engine_runs::read_all(home + "/run.log");
    }
    if (played != nullptr) *played = engine_runs::read_all(home + "/run.log");
    done = log.find("FINISHED: E1M1") != std::string::npos &&
           engine_runs::read_all(home + "/levelstat.txt").rfind("E1M1", 0) == 0;
    std::cout << label << ": dsda-doom " << (done ? "finished E1M1" : "did not finish E1M1") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (const std::string missing = engine_runs::first_missing({kFreedoom1, engine_runs::kDsda, engine_runs::kZdbsp});
        !missing.empty())
        return engine_runs::skip(missing + " is not installed");
    const std::string work = argv[1];
    fs::remove_all(work);
    fs::create_directories(work);
    engine_runs::write_file(work + "/door.lmp", demo());

    const ActionTable table = read_action_list(engine_runs::read_all(TORVEK_SOURCE_DIR "/data/actions.lst")).table;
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
