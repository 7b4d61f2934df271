// The heap check: a sound heap passes, damaged blocks are found, checkmem reports and ends the run.
#include "platform/system/heap_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace torvek {
namespace {

// Blocks the tests damage are reached through this, so the compiler cannot tell which allocation
// a stray write lands in and act on the undefined behaviour it would see. Being a global, it also
// keeps the block reachable for the leak checker when a child process ends with it still live.
char* volatile heldblock = nullptr;

char* holdblock(std::size_t size) {
    heldblock = new char[size];
    return heldblock;
}

// The compiler may drop a new whose block is only ever deleted again; passing the pointer through
// a volatile keeps the allocation real.
template <class T>
T* keep(T* block) {
    static void* volatile sink = nullptr;
    sink = block;
    return static_cast<T*>(sink);
}

TEST(HeapCheckTest, ASoundHeapGivesZeroThroughAllocationsAndFrees) {
    ASSERT_EQ(heap_status(), heapintact);

    const std::size_t sizes[] = {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 255, 4096, 65537, 1u << 20};
    std::vector<char*> blocks;
    for (std::size_t size : sizes) {
        char* block = keep(new char[size]);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        // Every byte up to the last is the caller's; none of them may count as damage.
        std::memset(block, 0, size);
        blocks.push_back(block);
        EXPECT_EQ(heap_status(), heapintact) << "after new char[" << size << "]";
    }

    auto* scalar = keep(new long double(1.5L));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scalar) % alignof(long double), 0u);
    int* quiet = keep(new (std::nothrow) int[100]);
    ASSERT_NE(quiet, nullptr);
    std::vector<int> grown;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        grown.push_back(i);
        text += static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(heap_status(), heapintact) << "after vector and string growth";
    delete scalar;
    operator delete[](quiet, std::nothrow);
    grown.clear();
    grown.shrink_to_fit();
    text = std::string();
    EXPECT_EQ(heap_status(), heapintact) << "after the scalar, nothrow and grown blocks were freed";

    // Every other block first, then the rest from the back: blocks leave the registry from its
    // middle, its ends and as its last member.
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        delete[] blocks[i];
        EXPECT_EQ(heap_status(), heapintact) << "after delete[] of the block of " << sizes[i];
    }
    for (std::size_t left = blocks.size() / 2; left > 0; --left) {
        const std::size_t i = 2 * left - 1;
        delete[] blocks[i];
        EXPECT_EQ(heap_status(), heapintact) << "after delete[] of the block of " << sizes[i];
    }
}

TEST(HeapCheckTest, EachKindOfDamageIsFoundAndItsRepairSeen) {
    const auto header = static_cast<std::ptrdiff_t>(heapheaderbytes);
    const auto guard = static_cast<std::ptrdiff_t>(heapguardbytes);
    struct Case {
        const char* what;
        std::size_t size;
        std::ptrdiff_t offset;  // from the block's first byte
        bool neighbourarrives;  // a block allocated after the damage and before the check
        int expected;
    };
    const Case cases[] = {
        {"guard of an empty block", 0, 0, false, heapguarddamaged},
        {"one byte past the end", 13, 13, false, heapguarddamaged},
        {"one byte past the end of a block of whole units", 16, 16, false, heapguarddamaged},
        {"last guard byte", 13, 13 + guard - 1, false, heapguarddamaged},
        {"byte just before the block", 13, -1, false, heapheaderdamaged},
        {"size in the header", 13, -header / 2, false, heapheaderdamaged},
        {"first header byte", 13, -header, false, heapheaderdamaged},
        {"first header byte of an empty block", 0, -header, false, heapheaderdamaged},
        // The new block's links are written into the damaged header; that must not make it
        // look sound again.
        {"byte just before the block, then a new block", 13, -1, true, heapheaderdamaged},
        {"one byte past the end, then a new block", 13, 13, true, heapguarddamaged},
    };
    for (const Case& c : cases) {
        char* block = holdblock(c.size);
        block[c.offset] = static_cast<char>(block[c.offset] ^ 0xff);
        char* neighbour = c.neighbourarrives ? keep(new char[8]) : nullptr;
        const int found = heap_status();
        delete[] neighbour;
        block[c.offset] = static_cast<char>(block[c.offset] ^ 0xff);
        EXPECT_EQ(found, c.expected) << c.what;
        EXPECT_EQ(heap_status(), heapintact) << c.what << ", repaired";
        delete[] block;
    }
}

TEST(HeapCheckTest, AnOldCopyOfAHeaderWrittenBackBreaksTheRegistry) {
    char* block = holdblock(24);
    unsigned char old[heapheaderbytes];
    std::memcpy(old, block - heapheaderbytes, heapheaderbytes);
    // A block arriving next to it rewrites its links, so the copy is out of date, though sealed.
    char* neighbour = keep(new char[24]);
    unsigned char current[heapheaderbytes];
    std::memcpy(current, block - heapheaderbytes, heapheaderbytes);
    std::memcpy(block - heapheaderbytes, old, heapheaderbytes);
    const int found = heap_status();
    std::memcpy(block - heapheaderbytes, current, heapheaderbytes);
    EXPECT_EQ(found, heaplinksdamaged);
    EXPECT_EQ(heap_status(), heapintact);
    delete[] neighbour;
    delete[] block;
}

// Blocks of one size allocated in a row, so that they lie next to one another in the registry,
// the newest first.
std::vector<char*> blocksinarow(std::size_t count, std::size_t size) {
    std::vector<char*> blocks;
    blocks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(keep(new char[size]));
    return blocks;
}

std::size_t checksperround() {
    return (heap_live_blocks() + heaproundslice - 1) / heaproundslice + 1;
}

// The checks one checkmem would make, until one finds damage or limit of them found none.
struct SliceResult {
    int code = heapintact;
    std::size_t checks = 0;
};

SliceResult slicesuntildamage(std::size_t limit) {
    SliceResult r;
    while (r.code == heapintact && r.checks < limit) {
        ++r.checks;
        r.code = heap_slice_status();
    }
    return r;
}

TEST(HeapCheckTest, DamageFarFromTheNewestBlocksIsFoundWithinOneRound) {
    struct Case {
        const char* what;
        std::ptrdiff_t offset;  // from the far block's first byte
        int expected;
    };
    const Case cases[] = {
        {"one byte past the end", 24, heapguarddamaged},
        {"one byte before the start", -1, heapheaderdamaged},
    };
    for (const Case& c : cases) {
        std::vector<char*> blocks = blocksinarow(3000, 24);
        char* far = blocks.front();  // some 3000 blocks from the newest
        far[c.offset] = static_cast<char>(far[c.offset] ^ 0xff);
        const std::size_t bound = checksperround();
        const SliceResult r = slicesuntildamage(3 * bound);
        far[c.offset] = static_cast<char>(far[c.offset] ^ 0xff);
        EXPECT_EQ(r.code, c.expected) << c.what;
        EXPECT_LE(r.checks, bound) << c.what;
        EXPECT_EQ(slicesuntildamage(2 * checksperround()).code, heapintact) << c.what << ", repaired";
        for (char* b : blocks) delete[] b;
    }

    // An old copy of a header written back: every seal is sound, only the links disagree.
    std::vector<char*> blocks = blocksinarow(1, 24);
    char* far = blocks.front();
    unsigned char old[heapheaderbytes];
    std::memcpy(old, far - heapheaderbytes, heapheaderbytes);
    std::vector<char*> newer = blocksinarow(3000, 24);
    unsigned char current[heapheaderbytes];
    std::memcpy(current, far - heapheaderbytes, heapheaderbytes);
    std::memcpy(far - heapheaderbytes, old, heapheaderbytes);
    const std::size_t bound = checksperround();
    const SliceResult r = slicesuntildamage(3 * bound);
    std::memcpy(far - heapheaderbytes, current, heapheaderbytes);
    EXPECT_EQ(r.code, heaplinksdamaged);
    EXPECT_LE(r.checks, bound);
    for (char* b : newer) delete[] b;
    delete[] far;
}

TEST(HeapCheckTest, FreeingTheBlockTheRoundStandsOnMovesTheRoundOn) {
    std::vector<char*> blocks = blocksinarow(3000, 40);
    // Round the registry until the next check would start on one of these blocks.
    std::size_t at = blocks.size();
    for (std::size_t n = 0; n < 3 * checksperround() && at == blocks.size(); ++n) {
        ASSERT_EQ(heap_slice_status(), heapintact);
        for (std::size_t i = 1; i < blocks.size(); ++i) {
            if (heap_round_position() == blocks[i]) at = i;
        }
    }
    ASSERT_LT(at, blocks.size()) << "the round never stood on one of the blocks";
    delete[] blocks[at];
    // The blocks lie newest first: the one made before it came after it.
    EXPECT_EQ(heap_round_position(), blocks[at - 1]);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_EQ(slicesuntildamage(2 * checksperround()).code, heapintact);
    for (char* b : blocks) delete[] b;
}

int crashsaves = 0;

void countcrashsave(void* count) {
    ++*static_cast<int*>(count);
}

TEST(HeapCheckTest, CheckmemReturnsAndSavesNothingWhileTheHeapIsSound) {
    crashsaves = 0;
    set_crash_save(countcrashsave, &crashsaves);
    checkmem();
    set_crash_save(nullptr);
    EXPECT_EQ(crashsaves, 0);
}

class HeapCheckDeathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, style); }

    std::string style;
};

// A death test sees only the child's standard error; the report goes to standard output.
void stdouttostderr() {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

std::string report(int code) {
    return "Heap not in good shape: " + std::to_string(code) + "\nAttempting save before crash\n";
}

struct Damage {
    const char* what;
    void (*damage)(char* block, std::size_t size);
    int expected;
};

const Damage damages[] = {
    // The string terminator written one place too far.
    {"one byte past the end", [](char* block, std::size_t size) { block[size] = '\0'; }, heapguarddamaged},
    {"one byte before the start", [](char* block, std::size_t) { block[-1] = static_cast<char>(block[-1] ^ 0xff); },
     heapheaderdamaged},
};

TEST_F(HeapCheckDeathTest, CheckmemReportsTheDamageAndEndsWithCodeOne) {
    for (const Damage& d : damages) {
        EXPECT_EXIT(
            {
                stdouttostderr();
                d.damage(holdblock(10), 10);
                checkmem();
            },
            ::testing::ExitedWithCode(1), "^" + report(d.expected) + "$")
            << d.what;
    }
}

TEST_F(HeapCheckDeathTest, DeletingADamagedBlockReportsTheDamageAndEndsWithCodeOne) {
    for (const Damage& d : damages) {
        EXPECT_EXIT(
            {
                stdouttostderr();
                d.damage(holdblock(10), 10);
                delete[] heldblock;
            },
            ::testing::ExitedWithCode(1), "^" + report(d.expected) + "$")
            << d.what;
    }
}

// Like the real crash save, it allocates, releases memory (the damaged block among it) and checks
// the heap again on the way, none of which may start a second report. The name comes with the
// hook, as the real save's session does.
void savecrash(void* context) {
    std::string name = static_cast<const char*>(context);
    name += ".tvk";
    delete[] heldblock;
    checkmem();
    std::fprintf(stdout, "saved %s\n", name.c_str());
    std::fflush(stdout);
}

TEST_F(HeapCheckDeathTest, TheCrashSaveRunsAfterTheReportAndBeforeTheEnd) {
    EXPECT_EXIT(
        {
            stdouttostderr();
            static char crashname[] = "Crash";
            set_crash_save(savecrash, crashname);
            char* block = holdblock(10);
            block[10] = '\0';
            checkmem();
        },
        ::testing::ExitedWithCode(1), "^" + report(heapguarddamaged) + "saved Crash.tvk\n$");
}

}  // namespace
}  // namespace torvek
