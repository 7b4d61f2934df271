// Import of a DEU saved file's things: the column reading, and damaged files refused untouched.
#include "changefile/deu_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/services/console.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

using Fields = std::array<int, 5>;  // x, y, angle, type, skill

// Runs the import on a level in memory, with the console redirected to string streams so that
// anything printed can be checked. The level, the streams and the temporary folder are new for
// each test.
class DeuImportTest : public ::testing::Test {
  protected:
    void SetUp() override { redirect_console(&in, &out); }
    // The string streams die with the fixture, so the console must not be left pointing at them.
    void TearDown() override { redirect_console(nullptr, nullptr); }
    // Replaces the whole level. Tests that loop over cases need it before loadlevel, which appends
    // its things and would otherwise leave six after the second case.
    void clear() { lv = Level{}; }
    // A loaded level of three things (types 100, 101, 102 in lump order) and other counts that
    // an import must leave alone.
    void loadlevel() {
        for (int i = 0; i < 3; ++i) {
            things t;
            t.x = static_cast<std::int16_t>(10 * i);
            t.type = static_cast<std::int16_t>(100 + i);
            lv.thinglist.push_back(t);
        }
        // The four sizes all differ, so a count that gets mixed up with another shows up in the
        // checks.
        lv.linelist.resize(7);
        lv.sidelist.resize(11);
        lv.vertexlist.resize(13);
        lv.sectorlist.resize(2);
    }
    // Must be kept in step with loadlevel: x is 10 * i, type is 100 + i, and the fields not set
    // there are zero.
    static const std::vector<Fields> levelthings() {
        return {{0, 0, 0, 100, 0}, {10, 0, 0, 101, 0}, {20, 0, 0, 102, 0}};
    }

    // The thing list in lump order (record number 0 first).
    std::vector<Fields> thinglist() const {
        std::vector<Fields> list;
        // The 16-bit members widen to int with their sign, so flags written as 65535 compare as
        // -1.
        for (const things& p : lv.thinglist) list.push_back(Fields{p.x, p.y, p.angle, p.type, p.skill});
        return list;
    }
    // Binary mode keeps \r\n and the 0x1A byte as given. The file is closed when the function
    // returns, so the import that follows sees all of its bytes. Each call overwrites the previous
    // file.
    std::string write(const std::string& bytes) {
        const std::string path = folder.file("things.txt");
        std::ofstream file(path, std::ios::binary);
        file << bytes;
        return path;
    }
    // The things are read into the level's own list, as the editor's import replaces them.
    std::int32_t import(const std::string& bytes) {
        // A message left from an earlier case must not pass for one from this import.
        problem.clear();
        return convertdeuthings(write(bytes), lv.thinglist, problem);
    }

    Level lv;
    std::string problem;
    TempFolder folder;
    std::istringstream in;
    std::ostringstream out;
};

// The two things written as DEU writes them: each value right-aligned in its 6-character column.
const std::string twothings =
    "# DEU thing list\n"
    "2\n"
    "  1056 -3616    90     1 7\n"
    "   -64   128   180  3004 15\n";

TEST_F(DeuImportTest, ReadsTheThingsOfTheColumnsInFileOrder) {
    loadlevel();
    // The result is the number of things read; -1 stands for any refusal, with the reason in
    // problem.
    EXPECT_EQ(import(twothings), 2);
    EXPECT_EQ(lv.counts().numthings, 2);
    // The level had three things before. Two remain, so the import replaces the list and does not
    // append to it.
    EXPECT_EQ(thinglist(), (std::vector<Fields>{{1056, -3616, 90, 1, 7}, {-64, 128, 180, 3004, 15}}));
    const things* p = nullptr;
    setlink(lv, p, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, 1);  // the file's first thing is record 0
    // These are the sizes loadlevel set: only the things may change.
    EXPECT_EQ(lv.counts().numlines, 7);
    EXPECT_EQ(lv.counts().numsidedefs, 11);
    EXPECT_EQ(lv.counts().numvertexs, 13);
    EXPECT_EQ(lv.counts().numsectors, 2);
    EXPECT_EQ(out.str(), "");  // success leaves the message to the caller
    EXPECT_EQ(problem, "");
}

TEST_F(DeuImportTest, GoodFilesGiveTheirThings) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Fields> things;
    };
    // Long enough to notice a title read into a fixed buffer. With the 80-character title below, a
    // cut after 79 characters would leave the final 3 to be taken as the count instead of the 2 on
    // the next line.
    const std::string title79(79, 'T');
    // Values are found by position, not by the blanks between them: in the widest row 32767 and
    // -10000 touch, yet each fills its own 6-character column. Flags go up to 65535, which the
    // 16-bit field holds as -1.
    const Case cases[] = {
        {"DOS line ends",
         "title\r\n2\r\n  1056 -3616    90     1 7\r\n   -64   128   180  3004 15\r\n",
         {{1056, -3616, 90, 1, 7}, {-64, 128, 180, 3004, 15}}},
        {"count with blanks and a sign", "title\n  +1  \n     1     2     3     4 5\n", {{1, 2, 3, 4, 5}}},
        {"last line without line end", "t\n1\n     1     2     3     4 5", {{1, 2, 3, 4, 5}}},
        {"blank lines and a DOS end-of-file mark after the things",
         "t\n1\n     1     2     3     4 5\r\n\r\n  \n\x1A",
         {{1, 2, 3, 4, 5}}},
        {"flags with blanks after them", "t\n1\n     1     2     3     4   5  \t\n", {{1, 2, 3, 4, 5}}},
        {"the widest values fill their columns",
         "t\n1\n-32768 32767-10000     1 65535\n",
         {{-32768, 32767, -10000, 1, -1}}},
        {"a 79-character title still ends at its line end",
         title79 + "\n1\n     1     2     3     4 5\n",
         {{1, 2, 3, 4, 5}}},
        // A title of any length is the whole first line.
        {"an 80-character title is read to its line end",
         title79 + "3\n2\n     1     2     3     4 5\n     6     7     8     9 10\n",
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        {"an empty title", "\n1\n     1     2     3     4 5\n", {{1, 2, 3, 4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same three things, so a file that imported nothing could not
        // pass on the result of the case before.
        clear();
        loadlevel();
        const auto count = static_cast<std::int32_t>(c.things.size());
        EXPECT_EQ(import(c.bytes), count);
        EXPECT_EQ(lv.counts().numthings, count);
        EXPECT_EQ(thinglist(), c.things);
        EXPECT_EQ(lv.counts().numlines, 7);
    }
}

TEST_F(DeuImportTest, AMissingFileChangesNothing) {
    loadlevel();
    // Calls the import directly, because the import() helper would first create the file.
    EXPECT_EQ(convertdeuthings(folder.file("absent.txt"), lv.thinglist, problem), -1);
    EXPECT_EQ(problem, "Bad File Name");
    EXPECT_EQ(thinglist(), levelthings());
    EXPECT_EQ(lv.counts().numthings, 3);
}

// A FIFO would hold the editor up for ever on its opening, a device never ends, a folder has no
// bytes: each is refused by name, unopened, with the level as it was.
TEST_F(DeuImportTest, WhatIsNoRegularFileIsRefusedWithoutOpeningIt) {
    // Opening a FIFO for reading normally blocks until a writer opens it, and nobody does here.
    const std::string fifo = folder.file("things.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero"), folder.path()}) {
        SCOPED_TRACE(name);
        clear();
        loadlevel();
        // This test does not go through import(), so it has to clear the message itself.
        problem.clear();
        // The import runs in its own thread so that one that hangs is reported instead of stopping
        // the whole test run. The async policy is needed: a deferred call would start only in
        // get(). The lambda uses the level and problem by reference, so the test leaves both alone
        // until get().
        auto imported = std::async(std::launch::async, [&] { return convertdeuthings(name, lv.thinglist, problem); });
        if (imported.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the import waits on " << name;
            // A writer that comes and goes ends the wait, so the test can end.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // get() waits for the thread to end, so the checks below read problem and the level after
        // the import is done with them.
        EXPECT_EQ(imported.get(), -1);
        EXPECT_EQ(problem, name + " is not a regular file");
        EXPECT_EQ(thinglist(), levelthings());
    }
}

// Covers wrong counts, text that is no DEU file, and bad thing lines. Some cases hold good things
// before the fault, such as two of three promised ones, so the level's list may be replaced only
// once the whole file has been accepted.
TEST_F(DeuImportTest, DamagedCountsAreRefusedWithTheLevelUnchanged) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // One well-formed thing line, used to show that the fault lies in the count or in the line
    // beside it.
    const std::string line = "     1     2     3     4 5\n";
    const std::string notacount = "Not a DEU file: its second line is not a count of things";
    const std::string columns = " is not a thing: x, y, angle and type in columns of 6, then the flags";
    std::string noise(3000, '\0');
    // A fixed seed gives the same 3000 bytes on each run, so the expected message does not change.
    std::uint32_t seed = 99;
    for (char& c : noise) {
        // Unsigned arithmetic wraps, which this generator relies on. The byte is taken from bits
        // 16 to 23 because the lowest bits of such a sequence repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    // The count too long for any integer is reported as 9223372036854775807, the largest signed
    // 64-bit value, so it is held at that limit and not wrapped to a small number. The values
    // beyond 16 bits are there for the same reason: cut to 16 bits, 65537 would turn into a
    // harmless looking 1 and 70000 into 4464.
    const Case cases[] = {
        {"count larger than the lines present", "t\n3\n" + line + line, "DEU file ends after 2 of 3 things"},
        {"count with no thing lines", "t\n1\n", "DEU file ends after 0 of 1 things"},
        {"file cut inside the count line", "t\n2", "DEU file ends after 0 of 2 things"},
        {"count of two billion", "t\n2000000000\n" + line, "Too many things in DEU file: 2000000000, at most 32767"},
        {"count one past the record numbers", "t\n32768\n" + line, "Too many things in DEU file: 32768, at most 32767"},
        {"count too long for any integer", "t\n99999999999999999999999\n" + line,
         "Too many things in DEU file: 9223372036854775807, at most 32767"},
        {"negative count", "t\n-1\n" + line, "Bad thing count in DEU file: -1"},
        {"negative count of two billion", "t\n-2000000000\n", "Bad thing count in DEU file: -2000000000"},
        // Garbage: none of it may delete the level's things.
        {"an empty file", "", "Not a DEU file: it is empty"},
        {"a title alone", "just a title\n", "Not a DEU file: no count of things after its first line"},
        {"a two-line text", "Dear diary,\ntoday I edited a level.\n", notacount},
        {"random bytes", noise, notacount},
        {"a count of none", "title\n0\n", "DEU file holds no things"},
        {"a count of none before thing lines", "title\n0\n" + line, "DEU file holds no things"},
        {"a count line with text after the number", "title\n1 thing\n" + line, notacount},
        {"a count line without digits", "title\nmany\n" + line, notacount},
        {"an empty count line", "title\n\n" + line, notacount},
        {"a 79-character title run into the count", std::string(79, 'T') + "X2\n" + line, notacount},
        {"more thing lines than counted", "t\n1\n" + line + line, "DEU file goes on after its 1 things"},
        {"text after the things", "t\n1\n" + line + "\nend\n", "DEU file goes on after its 1 things"},
        {"values with single spaces", "t\n1\n1056 -3616 90 1 7\n", "DEU file line 3" + columns},
        {"a short line", "t\n2\n    12\n\n", "DEU file line 3" + columns},
        {"an empty thing line", "t\n2\n" + line + "\n" + line, "DEU file line 4" + columns},
        {"a sign without digits", "t\n1\n     1    -     3     4 5\n", "DEU file line 3" + columns},
        {"letters in a column", "t\n1\n   abc     2     3     4 5\n", "DEU file line 3" + columns},
        {"letters in the flags", "t\n1\n     1     2     3     4 flags\n", "DEU file line 3" + columns},
        {"no flags", "t\n1\n     1     2     3     4\n", "DEU file line 3" + columns},
        {"blank flags", "t\n1\n     1     2     3     4   \n", "DEU file line 3" + columns},
        {"x beyond 16 bits", "t\n1\n 65537     2     3     4 5\n", "DEU file line 3" + columns},
        {"flags beyond 16 bits", "t\n1\n     1     2     3     4 70000\n", "DEU file line 3" + columns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        loadlevel();
        // Empties the captured console text, so that output from one case is not blamed on the
        // next.
        out.str("");
        EXPECT_EQ(import(c.bytes), -1);
        EXPECT_EQ(problem, c.message);
        EXPECT_EQ(out.str(), "");  // the editor shows the problem, not the import
        // Comparing the whole list, not just its size, also catches an import that overwrote some
        // things before it gave up.
        EXPECT_EQ(thinglist(), levelthings());
        EXPECT_EQ(lv.counts().numthings, 3);
        EXPECT_EQ(lv.counts().numlines, 7);
    }
}

TEST_F(DeuImportTest, TheLargestCountALevelAllowsIsRead) {
    loadlevel();
    // The count is written out as text and must equal maxdeuthings, the number of rows the loop
    // adds.
    std::string bytes = "t\n32767\n";
    for (int i = 0; i < maxdeuthings; ++i) {
        char row[40];
        // The values stay within their columns: x runs from -16000 to 16766 and y down to -32766,
        // six characters at most. A wider one would push the columns after it out of place. A row
        // needs at most 29 bytes with its closing zero.
        std::snprintf(row, sizeof row, "%6d%6d%6d%6d %d\n", i - 16000, -i, i % 360, i % 4000, i % 32);
        bytes += row;
    }
    EXPECT_EQ(import(bytes), maxdeuthings);
    EXPECT_EQ(lv.counts().numthings, maxdeuthings);
    const std::vector<Fields> list = thinglist();
    // Stops the test here if the size is wrong, because the loop below indexes up to the last
    // thing.
    ASSERT_EQ(list.size(), static_cast<std::size_t>(maxdeuthings));
    // Samples both ends and one thing in between. For 12345 the row is -3655, -12345, 105, 345 and
    // 25, so a thing out of its place would not match.
    for (int i : {0, 1, 12345, maxdeuthings - 1}) {
        EXPECT_EQ(list[static_cast<std::size_t>(i)], (Fields{i - 16000, -i, i % 360, i % 4000, i % 32})) << i;
    }
}

}  // namespace
}  // namespace torvek
