// Fuzz target: any bytes as a change file, loaded by the editor's loader with every question
// answered yes. The level must stay sound whatever the file holds.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "changefile/change_file.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input_state.h"
#include "platform/key_codes.h"
#include "platform/scripted_backend.h"

using namespace torvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScriptedBackend backend;
    static std::ostringstream sink;
    static bool ready = [] {
        setactivebackend(&backend);
        int driver = kDriverVga;
        int mode = 2;
        initgraph(&driver, &mode, "");
        redirectconsole(nullptr, &sink);
        return true;
    }();
    (void)ready;
    const char* name = "FUZZ.tvk";
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (int i = 0; i < 4; ++i) {
        backend.idle(2);
        backend.key(characterkey('y'));
    }
    level group;
    readlevelthingst("FUZZ", group);
    // What was loaded must agree with its counts.
    if (listlength(thingfirst) != num.numthings) __builtin_trap();
    while (!backend.scriptdone()) backend.pump(inputstate(), 0);
    sink.str("");
    return 0;
}
