// What one run of the editor loop keeps from pass to pass, beside the session it edits.
#pragma once

#include <cstdint>
#include <string>

#include "editor/edit_mode.h"
#include "session/edit_session.h"

namespace torvek {

struct EditorState {
    explicit EditorState(EditSession& edited) : session(edited), view(edited.xyminmax) {}

    EditSession& session;
    maxes& view;            // the session's view
    std::uint16_t ch = 13;  // key of the pass; 13 stands for none
    bool quit = false;      // 'q', F10 or the window closed
    int drawflag = 1;
    std::uint16_t mx = 0, my = 0, mpressed = 0;
    int actx = 0, acty = 0;
    std::uint16_t oldmx = 320, oldmy = 240;
    int previousx = 0, previousy = 0;  // pointer position for drag deltas
    int lastchange = 1;
    bool leftheld = false;  // the left button was down at the previous poll
    // 1 while the type picker shows each candidate as its picture; every use of it starts at 0.
    int viewmode = 0;
    // A message to show in the status line after the next redraw, instead of the description.
    std::string message{};
    // Set by a command that failed in a way whose message must stay: the pass ends at once.
    bool endpass = false;
    // The sub-mode or prompt running, named in the window's title; empty in the map itself.
    std::string mode{};
    // The title last given to the window.
    std::string title{};
    // The editing mode, what is picked in it, and the grid.
    EditMode editmode = EditMode::kThings;
    MapSelection picked{};
    GridSettings grid{};
    // The object of the mode under the pointer, drawn highlighted outside the things mode; -1.
    std::int32_t hovered = -1;
    // How many records of the mode's kind the level held when the picked numbers were last
    // known to be right: a change of that count (an undo, a thing inserted) lets them go.
    std::size_t pickedrecords = 0;
    // 'z': lines lacking a texture they need, or naming one the game lacks, are drawn tinted.
    bool tintmissing = false;
};

}  // namespace torvek
