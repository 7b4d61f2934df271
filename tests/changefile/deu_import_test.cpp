// Import of a DEU saved file's things: the column reading, and damaged files refused untouched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "changefile/deu_import.h"
#include "level/level.h"
#include "platform/console.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

using Fields = std::array<int, 5>;  // x, y, angle, type, skill

class DeuImportTest : public ::testing::Test {
protected:
    void SetUp() override { redirectconsole(&in, &out); }
    void TearDown() override { redirectconsole(nullptr, nullptr); }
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
        lv.linelist.resize(7);
        lv.sidelist.resize(11);
        lv.vertexlist.resize(13);
        lv.sectorlist.resize(2);
    }
    static const std::vector<Fields> levelthings() { return {{0, 0, 0, 100, 0}, {10, 0, 0, 101, 0}, {20, 0, 0, 102, 0}}; }

    // The thing list in lump order (record number 0 first).
    std::vector<Fields> thinglist() const {
        std::vector<Fields> list;
        for (const things& p : lv.thinglist) list.push_back(Fields{p.x, p.y, p.angle, p.type, p.skill});
        return list;
    }
    std::string write(const std::string& bytes) {
        const std::string path = folder.file("things.txt");
        std::ofstream file(path, std::ios::binary);
        file << bytes;
        return path;
    }
    // The things are read into the level's own list, as the editor's import replaces them.
    std::int32_t import(const std::string& bytes) {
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
    EXPECT_EQ(import(twothings), 2);
    EXPECT_EQ(lv.counts().numthings, 2);
    EXPECT_EQ(thinglist(), (std::vector<Fields>{{1056, -3616, 90, 1, 7}, {-64, 128, 180, 3004, 15}}));
    const things* p = nullptr;
    setlink(lv, p, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, 1);  // the file's first thing is record 0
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
    const std::string title79(79, 'T');
    const Case cases[] = {
        {"DOS line ends", "title\r\n2\r\n  1056 -3616    90     1 7\r\n   -64   128   180  3004 15\r\n",
         {{1056, -3616, 90, 1, 7}, {-64, 128, 180, 3004, 15}}},
        {"count 0 empties the list", "title\n0\n", {}},
        {"count 0 ignores lines after it", "title\n0\n  1056 -3616    90     1 7\n", {}},
        {"count with blanks, sign and trailing text", "title\n  +1 thing\n     1     2     3     4 5\n",
         {{1, 2, 3, 4, 5}}},
        {"lines past the count are not read", "t\n1\n     1     2     3     4 5\n     6     7     8     9 10\n",
         {{1, 2, 3, 4, 5}}},
        // Columns hold "  1056", " -3616" ... read as they come: "1056 -", "3616 9", "0 1 7".
        {"single spaces are cut at the columns", "t\n1\n1056 -3616 90 1 7\n", {{1056, 3616, 0, 0, 0}}},
        {"last line without line end", "t\n1\n     1     2     3     4 5", {{1, 2, 3, 4, 5}}},
        {"short line: the missing fields are 0", "t\n2\n    12\n\n", {{12, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {"a field cut by the line end", "t\n1\n     1    -\n", {{1, 0, 0, 0, 0}}},
        {"non-numeric fields are 0", "t\n1\n   abc     2    x9     4 flags\n", {{0, 2, 0, 4, 0}}},
        {"a value beyond 16 bits keeps its low bits", "t\n1\n 65537-32768     0     0 70000\n",
         {{1, -32768, 0, 0, 70000 - 65536}}},
        {"a 79-character title still ends at its line end", title79 + "\n1\n     1     2     3     4 5\n",
         {{1, 2, 3, 4, 5}}},
        // The 80th character is taken as the title's line end and the rest as the count line.
        {"an 80-character title runs into the count line",
         title79 + "X2\n     1     2     3     4 5\n     6     7     8     9 10\n", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        // Here the 80th character "3" is eaten instead, and the title's own line end is then read
        // as an empty count line.
        {"an 80-character title leaves an empty count line",
         title79 + "3\n2\n     1     2     3     4 5\n     6     7     8     9 10\n", {}},
        {"a non-numeric count line gives no things", "title\nmany\n     1     2     3     4 5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    EXPECT_EQ(convertdeuthings(folder.file("absent.txt"), lv.thinglist, problem), -1);
    EXPECT_EQ(problem, "Bad File Name");
    EXPECT_EQ(thinglist(), levelthings());
    EXPECT_EQ(lv.counts().numthings, 3);
}

TEST_F(DeuImportTest, DamagedCountsAreRefusedWithTheLevelUnchanged) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::string line = "     1     2     3     4 5\n";
    const Case cases[] = {
        {"count larger than the lines present", "t\n3\n" + line + line, "DEU file ends after 2 of 3 things"},
        {"count with no thing lines", "t\n1\n", "DEU file ends after 0 of 1 things"},
        {"80-character title, count 2, one thing line", std::string(79, 'T') + "X2\n" + line,
         "DEU file ends after 1 of 2 things"},
        {"file cut inside the count line", "t\n2", "DEU file ends after 0 of 2 things"},
        {"count of two billion", "t\n2000000000\n" + line, "Too many things in DEU file: 2000000000, at most 32767"},
        {"count one past the record numbers", "t\n32768\n" + line, "Too many things in DEU file: 32768, at most 32767"},
        {"count too long for any integer", "t\n99999999999999999999999\n" + line,
         "Too many things in DEU file: 9223372036854775807, at most 32767"},
        {"negative count", "t\n-1\n" + line, "Bad thing count in DEU file: -1"},
        {"negative count of two billion", "t\n-2000000000\n", "Bad thing count in DEU file: -2000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        loadlevel();
        out.str("");
        EXPECT_EQ(import(c.bytes), -1);
        EXPECT_EQ(problem, c.message);
        EXPECT_EQ(out.str(), "");  // the editor shows the problem, not the import
        EXPECT_EQ(thinglist(), levelthings());
        EXPECT_EQ(lv.counts().numthings, 3);
        EXPECT_EQ(lv.counts().numlines, 7);
    }
}

TEST_F(DeuImportTest, TheLargestCountALevelAllowsIsRead) {
    loadlevel();
    std::string bytes = "t\n32767\n";
    for (int i = 0; i < maxdeuthings; ++i) {
        char row[40];
        std::snprintf(row, sizeof row, "%6d%6d%6d%6d %d\n", i - 16000, -i, i % 360, i % 4000, i % 32);
        bytes += row;
    }
    EXPECT_EQ(import(bytes), maxdeuthings);
    EXPECT_EQ(lv.counts().numthings, maxdeuthings);
    const std::vector<Fields> list = thinglist();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(maxdeuthings));
    for (int i : {0, 1, 12345, maxdeuthings - 1}) {
        EXPECT_EQ(list[static_cast<std::size_t>(i)], (Fields{i - 16000, -i, i % 360, i % 4000, i % 32})) << i;
    }
}

}  // namespace
}  // namespace torvek
