// The fuzz targets' shared set-up.
#include "fuzz_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "config/config_loader.h"
#include "platform/screen/input_state.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"

namespace torvek::fuzz {
namespace {

// A copy of the folder's name for the exit handler. The static in scratchfolder() finishes
// construction after atexit registers the handler, so it is destroyed before the handler runs and
// cannot be read there.
std::string madefolder;

void removescratch() {
    if (madefolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(madefolder, ec);
}

}  // namespace

void fail(const std::string& why) {
    std::fprintf(stderr, "\n== broken promise: %s\n", why.c_str());
    std::fflush(stderr);
    // The trap ends the process by a signal instead of through exit, so removescratch does not run
    // and the scratch folder stays behind.
    __builtin_trap();
}

const std::string& scratchfolder() {
    static const std::string folder = [] {
        std::error_code ec;
        const char* chosen = std::getenv("TORVEK_FUZZ_SCRATCH");
        const bool shm = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
        // A variable set to the empty string counts as unset.
        const std::string base = chosen != nullptr && *chosen != '\0' ? std::string(chosen)
                                 : shm                                ? std::string("/dev/shm")
                                                                      : std::filesystem::temp_directory_path().string();
        // mkdtemp overwrites the six X's in place, so pattern holds the real folder name
        // afterwards.
        std::string pattern = base + "/torvek-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("cannot make a scratch folder");
            std::exit(2);
        }
        madefolder = pattern;
        std::atexit(removescratch);
        return pattern;
    }();
    return folder;
}

std::string scratchpath(const std::string& name) {
    return scratchfolder() + "/" + name;
}

InScratchFolder::InScratchFolder() : was_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(scratchfolder());
}

InScratchFolder::~InScratchFolder() {
    std::error_code ec;
    // The error_code form does not throw when the old folder is gone; an exception leaving a
    // destructor would end the process.
    std::filesystem::current_path(was_, ec);
}

namespace {

std::unique_ptr<ScriptedBackend>& current() {
    static std::unique_ptr<ScriptedBackend> b;
    return b;
}

void install() {
    // On a renewal this assignment destroys the old backend, so the new one must be made active
    // before anything draws or polls.
    current() = std::make_unique<ScriptedBackend>();
    // A loop waiting on input that never comes fails at once instead of polling for long.
    current()->set_idle_limit(200);
    set_active_backend(current().get());
    input_state().reset();
    int status = 0;
    int buttons = 0;
    mreset(status, buttons);
}

}  // namespace

ScriptedBackend& backend() {
    // The set-up runs on the first call only. The backend is looked up afresh on each return
    // because renewbackend() replaces it, and a reference kept from before a renewal is dangling.
    static const bool made = [] {
        scratchfolder();
        install();
        redirect_console(nullptr, &consolesink());
        // The readers' reports are kept (they are made from the input too) but not drawn: drawing
        // them took most of each run's time.
        set_console_on_screen(false);
        return true;
    }();
    (void)made;
    return *current();
}

void renewbackend() {
    backend();
    closegraph();
    install();
}

std::ostringstream& consolesink() {
    static std::ostringstream sink;
    return sink;
}

void resetinput() {
    ScriptedBackend& b = backend();
    // Leftover script is played out into the input state first, so that the reset below also wipes
    // what it delivered. Only the pointer's position is carried across.
    while (!b.script_done()) {
        try {
            b.pump(input_state(), 0);
        } catch (const ScriptExhausted&) {
            break;
        }
    }
    const int x = input_state().pointer_x();
    const int y = input_state().pointer_y();
    input_state().reset();
    input_state().place_pointer(x, y);
    consolesink().str("");
    // str("") empties the text but leaves the stream's error flags, which clear() resets.
    consolesink().clear();
}

void starteditorscreen() {
    backend();
    // The largest coordinates are one less than the size, so 639 and 479 mean 640 x 480; any other
    // mode is closed and replaced.
    if (getgraphmode() != -1 && getmaxx() == 639 && getmaxy() == 479) return;
    closegraph();
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
    require(graphresult() == kGraphOk, "the editor's screen does not start on the scripted backend");
}

// A relative name lands in the current folder, so callers pass a scratchpath() or hold an
// InScratchFolder.
void writefile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(out), "a scratch file cannot be written");
}

void writefile(const std::string& name, const std::string& text) {
    writefile(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

Settings& shippedsettings() {
    static Settings* made = [] {
        // The backend comes first so that the loaders' reports go to the buffer, which is emptied
        // afterwards. The object is never deleted and is shared, so a change one input makes to it
        // is seen by the next.
        backend();
        auto* s = new Settings;
        require(loadconfig(*s), "the shipped torvek.cfg cannot be read");
        loadidentify(*s);
        consolesink().str("");
        return s;
    }();
    return *made;
}

}  // namespace torvek::fuzz
