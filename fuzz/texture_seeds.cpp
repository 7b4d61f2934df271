// The texture readers' seeds, cut from real IWADs with the readers' own checks applied to each.
#include "texture_seeds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "file_seeds.h"
#include "textures/lump_names.h"
#include "textures/patch_picture.h"
#include "textures/resource_wad.h"
#include "textures/texture_lumps.h"
#include "textures/texture_resources.h"

namespace torvek::seeds {
namespace {

namespace fs = std::filesystem;

// The largest patch seed, a few times below the patch target's -max_len in scripts/fuzz.sh.
constexpr std::size_t kLargestPatch = 20000;
// Must stay at least 2, as the spreading below divides by kPatchSeeds - 1.
constexpr std::size_t kPatchSeeds = 24;
// The textures and flats of each small WAD.
constexpr std::size_t kSmallTextures = 6;
// The check of each small WAD asks for exactly kSmallTextures textures and kSmallFlats flats, so
// an IWAD that cannot supply them makes textureseeds fail.
constexpr std::size_t kSmallFlats = 3;
// In bytes. A texture is passed over if one of its patches is longer; signed, to compare with
// objectlength as it stands.
constexpr std::int32_t kSmallPatch = 3000;

// One directory entry to be. Only the first 8 characters of name are written, and data is empty
// for the range markers.
struct Lump {
    std::string name;
    Bytes data;
};

// Appends v low byte first, the order WAD files use: 0x01020304 goes in as 04 03 02 01.
void put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Lays out a PWAD as the 12-byte header, the lumps' data end to end, then a 16-byte directory
// entry for each. Lumps of 5 and 0 bytes land at 12 and 17, the directory starts at 17, and the
// file is 49 bytes long.
Bytes wadbytes(const std::vector<Lump>& lumps) {
    Bytes out = {'P', 'W', 'A', 'D'};
    put32(out, static_cast<std::uint32_t>(lumps.size()));
    // Holds the place of the directory's offset, which is known only once all data is in.
    put32(out, 0);
    std::vector<std::uint32_t> at;
    for (const Lump& l : lumps) {
        at.push_back(static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), l.data.begin(), l.data.end());
    }
    const auto dir = static_cast<std::uint32_t>(out.size());
    for (int k = 0; k < 4; ++k) out[8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(dir >> (8 * k));
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        put32(out, at[i]);
        put32(out, static_cast<std::uint32_t>(lumps[i].data.size()));
        // Zero-filled first, so a short name is padded; a name of 8 characters has no terminator,
        // as the format allows.
        char name[8] = {};
        lumps[i].name.copy(name, 8);
        out.insert(out.end(), name, name + 8);
    }
    return out;
}

// Gives false so that textureseeds can report and stop in a single return.
bool refused(const std::string& seed, const std::string& why) {
    std::fprintf(stderr, "a texture seed is refused by its reader: %s: %s\n", seed.c_str(), why.c_str());
    return false;
}

// Reads what put32 writes. The caller must know that b reaches at + 3. The top byte is widened to
// unsigned before its shift, since 24 places could push an int into its sign bit.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                      (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

std::size_t u16(const Bytes& b, std::size_t at) {
    return static_cast<std::size_t>(b[at] | (b[at + 1] << 8));
}

// The PNAMES indices texture t of a sound TEXTURE lump uses.
std::vector<std::int16_t> patches_of(const Bytes& lump, std::size_t t) {
    // The offsets follow the 4-byte count, so texture t's is at 4 + 4 * t, and is counted from the
    // lump's start.
    const std::size_t at = u32(lump, 4 + 4 * t);
    std::vector<std::int16_t> indices;
    for (std::size_t k = 0; k < u16(lump, at + 20); ++k) {
        // The patch count is at byte 20 of the record; the patch records follow the texture
        // header, each with its PNAMES index 4 bytes in.
        indices.push_back(static_cast<std::int16_t>(u16(lump, at + kTextureHeaderBytes + kTexturePatchBytes * k + 4)));
    }
    return indices;
}

// A TEXTURE1 of the chosen textures of a real one, their records copied as they are.
Bytes chosen_textures(const Bytes& lump, const std::vector<std::size_t>& chosen) {
    // Offsets and records grow in separate buffers, because each new offset depends on the records
    // already gathered; they are joined at the end.
    Bytes out;
    put32(out, static_cast<std::uint32_t>(chosen.size()));
    Bytes records;
    for (std::size_t t : chosen) {
        const std::size_t at = u32(lump, 4 + 4 * t);
        // A record does not store its own length, so it is worked out from its patch count.
        const std::size_t length = kTextureHeaderBytes + kTexturePatchBytes * u16(lump, at + 20);
        // The record's new place: past the count and all offsets, then past the records before it.
        // With 6 textures chosen the first is at 28.
        put32(out, static_cast<std::uint32_t>(4 + 4 * chosen.size() + records.size()));
        records.insert(records.end(), lump.begin() + static_cast<std::ptrdiff_t>(at),
                       lump.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

}  // namespace

// Works through the IWADs in order and stops at the first refusal; seeds written before that stay
// where they are.
bool textureseeds(const std::vector<std::string>& wads, const fs::path& out) {
    for (const std::string& path : wads) {
        ResourceWad wad;
        std::string problem;
        if (!wad.open(path, problem)) return refused(path, problem);
        const std::string stem = fs::path(path).stem().string() + "-";
        std::map<std::string, std::size_t> named;
        std::vector<std::size_t> patches, flats;
        bool inpatches = false, inflats = false;
        for (std::size_t k = 0; k < wad.entries().size(); ++k) {
            const std::string name = entry_name(wad.entries()[k].nameobject);
            // Markers are looked at before empty entries are skipped, since they are normally
            // empty themselves.
            if (name == "P_START" || name == "F_START") (name[0] == 'P' ? inpatches : inflats) = true;
            if (name == "P_END" || name == "F_END") (name[0] == 'P' ? inpatches : inflats) = false;
            if (wad.entries()[k].objectlength == 0) continue;
            // A later entry of the same name replaces the earlier one.
            named[name] = k;
            if (inpatches) patches.push_back(k);
            if (inflats) flats.push_back(k);
        }
        auto read = [&](std::size_t k) {
            Bytes bytes;
            bool cut = false;
            wad.read(k, std::int64_t{16} << 20, bytes, cut);
            return bytes;
        };
        // Checked before the lookups by named[...] below, which would quietly add a missing name
        // as entry 0.
        if (!named.count("PNAMES") || !named.count("TEXTURE1")) return refused(path, "no PNAMES or TEXTURE1");
        const Bytes pnames = read(named["PNAMES"]);
        const PatchNames names = read_pnames(pnames.data(), pnames.size(), problem);
        if (!problem.empty()) return refused(stem + "PNAMES", problem);
        writeseed(out / "pnames_fuzzer", stem + "PNAMES", pnames);
        for (const char* lumpname : {"TEXTURE1", "TEXTURE2"}) {
            if (!named.count(lumpname)) continue;
            const Bytes lump = read(named[lumpname]);
            read_texture_lump(lump.data(), lump.size(), names.names.size(), lumpname, problem);
            if (!problem.empty()) return refused(stem + lumpname, problem);
            writeseed(out / "texture_lump_fuzzer", stem + lumpname, lump);
        }

        // Patches spread over their sizes, smallest to the largest under the limit.
        std::vector<std::pair<std::size_t, std::size_t>> sized;
        for (std::size_t k : patches) {
            const auto length = static_cast<std::size_t>(wad.entries()[k].objectlength);
            if (length <= kLargestPatch) sized.emplace_back(length, k);
        }
        // Orders by length, then by entry number where lengths are equal, so the choice is the
        // same on every run.
        std::sort(sized.begin(), sized.end());
        for (std::size_t s = 0; s < kPatchSeeds && !sized.empty(); ++s) {
            // Maps s = 0 to 23 onto the first to the last patch: of 100 patches, s = 1 takes
            // number 4 and s = 23 number 99. With fewer than 24 some are taken more than once.
            const std::size_t k = sized[s * (sized.size() - 1) / (kPatchSeeds - 1)].second;
            PatchPicture patch;
            const std::string name = entry_name(wad.entries()[k].nameobject);
            if (!read_patch(read(k), patch, problem)) return refused(stem + name, problem);
            writeseed(out / "patch_fuzzer", stem + name, patch.bytes);
        }

        // Small WADs: the first textures with the patches they use, and a few flats, once in the
        // IWAD's F_START range and once in the FF_START range of a PWAD.
        // Textures of several patches, each patch small, so the WADs stay quick to mutate.
        const Bytes whole = read(named["TEXTURE1"]);
        const std::size_t count = u32(whole, 0);
        std::vector<std::size_t> chosen;
        std::vector<std::int16_t> used;
        for (std::size_t t = 0; t < count && chosen.size() < kSmallTextures; ++t) {
            const std::vector<std::int16_t> indices = patches_of(whole, t);
            const bool small = std::all_of(indices.begin(), indices.end(), [&](std::int16_t i) {
                // A patch named in PNAMES but without a lump of its own rules the texture out, so
                // the named[name] lookup further down finds every patch.
                const auto found = named.find(names.names.at(static_cast<std::size_t>(i)));
                return found != named.end() && wad.entries()[found->second].objectlength <= kSmallPatch;
            });
            // A texture of fewer than two patches is taken only when an odd number is already
            // chosen. If all are small and have 1, 3 and 1 patches, the first is passed over and
            // the other two are taken.
            if (!small || (indices.size() < 2 && chosen.size() % 2 == 0)) continue;
            chosen.push_back(t);
            used.insert(used.end(), indices.begin(), indices.end());
        }
        std::vector<Lump> lumps{{"PNAMES", pnames}, {"TEXTURE1", chosen_textures(whole, chosen)}};
        // Sorted first because unique drops only neighbouring duplicates; a patch shared by
        // textures is then stored once.
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        for (std::int16_t index : used) {
            const std::string& name = names.names.at(static_cast<std::size_t>(index));
            lumps.push_back({name, read(named[name])});
        }
        for (const auto& [open, close] : {std::pair{"F_START", "F_END"}, std::pair{"FF_START", "FF_END"}}) {
            std::vector<Lump> all = lumps;
            all.push_back({open, {}});
            for (std::size_t f = 0; f < kSmallFlats && f < flats.size(); ++f) {
                all.push_back({entry_name(wad.entries()[flats[f]].nameobject), read(flats[f])});
            }
            all.push_back({close, {}});
            const std::string seed = stem + "small-" + std::string(open) + ".wad";
            writeseed(out / "texture_wad_fuzzer", seed, wadbytes(all));
            // Read back from the file just written, so the check covers wadbytes and the chosen
            // records as well as the source lumps.
            const TextureResources r = TextureResources::read({(out / "texture_wad_fuzzer" / seed).string()});
            if (!r.problems().empty()) return refused(seed, r.problems().front());
            if (r.texture_names().size() != kSmallTextures || r.flat_names().size() != kSmallFlats) {
                return refused(seed, "it does not give its textures and flats");
            }
        }
    }
    return true;
}

}  // namespace torvek::seeds
