// Composition column by column, as the renderer's composite cache is filled.
#include "textures/texture_composition.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace torvek {
namespace {

constexpr int kCheckerSquare = 8;

// Compares squared RGB distances over 256 three-byte entries, so palette must hold 768 bytes. On a
// tie the lowest index wins, because only a strictly smaller distance replaces the best.
std::uint8_t nearest(const std::uint8_t* palette, int r, int g, int b) {
    int best = 0;
    int bestdistance = std::numeric_limits<int>::max();
    for (int i = 0; i < 256; ++i) {
        const int dr = palette[3 * i] - r, dg = palette[3 * i + 1] - g, db = palette[3 * i + 2] - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestdistance) {
            bestdistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace

PlaceholderColours placeholder_colours(const std::uint8_t* palette) {
    return PlaceholderColours{nearest(palette, 255, 0, 255), nearest(palette, 0, 0, 0)};
}

Picture placeholder_picture(int width, int height, PlaceholderColours colours) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.placeholder = true;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (8, 0) gives 1 + 0, odd and so dark; (8, 8) gives 1 + 1, even and so light.
            const bool light = ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0;
            picture.pixels[static_cast<std::size_t>(y) * width + x] = light ? colours.light : colours.dark;
        }
    }
    return picture;
}

Picture compose_texture(const TextureDefinition& def, const std::vector<const PatchPicture*>& patches) {
    Picture picture;
    picture.width = def.width;
    picture.height = def.height;
    const std::size_t area = static_cast<std::size_t>(def.width) * static_cast<std::size_t>(def.height);
    picture.pixels.assign(area, 0);
    picture.covered.assign(area, 0);
    const std::size_t count = std::min(def.patches.size(), patches.size());
    for (std::size_t k = 0; k < count; ++k) {
        const PatchPicture* patch = patches[k];
        // A null patch is left out, and pixels no other patch covers stay see-through.
        if (patch == nullptr) continue;
        const int originx = def.patches[k].originx;
        const int originy = def.patches[k].originy;
        // Clipping to the texture also keeps x - originx within the patch's columns, which
        // for_each_post does not check. A 64-wide patch at originx -5 fills columns 0 to 58,
        // starting from its own column 5.
        const int first = std::max(originx, 0);
        const int last = std::min(originx + patch->width, def.width);  // one past
        for (int x = first; x < last; ++x) {
            for_each_post(*patch, x - originx, [&](const PatchPost& post) {
                int top = originy + post.top;
                int skip = 0;
                // With originy -10 and a post at row 4, top is -6: six pixels are skipped and
                // drawing starts at row 0.
                if (top < 0) {
                    skip = -top;
                    top = 0;
                }
                // Zero or negative when the post lies wholly above or below the texture, and then
                // the loop draws nothing.
                const int rows = std::min(post.count - skip, def.height - top);
                for (int r = 0; r < rows; ++r) {
                    const std::size_t at = static_cast<std::size_t>(top + r) * def.width + x;
                    picture.pixels[at] = post.pixels[skip + r];
                    picture.covered[at] = 1;
                }
            });
        }
    }
    // Most walls are covered everywhere: they keep no mask, which halves what they take.
    if (std::all_of(picture.covered.begin(), picture.covered.end(), [](std::uint8_t c) { return c != 0; })) {
        // Swapping with an empty vector releases the storage, where clear() would keep the
        // capacity that memory_bytes counts. Picture::opaque reads an empty mask as covered
        // everywhere.
        std::vector<std::uint8_t>().swap(picture.covered);
    }
    return picture;
}

}  // namespace torvek
