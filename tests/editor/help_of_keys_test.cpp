// The help pages made from the key table: in the things mode they say what the pages always
// said, each mode's pages fit on the screen, and the other modes offer their own page.
#include "editor/help_of_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view/help_box.h"

namespace torvek {
namespace {

constexpr EditMode kModes[] = {EditMode::kThings, EditMode::kVertices, EditMode::kLines, EditMode::kSectors};

bool has(const std::vector<std::string>& page, const std::string& line) {
    return std::find(page.begin(), page.end(), line) != page.end();
}

// The item and line pages of the things mode are the pages it always showed, line for line, the
// item page with the picked things' keys and buttons after its own and the line page with the
// texture and offset keys where the notes of the commands not yet there stood.
TEST(HelpOfKeys, TheThingsModesItemAndLinePagesAreAsTheyWere) {
    const std::vector<std::string> items = {
        "Editing:",
        "A Change Angle of Item",
        "K Change Skill of Item",
        "C Change item",
        "D Delete item",
        "I Insert(create) item",
        "R Replicate last created/changed item",
        "Delete Delete the selected things",
        "Esc Empty the selection",
        "Left/Right/Up/Down Move the selected things a grid step",
        "",
        "Mouse operations",
        "Left on a thing: View object",
        "Right and drag on a thing: MOVE thing around",
        "Shift+Left on a thing: Select it, or unselect it",
        "Left and drag where nothing is: Select the things in a box",
        "Right and drag on a selected thing: Move all selected",
        "",
        "Icon notes:",
        "When pointer has an 'I' by it: You're over an item",
        "When pointer has an 'M' by it: You're moving an item",
    };
    const std::vector<std::string> lines = {
        "Editing:",
        "A Change Line attributes (impassible,two-sided,etc.)",
        // The line actions and tags, which the line page gained with them.
        "U Pick the action of the selected line",
        "Ctrl+T Type the tag of the selected line or sector",
        "Ctrl+U Give the selected line or sector the lowest unused tag",
        "Ctrl+B Build a Boom generalized action for the selected line",
        // The textures and offsets, which the line page gained with them.
        "F2 Change a texture of the selected line's side, from pictures",
        "F6 Type the side's x and y offsets",
        ",/./</> Step the x offset back or on by 1, by 8",
        ";/'/:/\" Step the y offset back or on by 1, by 8",
        "",
        "Other:",
        "F9 to switch between lines and sectors",
        "",
        "When pointer has a 'V' under it, you're over a vertex",
    };
    EXPECT_EQ(section_help_page(EditMode::kThings, HelpSection::kItems), items);
    EXPECT_EQ(section_help_page(EditMode::kThings, HelpSection::kLines), lines);
    const std::vector<HelpSection> behind = {HelpSection::kItems, HelpSection::kLines, HelpSection::kSectors};
    EXPECT_EQ(pages_behind_main(EditMode::kThings), behind);
}

// The first page and the sector page hold every line they held, a key's two rows ('+' and '-')
// one line, and the F9 line in its two lines; the new keys are among them.
TEST(HelpOfKeys, TheThingsModesFirstAndSectorPagesKeepEveryLineTheyHad) {
    const std::vector<std::string> main = main_help_page(EditMode::kThings);
    const char* const before[] = {"General:",
                                  "F1 Help",
                                  "F4 Randomize the map",
                                  "F9 Change between line and sector mode when two vertexs are",
                                  "selected",
                                  "F5 Play the level in a DOOM engine, without saving it",
                                  "F10 Quit",
                                  "q Quit, as F10",
                                  "? Help, as F1",
                                  "Ctrl+Z/Ctrl+Y Undo the last edit/Redo it (or Ctrl+Shift+Z)",
                                  "V Probe the video modes",
                                  "I/O commands:",
                                  "S Save Changes to WAD(.wad) file",
                                  "W Save Changes to TVK(.tvk) file",
                                  "L Load Changes from TVK(.tvk) file",
                                  "M Import from a DEU saved file",
                                  "Map Movements:",
                                  "+/-: Zoom in and out",
                                  "Wheel: Zoom in and out about the pointer, a step a click",
                                  "F or Home: Fit the whole level into the view",
                                  "Right and drag anywhere there is no item: Move map around",
                                  "Center and drag SLOWLY anywhere on map: Zoom in and out",
                                  "For the Item commands and help, tap '1'",
                                  "For the Line commands and help, tap '2'",
                                  "For the Sector commands and help, tap '3'"};
    for (const char* line : before) EXPECT_TRUE(has(main, line)) << line;
    EXPECT_EQ(std::count(main.begin(), main.end(), "+/-: Zoom in and out"), 1);
    EXPECT_EQ(std::count(main.begin(), main.end(), "F or Home: Fit the whole level into the view"), 1);
    const auto f9 = std::find(main.begin(), main.end(), "F9 Change between line and sector mode when two vertexs are");
    ASSERT_NE(f9, main.end());
    EXPECT_EQ(*(f9 + 1), "selected");
    for (const char* line : {"Tab/Shift+Tab Next/previous mode: things, vertices, lines, sectors",
                             "1/2/3/4 Things/vertices/lines/sectors mode", "[/] Halve/double the grid step (1 to 1024)",
                             "H Show or hide the grid", "N Turn snapping to the grid on or off"})
        EXPECT_TRUE(has(main, line)) << line;
    EXPECT_EQ(main.back(), "For the Sector commands and help, tap '3'");

    const std::vector<std::string> sector = section_help_page(EditMode::kThings, HelpSection::kSectors);
    for (const char* line :
         {"Editing:", "A Change Ceiling Altitude", "B Change Floor Altitude",
          "F3 Change the floor or ceiling flat, from pictures", "G Change Brightness",
          "P Change Special features of sector (pulsating light, etc)", "",
          "Other:", "F9 to switch between lines and sectors", "When pointer has a 'V' under it, you're over a vertex"})
        EXPECT_TRUE(has(sector, line)) << line;
    EXPECT_EQ(sector.size(), 10u);
}

// Every page of every mode fits the help box on the 640 x 480 screen, so no line is cut off.
TEST(HelpOfKeys, EveryPageOfEveryModeFitsOnTheScreen) {
    for (const EditMode mode : kModes) {
        SCOPED_TRACE(mode_name(mode));
        std::vector<std::vector<std::string>> pages = {main_help_page(mode)};
        for (const HelpSection section : pages_behind_main(mode)) pages.push_back(section_help_page(mode, section));
        for (const std::vector<std::string>& lines : pages) {
            std::vector<const char*> page;
            for (const std::string& l : lines) page.push_back(l.c_str());
            page.push_back(nullptr);
            const help_box b = help_box_of(page.data());
            EXPECT_GE(b.left, 0);
            EXPECT_GE(b.top, 0);
            EXPECT_LE(b.right, 639) << lines.front();
            EXPECT_LE(b.bottom, 479) << lines.front();
        }
    }
}

// The other modes' first page offers their own page behind it, and leaves out the things mode's.
TEST(HelpOfKeys, TheOtherModesOfferTheirOwnPage) {
    for (const EditMode mode : {EditMode::kVertices, EditMode::kLines, EditMode::kSectors}) {
        SCOPED_TRACE(mode_name(mode));
        const std::vector<std::string> main = main_help_page(mode);
        EXPECT_EQ(main.back(), std::string("For the ") + mode_name(mode) + " mode's commands and help, tap '1'");
        EXPECT_FALSE(has(main, "For the Item commands and help, tap '1'"));
        EXPECT_TRUE(has(main, "Right and drag: Move map around"));
        EXPECT_FALSE(has(main, "Right and drag anywhere there is no item: Move map around"));
        EXPECT_EQ(pages_behind_main(mode), std::vector<HelpSection>{HelpSection::kMode});
        EXPECT_EQ(section_help_page(mode, HelpSection::kMode).front(), "Editing:");
    }
}

}  // namespace
}  // namespace torvek
