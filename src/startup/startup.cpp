// Start-up in order: switches, the WAD, the pointer, configuration, directory, level, graphics.
#include "startup/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "changefile/change_file.h"
#include "config/config_loader.h"
#include "editor/editor_loop.h"
#include "editor/file_commands.h"
#include "editor/recovery_file.h"
#include "editor/session_change_file.h"
#include "level/iwad_search.h"
#include "level/level_lump_reader.h"
#include "level/save_journal.h"
#include "level/wad_directory_reader.h"
#include "level/wad_identity.h"
#include "level/wad_lock.h"
#include "picview/picture_viewer.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "platform/system/heap_check.h"
#include "platform/system/random_generator.h"
#include "startup/check_command.h"
#include "startup/level_choice.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

struct Switches {
    bool buildbackup = false;
    bool graphicsmode = false;
    bool testmode = false;
    bool viewmode = false;
    std::string game;  // --game=NAME, over torvek.cfg's game=
};

// "-x" is a switch; so is "/x", but only as two characters, since longer words starting with a
// slash are the absolute paths of this system's files.
bool is_switch(const char* arg) {
    if (arg[0] == '-') return arg[1] != '\0';
    return arg[0] == '/' && arg[1] != '\0' && arg[2] == '\0';
}

// The last argument is the WAD, never a switch, whatever its name ("-b.wad"); "--" ends the
// switches, so that a WAD whose name begins with '-' can come after it anywhere.
void read_switches(int argc, char** argv, Switches& s) {
    for (int i = 1; i < argc - 1; ++i) {
        if (std::string_view(argv[i]) == "--") break;
        if (!is_switch(argv[i])) continue;
        switch (argv[i][1]) {
            case 'b':
                s.buildbackup = true;
                break;
            case 's':
                s.graphicsmode = true;
                break;
            case 't':
                s.testmode = true;
                break;
            case 'v':
                s.viewmode = true;
                break;
            case '-':
                if (std::string_view(argv[i]).rfind("--game=", 0) == 0) {
                    s.game = std::string(argv[i] + 7);
                    break;
                }
                [[fallthrough]];
            default:
                console_write_line("Switch unknown.  Press a key to continue");
                console_read_key();
                break;
        }
    }
}

void usage() {
    console_write_line("Usage:");
    console_write_line("TORVEK switches [--] filename");
    console_write_line("");
    console_write_line("Switches:");
    console_write_line("/v View mode.. View graphics");
    console_write_line("/b Backup all the maps in .wad file to .tvk");
    console_write_line("/s Choose a 256 colour video mode");
    console_write_line("/t Test mode.. Report the level's segments and nodes");
    console_write_line("--game=NAME The port the levels are for: vanilla, boom or mbf21 (as game= in torvek.cfg)");
    console_write_line(
        "--check [--json] WAD [LEVEL ...]  Check the levels and end: status 0 no error, 1 errors, 2 unreadable");
    console_write_line("-h, --help  Show this text");
    console_write_line("--version   Show the version of TORVEK");
    console_write_line("--          End of the switches: the WAD's name follows");
}

enum class Enquiry { kNone, kHelp, kVersion };

// Asking for the usage or the version is answered before anything else, whatever else is
// given: nobody who asks how to start the program should be asked for a key or a file.
Enquiry read_enquiry(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return Enquiry::kHelp;
        if (arg == "--version") return Enquiry::kVersion;
    }
    return Enquiry::kNone;
}

// The pointer comes with the display; without either variable that names one no window can be
// opened at all, which is worth saying in the words a Linux user acts on.
bool display_named() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// One change file per level of the WAD, named after the level's marker, without graphics. Only
// the records a change file holds are read.
void backup_run(const Wad& wad) {
    console_write_line("---");
    console_write_line("Building Backup...");
    for (const LevelSlot& slot : wad.levels) {
        console_write_line("---");
        console_write_line(slot.episode > 0 ? "Episode " + std::to_string(slot.episode)
                                            : "Map " + std::to_string(slot.map));
        saveinformation info;
        info.episode = static_cast<std::int16_t>(slot.episode);
        info.level = static_cast<std::int16_t>(slot.map);
        Level lv = read_level_data(wad.fname.c_str(), slot.group, slot.map - 1, 1, false);
        // Before graphics the status texts go to the console as they are, without a line end.
        console_write("Please wait.. Compressing and saving file: " + change_file_base(slot.name));
        if (const ChangeFileSave saved = savelevelthingst(lv, &lv.vertexlist, info, slot.name, "Backup"); !saved)
            console_write(saved.problem);
        reset_level_lists(lv);
        console_write_line("");
    }
    console_write_line("");
    console_write_line("Done");
}

// Locks the WAD for this editor; when another TORVEK has it, asks whether to open it read only
// (the answer 1, or no answer at all) or to end (0). False to end. readonly is set to what a save
// then says.
bool lock_wad(const char* fname, WadLock& lock, std::string& readonly) {
    long holder = 0;
    std::string problem;
    if (lock.take(fname, holder, problem) != WadLock::Outcome::kTaken) return true;
    const std::string who = holder > 0 ? "another TORVEK (process " + std::to_string(holder) + ")" : "another program";
    console_write_line(std::string(fname) + " is being edited by " + who + ".");
    console_write_line("Open it read only ('S' will not save into it, 'W' writes change files)? 1 yes, 0 ends");
    int answer = 1;
    if (!console_read_int(answer)) answer = 1;  // nobody to ask: reading it harms nobody
    if (answer == 0) return false;
    readonly = std::string(fname) + " is opened read only: " + who + " is editing it; not saved, 'W' keeps your edits";
    return true;
}

}  // namespace

void save_crash_recovery(const EditSession& session) {
    // The heap is not to be trusted here: stdio only, as the heap check's own report.
    if (const ChangeFileSave saved = save_session_change(session, session.saveinfo, "Crash", "Crash Recover"); !saved) {
        std::fprintf(stdout, "%s\n", saved.problem.c_str());
    }
}

namespace {

bool start_graphics(bool graphicsmode) {
    int driver = kDriverVga;
    int mode = 2;
    const int userdriver = installuserdriver("Svga256m", DetectVGA256);
    if (graphicsmode) driver = userdriver;
    registerbgidriver(EGAVGA_driver);
    registerfarbgidriver(Svga256_fdriver);
    registerfarbgidriver(Svga256m_fdriver);
    registerbgifont(small_font);
    initgraph(&driver, &mode, "");
    return graphresult() == kGraphOk;
}

}  // namespace

namespace {

void crash_save(void* session) {
    save_crash_recovery(*static_cast<const EditSession*>(session));
}

}  // namespace

namespace {

int start_and_run(int argc, char** argv) {
    seed_random_from_clock();
    if (argc < 2) {
        usage();
        return 0;
    }
    switch (read_enquiry(argc, argv)) {
        case Enquiry::kHelp:
            usage();
            return 0;
        case Enquiry::kVersion:
            console_write_line("TORVEK " TORVEK_VERSION);
            return 0;
        case Enquiry::kNone:
            break;
    }
    // The check needs neither display nor pointer nor configuration: it is answered here.
    if (asks_for_check(argc, argv)) {
        return run_map_check(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    }
    Switches sw;
    read_switches(argc, argv, sw);
    const char* fname = argv[argc - 1];
    // The WAD is this editor's from here to the end; a save cut off by a crash or a kill is put
    // back before anything reads it, but never under another TORVEK that may be saving it now.
    WadLock lock;
    std::string readonly;
    std::string recovery;
    if (std::filesystem::is_regular_file(fname)) {
        if (!lock_wad(fname, lock, readonly)) return 1;
        if (readonly.empty() && !recover_interrupted_save(fname, recovery)) {
            console_write_line(recovery + ".");
            return 1;
        }
    }
    if (!recovery.empty()) console_write_line(recovery + ".");
    std::error_code folder;
    if (std::filesystem::is_directory(fname, folder)) {
        console_write_line(std::string(fname) + " is a folder, not a WAD file.");
        return 1;
    }
    std::ifstream infile(fname, std::ios::binary);
    if (!infile) {
        console_write_line("Could not find file.. Remember to include the extention.");
        return 1;
    }
    int status = 0;
    int buttons = 0;
    // The backup run writes files and ends: it needs no display and no pointer, so that it can
    // run on a server or in a CI job.
    if (!sw.buildbackup) mreset(status, buttons);
    if (!sw.buildbackup && status == 0) {
        console_write("Mouse driver not found.  Exiting.\n");
        if (const std::string why = mfailure(); !why.empty()) console_write_line("The display said: " + why);
        if (!display_named()) {
            console_write_line(
                "No graphical display was found (DISPLAY and WAYLAND_DISPLAY are not set): start TORVEK "
                "from a terminal of a desktop session, or under a virtual X server (xvfb-run torvek ...).");
        }
        return 1;
    }
    if (!sw.buildbackup) {
        msetvideo(18, 0);
        mshow();
        msetvideo(18, 0);
    }

    Settings settings;
    console_write_line("Load up TORVEK Configuration File");
    if (!loadconfig(settings)) return 1;
    // The switch is for this run only; a name it does not know leaves torvek.cfg's port.
    if (!sw.game.empty() && !port_of_name(sw.game, settings.port))
        console_write_line("Game \"" + sw.game + "\" unknown (vanilla, boom or mbf21); " + port_name(settings.port) +
                           " is used");
    console_write_line("Load up Item identities");
    loadidentify(settings);
    Wad wad;
    std::string problem;
    if (!readdirectory(infile, fname, wad, problem)) {
        console_write_line(std::string(fname) + " is not a WAD TORVEK can read: " + problem + ".");
        return 1;
    }
    // What the file is now, for every save to compare with: none writes over another's change.
    wad.readonly = readonly;
    if (!identify_wad(wad, wad.loaded, problem)) {
        console_write_line(std::string(fname) + " could not be read: " + problem + ".");
        return 1;
    }
    if (sw.buildbackup) {
        backup_run(wad);
        return 0;
    }

    console_write_line("Load up DOOM palette");
    const bool ownpalette = readpalette(infile, wad);
    // A PWAD usually has neither palette nor pictures: the game's IWAD lends them.
    std::string borrowed;
    borrow_pictures(wad, borrowed);
    if (!ownpalette && wad.palettesource.fname.empty()) {
        console_write_line("This WAD has no palette (PLAYPAL): pictures will be shown in the default colours.");
    }
    if (!borrowed.empty()) console_write_line(borrowed);
    resolve_picture_names(settings, wad);
    // Edits an earlier run could not save are named before a level is chosen: the level to
    // choose is the one they were made in.
    for (const LevelSlot& each : wad.levels) {
        for (const RecoveryFound& found : find_recoveries(fname, each.name)) {
            console_write_line("A recovery file is here: " + found.base + ".tvk holds unsaved edits of " + each.name +
                               " of " + std::filesystem::path(fname).filename().string() + " from " + found.modified +
                               ". Choose " + each.name + ", press L, type " + found.base +
                               " and answer y to load them; delete the file once you no longer need it.");
        }
    }
    console_write_line("---");
    console_write_line("Level examinations");
    const LevelSlot* chosen = nullptr;
    if (!choose_level(wad, chosen)) {
        console_write_line("The input ended before a level was chosen.");
        return 1;
    }
    const LevelSlot& slot = *chosen;
    console_write_line("");
    if (slot.episode > 0) {
        console_write("Loading Episode " + std::to_string(slot.episode) + " Level " + std::to_string(slot.map));
    } else {
        console_write("Loading " + slot.name);
    }
    EditSession session(settings, &wad, read_level_data(fname, slot.group, slot.map - 1, 1), slot.group);
    // A change file names the level it was made of: ExMy as episode x and level y, MAPxx as
    // episode 0 and level xx.
    session.saveinfo.episode = static_cast<std::int16_t>(slot.episode);
    session.saveinfo.level = static_cast<std::int16_t>(slot.map);
    set_crash_save(crash_save, &session);
    findlimits(session.level(), session.xyminmax);
    msetvideo(257, 0);

    if (!start_graphics(sw.graphicsmode)) {
        console_write_line("The graphics screen could not be started (is a display available?).");
        set_crash_save(nullptr);
        return 1;
    }
    setrgbpalette(16, 60, 60, 60);
    setcolor(15);
    mshow();
    mhlimit(0, 640);
    mvlimit(0, 480);
    console_cursor_off();

    int choice = 1;
    bool ranout = false;
    try {
        if (sw.viewmode) {
            viewgraphics(wad);
            choice = 0;
        }
        if (sw.testmode) choice = 2;
        if (choice != 0) {
            clearviewport();
            if (choice == 1) {
                const std::vector<RecoveryFound> found = find_recoveries(fname, slot.name);
                arm_recovery(session, fname, slot.name, slot.episode, slot.map,
                             found.empty() ? std::string() : recovery_notice(found.front()));
                editthings(session);
                // The user chose to leave: nothing unsaved is left that was wanted.
                disarm_recovery();
            } else {
                // The test read looks at the level's segments and nodes; nothing of it is kept.
                Level read = session.level();
                readlevelssegs(read, slot.map - 1, fname, slot.group);
                readlevelnodes(read, slot.map - 1, fname, slot.group);
            }
        }
    } catch (const std::bad_alloc&) {
        ranout = true;
    } catch (const std::length_error&) {
        ranout = true;
    }
    // Memory ran out outside any command (each command is answered on its own): the edits are
    // kept in the crash change file while the session still holds them.
    const ChangeFileSave crash =
        ranout ? save_session_change(session, session.saveinfo, "Crash", "Crash Recover") : ChangeFileSave{};
    set_crash_save(nullptr);
    if (ranout) {
        closegraph();
        console_write_line(crash ? "Out of memory: the editor could not go on. The level as it was is in " +
                                       change_file_base("Crash") + ".tvk ('L' loads it back)."
                                 : "Out of memory: the editor could not go on, and the level could not be saved: " +
                                       crash.problem);
        return 1;
    }

    closegraph();
    console_clear();
    console_write_line("Thank you for using TORVEK. Click or press a key to end.");
    if (choice == 1 && settings.config.autobackup[2] != 0) {
        console_write_line("A quit with unsaved changes keeps the level in QUIT.tvk and the " +
                           std::to_string(kQuitBackupsKept) +
                           " quit backups before it as QUIT1.tvk (the latest) to QUIT" +
                           std::to_string(kQuitBackupsKept) + ".tvk; a quit without changes writes none.");
    }
    waitforunclick();
    waitforclick();
    waitforunclick();
    return 0;
}

}  // namespace

// An allocation that fails anyway (the limits of what is read keep it from the WAD's own claims)
// ends the run with a message instead of an abort.
int run_torvek(int argc, char** argv) {
    try {
        return start_and_run(argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    closegraph();
    console_write_line("Out of memory: TORVEK cannot go on.");
    return 1;
}

}  // namespace torvek
