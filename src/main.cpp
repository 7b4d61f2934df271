// The torvek program: sets up the platform and runs the editor on the WAD named last.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/demo_screen.h"
#include "platform/mouse.h"
#include "platform/random_generator.h"
#include "platform/sdl_backend.h"

int main(int argc, char** argv) {
    using namespace torvek;
    SdlBackend backend;
    setactivebackend(&backend);
    seedrandomfromclock();
    if (argc < 2) {
        consolewrite("Usage:\nTORVEK switches filename\n\nSwitches:\n/v View mode.. View graphics\n"
                     "/b Backup all the maps in .wad file to .tvk\n");
        return 0;
    }
    const std::string wad = argv[argc - 1];
    const bool log = argc > 2 && std::strcmp(argv[1], "--log-input") == 0;
    const std::size_t slash = wad.find_last_of('/');
    backend.settitle("TORVEK - " + (slash == std::string::npos ? wad : wad.substr(slash + 1)));
    int status = 0;
    int buttons = 0;
    mreset(status, buttons);
    if (status == 0) {
        consolewrite("Mouse driver not found.  Exiting.\n");
        return 1;
    }
    rundemoscreen(wad, log);
    setactivebackend(nullptr);
    return 0;
}
