// The WAD writer: THINGS of all levels, the edited level's SECTORS and LINEDEFS, the level-group entries.
#include "level/wad_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>


namespace torvek {
namespace {

constexpr std::size_t kEntryBytes = disksize<object>();
constexpr std::int64_t kLargestOffset = std::numeric_limits<std::int32_t>::max();

std::string number(std::int64_t v) { return std::to_string(v); }

// The WAD opened for update through the system's calls, so that every seek, write and flush has
// a result to check and the bytes reach the disk when flush says so; closed by the destructor
// unless close was called.
class WadFile {
public:
    WadFile() = default;
    WadFile(const WadFile&) = delete;
    WadFile& operator=(const WadFile&) = delete;
    ~WadFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Never creates or truncates: a WAD that is gone must stay gone, not become an empty file.
    bool open(const char* fname, std::string& problem) {
        name_ = fname;
        do {
            fd_ = ::open(fname, O_RDWR | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) return failed("could not open " + name_ + " for writing", problem);
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return failed("could not examine " + name_, problem);
        if (!S_ISREG(st.st_mode)) {
            problem = name_ + " is not a regular file";
            return false;
        }
        return true;
    }

    bool length(std::int64_t& size, std::string& problem) {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end < 0) return failed("could not seek to the end of " + name_, problem);
        size = end;
        return true;
    }

    bool writeat(std::int64_t at, const std::vector<std::uint8_t>& bytes, const std::string& what,
                 std::string& problem) {
        if (::lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) {
            return failed("could not seek to offset " + number(at) + " of " + name_ + " for " + what, problem);
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = ENOSPC;
                return failed("could not write " + what + " at offset " + number(at) + " of " + name_, problem);
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool readat(std::int64_t at, std::size_t size, std::vector<std::uint8_t>& bytes, std::string& problem) {
        bytes.assign(size, 0);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(at) + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed("could not read the directory of " + name_, problem);
            if (n == 0) {
                problem = "the directory of " + name_ + " ends early: the file was cut short";
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool flush(const std::string& what, std::string& problem) {
        if (::fsync(fd_) != 0) return failed("could not flush " + what + " of " + name_ + " to the disk", problem);
        return true;
    }

    bool close(std::string& problem) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return failed("could not close " + name_, problem);
        return true;
    }

    // Takes back bytes appended by a save that failed; they are unreferenced, so this is tidiness.
    void cutto(std::int64_t size) {
        if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            // Nothing refers to those bytes; leaving them is harmless.
        }
    }

private:
    bool failed(const std::string& what, std::string& problem) const {
        const int err = errno;
        problem = what + ": " + std::strerror(err);
        return false;
    }

    int fd_ = -1;
    std::string name_;
};

// Directory offset of entry index.
std::int64_t entryoffset(const Wad& wad, int index) {
    return static_cast<std::int64_t>(wad.doomhead.pointstart) + 16 * static_cast<std::int64_t>(index);
}

std::vector<std::uint8_t> entrybytes(const object& entry) {
    std::vector<std::uint8_t> bytes(kEntryBytes);
    encoderecord(entry, bytes.data());
    return bytes;
}

// The entries a save rewrites must lie inside the directory the file was read with.
bool groupsusable(const Wad& wad, std::string& problem) {
    for (const LevelSlot& slot : wad.levels) {
        const int things = slot.lumpentry[kLumpThings];
        if (slot.entry < 0 || things < 0 || things >= wad.doomhead.entries) {
            problem = "the level group " + slot.name + " runs past the end of the WAD's directory";
            return false;
        }
    }
    if (wad.levels.empty()) problem = "the WAD holds no level group to write into";
    return !wad.levels.empty();
}

// The edited level among the groups, by its marker's name (names are unique among the groups
// found); its directory index then tells it apart, whatever offsets markers share.
bool findedited(const Wad& wad, const level& levelinfo, int& edited, std::string& problem) {
    const std::string name = entryname(levelinfo.objectname);
    if (const LevelSlot* slot = wad.findlevel(name); slot != nullptr) {
        edited = slot->entry;
        return true;
    }
    problem = "the WAD has no level group " + (name.empty() ? std::string("for the edited level") : name) +
              " to save the level into";
    return false;
}

// A file cut short or replaced since it was loaded would be written on the strength of a
// directory that no longer describes it: refuse it before writing anything. The directory is
// read once, and every entry of every level group is compared with the one loaded.
bool fileasloaded(const Wad& wad, WadFile& file, std::int64_t size, std::string& problem) {
    const std::int64_t dirend = entryoffset(wad, wad.doomhead.entries);
    std::int64_t needed = dirend;
    for (const LevelSlot& slot : wad.levels) {
        const object& t = slot.group.levobjects[kLumpThings];
        needed = std::max<std::int64_t>(needed, static_cast<std::int64_t>(t.pointstart) + t.objectlength);
    }
    if (size < needed) {
        problem = wad.fname + " is " + number(size) + " bytes long but its directory needs " + number(needed) +
                  ": it was cut short since it was loaded";
        return false;
    }
    std::vector<std::uint8_t> directory;
    if (!file.readat(wad.doomhead.pointstart, static_cast<std::size_t>(dirend - wad.doomhead.pointstart), directory, problem)) {
        return false;
    }
    const auto same = [&](int index, const object& entry) {
        if (index < 0 || index >= wad.doomhead.entries) return index < 0;
        const std::vector<std::uint8_t> loaded = entrybytes(entry);
        return std::equal(loaded.begin(), loaded.end(), directory.begin() + 16 * static_cast<std::ptrdiff_t>(index));
    };
    for (const LevelSlot& slot : wad.levels) {
        object marker{slot.group.pointstart, slot.group.objectlength, {}};
        std::memcpy(marker.nameobject, slot.group.objectname, 8);
        bool intact = same(slot.entry, marker);
        for (int k = 0; k < 10 && intact; ++k) intact = same(slot.lumpentry[k], slot.group.levobjects[k]);
        if (!intact) {
            problem = "the directory entries of " + slot.name + " in " + wad.fname +
                      " are not the ones loaded: the WAD was changed outside the editor";
            return false;
        }
    }
    return true;
}

// The records of a sequence, in record-number order.
template <class T>
std::vector<std::uint8_t> encodelist(const std::vector<T>& list) {
    std::vector<std::uint8_t> bytes(list.size() * disksize<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encoderecord(list[i], bytes.data() + i * disksize<T>());
    return bytes;
}

// The whole records of a level's THINGS lump as the file holds them now, earlier writes of this
// save included. Read straight from the file: the other levels' things go back byte for byte, so
// there is nothing to gain from decoding them. False when the file does not hold them all.
bool storedthings(WadFile& file, const object& t, std::vector<std::uint8_t>& bytes) {
    const std::int32_t records = t.objectlength / static_cast<std::int32_t>(disksize<things>());
    bytes.clear();
    if (records < 0) return false;
    if (records == 0) return true;
    if (t.pointstart < 0) return false;
    std::string ignored;  // the caller names the level in its own message
    return file.readat(t.pointstart, static_cast<std::size_t>(records) * disksize<things>(), bytes, ignored);
}

// Keeps the THINGS entries of `objects` in step with the groups where it holds the directory as read.
void mirrorthingsentries(Wad& wad) {
    if (wad.positional) return;
    for (const LevelSlot& slot : wad.levels) {
        const std::size_t at = static_cast<std::size_t>(slot.lumpentry[kLumpThings]);
        if (at < wad.objects.size()) wad.objects[at] = slot.group.levobjects[kLumpThings];
    }
}

struct LumpKind {
    int index;
    const char* lumpname;
    const char* recordname;
};

template <class T>
bool overwritelump(const LumpKind& kind, const std::vector<T>& list, const char* fname, const level& levelinfo,
                   std::string& problem) {
    problem.clear();
    const object& entry = levelinfo.levobjects[kind.index];
    const std::int64_t count = static_cast<std::int64_t>(list.size());
    const std::int64_t capacity = entry.objectlength > 0 ? entry.objectlength / static_cast<std::int64_t>(disksize<T>()) : 0;
    if (count > capacity) {
        problem = "the level has " + number(count) + " " + kind.recordname + " but its " + kind.lumpname +
                  " lump holds " + number(capacity) + ": " + kind.lumpname + " was not written";
        return false;
    }
    const std::vector<std::uint8_t> bytes = encodelist(list);
    WadFile file;
    std::int64_t size = 0;
    if (!file.open(fname, problem) || !file.length(size, problem)) return false;
    const std::int64_t end = static_cast<std::int64_t>(entry.pointstart) + static_cast<std::int64_t>(bytes.size());
    if (entry.pointstart < 0 || size < end) {
        problem = std::string(fname) + " is " + number(size) + " bytes long, too short for the " + kind.lumpname +
                  " lump at offset " + number(entry.pointstart) + ": it was cut short since it was loaded";
        return false;
    }
    if (!file.writeat(entry.pointstart, bytes, kind.lumpname, problem)) return false;
    if (!file.flush(kind.lumpname, problem)) return false;
    return file.close(problem);
}

}  // namespace

bool writeheader(const Wad& wad, std::string& problem) {
    problem.clear();
    if (!groupsusable(wad, problem)) return false;
    WadFile file;
    if (!file.open(wad.fname.c_str(), problem)) return false;
    // The entries the file holds now, to put back should a write fail half-way.
    std::vector<std::vector<std::uint8_t>> before(wad.levels.size());
    for (std::size_t i = 0; i < wad.levels.size(); ++i) {
        const std::int64_t at = entryoffset(wad, wad.levels[i].lumpentry[kLumpThings]);
        if (!file.readat(at, kEntryBytes, before[i], problem)) return false;
    }
    std::size_t written = 0;
    bool ok = true;
    for (const LevelSlot& slot : wad.levels) {
        ok = file.writeat(entryoffset(wad, slot.lumpentry[kLumpThings]), entrybytes(slot.group.levobjects[kLumpThings]),
                          "the directory entries of " + slot.name, problem);
        if (!ok) break;
        ++written;
    }
    if (ok) ok = file.flush("the directory", problem);
    if (!ok) {
        std::string ignored;
        for (std::size_t i = 0; i < wad.levels.size() && i <= written; ++i) {
            file.writeat(entryoffset(wad, wad.levels[i].lumpentry[kLumpThings]), before[i], "the old directory entries", ignored);
        }
        file.flush("the directory", ignored);
        return false;
    }
    return file.close(problem);
}

bool saveallepisodes(Wad& wad, const Level& lv, const level& levelinfo, std::string& problem, const SaveProgress& progress) {
    problem.clear();
    int edited = -1;
    if (!groupsusable(wad, problem) || !findedited(wad, levelinfo, edited, problem)) return false;
    WadFile file;
    std::int64_t startlength = 0;
    if (!file.open(wad.fname.c_str(), problem) || !file.length(startlength, problem)) return false;
    if (!fileasloaded(wad, file, startlength, problem)) return false;

    const std::vector<LevelSlot> kept = wad.levels;
    std::int64_t end = startlength;  // grows with every lump appended
    auto fail = [&]() {
        wad.levels = kept;
        if (end > startlength) file.cutto(startlength);
        return false;
    };

    for (LevelSlot& slot : wad.levels) {
        object& t = slot.group.levobjects[kLumpThings];
        std::vector<std::uint8_t> bytes;
        if (slot.entry == edited) {
            bytes = encodelist(lv.thinglist);
        } else if (!storedthings(file, t, bytes)) {
            problem = "the things of " + slot.name + " could not be read back whole: nothing was saved";
            return fail();
        }

        const std::int64_t length = static_cast<std::int64_t>(bytes.size());
        const bool inplace = length == t.objectlength || static_cast<std::int64_t>(t.pointstart) + t.objectlength == end;
        const std::int64_t at = inplace ? t.pointstart : end;
        if (at + length > kLargestOffset) {
            problem = "the things of " + slot.name + " would end past the largest offset a WAD can hold";
            return fail();
        }
        // Episode and level from 0, as the status line has always counted them.
        if (progress) {
            progress("Episode: " + number(slot.episode - 1) + "; Level: " + number(slot.map - 1) + "; At: " + number(at));
        }
        if (!file.writeat(at, bytes, "the things of " + slot.name, problem)) return fail();
        t.pointstart = static_cast<std::int32_t>(at);
        t.objectlength = static_cast<std::int32_t>(length);
        end = std::max(end, at + length);
    }

    if (progress) progress("Write header");
    // The lumps reach the disk before any entry points at them.
    if (!file.flush("the things lumps", problem)) return fail();
    if (!file.close(problem)) return fail();
    if (!writeheader(wad, problem)) {
        wad.levels = kept;
        return false;
    }
    mirrorthingsentries(wad);
    return true;
}

bool savelevelsectors(const Level& lv, const char* fname, const level& levelinfo, std::string& problem) {
    return overwritelump<sectors>({kLumpSectors, "SECTORS", "sectors"}, lv.sectorlist, fname, levelinfo, problem);
}

bool savelevellinedefs(const Level& lv, const char* fname, const level& levelinfo, std::string& problem) {
    return overwritelump<linedefs>({kLumpLinedefs, "LINEDEFS", "lines"}, lv.linelist, fname, levelinfo, problem);
}

bool savelevelintowad(Wad& wad, const Level& lv, const level& levelinfo, std::string& problem, const SaveProgress& progress) {
    problem.clear();
    const numbers n = lv.counts();
    const struct {
        std::int32_t count;
        int index;
        std::int64_t size;
        const char* lumpname;
        const char* recordname;
    } fits[] = {
        {n.numsectors, kLumpSectors, static_cast<std::int64_t>(disksize<sectors>()), "SECTORS", "sectors"},
        {n.numlines, kLumpLinedefs, static_cast<std::int64_t>(disksize<linedefs>()), "LINEDEFS", "lines"},
    };
    for (const auto& f : fits) {
        const std::int64_t capacity = std::max<std::int32_t>(levelinfo.levobjects[f.index].objectlength, 0) / f.size;
        if (f.count > capacity) {
            problem = "the level has " + number(f.count) + " " + f.recordname + " but its " + f.lumpname +
                      " lump holds " + number(capacity) + ": nothing was saved";
            return false;
        }
    }
    const char* fname = wad.fname.c_str();
    return saveallepisodes(wad, lv, levelinfo, problem, progress) && savelevelsectors(lv, fname, levelinfo, problem) &&
           savelevellinedefs(lv, fname, levelinfo, problem);
}

}  // namespace torvek
