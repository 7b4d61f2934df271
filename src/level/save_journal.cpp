// The rollback journal: old bytes out and on the disk before a byte of the WAD changes.
#include "level/save_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "level/wad_file.h"

namespace torvek {
namespace {

// Version 2 names its WAD and holds the new bytes too; version 1 (old bytes only) is still read.
constexpr std::array<std::uint8_t, 7> kMagic = {'T', 'O', 'R', 'V', 'E', 'K', 'J'};
constexpr std::uint8_t kVersion = 2;
constexpr std::array<std::uint8_t, 4> kEnd = {'D', 'O', 'N', 'E'};

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& out, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// FNV-1a over the journal's bytes: a journal cut off part way, or damaged, does not match.
std::uint32_t check_sum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// A region of the WAD: its bytes before the save (only the part inside the old length) and the
// bytes the save writes there.
struct OldRegion {
    std::int64_t at = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> written;  // empty in a version 1 journal
};

struct Journal {
    int version = kVersion;
    // The WAD it belongs to, by its inode: a path may name another file by the next start.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t oldlength = 0;
    std::int64_t newlength = 0;
    std::vector<OldRegion> regions;
};

std::vector<std::uint8_t> encode_journal(const Journal& j) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.push_back(kVersion);
    put64(out, static_cast<std::int64_t>(j.device));
    put64(out, static_cast<std::int64_t>(j.inode));
    put64(out, j.oldlength);
    put64(out, j.newlength);
    put32(out, static_cast<std::uint32_t>(j.regions.size()));
    for (const OldRegion& r : j.regions) {
        put64(out, r.at);
        put32(out, static_cast<std::uint32_t>(r.bytes.size()));
        put32(out, static_cast<std::uint32_t>(r.written.size()));
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
        out.insert(out.end(), r.written.begin(), r.written.end());
    }
    put32(out, check_sum(out.data(), out.size()));
    out.insert(out.end(), kEnd.begin(), kEnd.end());
    return out;
}

// Reads fields of a journal without ever passing its end.
class JournalReader {
  public:
    explicit JournalReader(const std::vector<std::uint8_t>& bytes) : b_(bytes) {}
    bool take(std::size_t n) {
        if (b_.size() - at_ < n) return false;
        at_ += n;
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (!take(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(b_[at_ - 4 + static_cast<std::size_t>(i)]) << (8 * i);
        return true;
    }
    bool i64(std::int64_t& v) {
        if (!take(8)) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= static_cast<std::uint64_t>(b_[at_ - 8 + static_cast<std::size_t>(i)]) << (8 * i);
        v = static_cast<std::int64_t>(u);
        return true;
    }
    // n bytes into out; false, with nothing taken, when fewer remain.
    bool bytes(std::size_t n, std::vector<std::uint8_t>& out) {
        const std::size_t start = at_;
        if (!take(n)) return false;
        out.assign(b_.begin() + static_cast<std::ptrdiff_t>(start), b_.begin() + static_cast<std::ptrdiff_t>(at_));
        return true;
    }
    std::size_t at() const { return at_; }

  private:
    const std::vector<std::uint8_t>& b_;
    std::size_t at_ = 0;
};

bool decode_journal(const std::vector<std::uint8_t>& bytes, Journal& j) {
    j = {};
    if (bytes.size() < kMagic.size() + 1 + kEnd.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
        !std::equal(kEnd.begin(), kEnd.end(), bytes.end() - static_cast<std::ptrdiff_t>(kEnd.size()))) {
        return false;
    }
    j.version = bytes[kMagic.size()];
    if (j.version != 1 && j.version != 2) return false;
    JournalReader in(bytes);
    in.take(kMagic.size() + 1);
    if (j.version == 2) {
        std::int64_t device = 0, inode = 0;
        if (!in.i64(device) || !in.i64(inode)) return false;
        j.device = static_cast<std::uint64_t>(device);
        j.inode = static_cast<std::uint64_t>(inode);
    }
    std::uint32_t count = 0;
    if (!in.i64(j.oldlength) || j.oldlength < 0) return false;
    if (j.version == 2 && (!in.i64(j.newlength) || j.newlength < 0)) return false;
    if (!in.u32(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        OldRegion r;
        std::uint32_t n = 0, written = 0;
        if (!in.i64(r.at) || r.at < 0 || !in.u32(n)) return false;
        if (j.version == 2 && (!in.u32(written) || written < n)) return false;
        // Old bytes lie inside the old length, written ones inside the new: anything else is no
        // journal of a save, whatever its check_sum says.
        if (r.at > j.oldlength - static_cast<std::int64_t>(n)) return false;
        if (j.version == 2 && r.at > j.newlength - static_cast<std::int64_t>(written)) return false;
        if (!in.bytes(n, r.bytes) || !in.bytes(written, r.written)) return false;
        j.regions.push_back(std::move(r));
    }
    const std::size_t summed = in.at();
    std::uint32_t sum = 0;
    return in.u32(sum) && sum == check_sum(bytes.data(), summed) && in.at() + kEnd.size() == bytes.size();
}

// Puts the old bytes back, last region first (so overlapping regions end as they began), and
// cuts the WAD to its old length.
bool rollback(WadFile& wad, const Journal& j, std::string& problem) {
    for (auto r = j.regions.rbegin(); r != j.regions.rend(); ++r) {
        if (!wad.write_at(r->at, r->bytes, "the old bytes", problem)) return false;
    }
    return wad.truncate(j.oldlength, problem) && wad.flush("the old bytes", problem);
}

bool exists(const std::string& fname) {
    struct stat st {};
    return ::lstat(fname.c_str(), &st) == 0;
}

// The file a name leads to, through every symbolic link: a journal belongs beside the real
// file, or a save through a link and a start through the real name would not meet.
std::string real_file(const std::string& fname) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(fname, error);
    return error ? fname : real.string();
}

// Whether the WAD is in a state the journal's save can have left it in: the same inode, a length
// between the old and the new, and every byte of every region either its old byte or the one
// the save wrote (a write or a rollback cut off part way mixes them). Anything else means the
// file was replaced or changed since, and the journal must not touch it. why says what differs.
bool journal_fits(WadFile& wad, const Journal& j, std::string& why) {
    struct stat st {};
    if (!wad.examine(st, why)) return false;
    if (j.version == 2 &&
        (static_cast<std::uint64_t>(st.st_dev) != j.device || static_cast<std::uint64_t>(st.st_ino) != j.inode)) {
        why = "it was written for another file (device " + std::to_string(j.device) + ", inode " +
              std::to_string(j.inode) + ")";
        return false;
    }
    const std::int64_t size = static_cast<std::int64_t>(st.st_size);
    const std::int64_t longest = std::max(j.oldlength, j.newlength);
    if (size < j.oldlength || (j.version == 2 && size > longest)) {
        why = "the file is " + std::to_string(size) + " bytes long, and the save went from " +
              std::to_string(j.oldlength) +
              (j.version == 2 ? " to " + std::to_string(j.newlength) : std::string(" on")) + " bytes";
        return false;
    }
    std::vector<std::uint8_t> now;
    for (const OldRegion& r : j.regions) {
        const std::size_t span = std::max(r.bytes.size(), r.written.size());
        const std::int64_t inside =
            std::min<std::int64_t>(static_cast<std::int64_t>(span), std::max<std::int64_t>(size - r.at, 0));
        if (inside <= 0 || j.version == 1) continue;
        if (!wad.read_at(r.at, static_cast<std::size_t>(inside), now, why)) return false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            const bool old = i < r.bytes.size() ? now[i] == r.bytes[i] : now[i] == 0;
            const bool written = i < r.written.size() && now[i] == r.written[i];
            if (!old && !written) {
                why = "its bytes at offset " + std::to_string(r.at + static_cast<std::int64_t>(i)) +
                      " are neither those from before the save nor those it wrote";
                return false;
            }
        }
    }
    return true;
}

// Moves a journal that does not fit its WAD out of the way, under a name no save uses; false
// when even that failed (then nothing may go on with the WAD).
bool keep_aside(const std::string& journalname, std::string& kept, std::string& problem) {
    for (int n = 1; n < 1000; ++n) {
        kept = journalname + ".unfit" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (exists(kept)) continue;
        if (::rename(journalname.c_str(), kept.c_str()) != 0) {
            problem = "could not rename " + journalname + " to " + kept + ": " + std::strerror(errno);
            return false;
        }
        return flush_folder(kept, problem);
    }
    problem = "too many journals kept aside beside " + journalname;
    return false;
}

// The journals an earlier version of TORVEK left beside the name it was started with.
std::vector<std::string> legacy_journals(const std::string& fname) {
    std::vector<std::string> names{fname + "-journal"};
    const std::string real = real_file(fname) + "-journal";
    if (real != names[0]) names.push_back(real);
    return names;
}

}  // namespace

std::string journal_path(const std::string& fname) {
    // Named after the device and inode in the real file's folder: every name of the file, a
    // symbolic link or a hard link beside it, leads to this one journal, and a file put in its
    // place under the same name (a new inode) never takes it for its own.
    const std::string real = real_file(fname);
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0) return fname + "-journal";
    std::string folder = std::filesystem::path(real).parent_path().string();
    if (folder.empty()) folder = ".";
    return folder + "/torvek-" + std::to_string(static_cast<std::uint64_t>(st.st_dev)) + "-" +
           std::to_string(static_cast<std::uint64_t>(st.st_ino)) + ".journal";
}

bool apply_save(const std::string& fname, const SavePlan& plan, std::string& problem) {
    problem.clear();
    const std::string journalname = journal_path(fname);
    std::vector<std::string> unfinished = legacy_journals(fname);
    unfinished.insert(unfinished.begin(), journalname);
    for (const std::string& name : unfinished) {
        if (exists(name)) {
            problem = name + " is there from a save that did not finish: start TORVEK again to put " + fname +
                      " back first; the WAD is as it was";
            return false;
        }
    }
    WadFile wad;
    Journal j;
    struct stat st {};
    if (!wad.open(fname, problem) || !wad.examine(st, problem) || !wad.length(j.oldlength, problem)) return false;
    j.device = static_cast<std::uint64_t>(st.st_dev);
    j.inode = static_cast<std::uint64_t>(st.st_ino);
    j.newlength = j.oldlength;
    for (const PlannedWrite& w : plan.writes) {
        OldRegion r;
        r.at = w.at;
        r.written = w.bytes;
        const std::int64_t end = std::min<std::int64_t>(w.at + static_cast<std::int64_t>(w.bytes.size()), j.oldlength);
        if (end > w.at && !wad.read_at(w.at, static_cast<std::size_t>(end - w.at), r.bytes, problem)) return false;
        j.newlength = std::max(j.newlength, w.at + static_cast<std::int64_t>(w.bytes.size()));
        j.regions.push_back(std::move(r));
    }

    {
        WadFile journal;
        std::string ignored;
        const bool written =
            journal.create(journalname, problem) && journal.write_at(0, encode_journal(j), "the journal", problem) &&
            journal.flush("the journal", problem) && journal.close(problem) && flush_folder(journalname, problem);
        if (!written) {
            if (exists(journalname)) remove_file(journalname, ignored);
            problem = fname + " is as it was: " + problem;
            return false;
        }
    }

    bool done = true;
    for (const PlannedWrite& w : plan.writes) {
        done = wad.write_at(w.at, w.bytes, w.what, problem);
        if (!done) break;
    }
    if (done) done = wad.flush("the save", problem);
    if (done) done = unlink_file(journalname, problem);
    if (done) {
        // The journal is gone: the save is in the WAD, on the disk, whatever fails from here on.
        // A folder flush that fails only means a power cut now could bring the journal back,
        // and the next start would then put the WAD back whole as it was before this save.
        std::string late;
        if (!flush_folder(journalname, late)) {
            problem =
                "the save is in " + fname + ", but " + late + ": after a power cut now it could be put back as it was";
        }
        wad.close(late);
        return true;
    }

    std::string why;
    if (!rollback(wad, j, why)) {
        problem = fname + " holds part of the save, and the next start of TORVEK on it puts it back (" + problem +
                  "; putting it back failed too: " + why + ")";
        return false;
    }
    if (exists(journalname) && !remove_file(journalname, why)) {
        problem = fname + " is as it was, but " + journalname + " could not be removed (" + why + "): " + problem;
        return false;
    }
    problem = fname + " is as it was: " + problem;
    return false;
}

namespace {

// Deals with one journal found for fname: false (with message) when it could not be.
bool recover_from(const std::string& fname, const std::string& journalname, std::string& message) {
    WadFile journal;
    std::string problem;
    std::int64_t size = 0;
    std::vector<std::uint8_t> bytes;
    if (!journal.open(journalname, problem) || !journal.length(size, problem) ||
        !journal.read_at(0, static_cast<std::size_t>(size), bytes, problem)) {
        message = "A save into " + fname + " did not finish and its journal cannot be read (" + problem +
                  "): the WAD may hold part of that save";
        return false;
    }
    journal.close(problem);
    Journal j;
    if (!decode_journal(bytes, j)) {
        // A journal is complete before the first byte of the WAD is written.
        if (!remove_file(journalname, problem)) {
            message = "An unfinished journal " + journalname + " could not be removed (" + problem + ")";
            return false;
        }
        message = "A save into " + fname + " was cut off before it began: " + fname + " is as it was";
        return true;
    }
    WadFile wad;
    std::string why;
    if (!wad.open(fname, problem)) {
        message = "A save into " + fname + " did not finish, and the WAD cannot be opened (" + problem +
                  "): the journal " + journalname + " stays for the next try";
        return false;
    }
    if (!journal_fits(wad, j, why)) {
        wad.close(problem);
        std::string kept;
        if (!keep_aside(journalname, kept, problem)) {
            message = "The journal " + journalname + " does not belong to " + fname + " as it is now (" + why +
                      "), and it could not be moved aside (" + problem + ")";
            return false;
        }
        message = "The journal " + journalname + " does not belong to " + fname + " as it is now (" + why +
                  "): it was not applied and is kept as " + kept + "; " + fname + " is read as it is";
        return true;
    }
    if (!rollback(wad, j, problem) || !wad.close(problem) || !remove_file(journalname, problem)) {
        message = "A save into " + fname + " did not finish, and putting the WAD back failed (" + problem +
                  "): the journal " + journalname + " stays for the next try";
        return false;
    }
    message = "A save into " + fname + " did not finish: " + fname + " was put back as it was before it";
    return true;
}

}  // namespace

bool recover_interrupted_save(const std::string& fname, std::string& message) {
    message.clear();
    std::vector<std::string> names{journal_path(fname)};
    for (const std::string& legacy : legacy_journals(fname)) {
        if (legacy != names[0]) names.push_back(legacy);
    }
    for (const std::string& journalname : names) {
        if (!exists(journalname)) continue;
        std::string said;
        const bool dealt = recover_from(fname, journalname, said);
        message += (message.empty() ? "" : ". ") + said;
        if (!dealt) return false;
    }
    return true;
}

}  // namespace torvek
