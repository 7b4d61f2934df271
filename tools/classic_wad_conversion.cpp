// Rewrites a WAD's directory into the registered game's IWAD layout, copying every lump unchanged.
#include "classic_wad_conversion.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace torvek {
namespace {

// One entry of the input's directory, its range already checked against the file.
struct SourceEntry {
    // Kept exactly as stored, without a change of case, since lookups compare it exactly.
    std::string name;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// One entry of the output: its name and the input bytes it copies (none for a stand-in lump).
struct OutputEntry {
    std::string name;
    // A position in the input, not in the output; the new offsets are collected while the lumps
    // are copied.
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Four letters of identification, the entry count and the directory offset, four bytes each.
constexpr std::size_t kHeaderSize = 12;
// Offset and length, four bytes each, then the eight-byte name.
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kNameSize = 8;
// Every offset and length in a WAD is a signed 32-bit field, so nothing larger can be addressed.
constexpr std::uint64_t kLargestWad = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

// The caller has checked that four bytes are there.
std::int32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The lowest byte comes first, so 0C 00 00 00 reads as 12. The shifts are done unsigned, and
    // the cast then turns FF FF FF FF into -1, which the callers' checks for negative values
    // catch.
    const std::uint32_t value = std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
                                (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
    return static_cast<std::int32_t>(value);
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Writes the lowest byte first, the reverse of read32: 258 becomes 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// A name field is NUL-padded but not NUL-terminated when all eight characters are used.
std::string readname(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The caller must ensure that eight bytes are there. Reading stops at the first NUL, so bytes
    // after it are dropped and a field that starts with NUL gives an empty name.
    std::string name;
    for (std::size_t i = 0; i < kNameSize && bytes[at + i] != 0; ++i) name.push_back(static_cast<char>(bytes[at + i]));
    return name;
}

std::string describe(std::size_t index, const std::string& name) {
    return "entry " + std::to_string(index) + " (" + (name.empty() ? "no name" : name) + ")";
}

// Reads the directory, refusing any field that points outside the file before anything is read there.
std::vector<SourceEntry> readdirectory(const std::vector<std::uint8_t>& wad) {
    // Held in 64 bits so that the sums compared with it below cannot wrap.
    const std::uint64_t size = wad.size();
    if (size < kHeaderSize)
        throw ClassicWadError("the file is " + std::to_string(size) + " bytes, too short for the 12-byte WAD header");
    // A lump may start at the largest offset and have the largest length, so its end can lie at up
    // to twice the 32-bit limit.
    if (size > kLargestWad + kLargestWad)
        throw ClassicWadError("the file is " + std::to_string(size) + " bytes, more than a WAD can address");
    const std::string iden(wad.begin(), wad.begin() + 4);
    if (iden != "IWAD" && iden != "PWAD") throw ClassicWadError("the file does not start with IWAD or PWAD");

    const std::int32_t count = read32(wad, 4);
    const std::int32_t start = read32(wad, 8);
    if (count < 0)
        throw ClassicWadError("the header gives a negative number of entries (" + std::to_string(count) + ")");
    if (start < 0)
        throw ClassicWadError("the header gives a negative directory offset (" + std::to_string(start) + ")");
    // With a start of 100 and 2 entries the end is 132. Both values are known not to be negative
    // here, so widening them keeps their value.
    const std::uint64_t end =
        static_cast<std::uint64_t>(start) + kDirectoryEntrySize * static_cast<std::uint64_t>(count);
    if (end > size)
        throw ClassicWadError("the directory of " + std::to_string(count) + " entries at offset " +
                              std::to_string(start) + " runs past the end of the file (" + std::to_string(size) +
                              " bytes)");
    // An empty directory may have an offset inside the header, since no entry is read from there.
    if (count > 0 && static_cast<std::uint64_t>(start) < kHeaderSize)
        throw ClassicWadError("the directory at offset " + std::to_string(start) + " overlaps the header");

    std::vector<SourceEntry> entries;
    // The count has been checked against the file size at 16 bytes an entry, so a false count
    // cannot ask for a huge allocation.
    entries.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const std::size_t at = static_cast<std::size_t>(start) + i * kDirectoryEntrySize;
        const std::int32_t offset = read32(wad, at);
        const std::int32_t length = read32(wad, at + 4);
        SourceEntry entry;
        // The name is read before the range checks so that their messages can include it.
        entry.name = readname(wad, at + 8);
        if (offset < 0 || length < 0)
            throw ClassicWadError(describe(i, entry.name) + " has a negative offset or length (offset " +
                                  std::to_string(offset) + ", length " + std::to_string(length) + ")");
        // An entry may end exactly at the end of the file, and an empty one may start there. This
        // check lets the copying later use the ranges without testing them again.
        if (static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > size)
            throw ClassicWadError(
                describe(i, entry.name) + " claims bytes " + std::to_string(offset) + " to " +
                std::to_string(static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length)) +
                ", past the end of the file (" + std::to_string(size) + " bytes)");
        entry.offset = static_cast<std::size_t>(offset);
        entry.length = static_cast<std::size_t>(length);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string level_name(int episode, int map) {
    return "E" + std::to_string(episode) + "M" + std::to_string(map);
}

// The index of the first entry of that name, or entries.size() when there is none.
std::size_t findentry(const std::vector<SourceEntry>& entries, const std::string& name) {
    // The match is exact and the first one wins. Callers must compare the result with
    // entries.size() before using it as an index.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return i;
    return entries.size();
}

}  // namespace

std::vector<std::uint8_t> makeclassicwad(const std::vector<std::uint8_t>& input, std::vector<std::string>& notes) {
    const std::vector<SourceEntry> source = readdirectory(input);
    // Tracks entries by position rather than by name, so a second lump of the same name stays
    // unplaced and is still copied with the rest.
    std::vector<bool> placed(source.size(), false);
    std::vector<OutputEntry> output;
    output.reserve(source.size() + kClassicOpeningSize);

    // The first of several lumps of one name is moved, so the last one, which the game reads,
    // stays last and the rewritten WAD means what the input meant.
    for (const char* name : kClassicOpening) {
        const std::size_t i = findentry(source, name);
        if (i == source.size()) {
            notes.push_back(std::string("the input has no ") + name + "; an empty " + name + " lump stands in for it");
            // Length 0 means that nothing is copied from the input for this entry; the offset has
            // no effect.
            output.push_back({name, 0, 0});
            continue;
        }
        placed[i] = true;
        output.push_back({source[i].name, source[i].offset, source[i].length});
    }

    for (int episode = 1; episode <= kClassicEpisodes; ++episode) {
        for (int map = 1; map <= 9; ++map) {
            const std::string name = level_name(episode, map);
            const std::size_t marker = findentry(source, name);
            if (marker == source.size()) throw ClassicWadError("level " + name + " is missing");
            // The first step takes the marker itself and the other ten compare with
            // kLevelLumpNames. With the marker at 6, THINGS must be at 7 and BLOCKMAP at 16.
            for (std::size_t k = 0; k < kLevelGroupSize; ++k) {
                const std::size_t i = marker + k;
                if (k > 0) {
                    const char* wanted = kLevelLumpNames[k - 1];
                    // The index is tested before source[i] is read, as a marker near the end of
                    // the directory has fewer than ten entries after it.
                    if (i >= source.size())
                        throw ClassicWadError("level " + name + " is incomplete: the directory ends where its " +
                                              wanted + " belongs");
                    if (source[i].name != wanted)
                        throw ClassicWadError("level " + name + " is incomplete: " + describe(i, source[i].name) +
                                              " is where its " + wanted + " belongs");
                }
                placed[i] = true;
                output.push_back({source[i].name, source[i].offset, source[i].length});
            }
        }
    }

    // Picks up whatever the opening and the level groups did not take, including later duplicates
    // of their names, so no input entry is lost or written twice.
    for (std::size_t i = 0; i < source.size(); ++i)
        if (!placed[i]) output.push_back({source[i].name, source[i].offset, source[i].length});

    // Lumps that share bytes in the input each get their own copy, so the output can outgrow it.
    std::uint64_t total = kHeaderSize + kDirectoryEntrySize * static_cast<std::uint64_t>(output.size());
    for (const OutputEntry& entry : output) total += entry.length;
    // The total covers header, lumps and directory, so passing this check also means that the
    // 32-bit casts below lose nothing.
    if (total > kLargestWad)
        throw ClassicWadError("the rewritten WAD would be " + std::to_string(total) +
                              " bytes, more than a WAD can address");

    std::vector<std::uint8_t> wad;
    wad.reserve(static_cast<std::size_t>(total));
    for (char c : {'I', 'W', 'A', 'D'}) wad.push_back(static_cast<std::uint8_t>(c));
    append32(wad, static_cast<std::uint32_t>(output.size()));
    append32(wad, 0);  // the directory's offset, known once the lumps are in
    std::vector<std::size_t> offsets;
    offsets.reserve(output.size());
    for (const OutputEntry& entry : output) {
        // Taken before the bytes are added, so the first lump is at 12. An empty lump gets the
        // offset at which the next one starts.
        offsets.push_back(wad.size());
        const auto from = input.begin() + static_cast<std::ptrdiff_t>(entry.offset);
        wad.insert(wad.end(), from, from + static_cast<std::ptrdiff_t>(entry.length));
    }
    const std::size_t directory = wad.size();
    // Overwrites bytes 8 to 11, the zero written above, lowest byte first. The directory begins
    // here because it follows the last lump.
    for (int shift = 0; shift < 32; shift += 8)
        wad[8 + static_cast<std::size_t>(shift / 8)] = static_cast<std::uint8_t>((directory >> shift) & 0xFF);
    // Offsets and output run in step, so index i names the same lump in both. Names shorter than
    // eight characters are filled up with NULs.
    for (std::size_t i = 0; i < output.size(); ++i) {
        append32(wad, static_cast<std::uint32_t>(offsets[i]));
        append32(wad, static_cast<std::uint32_t>(output[i].length));
        for (std::size_t c = 0; c < kNameSize; ++c)
            wad.push_back(c < output[i].name.size() ? static_cast<std::uint8_t>(output[i].name[c]) : 0);
    }
    return wad;
}

void makeclassicwadfile(const std::string& inpath, const std::string& outpath, std::vector<std::string>& notes) {
    // Passing an error code keeps the filesystem calls from throwing their own exceptions, so
    // failures can be reported as ClassicWadError with the path.
    std::error_code error;
    if (!std::filesystem::is_regular_file(inpath, error))
        throw ClassicWadError(inpath + ": no such file, or not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(inpath, error);
    if (error) throw ClassicWadError(inpath + ": cannot read its size: " + error.message());
    // Checked before the buffer is allocated, so an oversized file is refused without being
    // loaded.
    if (size > kLargestWad + kLargestWad)
        throw ClassicWadError(inpath + ": the file is " + std::to_string(size) + " bytes, more than a WAD can address");

    std::vector<std::uint8_t> input(static_cast<std::size_t>(size));
    {
        // The inner scope closes the input before the output is renamed, which matters when both
        // paths are the same file.
        std::ifstream in(inpath, std::ios::binary);
        if (!in) throw ClassicWadError(inpath + ": cannot open it: " + std::strerror(errno));
        in.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(input.size()));
        // Catches a read error as well as a file that shrank after its size was taken.
        if (in.gcount() != static_cast<std::streamsize>(input.size()))
            throw ClassicWadError(inpath + ": the file ended before its " + std::to_string(size) + " bytes were read");
    }

    // Notes are collected here first, because makeclassicwad may add some and then throw; the
    // caller's list must stay unchanged on failure.
    std::vector<std::string> found;
    std::vector<std::uint8_t> wad;
    try {
        wad = makeclassicwad(input, found);
    } catch (const ClassicWadError& e) {
        // Adds the path, which makeclassicwad does not know since it sees only bytes.
        throw ClassicWadError(inpath + ": " + e.what());
    }

    // Written beside the target and renamed over it, so a failed write leaves no half WAD behind
    // and the output may replace the input.
    const std::string partial = outpath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) throw ClassicWadError(outpath + ": cannot create " + partial + ": " + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
        // Closing flushes what is still buffered, so the check must come after it to notice a full
        // disk.
        out.close();
        if (!out) {
            std::filesystem::remove(partial, error);
            throw ClassicWadError(outpath + ": writing " + partial + " failed");
        }
    }
    // The partial file is in the same folder as the target, so the rename does not have to move
    // data between file systems.
    std::filesystem::rename(partial, outpath, error);
    if (error) {
        // Saved first, because the removal below reuses the error code and would replace the
        // reason.
        const std::string reason = error.message();
        std::filesystem::remove(partial, error);
        throw ClassicWadError(outpath + ": cannot put the new WAD in place: " + reason);
    }
    notes.insert(notes.end(), found.begin(), found.end());
}

}  // namespace torvek
