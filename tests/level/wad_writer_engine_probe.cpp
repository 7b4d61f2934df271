// Saves edits of E1M1 into a copy of freedoom1.wad, and F4 deals of E1M1 and of freedoom2.wad's MAP01,
// and has Debian's DOOM engines play each saved level.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "changefile/change_file.h"
#include "config/config_loader.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "editor/item_randomizer.h"
#include "level/level.h"
#include "level/level_lump_reader.h"
#include "level/save_journal.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "level/wad_writer.h"
#include "platform/screen/backend.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "platform/system/random_generator.h"
#include "session/edit_session.h"
#include "support/engine_runs.h"
#include "testing/fault_injection.h"
#include "testing/scripted_backend.h"

namespace fs = std::filesystem;
using namespace torvek;

namespace {

constexpr const char* kFreedoom = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

int fail(const std::string& why) {
    std::cerr << "FAIL: " << why << "\n";
    return 1;
}

using engine_runs::read_all;

// Has both engines (where installed) play one second of the level (episode and map as a demo
// names them: a DOOM II map is episode 1) from the saved WAD; the number that failed.
int playsaved(const std::string& work, const std::string& wadpath, int episode, int map, const std::string& label,
              bool chocolate, bool dsda) {
    const std::string demo = work + "/idle.lmp";
    engine_runs::write_file(demo, engine_runs::idle_demo(episode, map));
    std::cout << label << ":\n";
    int failures = 0;
    if (chocolate) {
        std::string log;
        const int status = engine_runs::play_demo(work, true, engine_runs::wad_switches(wadpath), demo, log);
        std::cout << "chocolate-doom exit " << status << "\n";
        if (status != 0) {
            std::cerr << log;
            ++failures;
        }
    } else {
        std::cout << "chocolate-doom is not installed: only dsda-doom plays the level\n";
    }
    if (dsda) {
        std::string log;
        const int status = engine_runs::play_demo(work, false, engine_runs::wad_switches(wadpath), demo, log);
        const bool warned = engine_runs::dsda_warned(log);
        const bool played = engine_runs::dsda_timed(log, 35);
        std::cout << "dsda-doom exit " << status << (warned ? ", with warnings" : "")
                  << (played ? ", timed 35 gametics" : "") << "\n";
        if (status != 0 || warned || !played) {
            std::cerr << log;
            ++failures;
        }
    } else {
        std::cout << "dsda-doom is not installed: only chocolate-doom plays the level\n";
    }
    return failures;
}

// Deals the level's things anew as F4 does (40 enemies, 1.5 ammunition items each) with the
// shipped lists, saves the level into a copy of the IWAD and has the engines play it. A DOOM
// level must hold no thing of DOOM II only, or a DOOM engine stops loading its things there.
int dealandplay(const std::string& work, const char* iwad, const std::string& name, Game game, bool chocolate,
                bool dsda) {
    if (!fs::exists(iwad)) {
        std::cout << iwad << " is not installed: " << name << " is not dealt\n";
        return 0;
    }
    const std::string wadpath = work + "/dealt-" + name + ".wad";
    fs::copy_file(iwad, wadpath, fs::copy_options::overwrite_existing);
    std::ostringstream report;
    redirect_console(nullptr, &report);
    Settings settings;
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    const bool configured = loadconfig(settings);
    loadidentify(settings);
    Wad wad;
    std::string problem;
    bool read = false;
    {
        std::ifstream in(wadpath, std::ios::binary);
        read = readdirectory(in, wadpath, wad, problem);
    }
    const LevelSlot* slot = read ? wad.find_level(name) : nullptr;
    Level lv;
    // The slot lives in wad, which a save replaces: what the save and the play need is copied.
    const level group = slot != nullptr ? slot->group : level{};
    const int episode = slot != nullptr ? slot->episode : 0;
    const int map = slot != nullptr ? slot->map : 0;
    if (slot != nullptr) lv = read_level_data(wadpath.c_str(), group, map - 1, 0);
    seed_random(4321);
    const std::string shortfall = slot != nullptr ? deal_items(settings, lv.thinglist, 40, 60, game) : std::string();
    const bool saved = slot != nullptr && save_level_into_wad(wad, lv, group, problem);
    redirect_console(nullptr, nullptr);
    if (!configured) return fail("the shipped torvek.cfg could not be read");
    if (!read || slot == nullptr) return fail(std::string(iwad) + " has no " + name + " to deal: " + problem);
    if (!shortfall.empty()) std::cout << name << ": " << shortfall << "\n";
    if (!saved) return fail("saving the dealt " + name + ": " + problem);
    int doom2only = 0;
    for (const things& t : lv.thinglist) {
        const int row = settings.row_of(t.type);
        if ((t.type >= 64 && t.type <= 89) || (row >= 0 && !in_game(settings.identify[row], Game::kDoom))) ++doom2only;
    }
    std::cout << name << ": dealt and saved " << lv.thinglist.size() << " things, " << doom2only
              << " of DOOM II only\n";
    if (game == Game::kDoom && doom2only != 0) return fail("the dealt DOOM level holds things of DOOM II only");
    return playsaved(work, wadpath, game == Game::kDoom2 ? 1 : episode, map, name + " dealt", chocolate, dsda);
}

// A save of E1M1 with a thing more, killed in the middle of its writes into the WAD: once the
// start-up's recovery has run, the WAD must be the IWAD as it was, and the engines play it.
int killedsave(const std::string& work, bool chocolate, bool dsda) {
    const std::string wadpath = work + "/killed.wad";
    fs::copy_file(kFreedoom, wadpath, fs::copy_options::overwrite_existing);
    const pid_t child = fork();
    if (child < 0) return fail("fork failed");
    if (child == 0) {
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        Wad wad;
        std::string problem;
        std::ifstream in(wadpath, std::ios::binary);
        if (!readdirectory(in, wadpath, wad, problem)) ::_exit(2);
        const level group = wad.find_level(1, 1)->group;
        Level lv = read_level_data(wadpath.c_str(), group, 0, 0);
        append_thing(lv, things{1056, -3616, 90, 2011, 7});
        int n = 0;
        // The journal is made and flushed in the first four steps; the thirtieth is a write of
        // the things of one of the 36 levels.
        set_fault_point([&](const char*) {
            if (++n == 30) ::_exit(0);
            return 0;
        });
        save_level_into_wad(wad, lv, group, problem);
        ::_exit(3);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return fail("the save to be killed did not reach its thirtieth step");
    }
    std::string message;
    if (!recover_interrupted_save(wadpath, message)) return fail("recovery: " + message);
    std::cout << message << "\n";
    if (read_all(wadpath) != read_all(kFreedoom)) return fail("the recovered WAD is not the IWAD as it was");
    return playsaved(work, wadpath, 1, 1, "E1M1 after a killed save", chocolate, dsda);
}

// The backup run's change file of freedoom2.wad's MAP32 loaded with 'L' on MAP01 and answered
// yes: its lines are another level's, so only its things may come, and MAP01 saved so must play.
int otherlevelload(const std::string& work, bool chocolate, bool dsda) {
    if (!fs::exists(kFreedoom2)) {
        std::cout << kFreedoom2 << " is not installed: no MAP32 file is loaded on MAP01\n";
        return 0;
    }
    const std::string wadpath = work + "/map32-on-map01.wad";
    fs::copy_file(kFreedoom2, wadpath, fs::copy_options::overwrite_existing);
    const fs::path home = fs::current_path();
    fs::current_path(work);  // the change file is written and found in the current folder
    std::ostringstream report;
    redirect_console(nullptr, &report);
    Settings settings;
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    loadconfig(settings);
    loadidentify(settings);
    Wad wad;
    std::string problem;
    bool read = false;
    {
        std::ifstream in(wadpath, std::ios::binary);
        read = readdirectory(in, wadpath, wad, problem);
    }
    const LevelSlot* map32 = read ? wad.find_level("MAP32") : nullptr;
    const LevelSlot* map01 = read ? wad.find_level("MAP01") : nullptr;
    std::string outcome = "not read: " + problem;
    std::size_t lines = 0, things32 = 0, loadedthings = 0;
    bool saved = false;
    if (map32 != nullptr && map01 != nullptr) {
        saveinformation info{};
        info.level = 32;
        const Level lv32 = read_level_data(wadpath.c_str(), map32->group, map32->map - 1, 0);
        things32 = lv32.thinglist.size();
        const ChangeFileSave written = savelevelthingst(lv32, &lv32.vertexlist, info, "MAP32", "Backup");
        const level group = map01->group;
        EditSession session(settings, &wad, read_level_data(wadpath.c_str(), group, map01->map - 1, 0), group);
        lines = session.level().linelist.size();
        ScriptedBackend backend;
        set_active_backend(&backend);
        int status = 0, buttons = 0;
        mreset(status, buttons);
        int driver = kDriverVga, mode = 2;
        initgraph(&driver, &mode, "");
        for (char c : std::string("MAP32")) {
            backend.key(character_key(c));
            backend.idle(1);
        }
        backend.key(BiosKey{13, kScanEnter, false});
        backend.idle(3);
        backend.key(character_key('y'));  // its page
        EditorState state(session);
        load_change_file(state);
        outcome = written ? state.message : written.problem;
        loadedthings = session.level().thinglist.size();
        const bool linesstay = session.level().linelist.size() == lines;
        saved = linesstay && save_level_into_wad(wad, session.level(), group, problem);
        closegraph();
        set_active_backend(nullptr);
    }
    redirect_console(nullptr, nullptr);
    fs::current_path(home);
    if (map32 == nullptr || map01 == nullptr) return fail("freedoom2.wad without MAP01 and MAP32: " + outcome);
    std::cout << "MAP32.tvk on MAP01: " << outcome << "\n";
    if (outcome != "Loaded only the things of MAP32.tvk: its lines are another level's") {
        return fail("MAP32.tvk did not load its things only on MAP01");
    }
    if (loadedthings != things32) return fail("MAP01 does not hold MAP32's things");
    if (!saved) return fail("MAP01 with MAP32's things kept its lines and could be saved: " + problem);
    return playsaved(work, wadpath, 1, 1, "MAP01 with the things of MAP32.tvk", chocolate, dsda);
}

}  // namespace

int main(int argc, char** argv) {
    const engine_runs::Engines engines = engine_runs::installed_engines();
    const bool chocolate = engines.chocolate, dsda = engines.dsda;
    if (engines.none()) return engine_runs::skip(engine_runs::neither_engine_installed());
    if (!fs::exists(kFreedoom)) return fail(std::string(kFreedoom) + " is not installed");
    const std::string work = argc > 1 ? argv[1] : (fs::temp_directory_path() / "wad_writer_engine").string();
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string wadpath = work + "/saved.wad";
    fs::copy_file(kFreedoom, wadpath);  // the system's copy is never written

    std::ostringstream report;
    redirect_console(nullptr, &report);
    std::string problem;
    Wad wad;
    {
        std::ifstream in(wadpath, std::ios::binary);
        if (!readdirectory(in, wadpath, wad, problem)) return fail("reading the directory: " + problem);
    }
    const LevelSlot* first = wad.find_level(1, 1);
    if (first == nullptr) return fail("freedoom1.wad has no E1M1");
    const level group = first->group;
    Level lv;
    readlevelthings(lv, 0, wadpath.c_str(), group, 0);
    readlevellines(lv, 0, wadpath.c_str(), group);
    readlevelsectors(lv, 0, wadpath.c_str(), group);
    if (lv.thinglist.size() < 10 || lv.sectorlist.size() < 2)
        return fail("E1M1 of freedoom1.wad is smaller than expected");

    // Inserted: a stimpack and a shotgun on the first player start; moved: the first thing that is not
    // a player start; deleted: the last thing of the lump; heights: sector 1 and the last sector.
    const things* start = nullptr;
    for (const things& t : lv.thinglist) {
        if (t.type == 1) {
            start = &t;
            break;
        }
    }
    if (start == nullptr) return fail("E1M1 has no first player start");
    const std::int16_t sx = start->x, sy = start->y;
    append_thing(lv, things{static_cast<std::int16_t>(sx + 32), sy, 0, 2011, 7});
    append_thing(lv, things{sx, static_cast<std::int16_t>(sy + 32), 90, 2001, 7});
    for (things& t : lv.thinglist) {
        if (t.type != 1 && t.type != 2 && t.type != 3 && t.type != 4 && t.type != 11) {
            t.x = static_cast<std::int16_t>(t.x + 8);
            t.y = static_cast<std::int16_t>(t.y - 8);
            break;
        }
    }
    if (!remove_thing(lv, static_cast<std::int32_t>(lv.thinglist.size()) - 3)) return fail("could not delete a thing");
    sectors& s = lv.sectorlist[1];
    s.flooralt = static_cast<std::int16_t>(s.flooralt - 8);
    s.ceilingalt = static_cast<std::int16_t>(s.ceilingalt + 16);
    // The extremes a typed height may now take (the whole 16-bit range), on the last sector, and
    // the ninth line attribute bit that '9' toggles: both must play.
    sectors& far = lv.sectorlist.back();
    far.flooralt = -32768;
    far.ceilingalt = 32767;
    lv.linelist.front().clip = static_cast<std::int16_t>(lv.linelist.front().clip | 256);
    const std::int32_t saved = lv.counts().numthings;

    if (!save_level_into_wad(wad, lv, group, problem)) return fail("saving: " + problem);
    redirect_console(nullptr, nullptr);
    std::cout << "saved " << saved << " things of E1M1 into " << wadpath << "\n";

    // The saved WAD read back: the THINGS entry moved and holds what was saved.
    Wad reread;
    Level back;
    redirect_console(nullptr, &report);
    {
        std::ifstream in(wadpath, std::ios::binary);
        if (!readdirectory(in, wadpath, reread, problem)) return fail("reading the saved directory: " + problem);
    }
    redirect_console(nullptr, nullptr);
    const LevelSlot* savedlevel = reread.find_level(1, 1);
    if (savedlevel == nullptr) return fail("the saved WAD has no E1M1");
    if (readlevelthings(back, 0, wadpath.c_str(), savedlevel->group, 0) != saved)
        return fail("the saved E1M1 holds another number of things");

    int failures = playsaved(work, wadpath, 1, 1, "E1M1 edited", chocolate, dsda);
    failures += dealandplay(work, kFreedoom, "E1M1", Game::kDoom, chocolate, dsda);
    failures += dealandplay(work, kFreedoom2, "MAP01", Game::kDoom2, chocolate, dsda);
    failures += killedsave(work, chocolate, dsda);
    failures += otherlevelload(work, chocolate, dsda);
    if (failures != 0) return fail("an engine did not play the saved level");
    std::cout << "PASS\n";
    fs::remove_all(work);
    return 0;
}
