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
    torvek::set_active_backend(&backend);
    if (argc > 1) backend.set_title(torvek::window_title(argv[argc - 1]));
    const int status = torvek::run_torvek(argc, argv);
    torvek::set_active_backend(nullptr);
    return status;
}
