// The SDL window: created once for the whole graphics phase, scaled by whole numbers, never
// blocking; the picture goes into the window's own surface a changed rectangle at a time, and
// the pointer is the window system's cursor.
#include "platform/backends/sdl_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backends/sdl_key_translation.h"
#include "platform/screen/pointer_shapes.h"

namespace torvek {
namespace {

constexpr Uint32 kVideoRetryMs = 250;

}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    drop_cursors();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A real display only: without one SDL would quietly fall back to an invisible screen, and the
// program would wait for clicks nobody can make.
bool SdlBackend::video_ready() {
    if (triedvideo_) return video_;
    triedvideo_ = true;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        const bool x11 = std::getenv("DISPLAY") != nullptr;
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        if (!x11 && !wayland) return false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "wayland,x11" : x11 ? "x11" : "wayland");
    }
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL would turn SIGINT and SIGTERM into a close of the window, which asks the user; a
    // signal is nobody's answer, and the program's own handlers keep the level and end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // When the X server goes away, SDL leaves it to Xlib's I/O error handler, which prints
    // "XIO: fatal IO error" and calls exit(): the ending save's exit hook keeps the level then.
    SDL_SetMainReady();
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) {
        // A display server under load can refuse a connection now and then: once more, a moment
        // later, before the program gives up.
        failure_ = SDL_GetError();
        SDL_Delay(kVideoRetryMs);
        video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!video_) failure_ = SDL_GetError();
    }
    if (video_) failure_.clear();
    // On X11 the window's plain surface (shared memory with the server), not one drawn through
    // a GPU renderer: without a GPU driver that renderer repaints the whole window in software
    // at every present (about 17 ms of processor for a status-line change, against 0.1 ms for
    // copying the changed rows), and its libraries take some 100 MB. Other drivers (Wayland)
    // have no plain surface of their own and keep SDL's choice.
    const char* driver = video_ ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return video_;
}

bool SdlBackend::pointer_device_present() {
    if (!video_ready()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        failure_ = SDL_GetError();
        return false;
    }
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        failure_ = std::string("SDL's video driver \"") + driver + "\" has no display";
        return false;
    }
    if (SDL_GetNumVideoDisplays() <= 0) {
        failure_ = SDL_GetError();
        return false;
    }
    return true;
}

bool SdlBackend::open_screen(int width, int height) {
    if (!video_ready()) return false;
    if (window_ == nullptr) {
        // The largest whole-number scale of 640 x 480 that leaves room for the desktop's panels.
        int scale = 1;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            scale = std::clamp(std::min((desktop.w - 80) / 640, (desktop.h - 120) / 480), 1, 3);
            if (desktop.refresh_rate > 0) intervalms_ = std::max(1, 1000 / desktop.refresh_rate);
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                   480 * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        SDL_SetWindowMinimumSize(window_, 320, 240);
        SDL_ShowCursor(SDL_DISABLE);  // until the driver shows its pointer
        cursorsok_ = true;
    }
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        place_picture();
        repaint_ = true;
    }
    return true;
}

void SdlBackend::set_title(const std::string& title) {
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

int SdlBackend::logical_x(int windowx) const {
    return std::clamp((windowx - offsetx_) / std::max(scale_, 1), 0, std::max(0, width_ - 1));
}

int SdlBackend::logical_y(int windowy) const {
    return std::clamp((windowy - offsety_) / std::max(scale_, 1), 0, std::max(0, height_ - 1));
}

void SdlBackend::handle(const SDL_Event& e, InputSink& sink) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            const KeyDownMeaning m = translate_key_down(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod);
            suppresstext_ = !m.expecttext;
            if (m.emit) sink.key_pressed(m.key);
            // The state after the key: SDL sets a modifier's bit before it sends its key.
            sink.shift_changed((e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        }
        case SDL_KEYUP:
            sink.shift_changed((e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_TEXTINPUT:
            if (suppresstext_) break;
            for (const BiosKey& k : translate_text(e.text.text)) sink.key_pressed(k);
            break;
        case SDL_MOUSEMOTION:
            // Positions over the bars beside a scaled picture lie outside it: pull them in.
            sink.pointer_moved(logical_x(e.motion.x), logical_y(e.motion.y));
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
            sink.pointer_moved(logical_x(e.button.x), logical_y(e.button.y));
            sink.button_changed(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            // Up is the wheel turned away from the user; a desktop that reverses it says so.
            if (e.wheel.y != 0) {
                sink.wheel_turned(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // The window repaints itself from the picture it was given last: the program
                // need not compose it again. SDL makes a new surface of the new size; the
                // positions that follow are on it.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    place_picture();
                    repaint_ = true;
                    uncovered_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    uncovered_ = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    sink.close_requested();
                    break;
                default:
                    break;
            }
            break;
        case SDL_QUIT:
            sink.close_requested();
            break;
        default:
            break;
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
    if (uncovered_) repaint_window(sink);
    return count;
}

// Once for all the window events of a pump: the picture last presented, sent again; before
// there is one, the program is asked for it.
void SdlBackend::repaint_window(InputSink& sink) {
    uncovered_ = false;
    if (picture_.empty() || picturewidth_ != width_ || pictureheight_ != height_) {
        sink.screen_exposed();
    } else if (repaint_) {
        redraw();
    } else if (surface_ != nullptr) {
        SDL_UpdateWindowSurface(window_);
    }
}

void SdlBackend::place_picture() {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr || width_ <= 0 || height_ <= 0) return;
    const int scale = std::max(1, std::min(surface_->w / width_, surface_->h / height_));
    offsetx_ = (surface_->w - width_ * scale) / 2;
    offsety_ = (surface_->h - height_ * scale) / 2;
    if (scale != scale_) {
        scale_ = scale;
        apply_cursor();  // the pointer grows and shrinks with the picture
    }
}

bool SdlBackend::blit(const FrameRect& r) {
    if (surface_ == nullptr || picturewidth_ != width_ || pictureheight_ != height_) return false;
    const int s = scale_;
    const SDL_PixelFormat* format = surface_->format;
    const bool direct =
        format->BytesPerPixel == 4 && format->Rmask == 0xFF0000u && format->Gmask == 0xFF00u && format->Bmask == 0xFFu;
    // The columns of the window the rectangle covers, clipped to it.
    const int left = std::max(offsetx_ + r.x * s, 0);
    const int right = std::min(offsetx_ + (r.x + r.width) * s, surface_->w);
    if (left >= right) return true;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(right - left));
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* from = picture_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int wx = left; wx < right; ++wx) {
            const std::uint32_t c = from[(wx - offsetx_) / s];
            scaled[static_cast<std::size_t>(wx - left)] =
                direct ? c
                       : SDL_MapRGB(format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                    static_cast<Uint8>(c));
        }
        for (int k = 0; k < s; ++k) {
            const int wy = offsety_ + y * s + k;
            if (wy < 0 || wy >= surface_->h) continue;
            std::uint8_t* to = base + static_cast<std::size_t>(wy) * static_cast<std::size_t>(surface_->pitch);
            if (format->BytesPerPixel == 4) {
                std::memcpy(to + static_cast<std::size_t>(left) * 4, scaled.data(), scaled.size() * 4);
            } else {
                for (int wx = left; wx < right; ++wx) {
                    std::memcpy(to + static_cast<std::size_t>(wx) * format->BytesPerPixel,
                                &scaled[static_cast<std::size_t>(wx - left)], format->BytesPerPixel);
                }
            }
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

// The whole window: the picture and the bars around it.
void SdlBackend::redraw() {
    place_picture();
    if (surface_ == nullptr) return;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    if (blit(FrameRect{0, 0, width_, height_}) && SDL_UpdateWindowSurface(window_) == 0) repaint_ = false;
}

void SdlBackend::present(const Frame& frame) {
    if (window_ == nullptr) return;
    if (frame.width != width_ || frame.height != height_) {
        if (!open_screen(frame.width, frame.height)) return;
    }
    const std::size_t size = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    const bool whole = frame.changed == nullptr || repaint_ || surface_ == nullptr || picture_.size() != size ||
                       picturewidth_ != frame.width;
    picturewidth_ = frame.width;
    pictureheight_ = frame.height;
    if (whole) {
        picture_.assign(frame.pixels, frame.pixels + size);
        redraw();
        return;
    }
    std::vector<SDL_Rect> update;
    for (int i = 0; i < frame.changedcount; ++i) {
        const FrameRect& r = frame.changed[i];
        for (int y = r.y; y < r.y + r.height; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(r.x);
            std::memcpy(picture_.data() + at, frame.pixels + at, static_cast<std::size_t>(r.width) * 4);
        }
        if (!blit(r)) return;
        SDL_Rect w{offsetx_ + r.x * scale_, offsety_ + r.y * scale_, r.width * scale_, r.height * scale_};
        const SDL_Rect all{0, 0, surface_->w, surface_->h};
        SDL_Rect clipped;
        if (SDL_IntersectRect(&w, &all, &clipped) == SDL_TRUE) update.push_back(clipped);
    }
    if (!update.empty()) SDL_UpdateWindowSurfaceRects(window_, update.data(), static_cast<int>(update.size()));
}

void SdlBackend::drop_cursors() {
    for (auto& [key, cursor] : cursors_) SDL_FreeCursor(cursor);
    cursors_.clear();
    cursorscale_ = 0;
}

// Shows the driver's pointer shape as the cursor, made at the picture's scale the first time.
void SdlBackend::apply_cursor() {
    if (!cursorsok_ || !pointershown_ || window_ == nullptr) return;
    if (cursorscale_ != scale_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        drop_cursors();
        cursorscale_ = scale_;
    }
    auto found = cursors_.find(pointer_);
    if (found == cursors_.end()) {
        const int side = 16 * scale_;
        std::vector<std::uint32_t> image = pointer_cursor_image(pointer_.data(), scale_);
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormatFrom(image.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* cursor = nullptr;
        if (picture != nullptr) {
            const int hotx = std::clamp(static_cast<int>(pointer_[32]) * scale_ + scale_ / 2, 0, side - 1);
            const int hoty = std::clamp(static_cast<int>(pointer_[33]) * scale_ + scale_ / 2, 0, side - 1);
            cursor = SDL_CreateColorCursor(picture, hotx, hoty);
            SDL_FreeSurface(picture);
        }
        if (cursor == nullptr) {
            // The pointer is then drawn into the picture, as without a window system.
            cursorsok_ = false;
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        found = cursors_.emplace(pointer_, cursor).first;
    }
    SDL_SetCursor(found->second);
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::set_pointer(const PointerLook& look) {
    if (!cursorsok_ || window_ == nullptr) return;
    if (!look.visible || look.shape == nullptr) {
        pointershown_ = false;
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    std::copy(look.shape, look.shape + 32, pointer_.begin());
    pointer_[32] = static_cast<std::uint16_t>(std::clamp(look.hotx, 0, 15));
    pointer_[33] = static_cast<std::uint16_t>(std::clamp(look.hoty, 0, 15));
    pointershown_ = true;
    apply_cursor();
}

void SdlBackend::warp_pointer(int x, int y) {
    if (window_ == nullptr) return;
    SDL_WarpMouseInWindow(window_, offsetx_ + x * scale_ + scale_ / 2, offsety_ + y * scale_ + scale_ / 2);
}

// Waits without taking events off the queue; the window is repainted once for every time it
// was uncovered meanwhile.
void SdlBackend::sleep_ms(int ms) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    int uncovered = 0;
    while (SDL_GetTicks64() < end) {
        const Uint64 left = end - SDL_GetTicks64();
        SDL_Delay(static_cast<Uint32>(std::min<Uint64>(left, 10)));
        if (window_ == nullptr || picture_.empty()) continue;
        SDL_PumpEvents();
        SDL_Event waiting[64];
        const int n = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        int now = 0;
        for (int i = 0; i < n; ++i) {
            const Uint8 what = waiting[i].window.event;
            if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_RESTORED ||
                what == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ++now;
            }
        }
        if (now > uncovered) redraw();
        uncovered = now;
    }
}

std::uint64_t SdlBackend::now_ms() {
    return SDL_GetTicks64();
}

}  // namespace torvek
