// Fuzz target: any bytes as a DEU saved file. The import takes the file or refuses it whole.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "changefile/deu_import.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/console.h"

using namespace torvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    redirectconsole(nullptr, &sink);
    std::ofstream("fuzz.deu", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    level group;
    const std::int32_t before = num.numthings;
    const std::int32_t n = convertdeuthings("fuzz.deu", group);
    if (n == -1 ? num.numthings != before : num.numthings != n) __builtin_trap();
    if (listlength(thingfirst) != num.numthings) __builtin_trap();
    sink.str("");
    return 0;
}
