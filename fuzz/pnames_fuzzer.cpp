// Fuzz target: any bytes as a PNAMES lump. The names read are never more than the lump holds, each
// is a usable name or empty, and a fault is one line.
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz_harness.h"
#include "textures/texture_lumps.h"

using namespace torvek;
using torvek::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const PatchNames read = read_pnames(data, size, problem);
    require(problem.find('\n') == std::string::npos, "a PNAMES fault is more than one line");
    require(size < 4 || read.names.size() <= (size - 4) / 8, "more patch names than the lump holds");
    for (const std::string& name : read.names) {
        require(name.size() <= 8, "a patch name longer than 8 bytes");
        for (char c : name) {
            const auto u = static_cast<unsigned char>(c);
            require(u >= 0x20 && u != 0x7F, "a patch name kept a control byte");
            require(std::toupper(u) == u, "a patch name was not upper-cased");
        }
    }
    return 0;
}
