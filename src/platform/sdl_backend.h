// The real backend: one SDL window with the logical screen scaled to fit, pointer and keys.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/backend.h"

namespace torvek {

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool pointerdevicepresent() override;
    bool openscreen(int width, int height) override;
    bool hasscreen() const override { return window_ != nullptr; }
    void settitle(const std::string& title) override;
    int pump(InputSink& sink, int waitms) override;
    void present(const Frame& frame) override;
    void warppointer(int x, int y) override;
    void sleepms(int ms) override;
    std::uint64_t nowms() override;

private:
    bool videoready();
    void handle(const SDL_Event& e, InputSink& sink);
    void redraw();

    bool triedvideo_ = false;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool suppresstext_ = false;
    std::string title_ = "TORVEK";
};

}  // namespace torvek
