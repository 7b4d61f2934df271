// F5 in the editor with Debian's DOOM engines: E1M1 of a copy of freedoom1.wad and the same
// level as a PWAD over the IWAD, each with a thing inserted, are played by chocolate-doom and
// dsda-doom. A short demo given through TORVEK_ENGINE's own words makes each engine end by
// itself. The status line must say the level was played, the WAD must be as it was and no
// temporary file may be left; an engine that fails must have its status reach the status line.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "editor/editor_loop.h"
#include "level/level.h"
#include "level/wad.h"
#include "platform/screen/backend.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "playtest/engine_choice.h"
#include "playtest/play_level.h"
#include "session/edit_session.h"
#include "support/engine_runs.h"
#include "support/level_state.h"
#include "support/status_line_look.h"
#include "support/wad_builder.h"
#include "testing/scripted_backend.h"
#include "view/map_transform.h"
#include "view/status_line.h"

namespace fs = std::filesystem;
using namespace torvek;

namespace {

constexpr const char* kFreedoomFolder = "/usr/share/games/doom";
constexpr const char* kFreedoom = "/usr/share/games/doom/freedoom1.wad";
using engine_runs::kChocolate;
using engine_runs::kDsda;
using engine_runs::read_all;

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return v;
}

// A PWAD of the IWAD's E1M1 alone: its marker and the ten lumps after it, copied as they are.
bool writee1m1pwad(const std::string& path) {
    const std::string iwad = read_all(kFreedoom);
    if (iwad.size() < 12) return false;
    const std::uint32_t entries = le32(iwad, 4);
    const std::uint32_t directory = le32(iwad, 8);
    WadBuilder pwad("PWAD");
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 16u * i;
        if (at + 16 > iwad.size()) return false;
        if (iwad.compare(at + 8, 4, "E1M1") != 0 || iwad[at + 12] != '\0') continue;
        for (std::uint32_t k = i; k < i + 11 && k < entries; ++k) {
            const std::size_t e = directory + 16u * k;
            const std::uint32_t offset = le32(iwad, e), size = le32(iwad, e + 4);
            if (offset + static_cast<std::uint64_t>(size) > iwad.size()) return false;
            const std::string name = iwad.substr(e + 8, 8).c_str();
            pwad.lump(name, std::vector<std::uint8_t>(iwad.begin() + offset, iwad.begin() + offset + size));
        }
        pwad.write(path);
        return true;
    }
    return false;
}

// Opens the WAD's first level in the editor on the scripted backend, inserts a stimpack in the
// middle of the screen and presses F5; once the engine has ended and the map is redrawn, shown is
// the one of candidates the status line shows. True when the edit is still there, unsaved.
bool playineditor(const std::string& wadpath, const std::string& engine, const std::vector<std::string>& candidates,
                  std::string& shown) {
    ScriptedBackend backend;
    closegraph();
    input_state().reset();
    set_active_backend(&backend);
    int status = 0, buttons = 0;
    mreset(status, buttons);
    int driver = kDriverVga, mode = 2;
    initgraph(&driver, &mode, "");

    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);
    Settings settings;
    settings.config.defaultobject[0] = 2011;
    Wad wad;
    Level lv;
    level group{};
    std::string problem;
    if (!loadfirstlevel(wadpath, 0, problem, wad, lv, &group)) {
        shown = "the level could not be read: " + problem;
        return false;
    }
    EditSession session(settings, &wad, std::move(lv), group);
    findlimits(session.level(), session.xyminmax);
    const std::string playing = "Playing E1M1 in " + engine + ".. the editor waits until it ends";
    bool sawplaying = false;
    int looks = 0;
    shown = "nothing known";
    // A play refused before the engine starts never shows its status: the looks stop somewhere.
    std::function<void()> look = [&] {
        if (++looks < 100000 && (statusshows(playing) || !sawplaying)) {
            sawplaying = sawplaying || statusshows(playing);
            backend.run(look);
            return;
        }
        for (const std::string& c : candidates) {
            if (statusshows(c)) shown = c;
        }
        // The inserted thing is unsaved: 'q' asks, and 'y' leaves.
        backend.key(character_key('q'));
        backend.key(character_key('y'));
    };
    backend.move(320, 240);
    backend.idle(3);
    backend.key(character_key('i'));
    backend.idle(3);
    backend.key(BiosKey{0, kScanF5, false});
    backend.run(look);
    editthings(session);
    redirect_console(nullptr, nullptr);
    closegraph();
    set_active_backend(nullptr);
    return session.level().thinglist.size() > 0 && session.modified();
}

int fail(const std::string& why) {
    std::cerr << "FAIL: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> engines;
    if (fs::exists(kChocolate)) engines.emplace_back("chocolate-doom", kChocolate);
    if (fs::exists(kDsda)) engines.emplace_back("dsda-doom", kDsda);
    if (engines.empty()) return engine_runs::skip(engine_runs::neither_engine_installed());
    if (!fs::exists(kFreedoom)) return fail(std::string(kFreedoom) + " is not installed");
    const std::string work = argc > 1 ? argv[1] : (fs::temp_directory_path() / "play_engine").string();
    fs::remove_all(work);
    fs::create_directories(work + "/tmp");
    ::setenv("TMPDIR", (work + "/tmp").c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The PWAD's IWAD is the one beside it in Debian's folder, freedoom1.wad (no doom.wad there).
    ::setenv("DOOMWADPATH", kFreedoomFolder, 1);
    const std::string demo = work + "/idle.lmp";
    // One second of E1M1 with nobody at the controls.
    engine_runs::write_file(demo, engine_runs::idle_demo());
    const std::string config = work + "/endoom.cfg";
    if (!writee1m1pwad(work + "/e1m1.wad")) return fail("E1M1 could not be copied out of " + std::string(kFreedoom));
    const std::string pwad = read_all(work + "/e1m1.wad");

    int failures = 0;
    auto check = [&](bool ok, const std::string& why) {
        if (!ok) {
            ++failures;
            std::cerr << "FAIL: " << why << "\n";
        }
    };
    const std::string iwadcopy = work + "/freedoom1.wad";
    const std::string pwadcopy = work + "/e1m1.wad";
    fs::copy_file(kFreedoom, iwadcopy, fs::copy_options::overwrite_existing);
    // A fresh HOME for each run, and for chocolate-doom show_endoom 0 in a file it rewrites: an
    // engine that reads another run's settings, or waits on its quit screen, would never end.
    auto freshrun = [&](const std::string& name, const std::string& command) {
        const std::string home = work + "/home-" + name;
        fs::remove_all(home);
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        engine_runs::write_endoom_off(work);
        ::setenv("TORVEK_ENGINE", command.c_str(), 1);
    };
    for (const auto& [name, program] : engines) {
        const std::string ending = name == "chocolate-doom" ? engine_runs::chocolate_demo_switches(config, demo)
                                                            : engine_runs::dsda_demo_switches(demo, false);
        for (const auto& [what, wadpath] :
             {std::pair<std::string, std::string>{"E1M1 of the IWAD", iwadcopy}, {"E1M1 as a PWAD", pwadcopy}}) {
            freshrun(name, program + ending);
            const std::string before = read_all(wadpath);
            const std::string played = "Played E1M1 in " + name;
            std::string shown;
            const bool kept = playineditor(wadpath, name, {played, name + " ended with status 255"}, shown);
            std::cout << name << ", " << what << ": " << shown << "\n";
            check(kept, "the edits were not kept after F5");
            check(shown == played, name + " did not play " + what);
            check(read_all(wadpath) == before, "F5 changed " + wadpath);
            check(fs::is_empty(work + "/tmp"), "F5 left files in " + work + "/tmp");
        }
    }
    if (fs::exists(kChocolate)) {
        // A real failure: chocolate-doom ends with status 255 on a demo it cannot find, and its
        // status and last line make the message.
        freshrun("chocolate-doom",
                 std::string(kChocolate) + engine_runs::chocolate_demo_switches(config, work + "/none.lmp"));
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        Settings settings;
        Wad wad;
        Level lv;
        level group{};
        std::string problem;
        const bool read = loadfirstlevel(iwadcopy, 0, problem, wad, lv, &group);
        redirect_console(nullptr, nullptr);
        check(read, "E1M1 could not be read: " + problem);
        const EditSession session(settings, &wad, std::move(lv), group);
        const std::string message = play_level(session, choose_engine(), {}, {}, {});
        std::cout << "chocolate-doom, a demo that is not there: " << message << "\n";
        const std::string prefix = "chocolate-doom ended with status 255: ";
        check(message.rfind(prefix, 0) == 0 && message.size() > prefix.size(),
              "the failure was not told with its last line");
        check(fs::is_empty(work + "/tmp"), "a failed play left files in " + work + "/tmp");
    }
    if (read_all(work + "/e1m1.wad") != pwad) return fail("the PWAD was changed");
    return failures == 0 ? 0 : 1;
}
