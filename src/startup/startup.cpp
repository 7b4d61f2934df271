// Start-up in order: switches, the WAD, the pointer, configuration, directory, level, graphics.
#include "startup/startup.h"

#include <cstring>
#include <fstream>
#include <string>

#include "changefile/change_file.h"
#include "editor/editor_loop.h"
#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "level/wad_layout.h"
#include "picview/picture_viewer.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/random_generator.h"
#include "level/record_lists.h"
#include "startup/config_loader.h"
#include "startup/heap_check.h"
#include "startup/level_choice.h"
#include "view/map_transform.h"

namespace torvek {
namespace {

struct Switches {
    bool buildbackup = false;
    bool graphicsmode = false;
    bool testmode = false;
    bool viewmode = false;
};

// "-x" is a switch; so is "/x", but only as two characters, since longer words starting with a
// slash are the absolute paths of this system's files.
bool isswitch(const char* arg) {
    if (arg[0] == '-') return arg[1] != '\0';
    return arg[0] == '/' && arg[1] != '\0' && arg[2] == '\0';
}

void readswitches(int argc, char** argv, Switches& s) {
    for (int i = 1; i < argc; ++i) {
        if (!isswitch(argv[i])) continue;
        switch (argv[i][1]) {
            case 'b': s.buildbackup = true; break;
            case 's': s.graphicsmode = true; break;
            case 't': s.testmode = true; break;
            case 'v': s.viewmode = true; break;
            default:
                consolewriteline("Switch unknown.  Press a key to continue");
                consolereadkey();
                break;
        }
    }
}

void usage() {
    consolewriteline("Usage:");
    consolewriteline("TORVEK switches filename");
    consolewriteline("");
    consolewriteline("Switches:");
    consolewriteline("/v View mode.. View graphics");
    consolewriteline("/b Backup all the maps in .wad file to .tvk");
}

void loadlevel(int e, int l, const char* fname) {
    const level group = episode[e].levelinfo[l];
    num.numthings = readlevelthings(l, fname, group, 1);
    num.numlines = readlevellines(l, fname, group);
    num.numsidedefs = readlevelsidedefs(l, fname, group);
    num.numvertexs = readlevelvertexs(l, fname, group);
    vertex.widen(num.numvertexs);  // drawing and picking reach every vertex, often at random
    num.numsectors = readlevelsectors(l, fname, group);
    readlevelblockmap(l, fname, group);
}

// One change file per level of the WAD, named after the level's marker, without graphics.
void backuprun(const char* fname) {
    consolewriteline("---");
    consolewriteline("Building Backup...");
    for (int e = 0; e < 3; ++e) {
        for (int l = 0; l < 9; ++l) {
            if (!levelpresent(e, l)) continue;
            consolewriteline("---");
            consolewriteline("Episode " + std::to_string(e + 1));
            saveinfo.episode = static_cast<std::int16_t>(e + 1);
            saveinfo.level = static_cast<std::int16_t>(l + 1);
            const level group = episode[e].levelinfo[l];
            num.numthings = readlevelthings(l, fname, group, 1);
            num.numlines = readlevellines(l, fname, group);
            num.numsidedefs = readlevelsidedefs(l, fname, group);
            num.numsectors = readlevelsectors(l, fname, group);
            readlevelblockmap(l, fname, group);
            savelevelthingst(num, levelname(e, l).c_str(), group, "Backup");
            resetlevellists();
            consolewriteline("");
        }
    }
    consolewriteline("");
    consolewriteline("Done");
}

}  // namespace

void savecrashrecovery() {
    const int e = saveinfo.episode - 1;
    const int l = saveinfo.level - 1;
    if (!levelpresent(e, l)) return;
    savelevelthingst(num, "Crash", episode[e].levelinfo[l], "Crash Recover");
}

namespace {

bool startgraphics(bool graphicsmode) {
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

int runtorvek(int argc, char** argv) {
    seedrandomfromclock();
    if (argc < 2) {
        usage();
        return 0;
    }
    Switches sw;
    readswitches(argc, argv, sw);
    const char* fname = argv[argc - 1];
    std::ifstream infile(fname, std::ios::binary);
    if (!infile) {
        consolewriteline("Could not find file.. Remember to include the extention.");
        return 1;
    }
    int status = 0;
    int buttons = 0;
    mreset(status, buttons);
    if (status == 0) {
        consolewrite("Mouse driver not found.  Exiting.\n");
        return 1;
    }
    msetvideo(18, 0);
    mshow();
    msetvideo(18, 0);

    consolewriteline("Load up TORVEK Configuration File");
    if (!loadconfig()) return 1;
    consolewriteline("Load up Item identities");
    loadidentify();
    std::string problem;
    if (!readdirectory(infile, problem)) {
        consolewriteline(std::string(fname) + " is not a WAD TORVEK can read: " + problem + ".");
        return 1;
    }
    resolvepicturenames();
    if (sw.buildbackup) {
        backuprun(fname);
        return 0;
    }

    consolewriteline("Load up DOOM palette");
    if (!readpalette(infile)) {
        consolewriteline("This WAD has no palette (PLAYPAL): pictures will be shown in the default colours.");
    }
    consolewriteline("---");
    consolewriteline("Level examinations");
    int episodenum = 0;
    int levelnum = 0;
    if (!chooselevel(episodenum, levelnum)) {
        consolewriteline("The input ended before a level was chosen.");
        return 1;
    }
    consolewriteline("");
    saveinfo.episode = static_cast<std::int16_t>(episodenum);
    saveinfo.level = static_cast<std::int16_t>(levelnum);
    std::memset(saveinfo.description, 0, sizeof saveinfo.description);
    consolewrite("Loading Episode " + std::to_string(episodenum) + " Level " + std::to_string(levelnum));
    const int e = episodenum - 1;
    const int l = levelnum - 1;
    loadlevel(e, l, fname);
    setcrashsave(savecrashrecovery);
    maxes xyminmax;
    findlimits(xyminmax);
    msetvideo(257, 0);

    if (!startgraphics(sw.graphicsmode)) {
        consolewriteline("The graphics screen could not be started (is a display available?).");
        return 1;
    }
    setrgbpalette(16, 60, 60, 60);
    setcolor(15);
    mshow();
    mhlimit(0, 640);
    mvlimit(0, 480);
    consolecursoroff();

    int choice = 1;
    if (sw.viewmode) {
        viewgraphics(fname);
        choice = 0;
    }
    if (sw.testmode) choice = 2;
    if (choice != 0) {
        clearviewport();
        if (choice == 1) {
            editthings(xyminmax, const_cast<char*>(fname), episode[e].levelinfo[l]);
        } else {
            num.numssegs = readlevelssegs(l, fname, episode[e].levelinfo[l]);
            num.numnodes = readlevelnodes(l, fname, episode[e].levelinfo[l]);
        }
    }

    closegraph();
    consoleclear();
    consolewriteline("Thank you for using TORVEK. Click or press a key to end.");
    waitforunclick();
    waitforclick();
    waitforunclick();
    return 0;
}

}  // namespace torvek
