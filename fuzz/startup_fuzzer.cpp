// Fuzz target: the whole program started on a WAD, with the answers a user types and the keys a
// user presses. The input is one byte of choices, a byte giving the number n (0 to 15) of editor
// actions, the n actions, then the WAD. The choices:
//   bits 0-3  which of the WAD's levels the answers choose (counted among those it can ask for);
//   bit 4     the backup run (/b), bit 5 the picture browser (/v), bit 6 the test read (/t);
//   bit 7     a wrong answer first, which is asked again.
// Without a switch the level is edited: the actions (see act()), then a thing inserted at the
// pointer, a save into the WAD ('S'), and the editor is left. The run works on the WAD's scratch
// copy; afterwards the copy must be a WAD that reads as before in everything the edits did not
// touch.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "level/level_lump_reader.h"
#include "level/save_journal.h"
#include "level/wad_directory_reader.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "startup/startup.h"
#include "view/map_transform.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

struct ReadWad {
    bool read = false;
    Wad wad;
    std::vector<Level> levels;  // in the order of wad.levels
};

ReadWad readwad(const std::string& path) {
    ReadWad r;
    std::ifstream in(path, std::ios::binary);
    std::string problem;
    r.read = readdirectory(in, path, r.wad, problem);
    if (!r.read) return r;
    for (const LevelSlot& slot : r.wad.levels)
        r.levels.push_back(read_level_data(path.c_str(), slot.group, slot.map - 1, 0));
    return r;
}

// The levels the start-up asks for: the ExMy levels when there are any, else the MAPxx ones.
std::vector<const LevelSlot*> askable(const Wad& wad) {
    std::vector<const LevelSlot*> episodes, maps;
    for (const LevelSlot& slot : wad.levels) (slot.episode > 0 ? episodes : maps).push_back(&slot);
    return episodes.empty() ? maps : episodes;
}

std::string answersfor(const LevelSlot& slot) {
    if (slot.episode > 0) return std::to_string(slot.episode) + "\n" + std::to_string(slot.map) + "\n";
    return std::to_string(slot.map) + "\n";
}

void press(ScriptedBackend& backend, BiosKey key) {
    backend.key(key);
    backend.idle(4);
}

// Where a map point is on the screen at the view the level opens with.
std::pair<int, int> onscreen(const maxes& view, int x, int y) {
    return {std::clamp(screen_x(view, x), 0, 639), std::clamp(screen_y(view, y), 0, 479)};
}

// One editor action from one byte: the low four bits say which, the high four its argument.
// The pointer goes to the level's own vertices and things, so that clicks select lines and
// sectors and the commands work on them, damaged or not.
void act(ScriptedBackend& b, std::uint8_t action, const Level& lv, const maxes& view) {
    const int arg = action >> 4;
    switch (action & 0x0f) {
        case 0:
            if (!lv.vertexlist.empty()) {
                const vertexs& v = lv.vertexlist[static_cast<std::size_t>(arg) % lv.vertexlist.size()];
                const auto [x, y] = onscreen(view, v.x, v.y);
                b.move(x, y);
                b.idle(3);
            }
            break;
        case 1:
            if (!lv.thinglist.empty()) {
                const things& t = lv.thinglist[static_cast<std::size_t>(arg) % lv.thinglist.size()];
                const auto [x, y] = onscreen(view, t.x, t.y);
                b.move(x, y);
                b.idle(3);
            }
            break;
        case 2:
            b.click(kButtonLeft);
            b.idle(3);
            break;
        case 3:
            press(b, extended_key(kScanF9));
            break;
        case 4:
            press(b, character_key('a'));
            break;
        case 5:
            press(b, character_key('p'));
            break;
        case 6:
            press(b, character_key('c'));
            break;
        case 7:
            press(b, BiosKey{13, kScanEnter, false});
            break;
        case 8:
            press(b, BiosKey{27, kScanEscape, false});
            break;
        case 9:
            press(b, character_key(static_cast<char>('0' + arg % 10)));
            break;
        case 10: {
            const std::uint8_t arrows[4] = {kScanUp, kScanDown, kScanLeft, kScanRight};
            press(b, extended_key(arrows[arg % 4]));
            break;
        }
        case 11:
            press(b, character_key("kdrb"[arg % 4]));
            break;
        case 12:
            press(b, character_key("g+-i"[arg % 4]));
            break;
        case 13:
            press(b, BiosKey{static_cast<std::uint8_t>(arg % 2 == 0 ? 26 : 25), 0, false});
            break;  // Ctrl+Z, Ctrl+Y
        case 14:
            press(b, extended_key(kScanF4));
            break;
        default:
            press(b, character_key(static_cast<char>('A' + arg)));
            break;
    }
}

template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    std::vector<std::uint8_t> ea(disk_size<T>()), eb(disk_size<T>());
    for (std::size_t i = 0; i < a.size(); ++i) {
        encode_record(a[i], ea.data());
        encode_record(b[i], eb.data());
        if (ea != eb) return false;
    }
    return true;
}

// What a save promises: the WAD still reads and holds the same levels; only the edited level's
// things, lines and sectors may differ, and of those only the things in number.
void checksaved(const ReadWad& before, const ReadWad& after, const std::string& edited) {
    require(after.read, "the saved WAD can no longer be read");
    require(after.wad.levels.size() == before.wad.levels.size(), "the saved WAD holds other levels");
    for (std::size_t i = 0; i < before.levels.size(); ++i) {
        const Level& a = before.levels[i];
        const Level& b = after.levels[i];
        require(after.wad.levels[i].name == before.wad.levels[i].name, "the saved WAD's levels changed places");
        require(same(a.sidelist, b.sidelist) && same(a.vertexlist, b.vertexlist),
                "a save changed a level's sides or vertices");
        if (before.wad.levels[i].name == edited) {
            require(a.linelist.size() == b.linelist.size() && a.sectorlist.size() == b.sectorlist.size(),
                    "a save changed the number of the edited level's lines or sectors");
        } else {
            require(same(a.thinglist, b.thinglist) && same(a.linelist, b.linelist) && same(a.sectorlist, b.sectorlist),
                    "a save changed a level that was not edited");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek::fuzz;
    static const bool ready = [] {
        backend();
        // The game's IWAD, for a WAD without pictures, is looked for in the system folders only.
        const std::string none = scratchpath("no-iwads");
        std::filesystem::create_directory(none);
        setenv("DOOMWADPATH", none.c_str(), 1);
        unsetenv("DOOMWADDIR");
        unsetenv("TORVEK_DATA_DIR");
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const std::uint8_t choices = data[0];
    const std::size_t actions = std::min<std::size_t>(data[1] & 0x0f, size - 2);
    const std::uint8_t* program = data + 2;
    data += 2 + actions;
    size -= 2 + actions;
    renewbackend();
    resetinput();
    InScratchFolder here;
    const std::string path = scratchpath("fuzz.wad");
    std::filesystem::remove(journal_path(path));
    writefile(path, data, size);
    const ReadWad before = readwad(path);
    std::string typed = (choices & 0x80) != 0 ? "0\n" : "";
    std::string edited;
    Level chosen;
    maxes view{};
    if (before.read) {
        const std::vector<const LevelSlot*> levels = askable(before.wad);
        const LevelSlot& slot = *levels[(choices & 0x0f) % levels.size()];
        typed += answersfor(slot);
        edited = slot.name;
        chosen = before.levels[static_cast<std::size_t>(&slot - before.wad.levels.data())];
        findlimits(chosen, view);
    }
    std::vector<std::string> args{"torvek"};
    const bool backup = (choices & 0x10) != 0;
    const bool browse = (choices & 0x20) != 0;
    const bool test = (choices & 0x40) != 0;
    if (backup) args.push_back("/b");
    if (browse) args.push_back("/v");
    if (test) args.push_back("/t");
    args.push_back(path);

    ScriptedBackend& b = backend();
    b.move(320, 240);
    b.idle(3);
    if (browse) {
        for (char c : std::string("6862q")) press(b, character_key(c));
    } else if (!test) {
        for (std::size_t i = 0; i < actions; ++i) act(b, program[i], chosen, view);
        // Whatever the actions left open is closed before the insert, the save and the end.
        for (int i = 0; i < 3; ++i) press(b, BiosKey{27, kScanEscape, false});
        b.move(300, 200);
        b.idle(3);
        press(b, character_key('i'));
        press(b, character_key('s'));
        press(b, character_key('q'));
        // A save that was refused leaves the edits unsaved, and 'q' then asks whether to leave
        // without them; when it did not ask, the farewell takes this key as its own.
        press(b, character_key('y'));
    }
    b.idle(10);  // the farewell shows before the click that ends it
    b.click(kButtonLeft);

    std::istringstream in(typed);
    redirect_console(&in, &consolesink());
    int status = -1;
    try {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        status = run_torvek(static_cast<int>(argv.size()), argv.data());
    } catch (const ScriptExhausted&) {
        // An action left something waiting that the closing keys did not end (a typed prompt
        // takes Esc, but a value asked for may want digits): the input ran out, which is no fault.
        redirect_console(nullptr, &consolesink());
        closegraph();
        require(actions > 0, "a run without actions waited for input after its script had ended");
        return 0;
    }
    redirect_console(nullptr, &consolesink());
    closegraph();
    require(!std::filesystem::exists(journal_path(path)), "a run left a save's journal behind");
    require(status == (before.read ? 0 : 1), "a run ended with the wrong status");
    if (!before.read || backup || browse || test) {
        std::ifstream copy(path, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(copy)), {});
        require(now.size() == size && now.compare(0, now.size(), reinterpret_cast<const char*>(data), size) == 0,
                "a run that saves nothing changed the WAD");
        return 0;
    }
    checksaved(before, readwad(path), edited);
    return 0;
}
