// Fuzz target: any bytes as a wall patch. A patch the reader accepts is composed into textures at
// origins inside, across and outside their edges; one it refuses is said in one line.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "textures/patch_picture.h"
#include "textures/texture_composition.h"

using namespace torvek;
using torvek::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PatchPicture patch;
    std::string problem;
    const bool accepted = read_patch(std::vector<std::uint8_t>(data, data + size), patch, problem);
    require(problem.find('\n') == std::string::npos, "a patch's fault is more than one line");
    if (!accepted) {
        require(!problem.empty(), "a refused patch is not said why");
        return 0;
    }
    require(problem.empty(), "an accepted patch has a fault");
    require(patch.width > 0 && patch.columns.size() == static_cast<std::size_t>(patch.width),
            "an accepted patch's column table is not its width");
    TextureDefinition def;
    def.name = "FUZZ";
    def.width = 64;
    def.height = 128;
    const std::int16_t origins[][2] = {{0, 0}, {-3, -5}, {32, 100}, {-300, 0}, {0, -300}, {63, 127}};
    for (const auto& o : origins) def.patches.push_back(TexturePatch{o[0], o[1], 0});
    const std::vector<const PatchPicture*> patches(def.patches.size(), &patch);
    const Picture picture = compose_texture(def, patches);
    require(picture.pixels.size() == 64u * 128u && (picture.covered.empty() || picture.covered.size() == 64u * 128u),
            "a composed texture is not its size");
    // What the patch at the origin covered of the texture's first column is exactly its first
    // column's posts, clipped.
    std::vector<std::uint8_t> expected(128, 0);
    for_each_post(patch, 0, [&](const PatchPost& post) {
        for (int r = 0; r < post.count && post.top + r < 128; ++r) expected[static_cast<std::size_t>(post.top + r)] = 1;
    });
    TextureDefinition single = def;
    single.patches.resize(1);
    const Picture alone = compose_texture(single, {&patch});
    for (int y = 0; y < 128; ++y) {
        require(alone.opaque(0, y) == (expected[static_cast<std::size_t>(y)] != 0),
                "the first column does not cover what its posts say");
    }
    return 0;
}
