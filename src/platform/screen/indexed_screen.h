// The indexed-colour framebuffer that drawing writes and the display reads, with its colour registers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace torvek {

// One colour register: red, green and blue on the 0..63 scale of the VGA DAC.
struct DacColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

using DacTable = std::array<DacColor, 256>;

class IndexedScreen {
  public:
    // colors is 16 or 256; a 16-colour screen keeps only the low four bits of every pixel.
    void setup(int width, int height, int colors);
    void release();

    int width() const { return width_; }
    int height() const { return height_; }
    int colors() const { return colors_; }
    bool active() const { return width_ > 0; }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t pixel(int x, int y) const { return inside(x, y) ? pixels_[index(x, y)] : 0; }
    // The width() pixels of row y, which must lie on the screen; for reading whole rows at once.
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
    // The same row for writing, for drawing that has clipped to the screen itself. Whoever writes
    // through it keeps to the screen's colours and calls touch() afterwards.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    // Writes one pixel; positions off the screen are ignored. Inline: drawing calls it per pixel.
    void plot(int x, int y, int color) {
        if (!inside(x, y)) return;
        pixels_[index(x, y)] = clamp(color);
        ++version_;
    }
    // Writes pixels x0..x1 of row y, clipped to the screen.
    void span(int x0, int x1, int y, int color);
    // Copies n pixels of row y from x on into to; those off the screen read as 0.
    void read_row(int x, int y, int n, std::uint8_t* to) const;
    // Writes n pixels of row y from x on, kept to the screen's colours; those off it are ignored.
    void write_row(int x, int y, int n, const std::uint8_t* from);
    void fill(int color);

    DacTable& dac() { return dac_; }
    const DacTable& dac() const { return dac_; }

    // Grows whenever a pixel or a colour register changes, so a viewer can tell that it must
    // show the screen again.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    std::uint8_t clamp(int color) const { return static_cast<std::uint8_t>(color & (colors_ - 1)); }

    int width_ = 0;
    int height_ = 0;
    int colors_ = 16;
    std::vector<std::uint8_t> pixels_;
    DacTable dac_{};
    std::uint64_t version_ = 0;
};

// The screen of the graphics mode that is set (inactive while none is).
IndexedScreen& current_screen();

}  // namespace torvek
