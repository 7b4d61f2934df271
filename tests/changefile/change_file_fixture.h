// The change file commands' tests: a session of the test's own working in a folder of its own,
// the console on strings, and 'L' typed as the user types it.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "editor/editor_state.h"
#include "editor/file_commands.h"
#include "level/level.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {

class ChangeFileFixture : public PlatformTest, public TestSession {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        redirect_console(&in, &out);
        here = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        // A dialogue that waits for a key the script does not give fails instead of hanging.
        backend.set_idle_limit(200);
    }
    void TearDown() override {
        std::filesystem::current_path(here);
        redirect_console(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    // The level's WAD on disk, level.wad with the level marker and VERTEXES of vertices: the
    // level a change file is loaded onto, and what a file's vertices are weighed against.
    void wadholds(const std::string& marker, const std::vector<vertexs>& vertices) {
        std::vector<VertexRecord> records;
        for (const vertexs& v : vertices) records.push_back({v.x, v.y});
        WadBuilder().level(marker, {}, records).write("level.wad");
        std::string problem;
        Level read;
        level group{};
        ASSERT_TRUE(loadfirstlevel("level.wad", 0, problem, wad, read, &group)) << problem;
        session.group = group;
    }
    // A line typed into the status line and ended with Enter. Reading a key takes two polls (the
    // look and the take), so each key comes with one poll of nothing: no key reaches the queue
    // early, where a page's wait for the button's release would swallow it.
    void typeline(const std::string& text) {
        for (char c : text) {
            backend.key(character_key(c));
            backend.idle(1);
        }
        backend.key(BiosKey{13, kScanEnter, false});
        backend.idle(1);
    }
    // 'L' with the name typed. answer 0: no page is expected, so no key is given. Every key of the
    // script must have been taken: a page that was shown got its answer, and none came unasked.
    void load(const std::string& name, char answer) {
        typeline(name);
        if (answer != 0) {
            backend.idle(2);
            backend.key(character_key(answer));
        }
        EditorState state(session);
        load_change_file(state);
        EXPECT_TRUE(backend.script_done());
    }

    TempFolder folder;
    std::filesystem::path here;
    std::istringstream in;
    std::ostringstream out;
};

}  // namespace torvek
