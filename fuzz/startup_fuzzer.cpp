// Fuzz target: the whole program started on a WAD, with the answers a user types and the keys a
// user presses. The input is one byte of choices, then the WAD:
//   bits 0-3  which of the WAD's levels the answers choose (counted among those it can ask for);
//   bit 4     the backup run (/b), bit 5 the picture browser (/v), bit 6 the test read (/t);
//   bit 7     a wrong answer first, which is asked again.
// Without a switch the level is edited: a thing is inserted at the pointer and the level is
// saved into the WAD ('S'), and the editor is left. The run works on the WAD's scratch copy;
// afterwards the copy must be a WAD that reads as before in everything the edit did not touch.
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
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input_state.h"
#include "platform/key_codes.h"
#include "startup/startup.h"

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
    for (const LevelSlot& slot : r.wad.levels) r.levels.push_back(readleveldata(path.c_str(), slot.group, slot.map - 1, 0));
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

template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    std::vector<std::uint8_t> ea(disksize<T>()), eb(disksize<T>());
    for (std::size_t i = 0; i < a.size(); ++i) {
        encoderecord(a[i], ea.data());
        encoderecord(b[i], eb.data());
        if (ea != eb) return false;
    }
    return true;
}

// What a save promises: the WAD still reads, holds the same levels, and only the edited level's
// things may differ.
void checksaved(const ReadWad& before, const ReadWad& after, const std::string& edited) {
    require(after.read, "the saved WAD can no longer be read");
    require(after.wad.levels.size() == before.wad.levels.size(), "the saved WAD holds other levels");
    for (std::size_t i = 0; i < before.levels.size(); ++i) {
        const Level& a = before.levels[i];
        const Level& b = after.levels[i];
        require(after.wad.levels[i].name == before.wad.levels[i].name, "the saved WAD's levels changed places");
        require(same(a.linelist, b.linelist) && same(a.sidelist, b.sidelist) && same(a.vertexlist, b.vertexlist) &&
                    same(a.sectorlist, b.sectorlist),
                "a save changed a level's lines, sides, vertices or sectors");
        if (before.wad.levels[i].name != edited) require(same(a.thinglist, b.thinglist), "a save changed another level's things");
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
    if (size < 1) return 0;
    renewbackend();
    resetinput();
    InScratchFolder here;
    const std::uint8_t choices = data[0];
    const std::string path = scratchpath("fuzz.wad");
    std::filesystem::remove(journalpath(path));
    writefile(path, data + 1, size - 1);
    const ReadWad before = readwad(path);
    std::string typed = (choices & 0x80) != 0 ? "0\n" : "";
    std::string edited;
    if (before.read) {
        const std::vector<const LevelSlot*> levels = askable(before.wad);
        const LevelSlot& slot = *levels[(choices & 0x0f) % levels.size()];
        typed += answersfor(slot);
        edited = slot.name;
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
        for (char c : std::string("6862q")) press(b, characterkey(c));
    } else if (!test) {
        b.move(300, 200);
        b.idle(3);
        press(b, characterkey('i'));
        press(b, characterkey('s'));
        press(b, characterkey('q'));
    }
    b.idle(10);  // the farewell shows before the click that ends it
    b.click(kButtonLeft);

    std::istringstream in(typed);
    redirectconsole(&in, &consolesink());
    int status = -1;
    try {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        status = runtorvek(static_cast<int>(argv.size()), argv.data());
    } catch (const ScriptExhausted&) {
        fail("the run waited for input after its script had ended");
    }
    redirectconsole(nullptr, &consolesink());
    closegraph();
    require(!std::filesystem::exists(journalpath(path)), "a run left a save's journal behind");
    require(status == (before.read ? 0 : 1), "a run ended with the wrong status");
    if (!before.read || backup || browse || test) {
        std::ifstream copy(path, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(copy)), {});
        require(now.size() == size - 1 && now.compare(0, now.size(), reinterpret_cast<const char*>(data + 1), size - 1) == 0,
                "a run that saves nothing changed the WAD");
        return 0;
    }
    checksaved(before, readwad(path), edited);
    return 0;
}
