// The SDL window: created once for the whole graphics phase, scaled by whole numbers, never blocking.
#include "platform/sdl_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sdl_key_translation.h"

namespace torvek {

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A real display only: without one SDL would quietly fall back to an invisible screen, and the
// program would wait for clicks nobody can make.
bool SdlBackend::videoready() {
    if (triedvideo_) return video_;
    triedvideo_ = true;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        const bool x11 = std::getenv("DISPLAY") != nullptr;
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        if (!x11 && !wayland) return false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "wayland,x11" : x11 ? "x11" : "wayland");
    }
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetMainReady();
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return video_;
}

bool SdlBackend::pointerdevicepresent() {
    if (!videoready()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
    return SDL_GetNumVideoDisplays() > 0;
}

bool SdlBackend::openscreen(int width, int height) {
    if (!videoready()) return false;
    if (window_ == nullptr) {
        // The largest whole-number scale of 640 x 480 that leaves room for the desktop's panels.
        int scale = 1;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            scale = std::clamp(std::min((desktop.w - 80) / 640, (desktop.h - 120) / 480), 1, 3);
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        SDL_ShowCursor(SDL_DISABLE);  // the driver draws its own pointer into the picture
    }
    if (texture_ == nullptr || width != width_ || height != height_) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture_ == nullptr) return false;
        width_ = width;
        height_ = height;
        SDL_RenderSetLogicalSize(renderer_, width, height);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    }
    return true;
}

void SdlBackend::settitle(const std::string& title) {
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlBackend::handle(const SDL_Event& e, InputSink& sink) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            const KeyDownMeaning m =
                translatekeydown(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod);
            suppresstext_ = !m.expecttext;
            if (m.emit) sink.keypressed(m.key);
            break;
        }
        case SDL_TEXTINPUT:
            if (suppresstext_) break;
            for (const BiosKey& k : translatetext(e.text.text)) sink.keypressed(k);
            break;
        case SDL_MOUSEMOTION:
            // Positions over the bars beside a scaled picture lie outside it: pull them in.
            sink.pointermoved(std::clamp(e.motion.x, 0, std::max(0, width_ - 1)),
                              std::clamp(e.motion.y, 0, std::max(0, height_ - 1)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            PointerButton b = kButtonLeft;
            if (e.button.button == SDL_BUTTON_RIGHT) {
                b = kButtonRight;
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                b = kButtonMiddle;
            } else if (e.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            sink.pointermoved(std::clamp(e.button.x, 0, std::max(0, width_ - 1)),
                              std::clamp(e.button.y, 0, std::max(0, height_ - 1)));
            sink.buttonchanged(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            // Up is the wheel turned away from the user; a desktop that reverses it says so.
            if (e.wheel.y != 0) {
                sink.wheelturned(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: sink.screenexposed(); break;
                case SDL_WINDOWEVENT_CLOSE: sink.closerequested(); break;
                default: break;
            }
            break;
        case SDL_QUIT: sink.closerequested(); break;
        default: break;
    }
}

int SdlBackend::pump(InputSink& sink, int waitms) {
    if (!video_) {
        if (waitms > 0) SDL_Delay(static_cast<Uint32>(waitms));
        return 0;
    }
    int count = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        handle(e, sink);
        ++count;
    }
    if (count == 0 && waitms > 0 && SDL_WaitEventTimeout(&e, waitms) != 0) {
        handle(e, sink);
        ++count;
        while (SDL_PollEvent(&e) != 0) {
            handle(e, sink);
            ++count;
        }
    }
    return count;
}

void SdlBackend::redraw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::present(const Frame& frame) {
    if (window_ == nullptr) return;
    if (texture_ == nullptr || frame.width != width_ || frame.height != height_) {
        if (!openscreen(frame.width, frame.height)) return;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.width * 4);
    redraw();
}

void SdlBackend::warppointer(int x, int y) {
    if (window_ == nullptr) return;
    int wx = 0;
    int wy = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                              &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
}

// Waits without taking events off the queue; the window is repainted if it was uncovered.
void SdlBackend::sleepms(int ms) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    while (SDL_GetTicks64() < end) {
        const Uint64 left = end - SDL_GetTicks64();
        SDL_Delay(static_cast<Uint32>(std::min<Uint64>(left, 10)));
        if (window_ == nullptr || texture_ == nullptr) continue;
        SDL_PumpEvents();
        SDL_Event e;
        if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) redraw();
    }
}

std::uint64_t SdlBackend::nowms() { return SDL_GetTicks64(); }

}  // namespace torvek
