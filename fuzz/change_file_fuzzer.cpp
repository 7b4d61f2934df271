// Fuzz target: any bytes as a change file, loaded by the editor's 'L' with every question
// answered yes. The level must stay sound whatever the file holds, and a file that is refused
// must leave it as it was.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "change_file_target_level.h"
#include "changefile/change_file.h"
#include "config/configuration_tables.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "fuzz_harness.h"
#include "level/level.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "session/edit_session.h"
#include "testing/scripted_backend.h"

using namespace torvek;

namespace {

bool within(std::int32_t n, std::size_t count) {
    return n >= 0 && static_cast<std::size_t>(n) < count;
}

// Every line names two of the level's vertices and its sides, every side one of its sectors.
bool sound(const Level& lv) {
    for (const linedefs& l : lv.linelist) {
        if (!within(l.vertexa, lv.vertexlist.size()) || !within(l.vertexb, lv.vertexlist.size())) return false;
        if (!within(l.sidedef1, lv.sidelist.size())) return false;
        if (l.sidedef2 != -1 && !within(l.sidedef2, lv.sidelist.size())) return false;
    }
    for (const sidedefs& s : lv.sidelist) {
        if (!within(s.sector, lv.sectorlist.size())) return false;
    }
    return true;
}

// A key and the poll of nothing after it: reading a key looks once and takes once.
void press(ScriptedBackend& backend, BiosKey key) {
    backend.key(key);
    backend.idle(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Settings settings;
    static const Level start = torvek::fuzz::changefiletargetlevel();
    // A backend of its own for each input: one backend's count of idle polls, kept over the
    // whole run, ended a long run with a script "run out" in the middle of a sound input.
    torvek::fuzz::renewbackend();
    torvek::fuzz::resetinput();
    torvek::fuzz::starteditorscreen();
    ScriptedBackend& backend = torvek::fuzz::backend();
    torvek::fuzz::InScratchFolder here;
    std::ofstream("FUZZ.tvk", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    EditSession session(settings, nullptr, start);
    EditorState state(session);
    for (char c : std::string("FUZZ")) press(backend, character_key(c));
    press(backend, BiosKey{13, kScanEnter, false});
    // At most one page or question comes; a 'y' it does not take is drained before the next input.
    backend.idle(2);
    backend.key(character_key('y'));
    load_change_file(state);

    const Level& lv = session.level();
    if (!sound(lv)) __builtin_trap();
    const ChangeFile file = readlevelthingst("FUZZ");
    // The vertices are replaced only by a sound file that holds them.
    const bool withvertices = file.kind == ChangeFile::Kind::kChangeFile && file.problem.empty() && file.hasvertices;
    if (lv.vertexlist.size() != (withvertices ? file.vertexlist.size() : start.vertexlist.size())) __builtin_trap();
    if (file.kind == ChangeFile::Kind::kChangeFile) {
        // A sound file loads whole when its lines are the level's, else its things only.
        const bool loads = file.problem.empty();
        const bool whole = loads && change_file_fit(file, start).empty();
        if (!loads && session.modified()) __builtin_trap();
        if (loads && lv.thinglist.size() != file.thinglist.size()) __builtin_trap();
        if (whole && (lv.linelist.size() != file.linelist.size() || lv.sectorlist.size() != file.sectorlist.size() ||
                      lv.sidelist.size() != file.sidelist.size())) {
            __builtin_trap();
        }
        if (!whole && (lv.linelist.size() != start.linelist.size() || lv.sidelist.size() != start.sidelist.size() ||
                       lv.sectorlist.size() != start.sectorlist.size())) {
            __builtin_trap();
        }
    } else if (lv.linelist.size() != start.linelist.size() || lv.sidelist.size() != start.sidelist.size() ||
               lv.sectorlist.size() != start.sectorlist.size()) {
        __builtin_trap();  // a 1.xx file holds things only
    }

    return 0;
}
