// The wall textures and flats a level can use: those of the game's IWAD and of the edited WAD.
// A PWAD's texture, patch or flat of a name replaces the IWAD's, as the engines do. The names,
// the texture records and where each patch and flat lies are read once and kept, and every
// patch and flat is checked then; their bytes are read again from the files (kept open) when a
// picture is first composed, so the editor does not hold the game's ten megabytes of patches it
// may never show. Pictures are kept once composed. No screen and no key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "level/wad.h"
#include "textures/patch_picture.h"
#include "textures/picture.h"
#include "textures/resource_wad.h"
#include "textures/texture_composition.h"
#include "textures/texture_lumps.h"

namespace torvek {

class TextureResources {
  public:
    // Reads files in order, the game's IWAD first and the edited WAD last. Nothing is refused
    // whole: what cannot be read is left out or drawn as a placeholder and named once in problems.
    static TextureResources read(const std::vector<std::string>& files);
    // The level's WAD and the IWAD resource_files finds for it in folders.
    static TextureResources read_for(const Wad& wad, const std::vector<std::string>& folders);

    TextureResources() = default;
    TextureResources(TextureResources&&) = default;
    TextureResources& operator=(TextureResources&&) = default;

    // Names compare without regard to case; a name longer than 8 characters is none of them.
    bool has_texture(std::string_view name) const;
    bool has_flat(std::string_view name) const;
    // Upper-cased, sorted.
    const std::vector<std::string>& texture_names() const { return texturenames_; }
    const std::vector<std::string>& flat_names() const { return flatnames_; }
    // The composed picture, made on the first call and kept; null for an unknown name. A texture
    // or flat that cannot be drawn gives a placeholder (Picture::placeholder).
    const Picture* texture(std::string_view name) const;
    const Picture* flat(std::string_view name) const;

    // One line for each fault found while reading, in the order found.
    const std::vector<std::string>& problems() const { return problems_; }
    // The files that were read, in order.
    const std::vector<std::string>& files() const { return files_; }
    // The game's palette (PLAYPAL of the last file that has one), 768 bytes.
    bool has_palette() const { return haspalette_; }
    const std::array<std::uint8_t, 768>& palette() const { return palette_; }

    // The bytes kept: the texture records, the places of patches and flats, the files' directories
    // and the pictures composed.
    std::size_t memory_bytes() const;

  private:
    // A lump of file fileno (an index of files_read_), its directory entry entry.
    struct LumpAt {
        std::size_t fileno = 0;
        std::size_t entry = 0;
    };
    struct Texture {
        TextureDefinition def;
        std::vector<std::string> patchnames;  // def.patches[k]'s name, empty when unknown
        std::vector<std::size_t> patches;     // def.patches[k]'s place in patches_, when drawable
        bool drawable = false;
        mutable std::unique_ptr<Picture> picture;
    };
    struct Flat {
        LumpAt at;
        bool readable = false;  // its 4096 bytes were read when checked
        mutable std::unique_ptr<Picture> picture;
    };
    class Reader;

    // Patch k read again and checked; null when the file no longer gives a patch there.
    std::unique_ptr<PatchPicture> read_patch_at(std::size_t k) const;
    Picture compose(const Texture& texture) const;
    Picture placeholder_for(const TextureDefinition& def) const;

    std::vector<Texture> textures_;
    std::unordered_map<std::string, std::size_t> textureindex_;
    std::vector<Flat> flats_;
    std::unordered_map<std::string, std::size_t> flatindex_;
    std::vector<LumpAt> patches_;  // each patch a drawable texture uses, checked when read
    // Every file named to read, in order, open for reading the lumps again (one that could not
    // be opened has no entries).
    mutable std::vector<ResourceWad> files_read_;
    std::vector<std::string> texturenames_;
    std::vector<std::string> flatnames_;
    std::vector<std::string> problems_;
    std::vector<std::string> files_;
    std::array<std::uint8_t, 768> palette_{};
    bool haspalette_ = false;
    PlaceholderColours placeholder_{};
};

}  // namespace torvek
