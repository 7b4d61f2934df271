// Composing a wall texture from its patches as the DOOM renderer builds its composites, and the
// placeholder drawn where a texture or flat cannot be.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/patch_picture.h"
#include "textures/picture.h"
#include "textures/texture_lumps.h"

namespace torvek {

// The two colours of the placeholder's checker.
struct PlaceholderColours {
    std::uint8_t light = 251;
    std::uint8_t dark = 0;
};

// The palette indices nearest to magenta and to black in a 768-byte palette: the checker stands
// out from every wall of the game.
PlaceholderColours placeholder_colours(const std::uint8_t* palette);

// A checker of 8-pixel squares, covered everywhere, marked as a placeholder.
Picture placeholder_picture(int width, int height, PlaceholderColours colours);

// The texture of def with patches[k] the picture of def.patches[k]: each placed with its left
// column at originx and its top row at originy, columns and posts clipped to the texture, a later
// patch over an earlier one, pixels no post covers see-through (a texture covered everywhere
// keeps no mask: Picture::covered is empty). A post above the texture's top
// loses its rows above it (its remaining pixels stay where they belong). def must be sound
// (no fault) and every patch present; a caller draws placeholder_picture otherwise.
Picture compose_texture(const TextureDefinition& def, const std::vector<const PatchPicture*>& patches);

}  // namespace torvek
