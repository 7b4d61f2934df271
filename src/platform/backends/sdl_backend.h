// The real backend: one SDL window with the logical screen scaled to fit, pointer and keys.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/screen/backend.h"

namespace torvek {

class SdlBackend : public Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool pointer_device_present() override;
    std::string last_failure() const override { return failure_; }
    bool open_screen(int width, int height) override;
    bool has_screen() const override { return window_ != nullptr; }
    void set_title(const std::string& title) override;
    int pump(InputSink& sink, int waitms) override;
    void present(const Frame& frame) override;
    bool shows_pointer() const override { return cursorsok_; }
    void set_pointer(const PointerLook& look) override;
    int present_interval_ms() const override { return intervalms_; }
    void warp_pointer(int x, int y) override;
    void sleep_ms(int ms) override;
    std::uint64_t now_ms() override;

  private:
    // A pointer shape as the window system's cursor: its mask words and hot spot.
    using CursorKey = std::array<std::uint16_t, 34>;

    bool video_ready();
    void handle(const SDL_Event& e, InputSink& sink);
    // Where the picture lies in the window: whole-number scale and the top-left corner.
    void place_picture();
    int logical_x(int windowx) const;
    int logical_y(int windowy) const;
    // Copies a part of the last picture into the window surface, scaled; false without one.
    bool blit(const FrameRect& r);
    void redraw();
    void repaint_window(InputSink& sink);
    void apply_cursor();
    void drop_cursors();

    bool triedvideo_ = false;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's own, owned by SDL
    int width_ = 0;
    int height_ = 0;
    int scale_ = 1;
    int offsetx_ = 0;
    int offsety_ = 0;
    bool repaint_ = true;     // the next present paints the whole window
    bool uncovered_ = false;  // the window system wants the window painted again
    int intervalms_ = 16;
    // The picture last presented, kept to repaint the window after it was resized.
    std::vector<std::uint32_t> picture_;
    int picturewidth_ = 0;
    int pictureheight_ = 0;
    bool cursorsok_ = false;
    std::map<CursorKey, SDL_Cursor*> cursors_;
    int cursorscale_ = 0;
    bool pointershown_ = false;
    CursorKey pointer_{};
    bool suppresstext_ = false;
    std::string title_ = "TORVEK";
    std::string failure_;
};

}  // namespace torvek
