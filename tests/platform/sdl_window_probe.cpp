// Runs the demonstration screen in a real SDL window and logs the input it receives.
#include <cstdio>

#include "platform/backends/sdl_backend.h"
#include "platform/services/demo_screen.h"
#include "platform/services/mouse.h"

int main() {
    using namespace torvek;
    SdlBackend backend;
    set_active_backend(&backend);
    backend.set_title("TORVEK - window probe");
    int status = 0;
    int buttons = 0;
    mreset(status, buttons);
    if (status == 0) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    run_demo_screen("window probe", true);
    set_active_backend(nullptr);
    return 0;
}
