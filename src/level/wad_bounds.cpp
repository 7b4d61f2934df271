// Bounds of a WAD's directory and level lumps, checked before anything is allocated for them.
#include "level/wad_bounds.h"

#include <algorithm>

#include "level/byte_codec.h"

namespace torvek {
namespace {

std::string number(std::int64_t v) {
    return std::to_string(v);
}

// Entries decoded per read: 64 KiB of the file at a time.
constexpr std::size_t kBlockEntries = 4096;

// One row per lump whose record count is checked: its slot in the group, the two words used in the
// message, the size of a record on disk and the highest count accepted.
struct LumpLimit {
    int slot;
    const char* lump;
    const char* records;
    std::size_t record_bytes;
    std::int32_t most;
};

// Both most_records and level_lump_problem read this table. SEGS and NODES have no row, so
// level_lump_problem does not check them; their limit comes from most_records alone.
constexpr LumpLimit kLimits[] = {
    {kLumpThings, "THINGS", "things", disk_size<things>(), kMostThings},
    {kLumpLinedefs, "LINEDEFS", "lines", disk_size<linedefs>(), kMostNumberedRecords},
    {kLumpSidedefs, "SIDEDEFS", "sides", disk_size<sidedefs>(), kMostNumberedRecords},
    {kLumpVertexes, "VERTEXES", "vertices", disk_size<vertexs>(), kMostNumberedRecords},
    {kLumpSectors, "SECTORS", "sectors", disk_size<sectors>(), kMostNumberedRecords},
};

}  // namespace

std::string directory_problem(const header& head, std::int64_t file_size) {
    if (head.entries < 0) {
        return "the header gives a negative number of directory entries (" + number(head.entries) + ")";
    }
    // The product is taken in 64 bits: 2,147,483,647 entries of 16 bytes are about 34 billion,
    // which would overflow 32 bits.
    const std::int64_t dirbytes = kWadEntryBytes * static_cast<std::int64_t>(head.entries);
    if (head.pointstart < 0 || head.pointstart + dirbytes > file_size) {
        return "its directory of " + number(head.entries) + " entries at offset " + number(head.pointstart) +
               " runs past the end of the file (" + number(file_size) + " bytes)";
    }
    // An empty directory passes with an offset below 12, since no entry can then lie over the
    // header.
    if (head.entries > 0 && head.pointstart < kWadHeaderBytes) {
        return "its directory at offset " + number(head.pointstart) + " lies over the 12-byte WAD header";
    }
    if (head.entries > kMostDirectoryEntries) {
        return "its header claims " + number(head.entries) + " directory entries, more than the " +
               number(kMostDirectoryEntries) + " TORVEK reads";
    }
    return {};
}

bool read_entries(std::istream& in, const header& head, std::int64_t file_size, std::vector<object>& dir,
                  std::string& problem, std::string (*describe)(const object&)) {
    dir.clear();
    // The clamp bounds the allocation by itself, and a negative count becomes 0 before the cast to
    // an unsigned size.
    const std::size_t entries = static_cast<std::size_t>(std::clamp(head.entries, 0, kMostDirectoryEntries));
    dir.reserve(entries);
    // The buffer is no larger than the directory needs: 10 entries take 160 bytes, not 64 KiB.
    std::vector<std::uint8_t> block(std::min(entries, kBlockEntries) * kWadEntryBytes);
    // An earlier read that hit the end of the file leaves failbit set, and every read after it
    // would fail until it is cleared.
    in.clear();
    in.seekg(head.pointstart);
    for (std::size_t first = 0; first < entries; first += kBlockEntries) {
        // The last block may be short: 5000 entries are read as 4096 and then 904.
        const std::size_t count = std::min(kBlockEntries, entries - first);
        const std::size_t bytes = count * kWadEntryBytes;
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(bytes));
        if (static_cast<std::size_t>(in.gcount()) != bytes) {
            dir.clear();
            problem = "its directory could not be read";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            object o;
            decode_record(block.data() + kWadEntryBytes * i, kWadEntryBytes, o);
            // The sum is widened because two valid 32-bit values can overflow when added. An empty
            // lump exactly at the end of the file passes.
            if (o.pointstart < 0 || o.objectlength < 0 ||
                static_cast<std::int64_t>(o.pointstart) + o.objectlength > file_size) {
                // first + i is the index in the whole directory, so the first entry of the second
                // block is reported as 4096.
                problem = "directory entry " + number(static_cast<std::int64_t>(first + i)) + " (" + describe(o) +
                          ") lies outside the file: offset " + number(o.pointstart) + ", length " +
                          number(o.objectlength) + ", file " + number(file_size) + " bytes";
                dir.clear();
                return false;
            }
            dir.push_back(o);
        }
    }
    return true;
}

std::int32_t most_records(int k) {
    for (const LumpLimit& limit : kLimits) {
        if (limit.slot == k) return limit.most;
    }
    // Every other slot gets 0, which means that no limit is given, not that the lump must be
    // empty.
    return k == kLumpSegs || k == kLumpNodes ? kMostNumberedRecords : 0;
}

std::string level_lump_problem(const level& group) {
    for (const LumpLimit& limit : kLimits) {
        // The division drops a trailing partial record: with records of 4 bytes, 262,147 bytes
        // count as 65,536 and pass, while 262,148 count as 65,537 and are refused.
        const std::int64_t held =
            group.levobjects[limit.slot].objectlength / static_cast<std::int64_t>(limit.record_bytes);
        if (held > limit.most) {
            return "its " + std::string(limit.lump) + " lump holds " + number(held) + " " + limit.records +
                   ", more than the " + number(limit.most) + " TORVEK reads";
        }
    }
    return {};
}

}  // namespace torvek
