// The editor on a WAD of one small level the test builds and opens as the editor opens it, for
// the commands that write the WAD or play it.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "config/configuration_tables.h"
#include "editor/editor_loop.h"
#include "level/level.h"
#include "level/wad.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "session/edit_session.h"
#include "support/level_state.h"
#include "support/wad_builder.h"
#include "view/map_transform.h"

namespace torvek {

class EditWadTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        startvga();
        settings.config.defaultobject[0] = 3001;
        redirect_console(nullptr, &sink);
    }
    void TearDown() override {
        redirect_console(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    // Builds a WAD of one level (two things, three vertices, two lines) with a lump after it, so
    // that a THINGS lump that grows is moved to the end, and opens a session on it.
    void openwad(const std::string& iden = "IWAD", const std::string& level_name = "E1M1",
                 const std::string& name = "edit.wad") {
        path = folder.file(name);
        WadBuilder(iden)
            .level(level_name, {{64, 64, 0, 3004, 7}, {128, 64, 90, 2001, 7}}, {{0, 0}, {256, 0}, {256, 256}},
                   {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 0, -1}})
            .lump("TEXTURE1", std::vector<std::uint8_t>(40, 9))
            .write(path);
        Level lv;
        level group{};
        load(path, wad, lv, &group);
        session.emplace(settings, &wad, std::move(lv), group);
    }
    void load(const std::string& file, Wad& into, Level& lv, level* group = nullptr) {
        std::ostringstream quiet;
        redirect_console(nullptr, &quiet);
        std::string problem;
        ASSERT_TRUE(loadfirstlevel(file, 0, problem, into, lv, group)) << problem;
        redirect_console(nullptr, &sink);
    }
    void runeditor() {
        ASSERT_TRUE(session.has_value());
        findlimits(session->level(), session->xyminmax);
        editthings(*session);
    }
    void press(BiosKey k) {
        backend.key(k);
        backend.idle(5);
    }

    TempFolder folder;
    std::string path;
    std::ostringstream sink;
    Settings settings;
    Wad wad;
    std::optional<EditSession> session;
};

}  // namespace torvek
