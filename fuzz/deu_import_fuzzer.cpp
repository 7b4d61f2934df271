// Fuzz target: any bytes as a DEU saved file. The import takes the file or refuses it whole.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "changefile/deu_import.h"

using namespace torvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream("fuzz.deu", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A list the import must leave as it is when it refuses the file.
    std::vector<things> list(3);
    list[1].type = 3004;
    std::string problem;
    const std::int32_t n = convertdeuthings("fuzz.deu", list, problem);
    if (n == -1) {
        if (list.size() != 3 || list[1].type != 3004 || problem.empty()) __builtin_trap();
    } else if (n < 0 || n > maxdeuthings || list.size() != static_cast<std::size_t>(n) || !problem.empty()) {
        __builtin_trap();
    }
    return 0;
}
