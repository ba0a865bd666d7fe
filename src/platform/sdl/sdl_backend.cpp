// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL backend: a window (full screen by default) showing the emulated screen at the 4:3
// shape of its monitor, the keyboard and mouse, and one audio stream for the speaker.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/catalogue.hpp"
#include "platform/internal.hpp"
#include "platform/present.hpp"
#include "platform/sdl/sdl_audio.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/sdl/sdl_x11.hpp"
#include "platform/touch_input.hpp"

namespace plat {
namespace {

// SDL's video drivers that draw into memory only.
bool shows_a_window(const char* driver) {
    return driver && SDL_strcasecmp(driver, "offscreen") != 0 &&
           SDL_strcasecmp(driver, "dummy") != 0;
}

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(const PlatformConfig& cfg) : cfg_(cfg) {
        freq_ = SDL_GetPerformanceFrequency();
        start_ = SDL_GetPerformanceCounter();
        // A signal that ends the run wakes the wait for events.
        set_signal_waker([] {
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            SDL_PushEvent(&e);
        });
    }

    ~SdlBackend() override {
        set_signal_waker(nullptr);
        audio_.reset();
        close_display();
        // After a window destroyed under it, SDL's shutdown would meet the display's errors
        // about it with Xlib's fatal handler: the process is left to end without it.
        if (!abandoned_) SDL_Quit();
    }

    bool open_display(int w, int h, std::string& error) override {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
        SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
        SDL_SetHint(SDL_HINT_APP_NAME, "Letravox");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // With no display to reach, SDL falls back on a driver that shows nothing, and the
        // program would run where no one can see or close it. Only an explicit choice of such
        // a driver (SDL_VIDEODRIVER) gets one; otherwise graphics fail to start.
        if (!shows_a_window(SDL_GetCurrentVideoDriver())) {
            const char* asked = SDL_getenv("SDL_VIDEODRIVER");
            if (!asked || SDL_strcasecmp(asked, SDL_GetCurrentVideoDriver()) != 0) {
                error = tr_utf8("no display could be reached");
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return false;
            }
        }
        w_ = w;
        h_ = h;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, win_w, win_h;
        window_size(win_w, win_h);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Rect screen;
        if (!cfg_.window && SDL_GetDisplayBounds(0, &screen) == 0) {
            // Full screen is asked of the window manager. Without one (a kiosk session) the
            // window keeps the size it was made with: made as large as the screen, it fills
            // the screen either way.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            x = screen.x, y = screen.y, win_w = screen.w, win_h = screen.h;
        } else if (!cfg_.window) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window_ = SDL_CreateWindow("Letravox", x, y, win_w, win_h, flags);
        if (!window_) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (!open_renderer(error)) {
            close_display();
            return false;
        }
        x11_watch(window_);
        if (!cfg_.window) {
            // A child at the keyboard: system keys stay inside the program.
            SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        }
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        present();
        // The sound device is opened once the first frame is up, so that the window comes
        // first; nothing sounds before the screen is drawn.
        audio_->want(true);
        return true;
    }

    void close_display() override {
        frame_.forget();
        if (window_ && x11_window_gone()) {
            abandoned_ = true;
            return;
        }
        if (pad_tex_) SDL_DestroyTexture(pad_tex_);
        if (target_tex_) SDL_DestroyTexture(target_tex_);
        if (screen_tex_) SDL_DestroyTexture(screen_tex_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) {
            SDL_DestroyWindow(window_);
            x11_unwatch();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        target_tex_ = screen_tex_ = pad_tex_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    void present() override {
        if (!window_ || g_screen.px.empty()) return;
        if (touch_version() != touch_shown_) {
            // The touch pad came, or shows something new: the window is drawn afresh.
            touch_shown_ = touch_version();
            frame_.forget();
            surface_fresh_ = false;
        }
        const std::vector<Rect>& dirty = frame_.update(g_screen);
        if (dirty.empty()) return;  // nothing changed: nothing to send
        if (!renderer_) {
            present_to_surface(dirty);
            return;
        }
        for (const Rect& r : dirty) {
            SDL_Rect rect{r.x, r.y, r.w, r.h};
            SDL_UpdateTexture(screen_tex_, &rect,
                              frame_.rgb().data() + static_cast<size_t>(r.y) * w_ + r.x, w_ * 4);
        }
        SDL_Rect dst = dest_rect();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Sharp scaling: whole multiples with nearest pixels, then smoothly to the final size,
        // so that the non-square pixels neither blur nor come out uneven.
        if (ensure_target(dst)) {
            SDL_SetRenderTarget(renderer_, target_tex_);
            SDL_Rect whole{0, 0, w_ * target_kx_, h_ * target_ky_};
            SDL_RenderSetViewport(renderer_, &whole);
            SDL_RenderCopy(renderer_, screen_tex_, nullptr, &whole);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_RenderCopy(renderer_, target_tex_, nullptr, &dst);
        } else {
            SDL_RenderCopy(renderer_, screen_tex_, nullptr, &dst);
        }
        render_pad();
        SDL_RenderPresent(renderer_);
    }

    uint64_t now_us() override {
        return static_cast<uint64_t>((SDL_GetPerformanceCounter() - start_) * 1000000.0 / freq_);
    }

    void wait_until(uint64_t until, bool wake_on_input) override {
        input_ = false;
        for (;;) {
            take_events();
            if (wake_on_input && input_) return;
            uint64_t now = now_us();
            rest_audio(now);
            if (now >= until) return;
            uint64_t left = until - now;
            // While the sound device is open, wake now and then to see whether it can rest.
            if (audio_->usable()) left = std::min<uint64_t>(left, 100000);
            if (wake_on_input) {
                // Waiting for input: sleep until an event comes, at most until the deadline.
                SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<uint64_t>(left / 1000, 1)));
            } else if (left >= 3000) {
                SDL_WaitEventTimeout(nullptr, static_cast<int>((left - 1000) / 1000));
            } else {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::min<uint64_t>(left, 1000)));
            }
        }
    }

    void pump() override {
        uint64_t now = now_us();
        if (now - last_pump_ < 500) return;
        last_pump_ = now;
        take_events();
    }

    void idle_for_key() override {}
    uint64_t pace_slack_us() override { return 2000; }
    // Enough for a late wake-up, a slow present or the sound device's opening; a longer stall
    // (the window dragged, the machine busy) is not made up by racing.
    uint64_t pace_debt_us() override { return 50000; }
    void audio_wake() override {
        silent_since_ = 0;
        audio_->want(true);
    }
    bool has_audio() override { return audio_->usable(); }
    bool audio_ready(std::string& why) override {
        audio_->report_failure(false);
        audio_wake();
        return audio_->wait_open(5000, why);
    }
    void audio_lock() override { audio_->lock(); }
    void audio_unlock() override { audio_->unlock(); }
    uint64_t audio_latency_us() override { return audio_->latency_us(); }

  private:
    // A sound device keeps a thread busy feeding it even with nothing to play, so after a
    // while of silence it is closed (on the sound thread, without waiting for it), and opened
    // again for the next sound.
    static constexpr uint64_t kAudioRestUs = 2000000;

    void rest_audio(uint64_t now) {
        if (!audio_->usable()) return;
        if (!speaker_idle()) {
            silent_since_ = 0;
        } else if (!silent_since_) {
            silent_since_ = now;
        } else if (now - silent_since_ >= kAudioRestUs) {
            audio_->want(false);
            silent_since_ = 0;
        }
    }

    void window_size(int& win_w, int& win_h) {
        const int pic_w = w_, pic_h = w_ * 3 / 4;  // the 4:3 picture at one screen pixel wide
        int scale = cfg_.scale;
        if (scale <= 0) {
            // The largest whole multiple that fits the desktop's usable area (without its
            // panels), and at least one.
            SDL_Rect usable;
            SDL_DisplayMode dm;
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
                usable = {0, 0, 0, 0};
                if (SDL_GetDesktopDisplayMode(0, &dm) == 0) usable.w = dm.w, usable.h = dm.h;
            }
            scale = std::max(1, std::min(usable.w / pic_w, usable.h / pic_h));
        }
        win_w = pic_w * scale;
        win_h = pic_h * scale;
    }

    // The way to the screen. With a graphics card: its renderer, scaling in two passes. Where
    // the drawing is done by the processor (SDL's own renderer, or OpenGL over a software
    // rasteriser) the cheapest way is the window's own surface, only the changed parts of it
    // scaled here and sent to the display (no rasteriser threads waking for each frame).
    // The way is chosen before any renderer is made: making one loads OpenGL, and with it a
    // software rasteriser that stays in memory and slows the start even when thrown away.
    bool open_renderer(std::string& error) {
        const Choice choice = renderer_choice();
        if (choice != Choice::surface) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            // The probe found a card, but OpenGL draws without it after all.
            if (renderer_ && choice == Choice::probed && software_renderer()) {
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            }
        }
        if (!renderer_) {
            // Before the first look at the surface: SDL would otherwise back it with a
            // renderer of its own, OpenGL where it can. A user's SDL_FRAMEBUFFER_ACCELERATION
            // still wins over this.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
                if (s->format->BytesPerPixel == 4 && s->format->Gmask == 0x00FF00 &&
                    (s->format->Rmask == 0xFF0000 || s->format->Rmask == 0x0000FF)) {
                    swap_red_blue_ = s->format->Rmask == 0x0000FF;
                    return true;
                }
            }
            // A surface of another kind: SDL's software renderer does the conversion.
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_)
            screen_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, w_, h_);
        if (!renderer_ || !screen_tex_) {
            error = SDL_GetError();
            return false;
        }
        SDL_SetTextureScaleMode(screen_tex_, SDL_ScaleModeNearest);
        two_pass_ = !software_renderer();
        // Without a second pass the one scaling step must smooth the non-square pixels.
        if (!two_pass_) SDL_SetTextureScaleMode(screen_tex_, SDL_ScaleModeLinear);
        return true;
    }

    void present_to_surface(const std::vector<Rect>& dirty) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        const SDL_Rect dst = dest_rect();
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        auto* base = static_cast<uint32_t*>(s->pixels);
        const int pitch = s->pitch / 4;
        std::vector<SDL_Rect> sent;
        bool whole = !surface_fresh_ || s->w != surface_w_ || s->h != surface_h_;
        if (whole) {
            SDL_FillRect(s, nullptr, 0);  // the bars
            surface_w_ = s->w;
            surface_h_ = s->h;
            const Rect pad = touch_layout(s->w, s->h).pad;
            if (pad.w > 0 && pad.h > 0)
                touch_draw_pad(base + static_cast<size_t>(pad.y) * pitch + pad.x, pitch, pad.w,
                               pad.h, swap_red_blue_);
        }
        uint32_t* pic = base + static_cast<size_t>(dst.y) * pitch + dst.x;
        for (const Rect& r : whole ? std::vector<Rect>{{0, 0, w_, h_}} : dirty) {
            Rect out =
                scaler_.scale(frame_.rgb(), w_, h_, r, pic, pitch, dst.w, dst.h, swap_red_blue_);
            sent.push_back({dst.x + out.x, dst.y + out.y, out.w, out.h});
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else {
            SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
        }
        surface_fresh_ = true;
    }

    // surface: the window's surface; probed: a renderer, unless it turns out to draw in
    // software; asked: the renderer the user named, whatever it is.
    enum class Choice { surface, probed, asked };

    Choice renderer_choice() {
        // A user's choice of SDL's own settings is followed: a named render driver (the
        // software one is what the surface does, more cheaply), or the surface's backing.
        if (const char* driver = SDL_getenv("SDL_RENDER_DRIVER"); driver && *driver)
            return SDL_strcasecmp(driver, "software") == 0 ? Choice::surface : Choice::asked;
        if (const char* accel = SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"); accel && *accel) {
            const bool off = *accel == '0' || SDL_strcasecmp(accel, "false") == 0 ||
                             SDL_strcasecmp(accel, "software") == 0;
            return off ? Choice::surface : Choice::asked;
        }
        return x11_gpu_probe(window_) == GpuProbe::no ? Choice::surface : Choice::probed;
    }

    // The window's size in pixels of its output.
    void output_size(int& ow, int& oh) {
        ow = oh = 0;
        if (renderer_) {
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        } else if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
            ow = s->w;
            oh = s->h;
        }
    }

    // The 4:3 picture, as large as fits, centred between black bars (or beside the touch
    // pad, once there is one).
    SDL_Rect dest_rect() {
        int ow = 0, oh = 0;
        output_size(ow, oh);
        const Rect r = touch_layout(ow, oh).picture;
        return SDL_Rect{r.x, r.y, r.w, r.h};
    }

    // The touch pad's room, drawn through a texture of its own.
    void render_pad() {
        int ow = 0, oh = 0;
        output_size(ow, oh);
        const Rect pad = touch_layout(ow, oh).pad;
        if (pad.w <= 0 || pad.h <= 0) return;
        if (!pad_tex_ || pad.w != pad_w_ || pad.h != pad_h_ || pad_version_ != touch_version()) {
            if (pad_tex_ && (pad.w != pad_w_ || pad.h != pad_h_)) {
                SDL_DestroyTexture(pad_tex_);
                pad_tex_ = nullptr;
            }
            if (!pad_tex_)
                pad_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, pad.w, pad.h);
            if (!pad_tex_) return;
            std::vector<uint32_t> px(static_cast<size_t>(pad.w) * pad.h);
            touch_draw_pad(px.data(), pad.w, pad.w, pad.h, false);
            SDL_UpdateTexture(pad_tex_, nullptr, px.data(), pad.w * 4);
            pad_w_ = pad.w;
            pad_h_ = pad.h;
            pad_version_ = touch_version();
        }
        SDL_Rect dst{pad.x, pad.y, pad.w, pad.h};
        SDL_RenderCopy(renderer_, pad_tex_, nullptr, &dst);
    }

    // A finger: SDL gives its place as a share of the window; the touch layer takes output
    // pixels.
    void finger_event(const SDL_Event& e) {
        int ow = 0, oh = 0;
        output_size(ow, oh);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Down
                                 : e.type == SDL_FINGERUP ? TouchPhase::Up
                                                          : TouchPhase::Move;
        touch_input(phase, static_cast<long long>(e.tfinger.fingerId), e.tfinger.x * ow,
                    e.tfinger.y * oh, ow, oh, now_us());
        input_ = true;
        present();  // the pad's pressed key, or its coming
    }

    // True when drawing is done by the processor, not a graphics card: SDL's own software
    // renderer, or OpenGL over a software rasteriser (a machine without graphics drivers,
    // a virtual display). There the second scaling pass costs more than it gives.
    bool software_renderer() {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
            return true;
        if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
        using GetString = const unsigned char* (*)(unsigned);
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned kGlRenderer = 0x1F01;
        const char* name =
            get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
        if (!name) return false;
        for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
            if (std::strstr(name, soft)) return true;
        return false;
    }

    bool ensure_target(const SDL_Rect& dst) {
        if (!two_pass_) return false;
        int kx = std::clamp((dst.w + w_ - 1) / w_, 1, 8),
            ky = std::clamp((dst.h + h_ - 1) / h_, 1, 8);
        if (target_tex_ && kx == target_kx_ && ky == target_ky_) return true;
        if (target_tex_) SDL_DestroyTexture(target_tex_);
        target_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, w_ * kx, h_ * ky);
        if (!target_tex_) return false;
        SDL_SetTextureScaleMode(target_tex_, SDL_ScaleModeLinear);
        target_kx_ = kx;
        target_ky_ = ky;
        return true;
    }

    void take_events() {
        check_signal();
        if (x11_window_gone()) end_run(0, "window closed");
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    end_run(0, "window closed");
                case SDL_USEREVENT:
                    check_signal();
                    break;
                case SDL_SYSWMEVENT:
                    if (x11_window_gone(&e)) end_run(0, "window closed");
                    break;
                case SDL_KEYDOWN:
                    key_down(e.key.keysym);
                    break;
                case SDL_TEXTINPUT:
                    text_input(e.text.text);
                    break;
                case SDL_MOUSEMOTION:
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // The mouse that SDL makes of a finger: the finger is taken as itself.
                    if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) ==
                        SDL_TOUCH_MOUSEID)
                        break;
                    mouse_event(e);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    finger_event(e);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        // The whole window is drawn afresh, bars and all.
                        frame_.forget();
                        surface_fresh_ = false;
                        present();
                    }
                    break;
                default:
                    break;
            }
        }
    }

    void key_down(const SDL_Keysym& ks) {
        std::vector<Key> keys;
        suppress_text_ = sdl_key_to_dos(ks, keys);
        for (const Key& k : keys) key_push(k);
        if (!keys.empty()) input_ = true;
    }

    void text_input(const char* text) {
        if (suppress_text_) {
            suppress_text_ = false;
            return;
        }
        std::vector<Key> keys;
        sdl_text_to_dos(text, keys);
        for (const Key& k : keys) key_push(k);
        if (!keys.empty()) input_ = true;
    }

    // Each event carries its own place and buttons: the state SDL reports afterwards may
    // already include later events (a quick click would be lost between two polls).
    void mouse_event(const SDL_Event& e) {
        int wx = 0, wy = 0;
        if (e.type == SDL_MOUSEMOTION) {
            wx = e.motion.x;
            wy = e.motion.y;
            Uint32 b = e.motion.state;
            buttons_ = ((b & SDL_BUTTON_LMASK) ? 1 : 0) | ((b & SDL_BUTTON_RMASK) ? 2 : 0) |
                       ((b & SDL_BUTTON_MMASK) ? 4 : 0);
        } else {
            wx = e.button.x;
            wy = e.button.y;
            int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_RIGHT  ? 2
                      : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                             : 0;
            buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
        }
        // Window points to output pixels, then to the emulated screen through the 4:3 picture.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        output_size(ow, oh);
        SDL_Rect d = dest_rect();
        double px = wx * double(ow) / std::max(ww, 1), py = wy * double(oh) / std::max(wh, 1);
        int x = 0, y = 0;
        pointer_to_screen(px, py, d.x, d.y, d.w, d.h, w_, h_, x, y);
        mouse_input(x, y, buttons_);
        input_ = true;
    }

    const PlatformConfig cfg_;
    Uint64 freq_ = 1, start_ = 0;
    uint64_t last_pump_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_tex_ = nullptr;
    SDL_Texture* target_tex_ = nullptr;
    int target_kx_ = 0, target_ky_ = 0;
    SDL_Texture* pad_tex_ = nullptr;
    int pad_w_ = 0, pad_h_ = 0;
    uint64_t pad_version_ = ~uint64_t{0};
    uint64_t touch_shown_ = 0;
    bool two_pass_ = true;
    int w_ = 640, h_ = 350;
    int buttons_ = 0;  // the mouse buttons held, as the driver's bits

    bool abandoned_ = false;  // the window was destroyed under the program
    FrameTracker frame_;
    SharpScaler scaler_;
    bool swap_red_blue_ = false;
    bool surface_fresh_ = false;  // the surface holds the bars and the whole picture
    int surface_w_ = 0, surface_h_ = 0;
    std::unique_ptr<SdlAudio> audio_ = std::make_unique<SdlAudio>();
    uint64_t silent_since_ = 0;
    bool input_ = false;
    bool suppress_text_ = false;
};

}  // namespace

Backend* make_sdl_backend(const PlatformConfig& cfg) {
    // The program takes SIGINT and SIGTERM itself (and SIGHUP): SDL would make them a closed
    // window, and in a tool, a quit that nothing is there to catch.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A sound server's monitors are capture devices too: listed, the default source can be
    // named even when it is one, and the recording screen can say what it is.
    SDL_SetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, tr_utf8("letravox: cannot start SDL: %s\n"), SDL_GetError());
        return nullptr;
    }
    return new SdlBackend(cfg);
}

}  // namespace plat
