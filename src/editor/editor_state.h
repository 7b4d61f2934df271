// What one run of the editor loop keeps from pass to pass.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_records.h"

namespace torvek {

struct EditorState {
    maxes& view;
    char* fname;
    level levelinfo;
    std::uint16_t ch = 13;  // key of the pass; 13 stands for none
    int drawflag = 1;
    std::uint16_t mx = 0, my = 0, mpressed = 0;
    int actx = 0, acty = 0;
    std::uint16_t oldmx = 320, oldmy = 240;
    int previousx = 0, previousy = 0;  // pointer position for drag deltas
    int lastchange = 1;
    bool leftheld = false;  // the left button was down at the previous poll
    // A message to show in the status line after the next redraw, instead of the description.
    std::string message{};
    // Set by a command that failed in a way whose message must stay: the pass ends at once.
    bool endpass = false;
};

}  // namespace torvek
