// The texts of the help pages, line by line.
#include "view/help_pages.h"

namespace torvek {

const char* const mainhelp[] = {
    "General:",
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
    "",
    "I/O commands:",
    "S Save Changes to WAD(.wad) file",
    "W Save Changes to TVK(.tvk) file",
    "L Load Changes from TVK(.tvk) file",
    "M Import from a DEU saved file",
    "",
    "Map Movements:",
    "+/-: Zoom in and out",
    "Wheel: Zoom in and out about the pointer, a step a click",
    "F or Home: Fit the whole level into the view",
    "Right and drag anywhere there is no item: Move map around",
    "Center and drag SLOWLY anywhere on map: Zoom in and out",
    "",
    "For the Item commands and help, tap '1'",
    "For the Line commands and help, tap '2'",
    "For the Sector commands and help, tap '3'",
    nullptr,
};

const char* const mainlinehelp[] = {
    "Editing:",
    "A Change Line attributes (impassible,two-sided,etc.)",
    "*C Change Side texture",
    "*T Change Top texture",
    "*B Change Bottom texture",
    "",
    "Other:",
    "F9 to switch between lines and sectors",
    "",
    "When pointer has a 'V' under it, you're over a vertex",
    "* Not implemented yet",
    nullptr,
};

const char* const mainsectorhelp[] = {
    "Editing:",
    "A Change Ceiling Altitude",
    "B Change Floor Altitude",
    "*C Change Ceiling Texture",
    "*F Change Floor Texture",
    "G Change Brightness",
    "P Change Special features of sector (pulsating light, etc)",
    "",
    "Other:",
    "F9 to switch between lines and sectors",
    "When pointer has a 'V' under it, you're over a vertex",
    "* Not implemented yet",
    nullptr,
};

const char* const mainitemhelp[] = {
    "Editing:",
    "A Change Angle of Item",
    "K Change Skill of Item",
    "C Change item",
    "D Delete item",
    "I Insert(create) item",
    "R Replicate last created/changed item",
    "",
    "Mouse operations",
    "Left on a thing: View object",
    "Right and drag on a thing: MOVE thing around",
    "",
    "Icon notes:",
    "When pointer has an 'I' by it: You're over an item",
    "When pointer has an 'M' by it: You're moving an item",
    nullptr,
};

const char* const changehelp[] = {
    "Keyboard:",
    "Left and Right Arrows: Change to next or previous item",
    "Up and Down Arrows: Jump 10 ahead, or 10 behind",
    "L Change to last changed item",
    "V View object",
    "M Toggle/Untoggle Graphical Select Mode",
    "\tNote: No help is available in this mode.",
    "\tAll other keys function as before.",
    "G Goto graphic by number",
    "0-9 Jump to the item in slots 0-9 (defined in TORVEK.CFG)",
    "ENTER or q: Accept Change",
    "ESC or c: Cancel Change",
    "",
    "Mouse:",
    "Moving the mouse left and right: Change to next or previous item",
    "Click left: Accept Change",
    "Click right: Cancel Change",
    "Click middle and hold while moving left and right: Cycle through",
    "unknown objects",
    nullptr,
};

const char* const skillhelp[] = {
    "1 or 2: Toggle on and off Level 1 and 2 skill",
    "3 Toggle on and off Level 3 skill",
    "4 Toggle on and off level 4 skill",
    "5 Toggle on and off Deafness of item",
    "6 Toggle on and off Multiplayer appearing",
    "Enter or q: Accept",
    "ESC or c: Cancel",
    nullptr,
};

const char* const anglehelp[] = {
    "Keyboard:",
    " 7  8  9  Use these numbers or the keys on the number pad",
    "  \\ | /   to change direction to the direction the arrows",
    " 4- * -6  are pointing.",
    "  / | \\",
    " 1  2  3",
    "Left and Right Arrows: Change the angle forward and backward",
    "Up and Down Arrows: Change the angle by 90 degrees for or back",
    "Enter or q: Accept",
    "ESC or c: Cancel",
    "",
    "Mouse:",
    "Move left and right: Change the angle forward and backward",
    "Left Click: Accept",
    "Right Click: Cancel",
    nullptr,
};

const char* const lineattributehelp[] = {
    "1 Impassible by player and enemies",
    "2 Blocks monsters",
    "3 Two-sided (only with a second side)",
    "4 Upper texture unpegged",
    "5 Lower texture unpegged",
    "6 Secret: one-sided on the automap",
    "7 Blocks sound",
    "8 Never shown on the automap",
    "9 Always shown on the automap",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

const char* const sectorattributehelp[] = {
    "Left and Right Arrows: Move forward or back one",
    "Up and Down Arrows: Move forward or back by ten",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

}  // namespace torvek
