// Reading PNAMES and the TEXTURE lumps: little-endian fields, each read only after the lump was
// found to hold it.
#include "textures/texture_lumps.h"

#include <algorithm>

#include "textures/lump_names.h"

namespace torvek {
namespace {

// Turns the raw bytes of the patch-name list and the texture tables into names and definitions,
// and judges a flat by its size alone. Both readers take the count, cut it to what the lump can
// hold, then decode entry by entry while a LumpFaults gathers the trouble into the caller's one
// line of problem. The names must be read first, because read_texture_lump needs their number to
// judge patch indices. A definition that can be named but not composed still comes back, with its
// fault set.
std::int32_t i32(const std::uint8_t* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

// The bytes pass through uint16_t before taking their sign, so FE FF gives 65534 and then -2;
// patch origins need this to lie left of or above the texture.
std::int16_t i16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

std::string number(std::int64_t v) {
    return std::to_string(v);
}

// The first fault of a lump and how many followed: the user gets one line a lump, and the first
// fault usually explains the rest.
class LumpFaults {
  public:
    explicit LumpFaults(std::string lump) : lump_(std::move(lump)) {}
    void note(const std::string& what) {
        if (count_++ == 0) first_ = what;
    }
    std::string text() const {
        if (count_ == 0) return {};
        std::string line = lump_ + ": " + first_;
        if (count_ > 1) line += " (and " + number(count_ - 1) + " more faults)";
        return line;
    }

  private:
    std::string lump_;
    std::string first_;
    std::int64_t count_ = 0;
};

}  // namespace

PatchNames read_pnames(const std::uint8_t* data, std::size_t size, std::string& problem) {
    problem.clear();
    PatchNames out;
    if (size < 4) {
        problem = "PNAMES: the lump is " + number(static_cast<std::int64_t>(size)) + " bytes, too short for its count";
        return out;
    }
    const std::int32_t claimed = i32(data);
    // Whole names only: a lump of 30 bytes has 26 after the count, room for 3 names, and the last
    // 2 bytes are ignored.
    const std::size_t room = (size - 4) / kLumpNameBytes;
    std::size_t count = claimed < 0 ? 0 : static_cast<std::size_t>(claimed);
    LumpFaults faults("PNAMES");
    if (claimed < 0) {
        faults.note("its count " + number(claimed) + " is negative; no patch names are read");
    } else if (count > room) {
        faults.note("it counts " + number(claimed) + " patch names but holds " +
                    number(static_cast<std::int64_t>(room)) + "; only those are read");
        count = room;
    }
    // Sized by the clipped count, so a damaged count cannot ask for memory the lump's length does
    // not justify. A refused name keeps its slot, and position stays equal to PNAMES index.
    out.names.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = data + 4 + i * kLumpNameBytes;
        if (!clean_name(at, out.names[i])) {
            faults.note("patch name " + number(static_cast<std::int64_t>(i)) + " (\"" + shown_name(at) +
                        "\") is empty or holds a control byte; textures using it show a placeholder");
        }
    }
    problem = faults.text();
    return out;
}

// patchcount must be the length of the name list the caller will look indices up in: an index
// accepted here is used there without another check.
std::vector<TextureDefinition> read_texture_lump(const std::uint8_t* data, std::size_t size, std::size_t patchcount,
                                                 const std::string& lumpname, std::string& problem) {
    problem.clear();
    std::vector<TextureDefinition> out;
    LumpFaults faults(lumpname);
    if (size < 4) {
        faults.note("the lump is " + number(static_cast<std::int64_t>(size)) + " bytes, too short for its count");
        problem = faults.text();
        return out;
    }
    const std::int32_t claimed = i32(data);
    const std::size_t room = (size - 4) / 4;
    std::size_t count = claimed < 0 ? 0 : static_cast<std::size_t>(claimed);
    if (claimed < 0) {
        faults.note("its count " + number(claimed) + " is negative; no textures are read");
    } else if (count > room) {
        // The records follow the offsets, so the table ends where the first record starts: that
        // many offsets are read, not the records' own bytes taken for offsets.
        std::size_t smallest = size;
        std::size_t held = 0;
        // Example: a 100-byte lump claims 500 textures and starts with offsets 12 and 40. The
        // first sets smallest to 12, the second lies at byte 8 and is still read, the third would
        // lie at byte 12 and stops the loop, so held is 2.
        for (; held < room && 4 + 4 * held < smallest; ++held) {
            const std::int32_t offset = i32(data + 4 + 4 * held);
            // An offset pointing back into the entries scanned so far cannot mark the table's end;
            // it is ignored here, and the loop over the textures reports it.
            if (offset >= 0 && static_cast<std::size_t>(offset) >= 4 + 4 * (held + 1)) {
                smallest = std::min(smallest, static_cast<std::size_t>(offset));
            }
        }
        faults.note("it counts " + number(claimed) + " textures but holds the offsets of " +
                    number(static_cast<std::int64_t>(held)) + "; only those are read");
        count = held;
    }
    const std::size_t tableend = 4 + 4 * count;
    const std::string lumpsize = number(static_cast<std::int64_t>(size)) + "-byte lump";
    out.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        const std::int32_t offset = i32(data + 4 + 4 * t);
        if (offset < 0 || static_cast<std::size_t>(offset) < tableend) {
            faults.note("texture " + number(static_cast<std::int64_t>(t)) + " starts at byte " + number(offset) +
                        ", inside the table of offsets; it is left out");
            continue;
        }
        // The first test guards the subtraction: with offset past size the unsigned difference
        // would wrap to a huge number and seem to leave room for a header.
        if (static_cast<std::size_t>(offset) > size || size - static_cast<std::size_t>(offset) < kTextureHeaderBytes) {
            faults.note("texture " + number(static_cast<std::int64_t>(t)) + " starts at byte " + number(offset) +
                        ", its record does not fit in the " + lumpsize + "; it is left out");
            continue;
        }
        const std::uint8_t* record = data + offset;
        TextureDefinition def;
        if (!clean_name(record, def.name)) {
            faults.note("texture " + number(static_cast<std::int64_t>(t)) + "'s name \"" + shown_name(record) +
                        "\" is empty or holds a control byte; it is left out");
            continue;
        }
        def.width = i16(record + 12);
        def.height = i16(record + 14);
        const int claimedpatches = i16(record + 20);
        // Patches that fit whole after the header: with 45 bytes left from the record's start, (45
        // - 22) / 10 gives 2.
        const std::size_t patchroom =
            (size - static_cast<std::size_t>(offset) - kTextureHeaderBytes) / kTexturePatchBytes;
        std::size_t patches = claimedpatches < 0 ? 0 : std::min(static_cast<std::size_t>(claimedpatches), patchroom);
        // Both limits count: 4096 x 1024 is exactly the 4194304 pixels allowed and passes, while
        // 4096 x 2048 has sides in range but twice the pixels. A record wrong in size and patch
        // count reports its size.
        if (def.width <= 0 || def.height <= 0 || def.width > kMostTextureSide || def.height > kMostTextureSide ||
            std::int64_t{def.width} * def.height > kMostTexturePixels) {
            def.fault = "its size " + number(def.width) + " x " + number(def.height) + " is out of range";
        } else if (claimedpatches < 0) {
            def.fault = "its patch count " + number(claimedpatches) + " is negative";
        } else if (static_cast<std::size_t>(claimedpatches) > patchroom) {
            def.fault = "its " + number(claimedpatches) + " patches run past the end of the " + lumpsize;
        }
        def.patches.resize(patches);
        for (std::size_t k = 0; k < patches; ++k) {
            const std::uint8_t* p = record + kTextureHeaderBytes + k * kTexturePatchBytes;
            TexturePatch& patch = def.patches[k];
            patch.originx = i16(p);
            patch.originy = i16(p + 2);
            const std::int16_t index = i16(p + 4);
            // A patch with a bad index keeps its place and origin, with patch left at -1, so the
            // list stays in step with the record. The first one supplies the fault unless the
            // definition already has one.
            if (index < 0 || static_cast<std::size_t>(index) >= patchcount) {
                if (def.fault.empty()) {
                    def.fault = "its patch " + number(static_cast<std::int64_t>(k)) + " is number " + number(index) +
                                " of PNAMES, which has " + number(static_cast<std::int64_t>(patchcount));
                }
                continue;
            }
            patch.patch = index;
        }
        if (!def.fault.empty()) faults.note("texture " + def.name + ": " + def.fault + "; it shows a placeholder");
        out.push_back(std::move(def));
    }
    problem = faults.text();
    return out;
}

// Exactly 4096 bytes passes both tests and gives an empty string. A text alone does not mean the
// flat is unusable: a caller must compare the size as well.
std::string flat_problem(std::size_t size) {
    if (size < kFlatBytes) {
        return "its lump is " + number(static_cast<std::int64_t>(size)) + " bytes, a flat is " +
               number(static_cast<std::int64_t>(kFlatBytes)) + "; it shows a placeholder";
    }
    if (size > kFlatBytes) {
        return "its lump is " + number(static_cast<std::int64_t>(size)) + " bytes, a flat is " +
               number(static_cast<std::int64_t>(kFlatBytes)) + "; its first " +
               number(static_cast<std::int64_t>(kFlatBytes)) + " are used";
    }
    return {};
}

}  // namespace torvek
