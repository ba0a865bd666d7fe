// SPDX-License-Identifier: GPL-3.0-or-later
// The web backend: the emulated screen on a canvas of the page, shown at the 4:3 shape of its
// monitor; the page's keyboard and pointer; the speaker through the page's audio; and the one
// clock on the browser's. A page may not block, so every wait of the program goes back to the
// browser until its time comes or input arrives (the build's asyncify makes that possible),
// and the program sleeps as it does in a window: waiting for a key costs nothing.
//
// The page's own functions are in web_library.js; what they call back is at the end of this
// file. Everything runs on the page's one thread: the key, pointer and audio handlers run only
// while the program waits, so they take no lock, and they only queue what came; the program
// takes it when it next looks for input, as it takes a window's events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/internal.hpp"
#include "platform/touch_input.hpp"
#include "platform/web/web_keys.hpp"

extern "C" {
// The page: canvases and pointer listeners up, or down again.
int lvx_web_open(int w, int h);
void lvx_web_close();
// Shows a frame: the screen as presented (for anyone reading the canvas), and as seen, with
// the mouse cursor; both RGBA, w by h. Only rows first to end - 1 differ from the frame before
// (none when first == end).
void lvx_web_present(const uint8_t* screen, const uint8_t* seen, int w, int h, int first, int end);
// Goes back to the browser for ms milliseconds, or until input arrives when wake is set.
void lvx_web_sleep(double ms, int wake);
void lvx_web_wake();
// The program waits for a key with nothing queued; `inputs` is how many events it has had.
void lvx_web_idle(int inputs);
// The page's sound: its sample rate once it plays, or 0 when the page has none.
int lvx_web_audio_open();
void lvx_web_audio_rest();
double lvx_web_audio_latency_us();
// The page's fingers (web_touch.js): listened to, or no longer; and the touch pad shown, its
// pixels at (px, py) and the picture at (vx, vy), in the stage's device pixels.
void lvx_web_touch_open();
void lvx_web_touch_close();
void lvx_web_touch_place(const uint8_t* rgba, int px, int py, int pw, int ph, int vx, int vy,
                         int vw, int vh);
}

namespace plat {
namespace {

struct Pointer {
    int x, y, buttons;
};

struct Finger {
    int phase;
    long long id;
    double x, y;
    int ow, oh;
};

class WebBackend;
WebBackend* g_web = nullptr;

class WebBackend final : public Backend {
  public:
    explicit WebBackend(const PlatformConfig&) { start_ms_ = emscripten_get_now(); }

    ~WebBackend() override {
        close_display();
        if (audio_rate_) lvx_web_audio_rest();
        g_web = nullptr;
    }

    bool open_display(int w, int h, std::string& error) override {
        if (!lvx_web_open(w, h)) {
            error = tr_utf8("the page has no canvas");
            return false;
        }
        w_ = w;
        h_ = h;
        page_seen_.clear();  // the page's canvas is new
        screen_px_.clear();
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_key);
        open_ = true;
        lvx_web_touch_open();
        present();
        return true;
    }

    void close_display() override {
        if (!open_) return;
        show_frame();
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
        lvx_web_touch_close();
        lvx_web_close();
        open_ = false;
    }

    // The page shows nothing new until the program gives it back its thread, so a frame is
    // made then: as the program waits, its time ahead of the drawing pace pays for it, where
    // made at once it would put the program behind (and the pace would lose that time).
    void present() override {
        if (open_) frame_due_ = true;
    }

    uint64_t now_us() override {
        double us = (emscripten_get_now() - start_ms_) * 1000.0;
        return us > 0 ? static_cast<uint64_t>(us) : 0;
    }

    void wait_until(uint64_t until, bool wake_on_input) override {
        show_frame();
        input_ = false;
        bool slept = false;
        for (;;) {
            take_input();
            if (wake_on_input && input_) return;
            uint64_t now = now_us();
            rest_audio(now);
            if (now >= until) return;
            uint64_t left = until - now;
            // The page's clock reads coarsely and its timers count whole milliseconds: a timer
            // may seem to end a moment early, and a second sleep for that moment is not worth
            // a wake-up.
            if (slept && left < 1000) return;
            // While the sound plays, wake now and then to see whether it can rest.
            if (audio_rate_) left = std::min<uint64_t>(left, 100000);
            if (wake_on_input) {
                // Waiting for input: the page wakes the program as soon as some comes.
                lvx_web_sleep(std::ceil(static_cast<double>(left) / 1000.0), 1);
                slept = true;
            } else {
                // One timer, to the nearest of the browser's whole milliseconds: a wait that
                // went round the page's message loop for its last moment woke the page
                // thousands of times a second, for less than a millisecond of precision.
                lvx_web_sleep(std::round(static_cast<double>(left) / 1000.0), 0);
                slept = true;
            }
        }
    }

    void pump() override {
        settled_inputs_ = inputs_;
        take_input();
    }
    // The page learns how many inputs the program has had the chance to act on: not those
    // taken in this very call (a poll takes what came, then says it waits idle).
    void idle_for_key() override {
        show_frame();
        lvx_web_idle(settled_inputs_);
        settled_inputs_ = inputs_;
    }
    // Half a frame. The page's thread is often held up for a millisecond or more (painting,
    // collecting garbage), and a wait that ends that late loses the pace's time: the fewer
    // the waits, the less is lost (the keyboard banger's first burst takes about 1 % longer
    // than on the virtual clock with waits of 8 ms, 9 % with the window's 2 ms). The page's
    // sound takes the speaker's samples only while the program waits, a few milliseconds of
    // them at a time, so a tone shorter than a wait is not heard there in any case.
    uint64_t pace_slack_us() override { return 8000; }

    void audio_wake() override {
        silent_since_ = 0;
        if (!audio_rate_ && !audio_failed_) {
            audio_rate_ = lvx_web_audio_open();
            if (!audio_rate_) {
                std::fprintf(stderr,
                             tr_utf8("letravox: no sound on this page; going on silently\n"));
                audio_failed_ = true;
            }
        }
    }
    bool has_audio() override { return audio_rate_ != 0; }
    void audio_lock() override {}
    void audio_unlock() override {}
    uint64_t audio_latency_us() override {
        return audio_rate_ ? static_cast<uint64_t>(lvx_web_audio_latency_us()) : 0;
    }

    // From the page's handlers, while the program waits.
    bool key(const EmscriptenKeyboardEvent& e) {
        WebKeyEvent k{e.key,           e.code,        e.ctrlKey != 0,
                      e.shiftKey != 0, e.altKey != 0, e.metaKey != 0};
        size_t before = pending_keys_.size();
        bool taken = web_key_to_dos(k, pending_keys_);
        if (pending_keys_.size() != before) {
            ++inputs_;
            lvx_web_wake();
        }
        return taken;
    }

    void pointer(double x, double y, int view_w, int view_h, int buttons) {
        ++inputs_;
        int sx = 0, sy = 0;
        pointer_to_screen(x, y, 0, 0, view_w, view_h, w_, h_, sx, sy);
        buttons &= 7;
        // A finger or a pen lands where the pointer was not: the driver hears of the move
        // first and of the press after it, as from a mouse, so that the press counts as one.
        if ((sx != pointer_.x || sy != pointer_.y) && buttons != pointer_.buttons)
            pending_pointer_.push_back({sx, sy, pointer_.buttons});
        pointer_ = {sx, sy, buttons};
        pending_pointer_.push_back(pointer_);
        lvx_web_wake();
    }

    void touch(int phase, long long id, double x, double y, int ow, int oh) {
        ++inputs_;
        stage_w_ = ow;
        stage_h_ = oh;
        pending_fingers_.push_back({phase, id, x, y, ow, oh});
        lvx_web_wake();
    }

    // The stage changed its size: the pad and the picture are placed afresh at once (drawing
    // the pad reads only the touch state, nothing the program may be changing).
    void stage(int ow, int oh) {
        stage_w_ = ow;
        stage_h_ = oh;
        place_pad();
    }

    float* render_audio(int frames) {
        if (frames <= 0 || !audio_rate_) return nullptr;
        audio_buf_.resize(static_cast<size_t>(frames));
        speaker_render(audio_buf_.data(), frames, audio_rate_);
        return audio_buf_.data();
    }

  private:
    // A sound device keeps the page's audio busy even with nothing to play, so after a while
    // of silence it rests, and wakes again for the next sound.
    static constexpr uint64_t kAudioRestUs = 2000000;

    static EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* self) {
        return static_cast<WebBackend*>(self)->key(*e) ? EM_TRUE : EM_FALSE;
    }

    // The touch pad, when it has room and something new to show, and where the picture goes.
    void place_pad() {
        if (!open_ || !touch_room() || stage_w_ <= 0) return;
        if (touch_version() == pad_version_ && stage_w_ == pad_ow_ && stage_h_ == pad_oh_) return;
        pad_version_ = touch_version();
        pad_ow_ = stage_w_;
        pad_oh_ = stage_h_;
        const TouchLayout l = touch_layout(stage_w_, stage_h_);
        if (l.pad.w <= 0 || l.pad.h <= 0) return;
        pad_rgba_.assign(static_cast<size_t>(l.pad.w) * l.pad.h, 0);
        // Red and blue swapped: the page's bytes are R, G, B, A.
        touch_draw_pad(pad_rgba_.data(), l.pad.w, l.pad.w, l.pad.h, true);
        for (uint32_t& p : pad_rgba_) p |= 0xFF000000u;
        lvx_web_touch_place(reinterpret_cast<const uint8_t*>(pad_rgba_.data()), l.pad.x, l.pad.y,
                            l.pad.w, l.pad.h, l.picture.x, l.picture.y, l.picture.w, l.picture.h);
    }

    // The screen as the page's RGBA pixels, with and without the mouse cursor. Only the rows
    // that may have changed are made afresh: the screen's changed rows, and those of the
    // cursor where it was and where it is (a burst of the keyboard banger changes a few rows
    // a frame, at more than 40 frames a second).
    void show_frame() {
        place_pad();
        if (!frame_due_ || g_screen.px.empty()) return;
        frame_due_ = false;
        uint32_t lut[16];
        for (int v = 0; v < 16; ++v) {
            uint32_t c = kPalette[shown_colour(g_screen, static_cast<uint8_t>(v))];
            lut[v] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
        const size_t n = g_screen.px.size(), row = static_cast<size_t>(w_);
        // A new size or palette (the background colour) changes every row.
        const bool all = screen_px_.size() != n || std::memcmp(lut, lut_, sizeof lut) != 0;
        std::memcpy(lut_, lut, sizeof lut);
        if (all) {
            screen_px_.assign(n, 0);
            screen_rgba_.resize(n);
            seen_rgba_.resize(n);
        }
        row_new_.assign(static_cast<size_t>(h_), 0);
        for (int y = 0; y < h_; ++y) {
            const size_t at = static_cast<size_t>(y) * row;
            if (!all && std::memcmp(&g_screen.px[at], &screen_px_[at], row) == 0) continue;
            row_new_[static_cast<size_t>(y)] = 1;
            std::memcpy(&screen_px_[at], &g_screen.px[at], row);
            for (size_t i = at; i < at + row; ++i) screen_rgba_[i] = lut[screen_px_[i] & 15];
        }
        // The cursor's rows, where it was and where it is, are made afresh under it.
        int cx = 0, cy = 0;
        const bool cursor = mouse_cursor_at(cx, cy);
        auto cursor_rows = [&](int top) {
            for (int y = std::max(top, 0); y < std::min(top + 16, h_); ++y)
                row_new_[static_cast<size_t>(y)] = 1;
        };
        if (cursor_shown_) cursor_rows(cursor_y_);
        if (cursor) cursor_rows(cy);
        cursor_shown_ = cursor;
        cursor_y_ = cy;
        for (int y = 0; y < h_; ++y) {
            if (!row_new_[static_cast<size_t>(y)]) continue;
            const auto at = static_cast<ptrdiff_t>(static_cast<size_t>(y) * row);
            std::copy(screen_rgba_.begin() + at, screen_rgba_.begin() + at + w_,
                      seen_rgba_.begin() + at);
        }
        // The cursor's masks turn the colour bits of a pixel off, or over, whatever their
        // order; what they clear of the opacity is put back.
        mouse_draw_cursor(seen_rgba_, w_, h_);
        if (cursor)
            for (int y = std::max(cy, 0); y < std::min(cy + 16, h_); ++y)
                for (size_t i = static_cast<size_t>(y) * row; i < (y + 1) * row; ++i)
                    seen_rgba_[i] |= 0xFF000000u;
        // The page repaints only the rows that changed: a letter or a word changes a few.
        int first = 0, end = 0;
        changed_rows(first, end);
        lvx_web_present(reinterpret_cast<const uint8_t*>(screen_rgba_.data()),
                        reinterpret_cast<const uint8_t*>(seen_rgba_.data()), w_, h_, first, end);
    }

    // The rows from `first` to `end` - 1 hold every pixel seen that the page's last frame
    // does not; the page's copy is brought up to date. Only rows made afresh can differ.
    // (The screen itself the page reads whole, when asked for it.)
    void changed_rows(int& first, int& end) {
        const size_t row = static_cast<size_t>(w_);
        if (page_seen_.size() != seen_rgba_.size()) {
            page_seen_ = seen_rgba_;
            first = 0;
            end = h_;
            return;
        }
        first = h_;
        end = 0;
        for (int y = 0; y < h_; ++y) {
            if (!row_new_[static_cast<size_t>(y)]) continue;
            const size_t at = static_cast<size_t>(y) * row;
            if (std::memcmp(&seen_rgba_[at], &page_seen_[at], row * 4) != 0) {
                first = std::min(first, y);
                end = y + 1;
            }
        }
        if (end <= first) {
            first = end = 0;
            return;
        }
        const auto a = static_cast<ptrdiff_t>(static_cast<size_t>(first) * row);
        const auto b = static_cast<ptrdiff_t>(static_cast<size_t>(end) * row);
        std::copy(seen_rgba_.begin() + a, seen_rgba_.begin() + b, page_seen_.begin() + a);
    }

    // What the handlers queued, in the order it came, as the program's keys and mouse.
    void take_input() {
        if (!pending_keys_.empty()) {
            for (const Key& k : pending_keys_) key_push(k);
            pending_keys_.clear();
            input_ = true;
        }
        if (!pending_pointer_.empty()) {
            // Moved out first: the program's mouse handler may draw, and drawing may wait.
            std::vector<Pointer> events;
            events.swap(pending_pointer_);
            for (const Pointer& p : events) mouse_input(p.x, p.y, p.buttons);
            input_ = true;
        }
        if (!pending_fingers_.empty()) {
            std::vector<Finger> fingers;
            fingers.swap(pending_fingers_);
            static const TouchPhase kPhase[] = {TouchPhase::Down, TouchPhase::Move, TouchPhase::Up,
                                                TouchPhase::Cancel};
            for (const Finger& f : fingers)
                touch_input(kPhase[f.phase & 3], f.id, f.x, f.y, f.ow, f.oh, now_us());
            input_ = true;
            place_pad();
        }
    }

    void rest_audio(uint64_t now) {
        if (!audio_rate_) return;
        if (!speaker_idle()) {
            silent_since_ = 0;
        } else if (!silent_since_) {
            silent_since_ = now;
        } else if (now - silent_since_ >= kAudioRestUs) {
            lvx_web_audio_rest();
            audio_rate_ = 0;
            silent_since_ = 0;
        }
    }

    double start_ms_ = 0;
    bool open_ = false;
    int w_ = 640, h_ = 350;
    bool frame_due_ = false;
    std::vector<uint32_t> screen_rgba_, seen_rgba_;  // each pixel's bytes R, G, B, A
    std::vector<uint8_t> screen_px_;                 // the screen they were made from
    uint32_t lut_[16] = {};                          // in these colours
    std::vector<uint8_t> row_new_;                   // rows made afresh for this frame
    bool cursor_shown_ = false;                      // the cursor they were made with
    int cursor_y_ = 0;
    std::vector<uint32_t> page_seen_;  // what the page shows
    std::vector<Key> pending_keys_;
    std::vector<Pointer> pending_pointer_;
    Pointer pointer_{0, 0, 0};  // the latest the page told of
    std::vector<Finger> pending_fingers_;
    int stage_w_ = 0, stage_h_ = 0;  // the stage in device pixels, as the page last told
    uint64_t pad_version_ = ~uint64_t{0};
    int pad_ow_ = 0, pad_oh_ = 0;
    std::vector<uint32_t> pad_rgba_;
    int inputs_ = 0;  // input events that reached the program
    int settled_inputs_ = 0;
    bool input_ = false;
    int audio_rate_ = 0;
    bool audio_failed_ = false;
    uint64_t silent_since_ = 0;
    std::vector<float> audio_buf_;
};

}  // namespace

Backend* make_web_backend(const PlatformConfig& cfg) {
    g_web = new WebBackend(cfg);
    return g_web;
}

}  // namespace plat

// Called by the page's handlers.
extern "C" {
EMSCRIPTEN_KEEPALIVE void lvx_web_pointer(double x, double y, int view_w, int view_h, int buttons) {
    if (plat::g_web) plat::g_web->pointer(x, y, view_w, view_h, buttons);
}

// A finger: phase 0 down, 1 moved, 2 up, 3 cancelled; at (x, y) of a stage ow by oh.
EMSCRIPTEN_KEEPALIVE void lvx_web_touch(int phase, double id, double x, double y, int ow, int oh) {
    if (plat::g_web) plat::g_web->touch(phase, static_cast<long long>(id), x, y, ow, oh);
}

EMSCRIPTEN_KEEPALIVE void lvx_web_touch_stage(int ow, int oh) {
    if (plat::g_web) plat::g_web->stage(ow, oh);
}

// The next `frames` samples of the speaker, or null for silence.
EMSCRIPTEN_KEEPALIVE float* lvx_web_audio_render(int frames) {
    return plat::g_web ? plat::g_web->render_audio(frames) : nullptr;
}
}
