// The torvek program: puts the platform on the real window and runs the editor.
#include <csignal>
#include <string>

#include "editor/window_title.h"
#include "platform/backends/sdl_backend.h"
#include "platform/screen/backend.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
    // A write past the file-size limit must fail with its reason, not end the program with the
    // user's edits.
    std::signal(SIGXFSZ, SIG_IGN);
    torvek::SdlBackend backend;
    torvek::setactivebackend(&backend);
    if (argc > 1) backend.settitle(torvek::windowtitle(argv[argc - 1]));
    const int status = torvek::runtorvek(argc, argv);
    torvek::setactivebackend(nullptr);
    return status;
}
