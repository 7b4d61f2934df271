// Reading the textures and flats of a run of WADs, the later over the earlier, and composing them
// on first use.
#include "textures/texture_resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "level/wad_bounds.h"
#include "textures/lump_names.h"
#include "textures/resource_wad.h"

namespace torvek {
namespace {

// Builds the set of wall textures and flats that a list of WADs defines, then makes a picture when
// one is first asked for. Reader does the loading: it walks the files in order, notes where lumps
// lie, reads palette and tables, and after the last file matches patch names to lumps. What stays
// afterwards is places and definitions, not pixels. texture() and flat() go back to the files for
// the bytes, keep the finished picture, and fall back on a placeholder where something cannot be
// used.
constexpr std::size_t kPaletteBytes = 768;
// A texture shown as a placeholder when its own size cannot be used.
constexpr int kPlaceholderSide = 64;
// The textures a message about one patch names before it says how many more there are.
constexpr std::size_t kNamedTextures = 3;

std::string number(std::int64_t v) {
    return std::to_string(v);
}

std::string base_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Where a lump of a name was found last: file fileno's directory entry entry.
struct LumpPlace {
    std::size_t fileno = 0;
    std::size_t entry = 0;
};

enum class Range { none, sprites, flats };

// The markers the engines know their ranges by: a PWAD's flats and sprites are often wrapped in
// FF_START/FF_END (or closed by F_END), as deutex writes them.
Range opened_range(const std::string& name) {
    if (name == "S_START" || name == "SS_START") return Range::sprites;
    if (name == "F_START" || name == "FF_START") return Range::flats;
    return Range::none;
}

// The end marker need not match the start's spelling: a range opened by S_START ends at SS_END as
// well as S_END.
bool closes_range(const std::string& name, Range range) {
    if (range == Range::sprites) return name == "S_END" || name == "SS_END";
    if (range == Range::flats) return name == "F_END" || name == "FF_END";
    return false;
}

}  // namespace

class TextureResources::Reader {
  public:
    explicit Reader(TextureResources& out) : out_(out) {}

    void read(const std::vector<std::string>& files) {
        // The slots exist before the first file is read, so a file's position in the list is its
        // fileno whether or not it opens.
        out_.files_read_.resize(files.size());
        for (std::size_t f = 0; f < files.size(); ++f) read_file(f, files[f]);
        // Patches are looked up once all directories are in, so a texture of the first file can
        // take a patch that a later one brings or replaces. finish needs the winning flats and the
        // final palette.
        resolve_patches();
        finish();
    }

  private:
    void problem(const std::string& line) { out_.problems_.push_back(line); }

    void read_file(std::size_t f, const std::string& path) {
        ResourceWad& wad = out_.files_read_[f];
        const std::string label = base_name(path);
        std::string why;
        if (!wad.open(path, why)) {
            problem(label + ": its textures and flats were not read: " + why);
            return;
        }
        // Holds opened files only, so its positions can differ from the filenos used elsewhere.
        out_.files_.push_back(path);
        // The last entry of each name wins within a file, as the engines' lookups find it.
        std::int64_t pnames = -1, texture1 = -1, texture2 = -1, playpal = -1;
        Range range = Range::none;
        std::size_t badnames = 0;
        std::string firstbad;
        const std::vector<object>& entries = wad.entries();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(entries[k].nameobject);
            std::string name;
            const bool clean = clean_name(raw, name);
            // An open range looks for its own end marker alone. F1_START within F_START is
            // therefore an ordinary entry here, passed over below if its length is 0.
            if (range == Range::none) {
                if (const Range opened = opened_range(name); opened != Range::none) {
                    range = opened;
                    continue;
                }
            } else if (closes_range(name, range)) {
                range = Range::none;
                continue;
            }
            // Markers of sub-ranges (F1_START) and other empty entries hold nothing.
            if (entries[k].objectlength == 0) continue;
            if (!clean) {
                if (badnames++ == 0) firstbad = shown_name(raw);
                continue;
            }
            if (range == Range::flats) {
                // Assignment, not emplace: with a name in two files, or twice in one, the place
                // seen last stays.
                flats_[name] = LumpPlace{f, k};
                continue;
            }
            if (range == Range::sprites) {
                sprites_[name] = LumpPlace{f, k};
                continue;
            }
            lumps_[name] = LumpPlace{f, k};
            const std::int64_t at = static_cast<std::int64_t>(k);
            if (name == "PNAMES") pnames = at;
            if (name == "TEXTURE1") texture1 = at;
            if (name == "TEXTURE2") texture2 = at;
            if (name == "PLAYPAL") playpal = at;
        }
        if (badnames > 0) {
            problem(label + ": " + number(static_cast<std::int64_t>(badnames)) +
                    " directory names hold control bytes (the first \"" + firstbad + "\"); they are left out");
        }
        if (playpal >= 0) read_palette(wad, static_cast<std::size_t>(playpal), label);
        // The names come before the texture tables, whose patch numbers count into them. If this
        // file has no PNAMES, or it cannot be read, pnames_ still holds what an earlier file gave.
        if (pnames >= 0) {
            std::vector<std::uint8_t> bytes;
            if (read_whole(wad, static_cast<std::size_t>(pnames), label + ": PNAMES", bytes)) {
                std::string fault;
                pnames_ = read_pnames(bytes.data(), bytes.size(), fault);
                if (!fault.empty()) problem(label + ": " + fault);
            }
        }
        // Within a file the first texture of a name is the one the engines find; a later file's
        // replaces it.
        std::map<std::string, std::size_t> seen;
        std::vector<Texture> mine;
        // TEXTURE1 goes first, so with a name in both lumps its definition is kept and TEXTURE2's
        // is passed over by the emplace into seen.
        for (const auto& [entry, lumpname] : {std::pair{texture1, "TEXTURE1"}, std::pair{texture2, "TEXTURE2"}}) {
            if (entry < 0) continue;
            std::vector<std::uint8_t> bytes;
            if (!read_whole(wad, static_cast<std::size_t>(entry), label + ": " + lumpname, bytes)) continue;
            std::string fault;
            std::vector<TextureDefinition> defs =
                read_texture_lump(bytes.data(), bytes.size(), pnames_.names.size(), lumpname, fault);
            if (!fault.empty()) problem(label + ": " + fault);
            for (TextureDefinition& def : defs) {
                if (!seen.emplace(def.name, mine.size()).second) continue;
                Texture texture;
                for (const TexturePatch& p : def.patches) {
                    // Numbers become names at once, because a later file's PNAMES replaces pnames_
                    // and the numbers would then point elsewhere. A number left at -1 gives an
                    // empty string, so patchnames keeps the length and order of def.patches.
                    texture.patchnames.push_back(p.patch >= 0 ? pnames_.names[static_cast<std::size_t>(p.patch)]
                                                              : std::string());
                }
                texture.def = std::move(def);
                mine.push_back(std::move(texture));
            }
        }
        for (Texture& texture : mine) {
            // A replaced texture keeps its index: if a name sits at 5 and a later file defines it
            // again, slot 5 gets the new definition and patch names, and textureindex_ needs no
            // change.
            const auto [it, added] = out_.textureindex_.emplace(texture.def.name, out_.textures_.size());
            if (added) {
                out_.textures_.push_back(std::move(texture));
            } else {
                out_.textures_[it->second] = std::move(texture);
            }
        }
    }

    // A lump read for its bytes, cut at the limit of what any picture or table of the game needs.
    bool read_whole(ResourceWad& wad, std::size_t entry, const std::string& what, std::vector<std::uint8_t>& bytes) {
        bool cut = false;
        if (!wad.read(entry, kMostPictureBytes, bytes, cut)) {
            problem(what + ": the lump could not be read from the file");
            return false;
        }
        if (cut) problem(what + ": the lump is larger than any the game has; only its first 16 MiB are read");
        return true;
    }

    void read_palette(ResourceWad& wad, std::size_t entry, const std::string& label) {
        std::vector<std::uint8_t> bytes;
        bool cut = false;
        // The limit takes the first palette of a lump that holds several, so cut is of no interest
        // here. On failure palette_ keeps what an earlier file gave it.
        if (!wad.read(entry, static_cast<std::int64_t>(kPaletteBytes), bytes, cut) || bytes.size() < kPaletteBytes) {
            problem(label + ": PLAYPAL is shorter than a palette's 768 bytes; it is not used");
            return;
        }
        std::copy(bytes.begin(), bytes.end(), out_.palette_.begin());
        out_.haspalette_ = true;
    }

    // Each patch a texture names, read from the last file that has a lump of its name, once.
    void resolve_patches() {
        std::map<std::string, std::vector<std::string>> missing, damaged;
        std::map<std::string, std::string> damage;
        // What became of a name, with failure kept as nullopt: a second texture using the same
        // patch gets the same index or the same refusal without another read.
        std::map<std::string, std::optional<std::size_t>> done;
        for (Texture& texture : out_.textures_) {
            // A definition with a fault will not be composed, so its patches are neither read nor
            // reported on its account.
            texture.drawable = texture.def.fault.empty();
            if (!texture.drawable) continue;
            for (const std::string& name : texture.patchnames) {
                std::optional<std::size_t> patch;
                if (const auto known = done.find(name); known != done.end()) {
                    patch = known->second;
                } else {
                    patch = read_patch_named(name, damage);
                    done.emplace(name, patch);
                }
                if (patch) {
                    // Pushed in patch order and, while drawable stays true, once per entry of
                    // def.patches, which is the pairing compose_texture expects.
                    texture.patches.push_back(*patch);
                    continue;
                }
                texture.drawable = false;
                // An unusable name was named where PNAMES was read.
                if (!name.empty()) (damage.count(name) != 0 ? damaged : missing)[name].push_back(texture.def.name);
            }
        }
        for (const auto& [name, users] : missing) {
            problem("Patch " + name + " is in no WAD read; " + users_text(users) + " a placeholder");
        }
        for (const auto& [name, users] : damaged) {
            problem("Patch " + name + ": " + damage[name] + "; " + users_text(users) + " a placeholder");
        }
    }

    // Users E, B, A, D, C, B give "textures A, B, C and 2 more show", and a single one gives
    // "texture A shows". Duplicates arise when a texture names the same patch twice.
    static std::string users_text(const std::vector<std::string>& users) {
        std::vector<std::string> unique = users;
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        std::string text = unique.size() == 1 ? "texture " : "textures ";
        for (std::size_t i = 0; i < unique.size() && i < kNamedTextures; ++i) text += (i > 0 ? ", " : "") + unique[i];
        if (unique.size() > kNamedTextures)
            text += " and " + number(static_cast<std::int64_t>(unique.size() - kNamedTextures)) + " more";
        return text + (unique.size() == 1 ? " shows" : " show");
    }

    // The patch checked whole, as drawing it will need, and its place kept; not its bytes.
    std::optional<std::size_t> read_patch_named(const std::string& name, std::map<std::string, std::string>& damage) {
        if (name.empty()) return std::nullopt;
        // Some WADs use a sprite as a wall patch (Freedoom's SLAD10 its teleport fog): a sprite
        // serves when no lump outside the sprites has the name, as the engines do it.
        auto place = lumps_.find(name);
        if (place == lumps_.end()) {
            place = sprites_.find(name);
            if (place == sprites_.end()) return std::nullopt;
        }
        ResourceWad& wad = out_.files_read_[place->second.fileno];
        std::vector<std::uint8_t> bytes;
        bool cut = false;
        const std::string where = " (in " + base_name(wad.fname()) + ")";
        // An entry in damage is what separates a lump that is there but unusable from a name that
        // was not found; both return nullopt.
        if (!wad.read(place->second.entry, kMostPictureBytes, bytes, cut)) {
            damage[name] = "its lump could not be read from the file" + where;
            return std::nullopt;
        }
        // Unlike a table, which is used as far as it was read, a picture cut at the limit is
        // refused; read_patch_at applies the same rule.
        if (cut) {
            damage[name] = "its lump is larger than any picture of the game" + where;
            return std::nullopt;
        }
        PatchPicture patch;
        std::string why;
        if (!read_patch(std::move(bytes), patch, why)) {
            damage[name] = why + where;
            return std::nullopt;
        }
        // Textures store the index of this entry. The decoded patch and its bytes are dropped on
        // return, and compose reads them again when a picture is wanted.
        out_.patches_.push_back(LumpAt{place->second.fileno, place->second.entry});
        return out_.patches_.size() - 1;
    }

    void finish() {
        for (const auto& [name, place] : flats_) {
            ResourceWad& wad = out_.files_read_[place.fileno];
            Flat flat;
            flat.at = LumpAt{place.fileno, place.entry};
            bool cut = false;
            const std::int64_t length = wad.entries()[place.entry].objectlength;
            // The directory's length settles the message before any bytes are read. A flat that is
            // too short is still indexed, so has_flat says yes and flat() gives a checker.
            const std::string fault = flat_problem(static_cast<std::size_t>(length));
            if (!fault.empty()) problem(base_name(wad.fname()) + ": flat " + name + ": " + fault);
            if (length >= static_cast<std::int64_t>(kFlatBytes)) {
                std::vector<std::uint8_t> bytes;
                // A trial read, its bytes thrown away, so that a failure is reported at load
                // rather than on first drawing. cut is ignored because a longer lump is used for
                // its first 4096 bytes.
                flat.readable = wad.read(place.entry, static_cast<std::int64_t>(kFlatBytes), bytes, cut);
                if (!flat.readable)
                    problem(base_name(wad.fname()) + ": flat " + name + ": its lump could not be read from the file");
            }
            out_.flatindex_.emplace(name, out_.flats_.size());
            out_.flats_.push_back(std::move(flat));
            out_.flatnames_.push_back(name);
        }
        for (const Texture& texture : out_.textures_) out_.texturenames_.push_back(texture.def.name);
        // The names are sorted as copies; sorting textures_ itself would break the indices in
        // textureindex_.
        std::sort(out_.texturenames_.begin(), out_.texturenames_.end());
        std::sort(out_.flatnames_.begin(), out_.flatnames_.end());
        // Done once all files are in, so the colours come from the last usable PLAYPAL.
        if (out_.haspalette_) out_.placeholder_ = placeholder_colours(out_.palette_.data());
    }

    TextureResources& out_;
    PatchNames pnames_;  // the latest read: a PWAD's TEXTURE lump without its own uses the IWAD's
    std::map<std::string, LumpPlace> lumps_;
    std::map<std::string, LumpPlace> flats_;
    std::map<std::string, LumpPlace> sprites_;
};

TextureResources TextureResources::read(const std::vector<std::string>& files) {
    TextureResources out;
    Reader(out).read(files);
    return out;
}

TextureResources TextureResources::read_for(const Wad& wad, const std::vector<std::string>& folders) {
    std::string report;
    const std::vector<std::string> files = resource_files(wad, folders, report);
    TextureResources out = read(files);
    if (!report.empty()) out.problems_.insert(out.problems_.begin(), report);
    return out;
}

// True also for a texture that can only be shown as a placeholder: it tells whether a name is
// defined, not whether it can be drawn.
bool TextureResources::has_texture(std::string_view name) const {
    return textureindex_.count(lookup_key(name)) != 0;
}

bool TextureResources::has_flat(std::string_view name) const {
    return flatindex_.count(lookup_key(name)) != 0;
}

// The texture's own size where it can be used, else a square.
Picture TextureResources::placeholder_for(const TextureDefinition& def) const {
    // These are the limits of read_texture_lump, so a texture refused for its patches keeps its
    // size: 128 x 128 gives a checker of 128 x 128, while 4096 x 2048 gives one of 64 x 64.
    const bool sized = def.width > 0 && def.height > 0 && def.width <= kMostTextureSide &&
                       def.height <= kMostTextureSide && std::int64_t{def.width} * def.height <= kMostTexturePixels;
    return sized ? placeholder_picture(def.width, def.height, placeholder_)
                 : placeholder_picture(kPlaceholderSide, kPlaceholderSide, placeholder_);
}

// Repeats the checks of read_patch_named on the file as it is now and gives null on the first that
// fails, without adding a problem line. k must be an index into patches_.
std::unique_ptr<PatchPicture> TextureResources::read_patch_at(std::size_t k) const {
    const LumpAt& at = patches_[k];
    if (at.fileno >= files_read_.size()) return nullptr;
    std::vector<std::uint8_t> bytes;
    bool cut = false;
    if (!files_read_[at.fileno].read(at.entry, kMostPictureBytes, bytes, cut) || cut) return nullptr;
    auto patch = std::make_unique<PatchPicture>();
    std::string why;
    if (!read_patch(std::move(bytes), *patch, why)) return nullptr;
    return patch;
}

// The patches are read for this picture alone and let go after; a file changed since they were
// checked, so that one no longer reads as a patch, gives the placeholder instead.
Picture TextureResources::compose(const Texture& texture) const {
    // Keyed by patch index, so a patch placed ten times in one texture is read once. The map owns
    // the patches, and must outlive the raw pointers handed to compose_texture.
    std::map<std::size_t, std::unique_ptr<PatchPicture>> read;
    std::vector<const PatchPicture*> patches;
    for (std::size_t k : texture.patches) {
        auto& patch = read[k];
        if (!patch) patch = read_patch_at(k);
        if (!patch) return placeholder_for(texture.def);
        patches.push_back(patch.get());
    }
    return compose_texture(texture.def, patches);
}

// Null means the name is unknown; a known texture yields a picture, if need be a checker. The
// picture belongs to this object, and later calls with the name return the same one.
const Picture* TextureResources::texture(std::string_view name) const {
    const auto found = textureindex_.find(lookup_key(name));
    if (found == textureindex_.end()) return nullptr;
    const Texture& texture = textures_[found->second];
    if (!texture.picture) {
        // The result is stored even when it is a placeholder, so a patch that could not be read on
        // first use is not tried again.
        texture.picture = std::make_unique<Picture>(texture.drawable ? compose(texture) : placeholder_for(texture.def));
    }
    return texture.picture.get();
}

const Picture* TextureResources::flat(std::string_view name) const {
    const auto found = flatindex_.find(lookup_key(name));
    if (found == flatindex_.end()) return nullptr;
    const Flat& flat = flats_[found->second];
    if (!flat.picture) {
        std::vector<std::uint8_t> bytes;
        bool cut = false;
        if (flat.readable && flat.at.fileno < files_read_.size() &&
            files_read_[flat.at.fileno].read(flat.at.entry, static_cast<std::int64_t>(kFlatBytes), bytes, cut) &&
            bytes.size() == kFlatBytes) {
            auto picture = std::make_unique<Picture>();
            picture->width = static_cast<int>(kFlatSide);
            picture->height = static_cast<int>(kFlatSide);
            // The lump already is the picture, row by row, so its bytes are moved in without
            // conversion. covered is not set, since a flat has no see-through pixels.
            picture->pixels = std::move(bytes);
            flat.picture = std::move(picture);
        } else {
            flat.picture = std::make_unique<Picture>(
                placeholder_picture(static_cast<int>(kFlatSide), static_cast<int>(kFlatSide), placeholder_));
        }
    }
    return flat.picture.get();
}

// Counts the capacity of vectors, not their size, and pictures once they have been made, so the
// total grows as textures and flats are first used. The index maps' nodes, the name lists and the
// problem lines are not added.
std::size_t TextureResources::memory_bytes() const {
    std::size_t total = sizeof(*this);
    for (const Texture& texture : textures_) {
        total += sizeof(Texture) + texture.def.patches.capacity() * sizeof(TexturePatch) +
                 texture.patches.capacity() * sizeof(std::size_t);
        for (const std::string& name : texture.patchnames) total += sizeof(std::string) + name.capacity();
        if (texture.picture) total += texture.picture->memory_bytes();
    }
    for (const Flat& flat : flats_) {
        total += sizeof(Flat);
        if (flat.picture) total += flat.picture->memory_bytes();
    }
    total += patches_.capacity() * sizeof(LumpAt);
    for (const ResourceWad& file : files_read_)
        total += sizeof(ResourceWad) + file.entries().capacity() * sizeof(object);
    return total;
}

}  // namespace torvek
