// The help pages F1 and '?' open, made from the key table: every key of a mode is on that mode's
// pages, in the words of its row.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_keys.h"

namespace torvek {

// The page F1 opens in a mode: "General:", "I/O commands:" and "Map Movements:" with their
// keys and buttons, and at the end which digit opens each page behind it.
std::vector<std::string> main_help_page(EditMode mode);
// The pages behind the main page, in the order of the digits that open them: in the things mode
// the item, line and sector pages, in the others the mode's own page.
std::vector<HelpSection> pages_behind_main(EditMode mode);
// A page behind the main page: "Editing:", the section's keys, its mouse actions and its notes.
std::vector<std::string> section_help_page(EditMode mode, HelpSection section);

// Shows the main page of the editor's mode and, when a digit closes it, the page behind it.
void show_help(EditorState& s);

}  // namespace torvek
