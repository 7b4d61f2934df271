// Fuzz target: any bytes as the four configuration files, split at their first three NUL bytes
// into torvek.cfg, items.lst, walltype.lst and special.lst (fewer parts leave the later files
// out). They are read as at start-up, in a folder with no installed defaults, and a small level
// is drawn and described with the settings they give.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_loader.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "fuzz_harness.h"
#include "session/edit_session.h"
#include "view/map_drawing.h"
#include "view/map_transform.h"
#include "view/status_line.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

const char* const kFiles[4] = {"torvek.cfg", "items.lst", "walltype.lst", "special.lst"};

bool terminated(const char* text, std::size_t capacity) {
    return std::memchr(text, '\0', capacity) != nullptr;
}

// Each list ends with its mark within its slots, every value the editor uses is in its range,
// and every text is terminated within its field.
void checksettings(const Settings& s) {
    const configs& c = s.config;
    require(c.dotsize >= 0 && c.dotsize <= 8, "the dot size is outside 0 to 8");
    for (int slot : c.defaultobject) require(slot >= 0 && slot <= kHighestThingType, "a favourite is no thing type");
    bool ended = false;
    for (const auto& pair : c.defaultcolor) {
        if (pair[0] == 0) {
            ended = true;
            break;
        }
        require(pair[1] >= 0 && pair[1] <= 15, "a thing colour is outside the 16 colours");
    }
    require(ended, "the thing colours have no end mark");
    ended = false;
    for (const auto& pair : c.defaultwallcolor) {
        if (pair[0] == -1) {
            ended = true;
            break;
        }
        require(pair[0] >= 0 && pair[1] >= 0 && pair[1] <= 15, "a line colour is out of range");
    }
    require(ended, "the line colours have no end mark");
    for (int k : c.autobackup) require(k == 0 || k == 1, "an automatic backup switch is not 0 or 1");
    for (const objectiden& r : s.identify) {
        require(terminated(r.label, sizeof r.label) && terminated(r.picname, sizeof r.picname),
                "an item's text is not terminated");
        require(r.game == kBothGames || r.game == kDoom2Only, "an item's game mark is unknown");
    }
    for (const wallattidens& r : s.wallattiden)
        require(terminated(r.label, sizeof r.label), "a line special's label is not terminated");
    for (const auto& text : s.specialiden)
        require(terminated(text, sizeof text), "a sector special's text is not terminated");
}

// Things of every type the items list names (the first few), and lines of every type the
// colours and specials name, on a small square.
Level levelof(const Settings& s) {
    Level lv;
    lv.vertexlist = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    lv.sidelist.resize(1);
    lv.sectorlist.resize(1);
    for (int i = 0; i < 24; ++i) {
        things t;
        t.x = static_cast<std::int16_t>(16 + 8 * i);
        t.y = static_cast<std::int16_t>(16 + 8 * i);
        t.type = static_cast<std::int16_t>(s.identify[i].num);
        t.skill = 7;
        lv.thinglist.push_back(t);
    }
    for (int i = 0; i < 8; ++i) {
        linedefs l;
        l.vertexa = static_cast<std::int16_t>(i % 4);
        l.vertexb = static_cast<std::int16_t>((i + 1) % 4);
        l.type = static_cast<std::int16_t>(i < 4 ? s.config.defaultwallcolor[i][0] : s.wallattiden[i].num);
        l.sidedef2 = -1;
        lv.linelist.push_back(l);
    }
    lv.sectorlist[0].special = 1;
    lv.blockmap = {-8, -8, 3, 3};
    return lv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek::fuzz;
    static const bool ready = [] {
        backend();
        // Only the files written here: a file left out stays out instead of being read from the
        // installed defaults.
        const std::string none = scratchpath("no-defaults");
        std::filesystem::create_directory(none);
        setenv("TORVEK_DATA_DIR", none.c_str(), 1);
        starteditorscreen();
        return true;
    }();
    (void)ready;
    resetinput();
    InScratchFolder here;
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    for (int k = 0; k < 4; ++k) {
        if (at == nullptr) {
            std::filesystem::remove(kFiles[k]);
            continue;
        }
        const char* cut = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(end - at)));
        writefile(kFiles[k], std::string(at, cut == nullptr ? end : cut));
        at = cut == nullptr ? nullptr : cut + 1;
    }

    static Settings settings;
    require(loadconfig(settings), "a torvek.cfg that is there is not read");
    loadidentify(settings);
    checksettings(settings);
    Wad wad;
    resolve_picture_names(settings, wad);

    EditSession session(settings, nullptr, levelof(settings));
    findlimits(session.level(), session.xyminmax);
    EditorState state(session);
    redraw(state);
    // Every description made, a few shown: drawing the status line costs more than the rest.
    int shown = 0;
    for (const things& t : session.level().thinglist) {
        checkidentify(settings, t.type);
        const std::string text = describe_position(session, t.x, t.y, session.xyminmax);
        if (shown++ < 3) writestatus(text);
    }
    for (int i = 0; i < 8; ++i) {
        findwallcolor(settings, session.level().linelist[static_cast<std::size_t>(i)].type);
        findcolor(settings, settings.identify[i].type);
    }
    return 0;
}
