// The WAD stays the user's while it is edited: no save writes over what another program or
// another editor changed since the load, two editors never both write one WAD, and a journal is
// only ever applied to the file it was made for, found through every name of that file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "level/level_lump_reader.h"
#include "level/save_journal.h"
#include "level/wad_directory_reader.h"
#include "level/wad_identity.h"
#include "level/wad_lock.h"
#include "level/wad_writer.h"
#include "platform/services/console.h"
#include "support/wad_builder.h"
#include "testing/fault_injection.h"

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites the file's bytes in place (the same inode), as `cp` over it does.
void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

// What a lump editor does: a lump appended, the whole directory written anew after it with one
// entry more, the header pointed there; the old directory's bytes stay where they were.
Bytes appendlumpanddirectory(const Bytes& wad) {
    const std::uint32_t entries = get32(wad, 4);
    const std::uint32_t dir = get32(wad, 8);
    Bytes out = wad;
    const std::uint32_t lumpat = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 16; ++i) out.push_back(0xAB);
    const std::uint32_t newdir = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), wad.begin() + dir, wad.begin() + dir + 16 * entries);
    Bytes entry(16, 0);
    put32(entry, 0, lumpat);
    put32(entry, 4, 16);
    std::memcpy(entry.data() + 8, "DEHACKED", 8);
    out.insert(out.end(), entry.begin(), entry.end());
    put32(out, 4, entries + 1);
    put32(out, 8, newdir);
    return out;
}

class WadOwnershipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        redirect_console(nullptr, &quiet);
        fs::create_directories(folder.file("real"));
        path = folder.file("real/f.wad");
        WadBuilder built;
        built.opening().classiclevels();
        built.lump("TEXTURE1", Bytes(64, 7));
        built.levellump("E1M1", "THINGS").data = shorts({64, 64, 0, 3004, 7, 128, 64, 90, 2001, 7});
        built.levellump("E1M1", "VERTEXES").data = shorts({0, 0, 256, 0});
        built.levellump("E1M1", "LINEDEFS").data = shorts({0, 1, 1, 0, 0, 0, -1});
        write_bytes(path, built.build());
        start = filebytes(path);
    }
    void TearDown() override {
        set_fault_point({});
        redirect_console(nullptr, nullptr);
    }
    // The load as start-up does it, through name, with the file's identity taken.
    void load(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::string problem;
        wad = Wad{};
        ASSERT_TRUE(readdirectory(in, name, wad, problem)) << problem;
        ASSERT_TRUE(identify_wad(wad, wad.loaded, problem)) << problem;
        group = wad.find_level("E1M1")->group;
        lv = read_level_data(name.c_str(), group, 0, 0);
        ASSERT_FALSE(lv.thinglist.empty());
    }
    bool insertandsave(std::string& problem) {
        append_thing(lv, things{96, 96, 180, 3001, 7});
        return save_level_into_wad(wad, lv, group, problem);
    }
    // A save of one inserted thing through name, killed before its k-th file operation.
    void killedsave(const std::string& name, std::size_t k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            load(name);
            std::size_t n = 0;
            set_fault_point([&](const char*) {
                if (++n == k) ::_exit(0);
                return 0;
            });
            std::string problem;
            insertandsave(problem);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the save never reached operation " << k;
    }
    Bytes savedbytes() {
        load(path);
        std::string problem;
        EXPECT_TRUE(insertandsave(problem)) << problem;
        Bytes after = filebytes(path);
        write_bytes(path, start);
        return after;
    }

    TempFolder folder;
    std::ostringstream quiet;
    std::string path;
    Bytes start;
    Wad wad;
    Level lv;
    level group{};
};

// Another program writes the WAD between the load and 'S': the save refuses, says why, and
// writes nothing; a change only of the file's time is no change of what a save writes.
TEST_F(WadOwnershipTest, AChangeOnDiskSinceTheLoadIsNeverWrittenOver) {
    const struct {
        const char* label;
        std::function<void(const std::string&)> change;
        const char* says;
    } cases[] = {
        {"a lump appended and the directory moved",
         [](const std::string& p) { write_bytes(p, appendlumpanddirectory(filebytes(p))); },
         "changed on disk since it was loaded"},
        {"a thing changed in place",
         [this](const std::string& p) {
             Bytes b = filebytes(p);
             b[static_cast<std::size_t>(group.levobjects[kLumpThings].pointstart)] ^= 0x10;
             write_bytes(p, b);
         },
         "the lumps of its levels changed"},
        {"a sector changed in place",
         [this](const std::string& p) {
             Bytes b = filebytes(p);
             b[static_cast<std::size_t>(group.levobjects[kLumpSectors].pointstart)] ^= 0x01;
             write_bytes(p, b);
         },
         "the lumps of its levels changed"},
        {"the file replaced by another",
         [](const std::string& p) {
             write_bytes(p + ".new", filebytes(p));  // the same bytes in a new file, renamed over it
             fs::rename(p + ".new", p);
         },
         "it is another file now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write_bytes(path, start);
        load(path);
        c.change(path);
        const Bytes changed = filebytes(path);
        std::string problem;
        EXPECT_FALSE(insertandsave(problem));
        EXPECT_NE(problem.find("f.wad changed on disk since it was loaded"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_NE(problem.find("'W' keeps your edits"), std::string::npos) << problem;
        EXPECT_TRUE(filebytes(path) == changed) << "the save wrote into a WAD that changed under it";
        EXPECT_FALSE(fs::exists(journal_path(path)));
    }
    // Without an identity (a WAD read by hand) the moved directory is still found by the header.
    write_bytes(path, start);
    load(path);
    wad.loaded = {};
    write_bytes(path, appendlumpanddirectory(start));
    std::string problem;
    EXPECT_FALSE(insertandsave(problem));
    EXPECT_NE(problem.find("header names another directory"), std::string::npos) << problem;

    // Only the time: saved, and the next save finds the file as this one left it.
    write_bytes(path, start);
    load(path);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_TRUE(insertandsave(problem)) << problem;
    EXPECT_TRUE(insertandsave(problem)) << problem;
    EXPECT_EQ(read_level_data(path.c_str(), wad.find_level("E1M1")->group, 0, 0).thinglist.size(), 4u);
}

// Two editors on one WAD: the second learns the first's process number, and a WAD opened read
// only is never written.
TEST_F(WadOwnershipTest, TwoEditorsNeverBothWriteOneWad) {
    WadLock first, second;
    long holder = -1;
    std::string problem;
    ASSERT_EQ(first.take(path, holder, problem), WadLock::Outcome::kHeld) << problem;
    // Reading and closing the WAD elsewhere in the process must not drop the lock.
    load(path);
    EXPECT_EQ(second.take(path, holder, problem), WadLock::Outcome::kTaken);
    EXPECT_EQ(holder, static_cast<long>(::getpid()));
    // Through another name of the same file, from another process.
    const std::string link = folder.file("l.wad");
    fs::create_symlink(path, link);
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WadLock other;
        long h = 0;
        std::string p;
        const WadLock::Outcome o = other.take(link, h, p);
        const long said = o == WadLock::Outcome::kTaken ? h : -2;
        ::_exit(::write(pipefd[1], &said, sizeof said) == sizeof said ? 0 : 1);
    }
    long said = 0;
    ASSERT_EQ(::read(pipefd[0], &said, sizeof said), static_cast<ssize_t>(sizeof said));
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(said, static_cast<long>(::getpid()));
    first.release();
    EXPECT_EQ(second.take(path, holder, problem), WadLock::Outcome::kHeld) << problem;

    wad.readonly =
        "f.wad is opened read only: another TORVEK (process 7) is editing it; not saved, 'W' keeps your edits";
    EXPECT_FALSE(insertandsave(problem));
    EXPECT_EQ(problem, wad.readonly);
    EXPECT_TRUE(filebytes(path) == start);
}

// A save killed through one name of the WAD is put back when the file is opened through another
// (a symbolic link, a hard link); a save killed at any step ends, after the recovery, with the
// WAD whole: before or after.
TEST_F(WadOwnershipTest, AKilledSaveIsPutBackThroughEveryNameOfTheFile) {
    const Bytes after = savedbytes();
    ASSERT_FALSE(after == start);
    const std::string symlink = folder.file("l.wad");
    const std::string hardlink = folder.file("real/h.wad");
    fs::create_symlink("real/f.wad", symlink);
    fs::create_hard_link(path, hardlink);
    const struct {
        const char* label;
        std::string savedthrough;
        std::string openedthrough;
    } cases[] = {
        {"saved through the symlink, opened by the real name", symlink, path},
        {"saved by the real name, opened through the symlink", path, symlink},
        {"saved through the hard link, opened by the real name", hardlink, path},
        {"saved by the real name, opened through the hard link", path, hardlink},
    };
    for (const auto& c : cases) {
        for (std::size_t k : {5u, 12u, 30u}) {
            SCOPED_TRACE(std::string(c.label) + ", killed before operation " + std::to_string(k));
            write_bytes(path, start);
            killedsave(c.savedthrough, k);
            ASSERT_TRUE(fs::exists(journal_path(c.openedthrough))) << "the other name does not see the journal";
            EXPECT_EQ(journal_path(c.openedthrough), journal_path(c.savedthrough));
            std::string message;
            ASSERT_TRUE(recover_interrupted_save(c.openedthrough, message)) << message;
            EXPECT_NE(message.find("was put back"), std::string::npos) << message;
            EXPECT_TRUE(filebytes(path) == start);
            EXPECT_FALSE(fs::exists(journal_path(path)));
        }
    }
}

// A journal left by a killed save, and then another WAD copied over the file (same inode) or put
// in its place (a new one): it is never applied; a copy over it is kept aside and named.
TEST_F(WadOwnershipTest, AStaleJournalIsNeverAppliedToAnotherFile) {
    WadBuilder other;
    other.opening().classiclevels();
    other.levellump("E1M1", "THINGS").data = shorts({1, 2, 3, 1, 7});
    const Bytes another = other.build();
    ASSERT_FALSE(another == start);

    killedsave(path, 30);
    const std::string journal = journal_path(path);
    ASSERT_TRUE(fs::exists(journal));
    write_bytes(path, another);  // cp other.wad f.wad
    std::string message;
    ASSERT_TRUE(recover_interrupted_save(path, message)) << message;
    EXPECT_NE(message.find("does not belong to"), std::string::npos) << message;
    EXPECT_NE(message.find(journal + ".unfit"), std::string::npos) << message;
    EXPECT_TRUE(filebytes(path) == another) << "the stale journal was applied";
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::exists(journal + ".unfit"));

    // Put in its place as a new file: the journal of the old inode is not this file's.
    write_bytes(path, start);
    killedsave(path, 30);
    const std::string oldjournal = journal_path(path);
    write_bytes(path + ".new", another);
    fs::rename(path + ".new", path);
    EXPECT_NE(journal_path(path), oldjournal);
    ASSERT_TRUE(recover_interrupted_save(path, message)) << message;
    EXPECT_TRUE(filebytes(path) == another);
    // A save into the new file is not held up by the old file's journal.
    load(path);
    EXPECT_TRUE(insertandsave(message)) << message;

    // A copy of the half-saved file with the journal moved to the copy's journal name: the bytes
    // fit, but the journal names the original's inode.
    write_bytes(path, start);
    killedsave(path, 30);
    const std::string copy = folder.file("real/copy.wad");
    write_bytes(copy, filebytes(path));
    fs::rename(journal_path(path), journal_path(copy));
    const Bytes halfsaved = filebytes(copy);
    ASSERT_TRUE(recover_interrupted_save(copy, message)) << message;
    EXPECT_NE(message.find("written for another file"), std::string::npos) << message;
    EXPECT_TRUE(filebytes(copy) == halfsaved);

    // Removed and made anew, the file may get the old inode back: the journal is found, and the
    // bytes tell it is not its file.
    write_bytes(path, start);
    killedsave(path, 30);
    const std::string reused = journal_path(path);
    fs::remove(path);
    write_bytes(path, another);
    ASSERT_TRUE(recover_interrupted_save(path, message)) << message;
    EXPECT_TRUE(filebytes(path) == another) << message;
    if (journal_path(path) == reused) {
        EXPECT_NE(message.find("does not belong to"), std::string::npos) << message;
    }
}

// A failure once the WAD holds the whole save is reported as saved; a rollback begun after a
// failed write, killed at any of its own steps, is finished at the next start.
TEST_F(WadOwnershipTest, AfterThePointOfNoReturnTheStatusSaysWhatIsOnDisk) {
    const Bytes after = savedbytes();
    std::vector<std::string> points;
    load(path);
    set_fault_point([&](const char* op) {
        points.emplace_back(op);
        return 0;
    });
    std::string problem;
    ASSERT_TRUE(insertandsave(problem)) << problem;
    set_fault_point({});
    write_bytes(path, start);
    const std::size_t n = points.size();
    ASSERT_EQ(points[n - 2], "remove");

    // The flush of the folder after the journal went fails, and goes on failing.
    load(path);
    std::size_t count = 0;
    set_fault_point([&](const char* op) { return ++count >= n && std::string(op) == "flush" ? EIO : 0; });
    EXPECT_TRUE(insertandsave(problem));
    set_fault_point({});
    EXPECT_NE(problem.find("the save is in"), std::string::npos) << problem;
    EXPECT_NE(problem.find("Input/output error"), std::string::npos) << problem;
    EXPECT_TRUE(filebytes(path) == after);
    EXPECT_FALSE(fs::exists(journal_path(path)));

    // The WAD's flush fails (the operation before the removal): the rollback's writes follow;
    // a kill at each of them leaves the journal, and the next start puts the WAD back.
    std::vector<std::string> rollback;
    write_bytes(path, start);
    load(path);
    count = 0;
    set_fault_point([&](const char* op) {
        ++count;
        if (count == n - 2) return EIO;
        if (count > n - 2) rollback.emplace_back(op);
        return 0;
    });
    EXPECT_FALSE(insertandsave(problem));
    set_fault_point({});
    EXPECT_TRUE(filebytes(path) == start) << problem;
    ASSERT_GT(rollback.size(), 3u);
    for (std::size_t k = 1; k <= rollback.size(); ++k) {
        SCOPED_TRACE("the rollback killed before its operation " + std::to_string(k) + " (" + rollback[k - 1] + ")");
        write_bytes(path, start);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            load(path);
            std::size_t c = 0;
            set_fault_point([&](const char*) {
                ++c;
                if (c == n - 2) return EIO;
                if (c == n - 2 + k) ::_exit(0);
                return 0;
            });
            std::string p;
            insertandsave(p);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        std::string message;
        ASSERT_TRUE(recover_interrupted_save(path, message)) << message;
        const Bytes now = filebytes(path);
        EXPECT_TRUE(now == start || now == after) << "neither before nor after: " << message;
        // Only a kill at the removal's folder flush finds the journal gone, the WAD as before.
        if (k < rollback.size()) {
            EXPECT_TRUE(now == start) << message;
        }
        EXPECT_FALSE(fs::exists(journal_path(path)));
    }
}

// A journal of the layout an earlier TORVEK wrote (old bytes only, beside the WAD's name) is
// still put back.
TEST_F(WadOwnershipTest, AJournalOfTheEarlierLayoutIsStillRead) {
    // Version 1: magic, old length, regions (offset, size, old bytes), FNV-1a 32, "DONE".
    const std::size_t at = 12;
    Bytes j = {'T', 'O', 'R', 'V', 'E', 'K', 'J', 1};
    auto put = [&j](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) j.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(start.size(), 8);
    put(1, 4);
    put(at, 8);
    put(4, 4);
    j.insert(j.end(), start.begin() + at, start.begin() + at + 4);
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : j) h = (h ^ b) * 16777619u;
    put(h, 4);
    j.insert(j.end(), {'D', 'O', 'N', 'E'});
    Bytes partial = start;
    partial[at] ^= 0xFF;
    partial.insert(partial.end(), 30, 0x11);  // a lump appended before the kill
    write_bytes(path, partial);
    write_bytes(path + "-journal", j);
    std::string message;
    ASSERT_TRUE(recover_interrupted_save(path, message)) << message;
    EXPECT_NE(message.find("was put back"), std::string::npos) << message;
    EXPECT_TRUE(filebytes(path) == start);
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

}  // namespace
}  // namespace torvek
