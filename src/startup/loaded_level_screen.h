// The screen shown once a level is loaded, until the map editor takes its place.
#pragma once

#include <string>

namespace torvek {

// Shows what was loaded and waits for q, F10 or the window's close button.
void showloadedlevel(const std::string& wadname, const std::string& levelname);

}  // namespace torvek
