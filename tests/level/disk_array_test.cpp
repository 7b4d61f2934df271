// The disk-backed table: its window, its growth, its file, its trace log and its fatal failures.
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/disk_array.h"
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

// The records a table's file holds, read past the table.
template <class T>
std::vector<T> filerecords(DskArray<T>& t) {
    t.file.flush();
    std::ifstream in(t.pathname, std::ios::binary);
    std::vector<T> records(static_cast<std::size_t>(fs::file_size(t.pathname) / sizeof(T)));
    in.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(records.size() * sizeof(T)));
    EXPECT_TRUE(in) << "cannot read " << t.pathname;
    return records;
}

template <class T>
std::uintmax_t filesize(const DskArray<T>& t) {
    return fs::file_size(t.pathname);
}

bool startswith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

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
    EXPECT_TRUE(fs::exists(this->folder_ / name));
    EXPECT_EQ(filesize(t), sz * sizeof(TypeParam));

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
    EXPECT_EQ(filesize(t), 1000 * sizeof(TypeParam));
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
        {1000, 1015, 15},      // one step
        {2000, 2005, 1005},    // 67 steps
        {40000, 40015, 39015}, // past what a 16-bit index could name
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
        EXPECT_EQ(filesize(t), static_cast<std::uintmax_t>(c.size) * sizeof(TypeParam));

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
    for (int k = 2999; k >= 0; --k) ASSERT_EQ(values(t[k]), values(stamped<TypeParam>(static_cast<std::uint32_t>(k + 1)))) << k;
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
        int expectedsize = c.sz;
        while (expectedsize <= highest) expectedsize += c.incr;
        EXPECT_EQ(t.size, expectedsize);
        EXPECT_EQ(filesize(t), static_cast<std::uintmax_t>(expectedsize) * sizeof(TypeParam));
    }
}

TEST_F(DskArrayTest, TablesWriteTheirLinesToOneTraceLogInTurn) {
    std::string first, second;
    {
        DskArray<vertexs> a(1000, 1000, 15);
        DskArray<nodes> b(20, 10, 5);
        first = a.pathname;
        second = b.pathname;
        EXPECT_NE(first, second);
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
    {
        DskArray<nodes> t(1000, 1000, 15);
        name = t.pathname;
        t[3000].x = 5;
        EXPECT_TRUE(fs::exists(folder_ / name));
    }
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
        {"temp file cannot be deleted",
         [] {
             DskArray<vertexs> t(10, 10, 5);
             std::remove(t.pathname);
         },
         "Can't close temp file: No such file or directory\n"},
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
            std::remove(a.pathname);
            std::remove(b.pathname);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Can't close temp file: No such file or directory\n"
        "Can't close temp file: No such file or directory\n");
}

TEST_F(DskArrayTest, ForkedCopyLeavesTheFilesToTheProcessThatMadeThem) {
    DskArray<vertexs> t(10, 10, 5);
    t[3].x = 9;
    // The child goes back to where the program's own tables made their files and ends through
    // exit, which destroys its copies of those tables and of none of the local ones.
    EXPECT_EXIT(
        {
            fs::current_path(home_);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(home_ / vertex.pathname));
    EXPECT_TRUE(fs::exists(home_ / node.pathname));
    EXPECT_TRUE(fs::exists(folder_ / t.pathname));
    EXPECT_EQ(t[3].x, 9);
    for (const std::string& line : trace()) EXPECT_NE(line, "Closed temp");
}

TEST(DskArrayTables, VertexAndNodeTablesHaveTheEditorsWindowAndStep) {
    for (const auto& [name, memsize, step, path] :
         {std::tuple{"vertex", vertex.memsize, vertex.increaseSize, std::string(vertex.pathname)},
          std::tuple{"node", node.memsize, node.increaseSize, std::string(node.pathname)}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(memsize, 1000);  // a loaded level may have widened it
        EXPECT_EQ(step, 15);
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_GE(vertex.size, 1000);
    EXPECT_GE(node.size, 1000);
    EXPECT_NE(std::string(vertex.pathname), std::string(node.pathname));
}

}  // namespace
}  // namespace torvek
