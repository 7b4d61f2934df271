// The disk-backed table: its window, its growth, its file, its trace log and its fatal failures.
#include "level/disk_array.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "level/disk_tables.h"
#include "level/level_records.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

// Sets every field of a record from a key, each field nonzero, so a stamped record never looks
// like a blank one and records of different keys differ.
struct Stamp {
    std::uint32_t key;
    std::uint32_t n = 0;
    std::uint32_t next() {
        std::uint32_t h = (key + 0x9E3779B9u * ++n) * 2654435761u;
        h ^= h >> 15;
        return 1 + h % 30000;
    }
    void i16(std::int16_t& v) { v = static_cast<std::int16_t>(next()); }
    void u16(std::uint16_t& v) { v = static_cast<std::uint16_t>(next()); }
};

template <class T>
T stamped(std::uint32_t key) {
    T r;
    Stamp s{key};
    fields(s, r);
    return r;
}

// A record's fields as numbers, for comparisons that print what differs.
struct Collect {
    std::vector<int> out;
    void i16(std::int16_t& v) { out.push_back(v); }
    void u16(std::uint16_t& v) { out.push_back(v); }
};

template <class T>
std::vector<int> values(T r) {
    Collect c;
    fields(c, r);
    return c.out;
}

struct stat filestat(int fd) {
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0) << "descriptor " << fd << ": " << std::strerror(errno);
    return st;
}

// The bytes a table's file holds, read past the table through its descriptor: the file has no
// name to open.
template <class T>
std::string filebytes(const DskArray<T>& t) {
    std::string bytes(static_cast<std::size_t>(filestat(t.fd).st_size), '\0');
    EXPECT_EQ(::pread(t.fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()))
        << "cannot read the file of " << t.pathname;
    return bytes;
}

template <class T>
std::vector<T> filerecords(const DskArray<T>& t) {
    const std::string bytes = filebytes(t);
    std::vector<T> records(bytes.size() / sizeof(T));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(T));
    return records;
}

template <class T>
std::uintmax_t file_size(const DskArray<T>& t) {
    return static_cast<std::uintmax_t>(filestat(t.fd).st_size);
}

// Whether a descriptor of this process still holds the file, named or not.
bool heldbythisprocess(const struct stat& file) {
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) != 0) continue;
        if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
    }
    return false;
}

bool startswith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

// Runs each test in a fresh folder, as tables make their files in the current folder, and reads
// the lines the test added to the trace log.
class DskArrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::current_path();
        char folder[] = "/tmp/dskarray-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        fs::current_path(folder_);
        // Tables made here write the log of this folder, apart from the program's own tables.
        log_ = folder_ / DskTraceLog::kName;
    }
    void TearDown() override {
        fs::current_path(home_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::vector<std::string> trace() const {
        std::ifstream in(log_);
        in.seekg(static_cast<std::streamoff>(logstart_));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<fs::path> folderfiles() const {
        std::vector<fs::path> names;
        // The trace log stays, as it does in the program's folder.
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename() != DskTraceLog::kName) names.push_back(e.path().filename());
        return names;
    }

    fs::path home_;
    fs::path folder_;
    fs::path log_;
    std::uintmax_t logstart_ = 0;
};

std::string createdline(const char* pathname, int size) {
    return std::string("Created virtual disk file ") + pathname + "with size of " + std::to_string(size);
}

// The same behaviour for both record kinds of the level: 4-byte vertices and 28-byte nodes.
template <class T>
class DskArrayRecords : public DskArrayTest {};
using RecordKinds = ::testing::Types<vertexs, nodes>;
TYPED_TEST_SUITE(DskArrayRecords, RecordKinds);

TYPED_TEST(DskArrayRecords, NewTableFillsItsFileInTheCurrentFolder) {
    const int sz = 1000, msz = 1000, incr = 15;
    DskArray<TypeParam> t(sz, msz, incr);

    EXPECT_EQ(t.size, sz);
    EXPECT_EQ(t.memsize, msz);
    EXPECT_EQ(t.increaseSize, incr);
    EXPECT_EQ(t.memstart, 0);
    EXPECT_STREQ(t.debugname, "debug.dbg");

    // "TXXXXXX" with the six X's replaced, a plain name in the current folder.
    const std::string name = t.pathname;
    ASSERT_EQ(name.size(), 7u);
    EXPECT_EQ(name[0], 'T');
    EXPECT_NE(name, "TXXXXXX");
    // The file is there, on the disk of the current folder, but that name is already gone from
    // the folder: nothing of the table's can be left there, however the program ends.
    const struct stat file = filestat(t.fd);
    struct stat folder {};
    ASSERT_EQ(::stat(this->folder_.c_str(), &folder), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_nlink, 0u);
    EXPECT_EQ(file.st_dev, folder.st_dev);
    EXPECT_FALSE(fs::exists(this->folder_ / name));
    EXPECT_TRUE(this->folderfiles().empty());
    EXPECT_EQ(file_size(t), sz * sizeof(TypeParam));

    EXPECT_EQ(this->trace(), std::vector<std::string>{createdline(t.pathname, sz)});
}

TYPED_TEST(DskArrayRecords, IndexInsideTheWindowIsServedFromMemory) {
    DskArray<TypeParam> t(1000, 1000, 15);
    const TypeParam first = stamped<TypeParam>(1), last = stamped<TypeParam>(999);
    t[0] = first;
    t[999] = last;

    EXPECT_EQ(values(t[999]), values(last));
    EXPECT_EQ(values(t[0]), values(first));
    EXPECT_EQ(t.memstart, 0);
    EXPECT_EQ(t.size, 1000);
    EXPECT_EQ(values(t.data[999]), values(last));
    // Nothing went to the file: it still holds the blank records of the start.
    EXPECT_EQ(file_size(t), 1000 * sizeof(TypeParam));
    const std::vector<TypeParam> file = filerecords(t);
    ASSERT_EQ(file.size(), 1000u);
    EXPECT_NE(values(file[999]), values(last));
    EXPECT_NE(values(file[0]), values(first));
    for (const std::string& line : this->trace()) {
        EXPECT_FALSE(startswith(line, "Swopping")) << line;
        EXPECT_FALSE(startswith(line, "Increase")) << line;
    }
}

TYPED_TEST(DskArrayRecords, IndexPastTheEndGrowsTheFileAndMovesTheWindowToItsEnd) {
    // Each growth step adds 15 records until the index fits; the window of 1000 then starts at
    // the index or, when that would pass the end of the file, 1000 records before the end.
    struct Case {
        int indx;
        int size;
        int memstart;
    };
    const Case cases[] = {
        {1000, 1015, 15},       // one step
        {2000, 2005, 1005},     // 67 steps
        {40000, 40015, 39015},  // past what a 16-bit index could name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.indx));
        this->logstart_ = 0;  // a table made alone in the folder starts its log afresh
        DskArray<TypeParam> t(1000, 1000, 15);
        for (int k = 0; k < 1000; ++k) t[k] = stamped<TypeParam>(k);
        const TypeParam far = stamped<TypeParam>(1000000);
        t[c.indx] = far;

        EXPECT_EQ(t.size, c.size);
        EXPECT_EQ(t.memstart, c.memstart);
        EXPECT_LE(t.memstart + t.memsize, t.size);
        EXPECT_EQ(values(t.data[c.indx - c.memstart]), values(far));
        EXPECT_EQ(file_size(t), static_cast<std::uintmax_t>(c.size) * sizeof(TypeParam));

        // The whole old window went back to records 0 to 999 of the file.
        const std::vector<TypeParam> file = filerecords(t);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(c.size));
        for (int k = 0; k < 1000; ++k) {
            ASSERT_EQ(values(file[static_cast<std::size_t>(k)]), values(stamped<TypeParam>(k))) << "file record " << k;
        }
        // The new window came from the file, record memstart + k into slot k.
        for (int k = 0; k < t.memsize; ++k) {
            const int record = c.memstart + k;
            if (record < 1000) {
                ASSERT_EQ(values(t.data[k]), values(stamped<TypeParam>(record))) << "slot " << k;
            }
        }

        std::vector<std::string> expected{createdline(t.pathname, 1000)};
        for (int s = 1015; s <= c.size; s += 15) expected.push_back("Increase size to " + std::to_string(s));
        expected.push_back("Swopping with memstart 0");
        expected.push_back("Reading at index " + std::to_string(c.memstart));
        EXPECT_EQ(this->trace(), expected);
    }
}

TYPED_TEST(DskArrayRecords, RecordsComeBackWhenTheWindowReturns) {
    DskArray<TypeParam> t(1000, 1000, 15);
    const TypeParam a = stamped<TypeParam>(7), b = stamped<TypeParam>(8);
    t[0] = a;
    t[1000] = b;
    ASSERT_EQ(t.memstart, 15);
    EXPECT_EQ(values(filerecords(t).at(0)), values(a));

    const std::size_t before = this->trace().size();
    EXPECT_EQ(values(t[0]), values(a));
    EXPECT_EQ(t.memstart, 0);
    EXPECT_EQ(values(t[1000]), values(b));
    EXPECT_EQ(t.memstart, 15);
    EXPECT_EQ(t.size, 1015);

    const std::vector<std::string> lines = this->trace();
    const std::vector<std::string> moves(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    EXPECT_EQ(moves, (std::vector<std::string>{"Swopping with memstart 15", "Reading at index 0",
                                               "Swopping with memstart 0", "Reading at index 15"}));
}

// A level larger than the window is widened into memory once loaded: its records stay as they
// were written and are then all reached without a window move.
TYPED_TEST(DskArrayRecords, AWidenedWindowHoldsEveryRecordWithoutMoving) {
    DskArray<TypeParam> t(1000, 1000, 15);
    for (int k = 0; k < 3000; ++k) t[k] = stamped<TypeParam>(static_cast<std::uint32_t>(k + 1));
    t.widen(3000);
    EXPECT_EQ(t.memstart, 0);
    EXPECT_EQ(t.memsize, std::min(3000, t.size));
    const std::size_t before = this->trace().size();
    for (int k = 2999; k >= 0; --k)
        ASSERT_EQ(values(t[k]), values(stamped<TypeParam>(static_cast<std::uint32_t>(k + 1)))) << k;
    EXPECT_EQ(this->trace().size(), before);
    t.widen(10);  // never narrower
    EXPECT_EQ(t.memsize, 3000);
    t[5000] = stamped<TypeParam>(9);  // growth past the wide window still works
    EXPECT_EQ(values(t[12]), values(stamped<TypeParam>(13)));
    EXPECT_EQ(values(t[5000]), values(stamped<TypeParam>(9)));
}

TYPED_TEST(DskArrayRecords, RandomReadsAndWritesMatchAPlainArray) {
    struct Case {
        int sz;
        int msz;
        int incr;
        int indexes;  // accesses fall in 0 to indexes - 1
        int steps;
    };
    const Case cases[] = {
        {1000, 1000, 15, 5000, 3000},  // the editor's tables, across several windows
        {50, 10, 7, 400, 3000},        // a small window that moves nearly every time
        {1, 1, 1, 60, 600},            // a window of a single record
        {5, 10, 3, 200, 1500},         // a window larger than the file at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.sz << ", window " << c.msz << ", step " << c.incr);
        DskArray<TypeParam> t(c.sz, c.msz, c.incr);
        std::map<int, std::vector<int>> model;
        std::mt19937 rng(static_cast<std::uint32_t>(c.sz * 31 + c.msz));
        std::uniform_int_distribution<int> pick(0, c.indexes - 1);
        int highest = -1;
        for (int step = 0; step < c.steps; ++step) {
            const int indx = pick(rng);
            highest = std::max(highest, indx);
            if (rng() % 2 == 0) {
                const TypeParam r = stamped<TypeParam>(static_cast<std::uint32_t>(step));
                t[indx] = r;
                model[indx] = values(r);
            } else if (model.count(indx) != 0) {
                ASSERT_EQ(values(t[indx]), model[indx]) << "step " << step << ", index " << indx;
            } else {
                static_cast<void>(t[indx]);
            }
            ASSERT_GE(t.memstart, 0);
            ASSERT_LE(indx - t.memstart, t.memsize - 1);
            ASSERT_GE(indx, t.memstart);
        }
        for (const auto& [indx, v] : model) ASSERT_EQ(values(t[indx]), v) << "index " << indx;

        // The file holds the smallest whole number of steps that reaches the highest index.
        int expected_size = c.sz;
        while (expected_size <= highest) expected_size += c.incr;
        EXPECT_EQ(t.size, expected_size);
        EXPECT_EQ(file_size(t), static_cast<std::uintmax_t>(expected_size) * sizeof(TypeParam));
    }
}

TEST_F(DskArrayTest, TablesWriteTheirLinesToOneTraceLogInTurn) {
    std::string first, second;
    {
        DskArray<vertexs> a(1000, 1000, 15);
        DskArray<nodes> b(20, 10, 5);
        first = a.pathname;
        second = b.pathname;
        // Two files, told apart by their inodes: once removed, a name may in principle come again.
        EXPECT_NE(filestat(a.fd).st_ino, filestat(b.fd).st_ino);
        a[1000].x = 1;
        b[22].x = 2;
        b[0].x = 3;
    }
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           createdline(first.c_str(), 1000),
                           createdline(second.c_str(), 20),
                           "Increase size to 1015",
                           "Swopping with memstart 0",
                           "Reading at index 15",
                           "Increase size to 25",
                           "Swopping with memstart 0",
                           "Reading at index 15",
                           "Swopping with memstart 15",
                           "Reading at index 0",
                           "Closed temp",
                           "Closed temp",
                       }));
}

TEST_F(DskArrayTest, TempFileLivesExactlyAsLongAsItsTable) {
    std::string name;
    struct stat file {};
    {
        DskArray<nodes> t(1000, 1000, 15);
        name = t.pathname;
        t[3].x = 4;
        t[3000].x = 5;
        file = filestat(t.fd);
        EXPECT_EQ(file.st_nlink, 0u);
        EXPECT_TRUE(heldbythisprocess(file));
        // Both records went through the file and come back from it.
        EXPECT_EQ(t[3].x, 4);
        EXPECT_EQ(filerecords(t).at(3000).x, 5);
        EXPECT_EQ(t[3000].x, 5);
    }
    EXPECT_FALSE(heldbythisprocess(file));
    EXPECT_FALSE(fs::exists(folder_ / name));
    EXPECT_TRUE(folderfiles().empty());
    ASSERT_FALSE(trace().empty());
    EXPECT_EQ(trace().back(), "Closed temp");
}

// Each failure prints its text and the system's error text, as perror does, and ends with 1.
TEST_F(DskArrayTest, FatalFailuresReportTheErrorAndEndWithStatusOne) {
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    const Case cases[] = {
        {"negative index",
         [] {
             DskArray<vertexs> t(10, 10, 5);
             static_cast<void>(t[-1]);
         },
         "DskArray: Indexing Error - index less than zero \n: "},
        {"temp file cannot be made in a folder that is gone",
         [] {
             const fs::path gone = fs::current_path() / "gone";
             fs::create_directory(gone);
             fs::current_path(gone);
             fs::remove(gone);
             DskArray<vertexs> t(10, 10, 5);
         },
         "DskArray: can't open tmp file: No such file or directory\n"},
        {"disk full while filling a new table",
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit small{1000, 1000};
             setrlimit(RLIMIT_FSIZE, &small);
             DskArray<nodes> t(1000, 1000, 15);
         },
         "Not enough room on HD for Virtual Mem: File too large\n"},
        {"disk full while growing",
         [] {
             DskArray<vertexs> t(1000, 1000, 15);
             std::signal(SIGXFSZ, SIG_IGN);
             const rlim_t full = 1000 * sizeof(vertexs);
             const rlimit small{full, full};
             setrlimit(RLIMIT_FSIZE, &small);
             t[1000].x = 1;
         },
         "Not enough room on HD for Virtual Mem: File too large\n"},
        {"temp file cannot be closed",
         [] {
             DskArray<vertexs> t(10, 10, 5);
             ::close(t.fd);
         },
         "Can't close temp file: Bad file descriptor\n"},
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer reports a failed allocation itself
        {"no memory for the window",
         [] {
             const rlimit small{rlim_t{8} << 30, rlim_t{8} << 30};
             setrlimit(RLIMIT_AS, &small);
             DskArray<nodes> t(1, INT_MAX, 1);  // a window of 60 GB
         },
         "DskArray Constructor: Out of memory : "},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.action(), ::testing::ExitedWithCode(1), c.message);
        // However the table failed, and whether or not it was destroyed, no file of it is left.
        EXPECT_TRUE(folderfiles().empty());
    }
}

TEST_F(DskArrayTest, TablesRemoveTheirFilesWhenTheProgramEndsThroughExit) {
    EXPECT_EXIT(
        {
            static DskArray<vertexs> t(10, 10, 5);
            std::fprintf(stderr, "made %s\n", t.pathname);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "made T[A-Za-z0-9]{6}\n");
    EXPECT_TRUE(folderfiles().empty());
}

TEST_F(DskArrayTest, TablesFailingWhileTheProgramEndsStillEndIt) {
    // The first failure starts the end; the second one, reached from that end, must not start
    // another one.
    EXPECT_EXIT(
        {
            static DskArray<vertexs> a(10, 10, 5);
            static DskArray<nodes> b(10, 10, 5);
            ::close(a.fd);
            ::close(b.fd);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Can't close temp file: Bad file descriptor\n"
        "Can't close temp file: Bad file descriptor\n");
    EXPECT_TRUE(folderfiles().empty());
}

TEST_F(DskArrayTest, ForkedCopyLeavesTheFilesToTheProcessThatMadeThem) {
    DskArray<vertexs> t(10, 10, 5);
    t[3].x = 9;
    t[20].x = 7;  // moves the window past record 3, which is then only in the file
    ASSERT_EQ(t.memstart, 15);
    const std::string local = filebytes(t);
    const std::string vertices = filebytes(vertex), bspnodes = filebytes(node);
    const int localsize = t.size, vertexsize = vertex.size, nodesize = node.size;
    // The child inherits the open files of this process. It writes and grows its copies of this
    // table and of the program's own and reads its writes back, then goes back to where the
    // program's tables were made and ends through exit, which destroys its copies of those
    // tables and of none of the local ones.
    EXPECT_EXIT(
        {
            t[3].x = 100;
            t[40].x = 1;
            const int far = vertex.size + 100;
            vertex[far].x = 2;
            node[node.size + 100].x = 3;
            node[0].x = 4;
            std::fprintf(stderr, "child reads %d %d %d\n", t[3].x, vertex[far].x, node[0].x);
            fs::current_path(home_);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "child reads 100 2 4\n");
    for (const auto& [name, now, before] :
         {std::tuple{"local", filebytes(t), local}, std::tuple{"vertex", filebytes(vertex), vertices},
          std::tuple{"node", filebytes(node), bspnodes}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(now.size(), before.size());
        EXPECT_TRUE(now == before) << "the child wrote into this process's file";
    }
    EXPECT_EQ(t.size, localsize);
    EXPECT_EQ(vertex.size, vertexsize);
    EXPECT_EQ(node.size, nodesize);
    EXPECT_EQ(t[3].x, 9);
    EXPECT_EQ(t[20].x, 7);
    // The child's own file, made in this folder when it first wrote, went with the child.
    EXPECT_TRUE(folderfiles().empty());
    for (const std::string& line : trace()) EXPECT_NE(line, "Closed temp");
}

// Ended by a signal, a process runs no destructor of its tables, yet leaves no file: the files
// have no name from the start, and the kernel frees them with the process.
TEST_F(DskArrayTest, AProcessEndedByASignalLeavesNoFile) {
    struct Case {
        const char* what;
        int signal;
    };
    const Case cases[] = {
        {"killed by another process", SIGKILL},
        {"ended by the kernel at the file size limit", SIGXFSZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // not left waiting should this test stop early
            DskArray<vertexs> a(1000, 1000, 15);
            DskArray<nodes> b(20, 10, 5);
            a[3000].x = 1;
            b[100].x = 2;
            const int fds[2] = {a.fd, b.fd};
            if (::write(report[1], fds, sizeof fds) != static_cast<ssize_t>(sizeof fds)) ::_exit(2);
            if (c.signal == SIGXFSZ) {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit nocore{0, 0};
                ::setrlimit(RLIMIT_CORE, &nocore);
                const rlim_t full = static_cast<rlim_t>(b.size) * sizeof(nodes);
                const rlimit small{full, full};
                ::setrlimit(RLIMIT_FSIZE, &small);
                b[b.size].x = 3;
                ::_exit(2);
            }
            for (;;) ::pause();
        }
        ::close(report[1]);
        int fds[2] = {-1, -1};
        const ssize_t got = ::read(report[0], fds, sizeof fds);
        ::close(report[0]);
        EXPECT_EQ(got, static_cast<ssize_t>(sizeof fds));
        if (c.signal == SIGKILL) {
            // While the child lives, its files are open in this folder with no name.
            for (const int fd : fds) {
                char link[PATH_MAX] = {};
                const std::string at = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(fd);
                EXPECT_GT(::readlink(at.c_str(), link, sizeof link - 1), 0) << at;
                const std::string target = link;
                EXPECT_TRUE(startswith(target, folder_.string() + "/T")) << target;
                EXPECT_TRUE(target.size() > 10 && target.substr(target.size() - 10) == " (deleted)") << target;
            }
            EXPECT_TRUE(folderfiles().empty());
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_TRUE(folderfiles().empty());
    }
}

// The program's own tables are built before main. A start-up without room for them fails with
// the table's message and status 1 and leaves no file, whichever table it stops at.
TEST_F(DskArrayTest, AStartUpWithoutRoomForTheTablesFailsAndLeavesNoFile) {
    struct Case {
        const char* what;
        rlim_t limit;  // the vertex table fills 4000 bytes, the node table 28000
    };
    const Case cases[] = {
        {"no room for the vertex table", 1000},
        {"room for the vertex table but not for the node table", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(err[1], STDERR_FILENO);
            ::close(err[0]);
            ::close(err[1]);
            std::signal(SIGXFSZ, SIG_IGN);  // stays ignored in the program started below
            const rlimit small{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // This very program again, in this folder, asked to run no test: were its tables
            // built, it would end at once with status 0.
            ::execl("/proc/self/exe", "torvek_tests", "--gtest_filter=-*", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err[1]);
        std::string out;
        char buffer[512];
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(err[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(startswith(out, "Not enough room on HD for Virtual Mem: File too large\n")) << out;
        EXPECT_TRUE(folderfiles().empty());
    }
}

TEST(DskArrayTables, VertexAndNodeTablesHaveTheEditorsWindowAndStep) {
    for (const auto& [name, memsize, step, fd] : {std::tuple{"vertex", vertex.memsize, vertex.increaseSize, vertex.fd},
                                                  std::tuple{"node", node.memsize, node.increaseSize, node.fd}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(memsize, 1000);  // a loaded level may have widened it
        EXPECT_EQ(step, 15);
        // Open for the table alone, with no name left in the folder where the program started.
        EXPECT_EQ(filestat(fd).st_nlink, 0u);
    }
    EXPECT_GE(vertex.size, 1000);
    EXPECT_GE(node.size, 1000);
    EXPECT_EQ(file_size(vertex), static_cast<std::uintmax_t>(vertex.size) * sizeof(vertexs));
    EXPECT_EQ(file_size(node), static_cast<std::uintmax_t>(node.size) * sizeof(nodes));
    EXPECT_NE(filestat(vertex.fd).st_ino, filestat(node.fd).st_ino);
}

}  // namespace
}  // namespace torvek
