// Whether the status line shows a text: its pixels compared with the line as writestatus draws
// that text, the line's own pixels put back afterwards so a later look sees the program's line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/services/graphics.h"
#include "view/status_line.h"

namespace torvek {

inline std::vector<int> statuslinepixels() {
    std::vector<int> pixels;
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x < 640; ++x) pixels.push_back(get_pixel(x, y));
    return pixels;
}

inline bool statusshows(const std::string& text) {
    const std::vector<int> now = statuslinepixels();
    writestatus(text);
    const bool same = statuslinepixels() == now;
    std::size_t i = 0;
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x < 640; ++x) putpixel(x, y, now[i++]);
    return same;
}

}  // namespace torvek
