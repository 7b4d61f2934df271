// 'S' and F5 on a level whose geometry changed: the nodes are built for the WAD and for the play
// copy; without a node builder nothing is written or played, the status line says why and the
// edits stay.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "edit_wad_fixture.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "level/level_group.h"
#include "level/wad_identity.h"
#include "nodes/node_builder.h"
#include "platform/services/console.h"
#include "platform/system/command_words.h"
#include "playtest/play_level.h"
#include "session/edit_session.h"
#include "support/level_state.h"
#include "support/scoped_variable.h"
#include "support/wad_builder.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kRecorder = std::string(TORVEK_SOURCE_DIR) + "/tests/playtest/recording_engine.sh";

Bytes filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GeometrySaveCommandTest : public EditWadTest {
  protected:
    void SetUp() override {
        EditWadTest::SetUp();
        path = folder.file("room.wad");
        WadBuilder()
            .level("E1M1", {{128, 128, 90, 1, 7}}, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                   {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1}, {3, 0, 1, 0, 0, 3, -1}})
            .lump("TEXTURE1", Bytes(40, 9))
            .write(path);
        std::string problem;
        Level lv;
        level group{};
        ASSERT_TRUE(loadfirstlevel(path, 0, problem, wad, lv, &group)) << problem;
        session.emplace(settings, &wad, std::move(lv), group);
        // A corner moved: the level's segments and nodes no longer fit it.
        Level moved = session->level();
        moved.vertexlist[2].x = 300;
        session->begin_step("move of vertex 2");
        ASSERT_EQ(session->apply_geometry(moved), "");
        session->end_step();
        before = filebytes(path);
    }
    std::string play() {
        EngineChoice engine;
        engine.program = kRecorder;
        engine.name = "recording_engine.sh";
        return play_level(*session, engine, {}, {}, {});
    }

    Bytes before;
};

TEST_F(GeometrySaveCommandTest, WithoutANodeBuilderSAndF5WriteNothingAndSaySo) {
    ScopedVariable nobuilder{"TORVEK_NODEBUILDER", "/nonexistent/zdbsp"};
    ScopedVariable record{"TORVEK_RECORD", folder.path()};
    EditorState s(*session);
    save_to_wad(s);
    EXPECT_EQ(s.message,
              "Not saved: the level's nodes could not be built: TORVEK_NODEBUILDER names /nonexistent/zdbsp: no such "
              "program (for zdbsp: apt-get install zdbsp); nothing was written");
    EXPECT_TRUE(filebytes(path) == before);
    EXPECT_TRUE(session->modified());
    EXPECT_EQ(session->level().vertexlist[2].x, 300);

    const std::string played = play();
    EXPECT_EQ(played.rfind("Not played: the level's nodes could not be built: TORVEK_NODEBUILDER names", 0), 0u)
        << played;
    EXPECT_FALSE(fs::exists(folder.file("argv"))) << "the engine was started";
    EXPECT_TRUE(filebytes(path) == before);
}

TEST_F(GeometrySaveCommandTest, SAndF5BuildTheNodesOfTheChangedLevel) {
    const char* pathvar = std::getenv("PATH");
    if (choose_node_builder(nullptr, program_folders(pathvar != nullptr ? pathvar : "")).argv.empty())
        GTEST_SKIP() << "needs zdbsp";
    ScopedVariable builder{"TORVEK_NODEBUILDER", std::nullopt};
    ScopedVariable record{"TORVEK_RECORD", folder.path()};
    ScopedVariable status{"TORVEK_RECORD_STATUS", std::nullopt};
    ScopedVariable output{"TORVEK_RECORD_OUTPUT", std::nullopt};

    // F5 first: the copy the engine gets has nodes built for the moved corner; the WAD is as it was.
    EXPECT_EQ(play(), "Played E1M1 in recording_engine.sh");
    const BuiltGroup copy = read_built_group(filebytes(folder.file("iwad.wad")), "E1M1");
    ASSERT_TRUE(copy) << copy.problem;
    EXPECT_EQ(kept_records_problem(session->level(), copy.level), "");
    EXPECT_TRUE(filebytes(path) == before);

    // As the start-up does: the WAD's identity taken, which every save checks first.
    std::string problem;
    ASSERT_TRUE(identify_wad(wad, wad.loaded, problem)) << problem;
    EditorState s(*session);
    {
        // The nodes F5 built are kept: this save of the same geometry needs no builder.
        ScopedVariable nobuilder{"TORVEK_NODEBUILDER", "/nonexistent/zdbsp"};
        save_to_wad(s);
    }
    EXPECT_EQ(s.message, "Saved into " + path);
    EXPECT_FALSE(session->modified());
    const BuiltGroup saved = read_built_group(filebytes(path), "E1M1");
    ASSERT_TRUE(saved) << saved.problem;
    EXPECT_EQ(kept_records_problem(session->level(), saved.level), "");

    // The identity follows the group save: the next one finds the file as it left it.
    EXPECT_EQ(session->move_vertices({0}, 0, -16), "");
    save_to_wad(s);
    EXPECT_EQ(s.message, "Saved into " + path);
    const BuiltGroup second = read_built_group(filebytes(path), "E1M1");
    ASSERT_TRUE(second) << second.problem;
    EXPECT_EQ(kept_records_problem(session->level(), second.level), "");
}

}  // namespace
}  // namespace torvek
