// Fuzz target: any bytes as a WAD whose wall textures and flats are read (the flats of its
// F_START and FF_START ranges, PNAMES, TEXTURE1 and TEXTURE2, the patches they name) and every
// texture and flat drawn: nothing read past a lump or the file, every picture its size.
#include <cstdint>
#include <string>

#include "fuzz_harness.h"
#include "textures/texture_lumps.h"
#include "textures/texture_resources.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {
// Composing is checked on this many textures an input, to keep each input quick.
constexpr std::size_t kComposedTextures = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = torvek::fuzz::scratchpath("textures.wad");
    torvek::fuzz::writefile(path, data, size);
    const TextureResources r = TextureResources::read({path});
    for (const std::string& line : r.problems()) {
        require(!line.empty() && line.find('\n') == std::string::npos, "a fault is not one line");
    }
    for (const std::string& name : r.flat_names()) {
        require(r.has_flat(name), "a listed flat is not found");
        const Picture* flat = r.flat(name);
        require(flat != nullptr && flat->width == 64 && flat->height == 64 && flat->pixels.size() == kFlatBytes,
                "a flat is not 64 x 64");
    }
    std::size_t composed = 0;
    for (const std::string& name : r.texture_names()) {
        require(r.has_texture(name), "a listed texture is not found");
        if (composed++ >= kComposedTextures) break;
        const Picture* texture = r.texture(name);
        require(texture != nullptr && texture->pixels.size() == static_cast<std::size_t>(texture->width) *
                                                                    static_cast<std::size_t>(texture->height),
                "a texture is not its size");
    }
    return 0;
}
