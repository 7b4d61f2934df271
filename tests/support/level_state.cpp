// Level set-up shared by the test fixtures.
#include "support/level_state.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"

namespace torvek {
namespace {

// The record as the last of its list, through the session's edit path; its number.
template <class T>
int append(EditSession& session, std::vector<T> Level::*list, const T& record) {
    // The change is made on a copy of the whole level, which the session then takes in one piece,
    // so a single record costs a full copy.
    Level next = session.level();
    (next.*list).push_back(record);
    session.replace_level(std::move(next));
    // Counted from the session's own list after the replacement: the first record added to an
    // empty list gets number 0.
    return static_cast<int>((session.level().*list).size()) - 1;
}

}  // namespace

// The session is built from settings and the address of wad, so both must stay declared ahead of
// it in the class; members are constructed in that order and destroyed in reverse.
TestSession::TestSession() : session(settings, &wad, Level{}) {
    settings.config.defaultwallcolor[0][0] = -1;
}

// Values are narrowed to 16 bits without a check: an x of 40000 is stored as -25536.
int TestSession::addthing(int x, int y, int type, int angle, int skill) {
    things t;
    t.x = static_cast<std::int16_t>(x);
    t.y = static_cast<std::int16_t>(y);
    t.type = static_cast<std::int16_t>(type);
    t.angle = static_cast<std::int16_t>(angle);
    t.skill = static_cast<std::int16_t>(skill);
    return session.insert_thing(t);
}

// Vertex and side numbers are not compared with the lists here, so a line may be added before the
// records it names.
int TestSession::addline(int a, int b, int side1, int side2, int type, int clip) {
    linedefs l;
    l.vertexa = static_cast<std::int16_t>(a);
    l.vertexb = static_cast<std::int16_t>(b);
    l.sidedef1 = static_cast<std::int16_t>(side1);
    l.sidedef2 = static_cast<std::int16_t>(side2);
    l.type = static_cast<std::int16_t>(type);
    l.clip = static_cast<std::int16_t>(clip);
    return append(session, &Level::linelist, l);
}

int TestSession::addside(int sector, const char* texture) {
    sidedefs s;
    s.sector = static_cast<std::int16_t>(sector);
    // "STARTAN3" fills the field and leaves no terminator; an empty text copies nothing and keeps
    // the record's default.
    std::memcpy(s.wall3, texture, std::min(std::strlen(texture), sizeof s.wall3));
    return append(session, &Level::sidelist, s);
}

int TestSession::addsector(int ceiling, int floor, int brightness, int special) {
    sectors s;
    s.ceilingalt = static_cast<std::int16_t>(ceiling);
    s.flooralt = static_cast<std::int16_t>(floor);
    s.brightness = static_cast<std::int16_t>(brightness);
    s.special = static_cast<std::int16_t>(special);
    return append(session, &Level::sectorlist, s);
}

void TestSession::setvertices(const std::vector<vertexs>& points) {
    Level next = session.level();
    // This replaces the list rather than adding to it, and the copied lines keep their vertex
    // numbers, so a shorter list can leave them pointing past its end.
    next.vertexlist = points;
    session.replace_level(std::move(next));
}

void TestSession::setblockmap(const blockmaps& b) {
    Level next = session.level();
    next.blockmap = b;
    session.replace_level(std::move(next));
}

void TestSession::setlevel(Level lv) {
    session.replace_level(std::move(lv));
}

void TestSession::setidentity(int row, char itemclass, int type, const char* label) {
    objectiden& r = settings.identify[row];
    r = objectiden{};
    r.type = itemclass;
    r.num = type;
    // One byte less than the field is copied, so a long label is cut and the last byte stays as
    // the fresh record has it.
    std::memcpy(r.label, label, std::min(std::strlen(label), sizeof r.label - 1));
    // The row was written directly into the table, so settings must be told after the change, not
    // before.
    settings.identities_changed();
}

void TestSession::setmarks(int a, int b, int mode) {
    session.selection.svertex[0] = a;
    session.selection.svertex[1] = b;
    session.selection.svertex[2] = -2;
    session.selection.lineselect = mode;
}

bool loadfirstlevel(const std::string& path, int showstatus, std::string& problem, Wad& wad, Level& lv, level* group) {
    std::ifstream in(path, std::ios::binary);
    // Cleared first so that text from an earlier call cannot pass for this one's; on refusal lv
    // and group are left as they were.
    problem.clear();
    if (!readdirectory(in, path, wad, problem)) return false;
    const level g = wad.levels.front().group;
    lv = read_level_data(path.c_str(), g, 0, showstatus);
    if (group != nullptr) *group = g;
    return true;
}

}  // namespace torvek
