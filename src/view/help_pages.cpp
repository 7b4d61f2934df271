// The texts of the sub-modes' help pages, line by line.
#include "view/help_pages.h"

namespace torvek {

// Fixed tables of text that the help box prints one entry to a row, ten pixels apart, with no
// wrapping. The page's size follows from its text: this one has 19 lines, the longest of 64
// characters, which makes a box 522 wide and 200 high. At 8 pixels a character and 10 a line, a
// page fits the 640 x 480 screen up to 78 characters and 47 lines. The line and sector pages come
// in three versions, each repeating the text of the simpler one, so a change to a shared key has
// to be made in all three.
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

// Keys 1 and 2 share one entry because they act on a single flag, the one for both of the lowest
// skills.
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

// The digits stand as on a number pad, with the arrows between them pointing away from the 5. Each
// doubled backslash is one character on the screen, so those rows look shifted here but line up
// when drawn; the leading spaces are part of the picture.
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

// The plain rules' page: digits 1 to 9 only. The Boom and MBF21 pages below begin with these same
// nine lines.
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

// The plain rules offer movement through the values only; the letter keys for separate bits come
// with the two later sector pages.
const char* const sectorattributehelp[] = {
    "Left and Right Arrows: Move forward or back one",
    "Up and Down Arrows: Move forward or back by ten",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

// The nine plain flags and then U; a letter, since the digits 1 to 9 are all taken.
const char* const boomlineattributehelp[] = {
    "1 Impassible by player and enemies",
    "2 Blocks monsters",
    "3 Two-sided (only with a second side)",
    "4 Upper texture unpegged",
    "5 Lower texture unpegged",
    "6 Secret: one-sided on the automap",
    "7 Blocks sound",
    "8 Never shown on the automap",
    "9 Always shown on the automap",
    "U Passes use on to the lines behind",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

// Boom's page with M and P added after U, so each richer set of rules keeps the keys of the one
// before it.
const char* const mbf21lineattributehelp[] = {
    "1 Impassible by player and enemies",
    "2 Blocks monsters",
    "3 Two-sided (only with a second side)",
    "4 Upper texture unpegged",
    "5 Lower texture unpegged",
    "6 Secret: one-sided on the automap",
    "7 Blocks sound",
    "8 Never shown on the automap",
    "9 Always shown on the automap",
    "U Passes use on to the lines behind",
    "M Blocks land monsters",
    "P Blocks players",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

// D is one key for four damage values, which it steps through, while S, F and W each have a bit of
// their own.
const char* const boomsectorattributehelp[] = {
    "Left and Right Arrows: Move forward or back one",
    "Up and Down Arrows: Move forward or back by ten",
    "D Damage: none, 5, 10, 20% a hit, in turn",
    "S Secret, F Friction, W Pushers (wind and current)",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

// Boom's sector page with one more line, for A and K.
const char* const mbf21sectorattributehelp[] = {
    "Left and Right Arrows: Move forward or back one",
    "Up and Down Arrows: Move forward or back by ten",
    "D Damage: none, 5, 10, 20% a hit, in turn",
    "S Secret, F Friction, W Pushers (wind and current)",
    "A Alternate damage, K Kills grounded monsters",
    "",
    "Enter or Q: Accept",
    "Esc or C: Cancel",
    nullptr,
};

}  // namespace torvek
