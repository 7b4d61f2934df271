// The WAD's item pictures in the 256-colour mode with the game's palette: one from the editor,
// or all of them in the browser.
#pragma once

#include <cstdint>
#include <string>

#include "level/wad.h"

namespace torvek {

// Closes the current mode and starts 320 x 200 in 256 colours, the mode of the pictures. When it
// cannot start, drawing lands on whatever screen the library falls back to.
void start256colourmode();
// Closes the current mode and starts the editor's own 640 x 480 in 16 colours.
void start_editor_mode();

// Reads the game palette afresh from the WAD (the first 768 bytes of `objects` slot 0) into
// buffer; false when the WAD has no palette that long or cannot be read.
bool read_game_palette(const Wad& wad, std::uint8_t* buffer);

// Converts the 768 bytes in place from 0..255 to 0..63 and loads colour registers 0 to 255.
void setVGApalette(std::uint8_t* buffer);

// Draws picture p of the sprite range at the top left of the current screen (column t at screen
// column t + 1). Picture numbers 0 and -1 show "No Picture Info in .LST file", and return an
// empty text; but when the WAD's directory and any IWAD borrowed for it hold no item pictures at
// all, they show and return a line saying so instead. Any other number returns an empty text when
// the picture was drawn, else one line saying what was wrong with it (a number outside the sprite
// range, a damaged lump); what could be drawn of a damaged picture is drawn.
std::string showpicture(int p, const Wad& wad);

// From the editor: shows picture p in the 320 x 200 x 256 mode until a click or a key, then
// starts the editor's 640 x 480 x 16 mode again. Returns what showpicture returned, and that the
// standard colours were used when the palette could not be read (unless there are no pictures).
std::string initshow(int p, const Wad& wad);

// The browser: pictures from number 1, '2' and '8' ten back and on, '4' and '6' one, 'q' ends;
// leaves graphics closed.
void viewgraphics(const Wad& wad);

}  // namespace torvek
