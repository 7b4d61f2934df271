// The identity of a WAD: its inode, size and time, and hashes of its directory and level lumps.
#include "level/wad_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "level/byte_codec.h"

namespace torvek {
namespace {

constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

void hash_into(std::uint64_t& h, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
}
void hash_number(std::uint64_t& h, std::int64_t v) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
    hash_into(h, bytes, sizeof bytes);
}

// Hashes size bytes from at, or only the range when it does not lie inside the file: a lump
// that no longer fits is a change like any other, and nothing is read past the end.
bool hash_range(int fd, std::int64_t file_size, std::int64_t at, std::int64_t size, std::uint64_t& h,
                std::string& problem) {
    hash_number(h, at);
    hash_number(h, size);
    if (at < 0 || size <= 0 || at > file_size || size > file_size - at) return true;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(size, 1 << 16)));
    std::int64_t done = 0;
    while (done < size) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(size - done, static_cast<std::int64_t>(buffer.size())));
        const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n < 0 ? std::string("could not read: ") + std::strerror(errno) : "the file ended early";
            return n == 0;  // a file cut short meanwhile is a change, not an error
        }
        hash_into(h, buffer.data(), static_cast<std::size_t>(n));
        done += n;
    }
    return true;
}

std::uint32_t u32at(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool identify_wad(const Wad& wad, WadIdentity& identity, std::string& problem) {
    identity = {};
    int fd = -1;
    do {
        fd = ::open(wad.fname.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = "could not open " + wad.fname + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "could not examine " + wad.fname + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    identity.mtimens = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;

    // The header as the file holds it now, and the directory it names (not the one loaded: a
    // program that rewrote the WAD leaves the old directory's bytes where they were).
    std::uint64_t layout = kFnvStart;
    std::uint8_t head[12] = {};
    bool ok = true;
    if (identity.size >= 12 && ::pread(fd, head, 12, 0) == 12) {
        hash_into(layout, head, 12);
        const std::int64_t entries = static_cast<std::int32_t>(u32at(head + 4));
        const std::int64_t at = static_cast<std::int32_t>(u32at(head + 8));
        ok = hash_range(fd, identity.size, at, entries * 16, layout, problem);
    }
    std::uint64_t lumps = kFnvStart;
    for (const LevelSlot& slot : wad.levels) {
        for (int k : {kLumpThings, kLumpSectors, kLumpLinedefs}) {
            const object& entry = slot.group.levobjects[k];
            if (ok) ok = hash_range(fd, identity.size, entry.pointstart, entry.objectlength, lumps, problem);
        }
    }
    ::close(fd);
    if (!ok) {
        problem = "could not read " + wad.fname + ": " + problem;
        return false;
    }
    identity.layouthash = layout;
    identity.lumpshash = lumps;
    identity.known = true;
    return true;
}

std::string wad_change(const WadIdentity& loaded, const WadIdentity& now, bool samefile) {
    if (samefile && (loaded.device != now.device || loaded.inode != now.inode)) return "it is another file now";
    if (loaded.size != now.size) {
        return "it was " + std::to_string(loaded.size) + " bytes long and is " + std::to_string(now.size);
    }
    if (loaded.layouthash != now.layouthash) return "its header or directory changed";
    if (loaded.lumpshash != now.lumpshash) return "the lumps of its levels changed";
    // The time alone is no change of what a save writes or relies on (a `touch`, a backup tool
    // setting it back): the bytes decide.
    return {};
}

std::string changed_on_disk(const Wad& wad) {
    if (!wad.loaded.known) return {};
    WadIdentity now;
    std::string problem;
    std::string why;
    if (!identify_wad(wad, now, problem)) {
        why = problem;
    } else {
        why = wad_change(wad.loaded, now, true);
        if (why.empty()) return {};
    }
    return wad.fname + " changed on disk since it was loaded (" + why + "): not saved; 'W' keeps your edits";
}

}  // namespace torvek
