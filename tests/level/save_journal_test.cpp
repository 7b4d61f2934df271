// A save into a WAD is all or nothing: for every write, flush, cut and removal of a save, the
// process is killed there, or that operation fails, and the WAD must then be byte for byte the
// WAD before the save or the WAD after it (after the start-up's recovery for a kill).
#include "level/save_journal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "level/wad_writer.h"
#include "platform/services/console.h"
#include "support/wad_builder.h"
#include "testing/fault_injection.h"

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The edits a save is tried with.
enum class Edit {
    kMove,         // a thing moved: every lump keeps its size
    kInsert,       // a thing more: E1M1's THINGS is appended at the end of the file
    kInsertAgain,  // a second save of that level, whose things now end the file: rewritten there
    kGroup,        // new nodes: the whole group, grown, appended at the end of the file
    kGroupAgain,   // a second group save, the group now ending the file: rewritten there
};

struct Scenario {
    const char* label;
    Edit edit;
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const Scenario& c, std::ostream* os) {
    *os << c.label;
}

class SaveJournalBase : public ::testing::Test {
  protected:
    virtual Edit edit() const = 0;
    void SetUp() override {
        redirect_console(nullptr, &quiet);
        path = folder.file("edit.wad");
        WadBuilder built;
        built.opening().classiclevels();
        built.lump("TEXTURE1", Bytes(64, 7));  // after the levels: a grown THINGS lump must move
        built.levellump("E1M1", "THINGS").data = shorts({64, 64, 0, 3004, 7, 128, 64, 90, 2001, 7});
        built.levellump("E1M1", "VERTEXES").data = shorts({0, 0, 256, 0});
        built.levellump("E1M1", "LINEDEFS").data = shorts({0, 1, 1, 0, 0, 0, -1});
        write_bytes(path, built.build());
        if (edit() == Edit::kInsertAgain) {
            Wad wad;
            Level lv;
            level group{};
            load(wad, lv, group);
            append_thing(lv, things{32, 32, 0, 2011, 7});
            std::string problem;
            ASSERT_TRUE(save_level_into_wad(wad, lv, group, problem)) << problem;
        }
        if (edit() == Edit::kGroupAgain) {
            Wad wad;
            Level lv;
            level group{};
            load(wad, lv, group);
            std::string problem;
            ASSERT_TRUE(save_level_group_into_wad(wad, grown_group(group, 1), group, problem)) << problem;
        }
        start = filebytes(path);
    }
    void TearDown() override {
        set_fault_point({});
        redirect_console(nullptr, nullptr);
    }
    void load(Wad& wad, Level& lv, level& group) {
        std::ifstream in(path, std::ios::binary);
        std::string problem;
        ASSERT_TRUE(readdirectory(in, path, wad, problem)) << problem;
        group = wad.find_level("E1M1")->group;
        lv = read_level_data(path.c_str(), group, 0, 0);
        ASSERT_FALSE(lv.thinglist.empty() || lv.linelist.empty() || lv.sectorlist.empty());
    }
    // The group as the file holds it, with a vertex and a segment more per round: the lumps a
    // node builder might give back for a level whose geometry changed.
    GroupLumps grown_group(const level& group, int rounds) {
        GroupLumps lumps;
        std::string problem;
        EXPECT_TRUE(read_group_lumps(path, group, lumps, problem)) << problem;
        for (int i = 0; i < rounds; ++i) {
            const Bytes vertex = shorts({128, static_cast<std::int16_t>(16 * (i + 1))});
            lumps[kLumpVertexes].insert(lumps[kLumpVertexes].end(), vertex.begin(), vertex.end());
            const Bytes seg = shorts({0, 2, 0, 0, 0, 0});
            lumps[kLumpSegs].insert(lumps[kLumpSegs].end(), seg.begin(), seg.end());
        }
        return lumps;
    }
    // The scenario's edit, then a save; what the save said.
    bool editandsave(std::string& problem) {
        Wad wad;
        Level lv;
        level group{};
        load(wad, lv, group);
        const Wad kept = wad;
        if (edit() == Edit::kGroup || edit() == Edit::kGroupAgain) {
            const level keptgroup = group;
            const bool saved = save_level_group_into_wad(wad, grown_group(group, 2), group, problem);
            if (!saved) {
                for (int k = 0; k < 10; ++k) {
                    EXPECT_EQ(group.levobjects[k].pointstart, keptgroup.levobjects[k].pointstart);
                    EXPECT_EQ(wad.find_level("E1M1")->group.levobjects[k].pointstart,
                              keptgroup.levobjects[k].pointstart);
                }
            }
            return saved;
        }
        switch (edit()) {
            case Edit::kMove:
                lv.thinglist[0].x = static_cast<std::int16_t>(lv.thinglist[0].x + 8);
                break;
            case Edit::kInsert:
            case Edit::kInsertAgain:
                append_thing(lv, things{96, 96, 180, 3001, 7});
                break;
            case Edit::kGroup:
            case Edit::kGroupAgain:
                break;  // saved above
        }
        lv.sectorlist[0].flooralt = static_cast<std::int16_t>(lv.sectorlist[0].flooralt - 8);
        lv.linelist[0].clip = static_cast<std::int16_t>(lv.linelist[0].clip ^ 1);
        const bool saved = save_level_into_wad(wad, lv, group, problem);
        if (!saved) {
            // A save that failed leaves the WAD object describing the file as it was.
            EXPECT_EQ(wad.levels.size(), kept.levels.size());
            for (std::size_t i = 0; i < wad.levels.size(); ++i) {
                EXPECT_EQ(wad.levels[i].group.levobjects[kLumpThings].pointstart,
                          kept.levels[i].group.levobjects[kLumpThings].pointstart);
            }
        }
        return saved;
    }
    // The operations a whole save passes, and the WAD after it.
    std::vector<std::string> countpoints() {
        std::vector<std::string> seen;
        set_fault_point([&](const char* op) {
            seen.emplace_back(op);
            return 0;
        });
        std::string problem;
        EXPECT_TRUE(editandsave(problem)) << problem;
        set_fault_point({});
        after = filebytes(path);
        write_bytes(path, start);
        return seen;
    }

    TempFolder folder;
    std::ostringstream quiet;
    std::string path;
    Bytes start;
    Bytes after;
};

class SaveJournalTest : public SaveJournalBase, public ::testing::WithParamInterface<Scenario> {
  protected:
    Edit edit() const override { return GetParam().edit; }
};

class GrowingSaveTest : public SaveJournalBase {
  protected:
    Edit edit() const override { return Edit::kInsert; }
};

TEST_P(SaveJournalTest, AKillAtAnyPointLeavesTheWadBeforeOrAfterOnceRecovered) {
    const std::vector<std::string> points = countpoints();
    ASSERT_GT(points.size(), 5u);
    ASSERT_FALSE(after == start);
    std::map<std::string, int> states;
    for (std::size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE("killed before operation " + std::to_string(k + 1) + " (" + points[k] + ")");
        write_bytes(path, start);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::size_t n = 0;
            set_fault_point([&](const char*) {
                if (n++ == k) ::_exit(0);
                return 0;
            });
            std::string problem;
            editandsave(problem);
            ::_exit(3);  // the kill point was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        std::string message;
        ASSERT_TRUE(recover_interrupted_save(path, message)) << message;
        EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
        const Bytes now = filebytes(path);
        const bool before = now == start;
        EXPECT_TRUE(before || now == after) << "the WAD is neither as before nor as after the save";
        ++states[before ? "before" : "after"];
        if (before && !message.empty()) {
            EXPECT_TRUE(message.find("did not finish") != std::string::npos ||
                        message.find("cut off before it began") != std::string::npos)
                << message;
        }
    }
    // Only a kill after the journal is gone finds the save done: the journal's removal is the
    // save's last step but the flush of its folder.
    const auto removal = std::find(points.rbegin(), points.rend(), std::string("remove"));
    ASSERT_NE(removal, points.rend());
    EXPECT_EQ(states["after"], static_cast<int>(removal - points.rbegin()));
    std::cout << GetParam().label << ": " << points.size() << " kill points, " << states["before"]
              << " leave the WAD as before, " << states["after"] << " as after\n";
}

TEST_P(SaveJournalTest, AFailureAtAnyPointSaysSoAndLeavesTheWadAsBefore) {
    const std::vector<std::string> points = countpoints();
    for (std::size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE("operation " + std::to_string(k + 1) + " (" + points[k] + ") fails");
        write_bytes(path, start);
        std::size_t n = 0;
        set_fault_point([&](const char*) { return n++ == k ? ENOSPC : 0; });
        std::string problem;
        const bool saved = editandsave(problem);
        set_fault_point({});
        const Bytes now = filebytes(path);
        if (saved) {
            // Only the flush of the folder after the journal went can fail once the save is done.
            EXPECT_TRUE(now == after);
            continue;
        }
        EXPECT_TRUE(now == start) << problem;
        EXPECT_NE(problem.find("No space left on device"), std::string::npos) << problem;
        EXPECT_NE(problem.find("is as it was"), std::string::npos) << problem;
        EXPECT_FALSE(std::filesystem::exists(journal_path(path))) << problem;
    }
}

// The journal is written and flushed, and its folder flushed, before any byte of the WAD is
// written; the WAD is flushed after its last write and before the journal goes, so a crash
// after the removal cannot leave a WAD whose new bytes never reached the disk.
TEST_P(SaveJournalTest, TheJournalIsOnTheDiskFirstAndTheWadBeforeTheJournalGoes) {
    std::vector<std::string> points;
    std::vector<bool> journalthere;
    set_fault_point([&](const char* op) {
        points.emplace_back(op);
        journalthere.push_back(std::filesystem::exists(journal_path(path)));
        return 0;
    });
    std::string problem;
    ASSERT_TRUE(editandsave(problem)) << problem;
    set_fault_point({});
    std::string order;
    for (const std::string& op : points) order += (order.empty() ? "" : " ") + op;
    SCOPED_TRACE(order);
    ASSERT_GE(points.size(), 9u);
    // The journal's creation and write, its flush, its folder's flush.
    EXPECT_EQ(points[0], "write");
    EXPECT_EQ(points[1], "write");
    EXPECT_EQ(points[2], "flush");
    EXPECT_EQ(points[3], "flush");
    // Then only the WAD's writes, the WAD's flush, the removal and the folder's flush.
    const std::size_t n = points.size();
    for (std::size_t i = 4; i + 3 < n; ++i) EXPECT_EQ(points[i], "write") << "operation " << i + 1;
    EXPECT_EQ(points[n - 3], "flush");
    EXPECT_EQ(points[n - 2], "remove");
    EXPECT_EQ(points[n - 1], "flush");
    // The journal is there from its creation until its removal.
    EXPECT_FALSE(journalthere[0]);
    for (std::size_t i = 1; i + 1 < n; ++i) EXPECT_TRUE(journalthere[i]) << "operation " << i + 1;
    EXPECT_FALSE(journalthere[n - 1]);
    EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
}

// Past the file-size limit (ulimit -f) a write fails with its reason instead of ending the
// program, and the WAD is as it was; so it is when the WAD went away under the editor.
TEST_F(GrowingSaveTest, LimitsAndMissingFilesAreToldTheWadAsBefore) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(start.size()), static_cast<rlim_t>(start.size())};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        std::string problem;
        const bool saved = editandsave(problem);
        const bool told =
            problem.find("File too large") != std::string::npos && problem.find("is as it was") != std::string::npos;
        ::_exit(!saved && told && filebytes(path) == start && !std::filesystem::exists(journal_path(path)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the save was ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    Wad wad;
    Level lv;
    level group{};
    load(wad, lv, group);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    append_thing(lv, things{1, 2, 0, 2011, 7});
    std::string problem;
    EXPECT_FALSE(save_level_into_wad(wad, lv, group, problem));
    EXPECT_NE(problem.find("No such file or directory"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(path)) << "a save must not make a WAD that is gone";
    EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
}

// A journal left by a save that was cut off is dealt with before a WAD is read: a complete one
// puts the old bytes back, a damaged or incomplete one is only removed.
TEST_F(GrowingSaveTest, AJournalThatDoesNotHoldTogetherIsRemovedAndTheWadKept) {
    for (const Bytes& journal : {Bytes{}, Bytes{'T', 'O', 'R', 'V'}, Bytes(200, 0x5A)}) {
        write_bytes(journal_path(path), journal);
        std::string message;
        EXPECT_TRUE(recover_interrupted_save(path, message)) << message;
        EXPECT_NE(message.find("cut off before it began"), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
        EXPECT_TRUE(filebytes(path) == start);
    }
    // A whole journal, taken as the WAD's first write fails: it puts the old bytes back. With one
    // old byte changed (the last, before the check_sum and the end mark) it is whole in its shape
    // but no longer holds together, and is only removed.
    Bytes whole;
    int operations = 0;
    set_fault_point([&](const char*) {
        if (++operations != 5) return 0;  // the journal's creation, write and two flushes come first
        whole = filebytes(journal_path(path));
        return EIO;
    });
    std::string problem;
    EXPECT_FALSE(editandsave(problem));
    set_fault_point({});
    ASSERT_GT(whole.size(), 9u);
    ASSERT_TRUE(filebytes(path) == start) << problem;
    Bytes damaged = whole;
    damaged[damaged.size() - 9] ^= 0x01;
    std::string message;
    write_bytes(journal_path(path), damaged);
    EXPECT_TRUE(recover_interrupted_save(path, message)) << message;
    EXPECT_NE(message.find("cut off before it began"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
    EXPECT_TRUE(filebytes(path) == start);
    write_bytes(journal_path(path), whole);
    EXPECT_TRUE(recover_interrupted_save(path, message)) << message;
    EXPECT_NE(message.find("was put back"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(journal_path(path)));
    EXPECT_TRUE(filebytes(path) == start);

    EXPECT_TRUE(recover_interrupted_save(path, message));
    EXPECT_EQ(message, "");
}

INSTANTIATE_TEST_SUITE_P(Edits, SaveJournalTest,
                         ::testing::Values(Scenario{"same-size edit", Edit::kMove}, Scenario{"insert", Edit::kInsert},
                                           Scenario{"second insert", Edit::kInsertAgain},
                                           Scenario{"whole group", Edit::kGroup},
                                           Scenario{"whole group again", Edit::kGroupAgain}),
                         [](const auto& info) {
                             switch (info.param.edit) {
                                 case Edit::kMove:
                                     return std::string("SameSize");
                                 case Edit::kInsert:
                                     return std::string("Grows");
                                 case Edit::kInsertAgain:
                                     return std::string("GrowsAgainAtTheEnd");
                                 case Edit::kGroup:
                                     return std::string("WholeGroup");
                                 case Edit::kGroupAgain:
                                     return std::string("WholeGroupAgainAtTheEnd");
                             }
                             return std::string("Unknown");
                         });

}  // namespace
}  // namespace torvek
