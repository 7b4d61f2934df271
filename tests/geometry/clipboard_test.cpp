// Copy, paste, duplicate and cut of groups: a pillar and a room drawn with the drawing
// functions, pasted into the same level and another, into sectors and into the void.
#include "geometry/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "geometry/drawing.h"

namespace torvek {
namespace {

using namespace geometry_fixtures;

// Builds small levels by drawing rectangles, copies or cuts a group out of them and pastes it at
// an offset, then checks the records that come out. Drawing and pasting both append, so the tests
// find new lines, sides and sectors by index, just past the counts of the level before. The
// recurring question is what a side faces once its old sector was not copied: the sector it lands
// in, or nothing in the void. Refused pastes are checked for their exact message and an empty
// level.
Level drawn(const Level& lv, const std::vector<MapPoint>& corners) {
    GeometryResult result = draw_chain(lv, corners, DrawingDefaults{});
    // ASSERT_TRUE needs a function returning void, so a failed drawing is only recorded here and
    // its result still goes back to the caller.
    EXPECT_TRUE(result) << result.problem;
    return result.level;
}

// A hall 512 x 128 (sector 0) with a square pillar at 32..96 (sector 1) and a thing in the
// pillar.
Level hall_with_pillar() {
    Level lv = drawn(drawn(Level{}, rectangle_chain(0, 0, 512, 128).corners), rectangle_chain(32, 32, 96, 96).corners);
    lv.thinglist.push_back(things{64, 64, 90, 2014, 7});
    return lv;
}

// Gives -1 for a missing side, which is no sector's number; cast to std::size_t, a side of -1
// would index far outside the list.
std::int32_t side_sector(const Level& lv, std::int16_t side) {
    return side < 0 ? -1 : lv.sidelist[std::size_t(side)].sector;
}

TEST(CopyGroupTest, TakesThePillarWithItsSectorAndLeavesTheHallOut) {
    // The four lists of a GroupSelection are vertices, lines, sectors and things, in that order:
    // here sector 1 and thing 0.
    const CopiedGroup copied = copy_group(hall_with_pillar(), GroupSelection{{}, {}, {1}, {0}});
    ASSERT_TRUE(copied) << copied.problem;
    const Clipboard& clip = copied.clipboard;
    EXPECT_EQ(clip.vertexlist.size(), 4u);
    EXPECT_EQ(clip.linelist.size(), 4u);
    EXPECT_EQ(clip.sidelist.size(), 8u);
    ASSERT_EQ(clip.sectorlist.size(), 1u);
    ASSERT_EQ(clip.thinglist.size(), 1u);
    int not_copied = 0;
    for (const linedefs& l : clip.linelist) {
        EXPECT_EQ(clip.sidelist.at(std::size_t(l.sidedef1)).sector, 0);  // the pillar, renumbered
        // Both sides of each pillar line are copied, but the hall is not, so the side that faced
        // it carries this marker in place of a sector number. Pasting replaces it by where the
        // line lands.
        not_copied += clip.sidelist.at(std::size_t(l.sidedef2)).sector == kSectorNotCopied;
    }
    EXPECT_EQ(not_copied, 4);
}

TEST(CopyGroupTest, TakesASectorWhoseLinesAreAllPicked) {
    // The pillar's four lines picked one by one bring its sector; the hall stays out.
    const Level lv = hall_with_pillar();
    // The hall's sides lie on these four lines too, but its own walls 0..3 are not picked, so not
    // all its lines are in the group.
    const CopiedGroup copied = copy_group(lv, GroupSelection{{}, {4, 5, 6, 7}, {}, {}});
    ASSERT_TRUE(copied) << copied.problem;
    EXPECT_EQ(copied.clipboard.sectorlist.size(), 1u);
    // Its four vertices picked do the same.
    const CopiedGroup by_vertices = copy_group(lv, GroupSelection{{4, 5, 6, 7}, {}, {}, {}});
    ASSERT_TRUE(by_vertices) << by_vertices.problem;
    EXPECT_EQ(by_vertices.clipboard.linelist.size(), 4u);
    EXPECT_EQ(by_vertices.clipboard.sectorlist.size(), 1u);
}

TEST(CopyGroupTest, RefusesPicksPastTheLists) {
    const Level lv = hall_with_pillar();
    EXPECT_EQ(copy_group(lv, GroupSelection{{}, {8}, {}, {}}).problem, "No line 8: the level has 8 lines");
    EXPECT_EQ(copy_group(lv, GroupSelection{{}, {}, {2}, {}}).problem, "No sector 2: the level has 2 sectors");
    EXPECT_EQ(copy_group(lv, GroupSelection{{-1}, {}, {}, {}}).problem, "No vertex -1: the level has 8 vertices");
    EXPECT_EQ(copy_group(lv, GroupSelection{{}, {}, {}, {1}}).problem, "No thing 1: the level has 1 thing");
    EXPECT_EQ(copy_group(lv, GroupSelection{}).problem, "Nothing to copy: pick things, lines or sectors");
}

TEST(PasteGroupTest, APillarPastedInTheHallIsANewPillarOfTheHall) {
    const Level lv = hall_with_pillar();
    // Moved 256 east, the pillar spans x 288..352, clear of the original at 32..96 and of the
    // hall's east wall at 512. Its middle is (320, 64).
    const GeometryResult pasted = duplicate_group(lv, GroupSelection{{}, {}, {1}, {0}}, 256, 0);
    ASSERT_TRUE(pasted) << pasted.problem;
    const Level& out = pasted.level;
    EXPECT_EQ(drawn_level_fault(out), "");
    ASSERT_EQ(out.sectorlist.size(), 3u);
    // Compares the whole records byte for byte, so the new sector has to match the pillar's in
    // every field; bytes_of takes a vector, hence the single-element lists.
    EXPECT_EQ(bytes_of(std::vector<sectors>{out.sectorlist[2]}), bytes_of(std::vector<sectors>{lv.sectorlist[1]}));
    EXPECT_EQ(sector_at(out, 320, 64), 2);
    EXPECT_EQ(sector_at(out, 200, 64), 0);
    for (std::size_t i = 8; i < 12; ++i) {
        EXPECT_EQ(side_sector(out, out.linelist[i].sidedef1), 2) << i;
        // This side was marked as not copied; it takes sector 0 because the line lands in the
        // hall.
        EXPECT_EQ(side_sector(out, out.linelist[i].sidedef2), 0) << i;
        EXPECT_EQ(out.linelist[i].clip, kTwoSidedFlag) << i;
    }
    // Both levels compared below are given the same thing list, so the pasted thing is checked
    // here and not there.
    ASSERT_EQ(out.thinglist.size(), 2u);
    EXPECT_EQ(out.thinglist[1].x, 64 + 256);
    EXPECT_EQ(out.thinglist[1].type, 2014);
    // The level it came from is as it was.
    EXPECT_EQ(
        level_difference(Level{out.thinglist,
                               std::vector<linedefs>(out.linelist.begin(), out.linelist.begin() + 8),
                               std::vector<sidedefs>(out.sidelist.begin(), out.sidelist.begin() + 12),
                               std::vector<vertexs>(out.vertexlist.begin(), out.vertexlist.begin() + 8),
                               std::vector<sectors>(out.sectorlist.begin(), out.sectorlist.begin() + 2),
                               {},
                               {},
                               {}},
                         Level{out.thinglist, lv.linelist, lv.sidelist, lv.vertexlist, lv.sectorlist, {}, {}, {}}),
        "");
}

TEST(PasteGroupTest, APillarPastedInTheVoidIsARoomOfOneSidedWalls) {
    const Level lv = hall_with_pillar();
    const CopiedGroup copied = copy_group(lv, GroupSelection{{}, {}, {1}, {}});
    ASSERT_TRUE(copied);
    // An offset of 1024 puts the pillar at x 1056..1120, well past the hall's east wall at 512.
    const GeometryResult pasted = paste_group(lv, copied.clipboard, 1024, 0);
    ASSERT_TRUE(pasted) << pasted.problem;
    const Level& out = pasted.level;
    EXPECT_EQ(drawn_level_fault(out), "");
    for (std::size_t i = 8; i < 12; ++i) {
        const linedefs& l = out.linelist[i];
        // The back faced the hall, which was not copied, and the void offers no sector in its
        // place. The side is dropped, and the two-sided flag has to go with it.
        EXPECT_EQ(l.sidedef2, -1) << i;
        EXPECT_EQ(l.clip & kTwoSidedFlag, 0) << i;
        EXPECT_EQ(side_sector(out, l.sidedef1), 2) << i;
        // On the two-sided original the texture is above and below with "-" in the middle; a
        // one-sided wall shows its middle, so the texture has to move there.
        EXPECT_EQ(texture(out.sidelist[std::size_t(l.sidedef1)].wall3), "STARTAN3") << i;
    }
}

TEST(PasteGroupTest, ARoomPastedInsideASectorGetsItBehindItsWalls) {
    // A 64-unit room of the void copied into the middle of the hall.
    const Level hall = drawn(Level{}, rectangle_chain(0, 0, 512, 128).corners);
    const Level room = drawn(Level{}, rectangle_chain(0, 0, 64, 64).corners);
    const CopiedGroup copied = copy_group(room, GroupSelection{{}, {}, {0}, {}});
    ASSERT_TRUE(copied);
    // The room lands at (224..288, 32..96) and touches none of the hall's walls.
    const GeometryResult pasted = paste_group(hall, copied.clipboard, 224, 32);
    ASSERT_TRUE(pasted) << pasted.problem;
    const Level& out = pasted.level;
    EXPECT_EQ(drawn_level_fault(out), "");
    for (std::size_t i = 4; i < 8; ++i) {
        const linedefs& l = out.linelist[i];
        EXPECT_EQ(side_sector(out, l.sidedef1), 1) << i;
        // The copied walls had no second side at all; each gains one that faces the hall.
        EXPECT_EQ(side_sector(out, l.sidedef2), 0) << i;
        EXPECT_EQ(l.clip, kTwoSidedFlag) << i;
        // The reverse of a paste into the void: the middle is cleared so that the opening can be
        // seen through, and the texture moves to the parts above and below.
        EXPECT_EQ(texture(out.sidelist[std::size_t(l.sidedef1)].wall3), "-") << i;
        EXPECT_EQ(texture(out.sidelist[std::size_t(l.sidedef1)].wall1), "STARTAN3") << i;
    }
    EXPECT_EQ(sector_at(out, 256, 64), 1);
}

TEST(PasteGroupTest, ALoneWallJoinsTheSectorItLandsIn) {
    const Level hall = drawn(Level{}, rectangle_chain(0, 0, 512, 128).corners);
    const CopiedGroup wall = copy_group(hall, GroupSelection{{}, {0}, {}, {}});  // the west wall, alone
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall.clipboard.sectorlist.size(), 0u);
    // The wall runs the hall's full depth, so its ends would land on the south wall at (256, 0)
    // and the north wall at (256, 128).
    const GeometryResult inside = paste_group(hall, wall.clipboard, 256, 0);
    ASSERT_FALSE(inside) << "the wall would touch the hall's walls at both ends";
    // Shortens the copy to 64 units and raises it by 32, so it runs from (256, 32) to (256, 96)
    // with both ends free.
    const GeometryResult shorter = [&] {
        Clipboard clip = wall.clipboard;
        clip.vertexlist[1].y = 64;
        return paste_group(hall, clip, 256, 32);
    }();
    ASSERT_TRUE(shorter) << shorter.problem;
    const linedefs& l = shorter.level.linelist.back();
    // With no sector of its own in the clipboard, the wall takes the hall on both sides and
    // divides nothing.
    EXPECT_EQ(side_sector(shorter.level, l.sidedef1), 0);
    EXPECT_EQ(side_sector(shorter.level, l.sidedef2), 0);
    EXPECT_EQ(drawn_level_fault(shorter.level), "");
}

TEST(PasteGroupTest, AnOpeningWhoseFrontLandsInTheVoidTurnsToFaceTheRoom) {
    // Room B of the two rooms, its opening to A (line 2, A in front) included, pasted far away.
    const Level rooms = two_rooms();
    const CopiedGroup copied = copy_group(rooms, GroupSelection{{}, {}, {1}, {}});
    ASSERT_TRUE(copied) << copied.problem;
    ASSERT_EQ(copied.clipboard.linelist.size(), 4u);
    const GeometryResult pasted = paste_group(rooms, copied.clipboard, 1024, 0);
    ASSERT_TRUE(pasted) << pasted.problem;
    const Level& out = pasted.level;
    EXPECT_EQ(drawn_level_fault(out), "");
    const linedefs& opening = out.linelist[rooms.linelist.size()];  // line 2 comes first in the copy
    // A, in front, was not copied and the line lands in the void, so only B's side remains. A line
    // needs a first side, so B's becomes the first and the ends are swapped to keep it facing B.
    EXPECT_EQ(opening.sidedef2, -1);
    EXPECT_EQ(opening.clip & kTwoSidedFlag, 0);
    EXPECT_EQ(side_sector(out, opening.sidedef1), 2);
    EXPECT_EQ(out.vertexlist[std::size_t(opening.vertexa)].y, 0);  // turned round: it runs from (1152, 0)
    EXPECT_EQ(texture(out.sidelist[std::size_t(opening.sidedef1)].wall3), "STARTAN3");
}

TEST(PasteGroupTest, PastesIntoAnotherLevel) {
    // The source level is a temporary, gone by the time of the paste, so the clipboard has to hold
    // all that the paste needs.
    const CopiedGroup copied = copy_group(hall_with_pillar(), GroupSelection{{}, {}, {1}, {0}});
    ASSERT_TRUE(copied);
    const Level rooms = two_rooms();
    // The pillar lands at (176..240, 16..80), inside room B, which lies east of x = 128.
    const GeometryResult pasted = paste_group(rooms, copied.clipboard, 144, -16);  // into room B
    ASSERT_TRUE(pasted) << pasted.problem;
    EXPECT_EQ(drawn_level_fault(pasted.level), "");
    EXPECT_EQ(sector_at(pasted.level, 192, 48), 2);
    for (std::size_t i = rooms.linelist.size(); i < pasted.level.linelist.size(); ++i)
        EXPECT_EQ(side_sector(pasted.level, pasted.level.linelist[i].sidedef2), 1) << i;
}

// A paste that must fail: the offset, the level pasted into and the full message expected. The
// level is a function so that it is built when the test runs, not while the static table is set
// up.
struct RefusedPaste {
    const char* name;
    std::int32_t dx, dy;
    std::function<Level()> level;
    const char* problem;
};

// GoogleTest finds this through the namespace of RefusedPaste, so it has to stay beside the type;
// without it a failure prints the raw bytes of the struct.
void PrintTo(const RefusedPaste& c, std::ostream* os) {
    *os << c.name;
}

const RefusedPaste kRefusedPastes[] = {
    {"over_its_original", 16, 0, hall_with_pillar,
     "The pasted line from (48, 32) to (48, 96) would meet line 5 of the level"},
    {"across_a_wall", 448, 0, hall_with_pillar,
     "The pasted line from (480, 96) to (544, 96) would meet line 2 of the level"},
    {"past_16_bits", 32700, 0, hall_with_pillar,
     "The paste would put a vertex at (32796, 96), outside the map's range -32768..32767"},
    {"past_32767_lines", 1024, 0,
     [] {
         Level lv = hall_with_pillar();
         lv.linelist.resize(32765, lv.linelist[0]);
         return lv;
     },
     "The paste would take the level to 32769 lines, past 32767"},
    {"past_32767_sectors", 1024, 0,
     [] {
         Level lv = hall_with_pillar();
         // Already at the limit of 32767, so the pillar's one sector is enough to pass it, while
         // the lines stay few.
         lv.sectorlist.resize(32767, lv.sectorlist[0]);
         return lv;
     },
     "The paste would take the level to 32768 sectors, past 32767"},
};

class PasteRefusalTest : public ::testing::TestWithParam<RefusedPaste> {};

TEST_P(PasteRefusalTest, NamesTheProblemAndGivesNoLevel) {
    // The clipboard is the same for each case; what makes a paste fail is the offset or the level
    // it goes into.
    const CopiedGroup copied = copy_group(hall_with_pillar(), GroupSelection{{}, {}, {1}, {0}});
    ASSERT_TRUE(copied);
    const GeometryResult pasted = paste_group(GetParam().level(), copied.clipboard, GetParam().dx, GetParam().dy);
    EXPECT_FALSE(pasted);
    EXPECT_EQ(pasted.problem, GetParam().problem);
    // A refusal hands back an empty level, not one with part of the paste in it.
    EXPECT_TRUE(pasted.level.linelist.empty());
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BadPastes, PasteRefusalTest, ::testing::ValuesIn(kRefusedPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PasteGroupTest, RefusesALineThatWouldFaceNoSector) {
    const Level hall = drawn(Level{}, rectangle_chain(0, 0, 512, 128).corners);
    // A single wall does not bring the hall's sector with it, so unlike the pillar it has nothing
    // to face in the void.
    const CopiedGroup wall = copy_group(hall, GroupSelection{{}, {0}, {}, {}});
    ASSERT_TRUE(wall);
    EXPECT_EQ(paste_group(hall, wall.clipboard, 1024, 0).problem,
              "The pasted line from (1024, 0) to (1024, 128) would face no sector: the sector it faced was not "
              "copied and it lands in the void");
}

TEST(PasteGroupTest, PastesAPillarOfE1M1IntoARoomDrawnBesideTheMap) {
    const Level e1m1 = freedoom_e1m1();
    if (e1m1.linelist.empty()) GTEST_SKIP() << kFreedoom1 << " is not installed";
    const things* start = nullptr;
    for (const things& t : e1m1.thinglist)
        if (t.type == 1) start = &t;
    ASSERT_NE(start, nullptr);
    // Starts at the lowest map coordinate, so the first vertex replaces it even on a map lying
    // wholly at negative x.
    std::int32_t east = -32768;
    for (const vertexs& v : e1m1.vertexlist) east = std::max<std::int32_t>(east, v.x);
    const Level with_pillar = drawn(e1m1, polygon_chain(start->x, start->y, 16, 8).corners);
    const Level with_room = drawn(with_pillar, rectangle_chain(east + 256, 0, east + 512, 256).corners);
    // Each drawing appends one sector, so these numbers hold only while the pillar is drawn before
    // the room.
    const auto pillar = std::int32_t(e1m1.sectorlist.size()), room = pillar + 1;
    const CopiedGroup copied = copy_group(with_room, GroupSelection{{}, {}, {pillar}, {}});
    ASSERT_TRUE(copied) << copied.problem;
    EXPECT_EQ(copied.clipboard.linelist.size(), 8u);
    // Carries the pillar's centre from the start to the middle of the new room: the room spans
    // east + 256 to east + 512, hence east + 384, and 0 to 256 in y, hence 128.
    const GeometryResult pasted = paste_group(with_room, copied.clipboard, east + 384 - start->x, 128 - start->y);
    ASSERT_TRUE(pasted) << pasted.problem;
    const Level& out = pasted.level;
    EXPECT_EQ(sector_at(out, east + 384, 128), room + 1);
    // The pasted octagon has radius 16 and begins at east + 368, so this point lies in the room
    // but outside the pillar.
    EXPECT_EQ(sector_at(out, east + 300, 128), room);
    std::vector<std::int32_t> added;
    for (std::size_t i = with_room.linelist.size(); i < out.linelist.size(); ++i) {
        added.push_back(std::int32_t(i));
        EXPECT_EQ(side_sector(out, out.linelist[i].sidedef2), room) << i;
    }
    EXPECT_EQ(added.size(), 8u);
    EXPECT_EQ(check_sector_sides(out), "");
}

TEST(CutGroupTest, CuttingTheDrawnPillarGivesBackTheHall) {
    const Level hall = drawn(Level{}, rectangle_chain(0, 0, 512, 128).corners);
    const Level with_pillar = drawn(hall, rectangle_chain(32, 32, 96, 96).corners);
    const CutGroup cut = cut_group(with_pillar, GroupSelection{{}, {}, {1}, {}});
    ASSERT_TRUE(cut.result) << cut.result.problem;
    // The pillar's vertices, lines, sides and sector all have to go, and the hall's records have
    // to keep their numbers, for this to match the hall drawn alone.
    EXPECT_EQ(level_difference(cut.result.level, hall), "");
    EXPECT_EQ(cut.clipboard.sectorlist.size(), 1u);
    // Pasted back where it was, the pillar is as drawn.
    const GeometryResult back = paste_group(cut.result.level, cut.clipboard, 0, 0);
    ASSERT_TRUE(back) << back.problem;
    EXPECT_EQ(drawn_level_fault(back.level), "");
    EXPECT_EQ(sector_at(back.level, 64, 64), 1);
    EXPECT_EQ(back.level.linelist.size(), with_pillar.linelist.size());
}

TEST(CutGroupTest, TakesThingsOut) {
    const Level lv = hall_with_pillar();
    // With only a thing picked, the lines stay and the clipboard still receives what was removed.
    const CutGroup cut = cut_group(lv, GroupSelection{{}, {}, {}, {0}});
    ASSERT_TRUE(cut.result) << cut.result.problem;
    EXPECT_TRUE(cut.result.level.thinglist.empty());
    EXPECT_EQ(cut.result.level.linelist.size(), lv.linelist.size());
    ASSERT_EQ(cut.clipboard.thinglist.size(), 1u);
    EXPECT_EQ(cut.clipboard.thinglist[0].type, 2014);
}

}  // namespace
}  // namespace torvek
