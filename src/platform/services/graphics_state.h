// State shared by the parts of the graphics library: the mode, colours and current position.
#pragma once

namespace torvek {

struct GraphicsState {
    int mode = -1;
    int driver = 0;
    int result = 0;
    int color = 15;
    int fillpattern = 1;
    int fill_color = 15;
    int font = 0;
    int direction = 0;
    int charsize = 1;
    int cpx = 0;
    int cpy = 0;
};

GraphicsState& graphics_state();

// Everything a new mode resets: colours, fill, text style and current position.
void reset_drawing_state();

}  // namespace torvek
