// The rollback journal: old bytes out and on the disk before a byte of the WAD changes.
#include "level/save_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "level/wad_file.h"

namespace torvek {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'T', 'O', 'R', 'V', 'E', 'K', 'J', 1};
constexpr std::array<std::uint8_t, 4> kEnd = {'D', 'O', 'N', 'E'};

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& out, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// FNV-1a over the journal's bytes: a journal cut off part way, or damaged, does not match.
std::uint32_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// A region of the WAD as it was before the save.
struct OldRegion {
    std::int64_t at = 0;
    std::vector<std::uint8_t> bytes;
};

struct Journal {
    std::int64_t oldlength = 0;
    std::vector<OldRegion> regions;
};

std::vector<std::uint8_t> encodejournal(const Journal& j) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    put64(out, j.oldlength);
    put32(out, static_cast<std::uint32_t>(j.regions.size()));
    for (const OldRegion& r : j.regions) {
        put64(out, r.at);
        put32(out, static_cast<std::uint32_t>(r.bytes.size()));
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    put32(out, checksum(out.data(), out.size()));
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
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[at_ - 4 + static_cast<std::size_t>(i)]) << (8 * i);
        return true;
    }
    bool i64(std::int64_t& v) {
        if (!take(8)) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(b_[at_ - 8 + static_cast<std::size_t>(i)]) << (8 * i);
        v = static_cast<std::int64_t>(u);
        return true;
    }
    std::size_t at() const { return at_; }

private:
    const std::vector<std::uint8_t>& b_;
    std::size_t at_ = 0;
};

bool decodejournal(const std::vector<std::uint8_t>& bytes, Journal& j) {
    if (bytes.size() < kMagic.size() + kEnd.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
        !std::equal(kEnd.begin(), kEnd.end(), bytes.end() - static_cast<std::ptrdiff_t>(kEnd.size()))) {
        return false;
    }
    JournalReader in(bytes);
    in.take(kMagic.size());
    std::uint32_t count = 0;
    if (!in.i64(j.oldlength) || j.oldlength < 0 || !in.u32(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        OldRegion r;
        std::uint32_t n = 0;
        if (!in.i64(r.at) || r.at < 0 || !in.u32(n)) return false;
        const std::size_t start = in.at();
        if (!in.take(n)) return false;
        r.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(in.at()));
        j.regions.push_back(std::move(r));
    }
    const std::size_t summed = in.at();
    std::uint32_t sum = 0;
    return in.u32(sum) && sum == checksum(bytes.data(), summed) && in.at() + kEnd.size() == bytes.size();
}

// Puts the old bytes back, last region first (so overlapping regions end as they began), and
// cuts the WAD to its old length.
bool rollback(WadFile& wad, const Journal& j, std::string& problem) {
    for (auto r = j.regions.rbegin(); r != j.regions.rend(); ++r) {
        if (!wad.writeat(r->at, r->bytes, "the old bytes", problem)) return false;
    }
    return wad.truncate(j.oldlength, problem) && wad.flush("the old bytes", problem);
}

bool exists(const std::string& fname) {
    struct stat st {};
    return ::lstat(fname.c_str(), &st) == 0;
}

}  // namespace

std::string journalpath(const std::string& fname) { return fname + "-journal"; }

bool applysave(const std::string& fname, const SavePlan& plan, std::string& problem) {
    problem.clear();
    const std::string journalname = journalpath(fname);
    if (exists(journalname)) {
        problem = journalname + " is there from a save that did not finish: start TORVEK again to put " + fname +
                  " back first; the WAD is as it was";
        return false;
    }
    WadFile wad;
    Journal j;
    if (!wad.open(fname, problem) || !wad.length(j.oldlength, problem)) return false;
    for (const PlannedWrite& w : plan.writes) {
        OldRegion r;
        r.at = w.at;
        const std::int64_t end = std::min<std::int64_t>(w.at + static_cast<std::int64_t>(w.bytes.size()), j.oldlength);
        if (end > w.at && !wad.readat(w.at, static_cast<std::size_t>(end - w.at), r.bytes, problem)) return false;
        j.regions.push_back(std::move(r));
    }

    {
        WadFile journal;
        std::string ignored;
        const bool written = journal.create(journalname, problem) && journal.writeat(0, encodejournal(j), "the journal", problem) &&
                             journal.flush("the journal", problem) && journal.close(problem) &&
                             flushfolder(journalname, problem);
        if (!written) {
            if (exists(journalname)) removefile(journalname, ignored);
            problem = fname + " is as it was: " + problem;
            return false;
        }
    }

    bool done = true;
    for (const PlannedWrite& w : plan.writes) {
        done = wad.writeat(w.at, w.bytes, w.what, problem);
        if (!done) break;
    }
    if (done) done = wad.flush("the save", problem);
    if (done) done = removefile(journalname, problem);
    if (done) return wad.close(problem);

    std::string why;
    if (!rollback(wad, j, why)) {
        problem = fname + " holds part of the save, and the next start of TORVEK on it puts it back (" + problem +
                  "; putting it back failed too: " + why + ")";
        return false;
    }
    if (exists(journalname) && !removefile(journalname, why)) {
        problem = fname + " is as it was, but " + journalname + " could not be removed (" + why + "): " + problem;
        return false;
    }
    problem = fname + " is as it was: " + problem;
    return false;
}

bool recoverinterruptedsave(const std::string& fname, std::string& message) {
    message.clear();
    const std::string journalname = journalpath(fname);
    if (!exists(journalname)) return true;
    WadFile journal;
    std::string problem;
    std::int64_t size = 0;
    std::vector<std::uint8_t> bytes;
    if (!journal.open(journalname, problem) || !journal.length(size, problem) ||
        !journal.readat(0, static_cast<std::size_t>(size), bytes, problem)) {
        message = "A save into " + fname + " did not finish and its journal cannot be read (" + problem +
                  "): the WAD may hold part of that save";
        return false;
    }
    journal.close(problem);
    Journal j;
    if (!decodejournal(bytes, j)) {
        // A journal is complete before the first byte of the WAD is written.
        if (!removefile(journalname, problem)) {
            message = "An unfinished journal " + journalname + " could not be removed (" + problem + ")";
            return false;
        }
        message = "A save into " + fname + " was cut off before it began: " + fname + " is as it was";
        return true;
    }
    WadFile wad;
    if (!wad.open(fname, problem) || !rollback(wad, j, problem) || !wad.close(problem) ||
        !removefile(journalname, problem)) {
        message = "A save into " + fname + " did not finish, and putting the WAD back failed (" + problem +
                  "): the journal " + journalname + " stays for the next try";
        return false;
    }
    message = "A save into " + fname + " did not finish: " + fname + " was put back as it was before it";
    return true;
}

}  // namespace torvek
