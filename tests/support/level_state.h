// A session of a test's own over a level it builds record by record, and loading a level from a WAD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "level/level.h"
#include "level/wad.h"
#include "session/edit_session.h"

namespace torvek {

// Empty settings (no colours, no identities, the wall colour list ended), an empty WAD object and
// an empty level, each the test's own. Records added become the highest-numbered of their list;
// the return value is the record's number. The set-up goes through the session's edit path, so
// the session counts as modified afterwards: call session.mark_unmodified() where that matters.
class TestSession {
  public:
    TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    int addthing(int x, int y, int type, int angle = 0, int skill = 7);
    int addline(int a, int b, int side1 = -1, int side2 = -1, int type = 0, int clip = 0);
    // The middle texture is copied without a terminator when it fills all eight characters.
    int addside(int sector, const char* texture = "");
    int addsector(int ceiling, int floor, int brightness, int special);
    void setvertices(const std::vector<vertexs>& points);
    void setblockmap(const blockmaps& b);
    // Replaces the whole level.
    void setlevel(Level lv);
    void setidentity(int row, char itemclass, int type, const char* label);
    void setmarks(int a, int b, int mode);

    const Level& lv() const { return session.level(); }

    Settings settings;
    Wad wad;
    EditSession session;
};

// Reads the WAD's directory into wad and its first level's things, lines, sides, vertices,
// sectors and blockmap into lv, as the editor loads a level at start. showstatus is passed to
// the thing reader. False with the directory reader's problem when the WAD is refused; the level
// group read is left in group when it is given.
bool loadfirstlevel(const std::string& path, int showstatus, std::string& problem, Wad& wad, Level& lv,
                    level* group = nullptr);

}  // namespace torvek
