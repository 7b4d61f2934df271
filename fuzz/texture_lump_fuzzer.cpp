// Fuzz target: any bytes as a TEXTURE1 lump, read against a PNAMES of 1024 names, and each texture
// it gives composed from one small patch for every name: no read past the lump, no texture
// larger than the limit, a fault in one line.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "textures/patch_picture.h"
#include "textures/texture_composition.h"
#include "textures/texture_lumps.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

constexpr std::size_t kPatchNames = 1024;
// Composing is checked on the small textures only, to keep each input quick.
constexpr std::int64_t kComposedPixels = 1 << 16;
constexpr std::size_t kComposedTextures = 64;

// A 3 x 4 patch with a gap in its middle column, so see-through pixels occur.
const PatchPicture& small_patch() {
    static const PatchPicture patch = [] {
        const std::vector<std::uint8_t> bytes = {3, 0, 4, 0, 0, 0, 0, 0, 20,  0, 0, 0, 29, 0, 0, 0, 20, 0, 0, 0,
                                                 0, 4, 0, 1, 2, 3, 4, 0, 255, 0, 1, 0, 9,  0, 3, 1, 0,  8, 0, 255};
        PatchPicture p;
        std::string problem;
        if (!read_patch(bytes, p, problem)) torvek::fuzz::fail("the target's own patch is refused: " + problem);
        return p;
    }();
    return patch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const std::vector<TextureDefinition> defs = read_texture_lump(data, size, kPatchNames, "TEXTURE1", problem);
    require(problem.find('\n') == std::string::npos, "a texture lump's fault is more than one line");
    require(size < 4 || defs.size() <= (size - 4) / 4, "more textures than the lump has offsets for");
    std::size_t composed = 0;
    for (const TextureDefinition& def : defs) {
        require(!def.name.empty() && def.name.size() <= 8, "a texture kept an unusable name");
        if (!def.fault.empty()) continue;
        require(def.width > 0 && def.height > 0 && std::int64_t{def.width} * def.height <= kMostTexturePixels,
                "a texture out of range was taken as sound");
        std::vector<const PatchPicture*> patches;
        for (const TexturePatch& p : def.patches) {
            require(p.patch >= 0 && static_cast<std::size_t>(p.patch) < kPatchNames, "a patch index past PNAMES kept");
            patches.push_back(&small_patch());
        }
        if (composed >= kComposedTextures || std::int64_t{def.width} * def.height > kComposedPixels) continue;
        ++composed;
        const Picture picture = compose_texture(def, patches);
        require(picture.pixels.size() == static_cast<std::size_t>(def.width) * static_cast<std::size_t>(def.height),
                "a composed texture is not its size");
    }
    return 0;
}
