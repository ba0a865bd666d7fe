// SPDX-License-Identifier: GPL-3.0-or-later
// What the platform's own files share; nothing outside src/platform includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/dos_keys.hpp"
#include "platform/platform.hpp"

namespace plat {

// The emulated screen: one byte a pixel, values 0 to 15, 0 showing as the background colour.
struct Screen {
    int w = 0, h = 0;
    bool two_colour = false;  // CGA, MCGA and Hercules: 0 shows black, anything else white
    int bk = 0;               // background colour, 0 to 15
    std::vector<uint8_t> px;
    uint64_t version = 0;  // grows with every change, so presenting knows what is new
    bool open = false;
};
extern Screen g_screen;

// The standard 16-colour palette, 0xRRGGBB.
extern const uint32_t kPalette[16];

// The colour (0 to 15) a pixel value shows as, given the background and the display kind.
inline int shown_colour(const Screen& s, uint8_t v) {
    if (s.two_colour) return v ? 15 : 0;
    return v ? v : s.bk;
}

// The screen as presented: 0xRRGGBB a pixel, without the mouse cursor.
void screen_to_rgb(const Screen& s, std::vector<uint32_t>& out);
// A hash of the presented screen (FNV-1a over its size and shown colours).
uint64_t screen_hash(const Screen& s);
// A PNG of the presented screen at its own size. Returns false when it cannot be written.
bool screen_write_png(const Screen& s, const std::string& path);
// A PNG of w by h colours, 0xRRGGBB a pixel (the window as shown, with the touch pad).
bool rgb_write_png(const std::vector<uint32_t>& rgb, int w, int h, const std::string& path);
// Makes the folder for screenshots with any missing parents, as mkdir -p does. Returns "" or
// why it cannot be had.
std::string make_shot_folder(const std::string& path);

// A key in the type-ahead buffer: its character, or 0 and a scan code for an extended key.
struct Key {
    uint8_t ascii = 0;
    uint8_t scan = 0;
    bool extended = false;
};
// A key that gives a character, and an extended key (0, then its scan code).
inline Key key_char(uint8_t c) {
    Key k;
    k.ascii = c;
    return k;
}
inline Key key_ext(uint8_t scan) {
    Key k;
    k.extended = true;
    k.scan = scan;
    return k;
}
// The key of a code from the DOS key table that gives one (DosCode::gives_key).
inline Key key_of(const DosCode& c) {
    return c.kind == DosCode::Extended ? key_ext(c.code) : key_char(c.code);
}
// Queue a key as typed; false when the 15-key buffer was full and the key was dropped.
bool key_push(const Key& k);
bool key_waiting();
void key_flush();

// Something was drawn or sounded: polls that follow are not idle.
void note_activity();
// A wait for input with nothing else to do sleeps until the input comes, at most this long
// before its caller looks again: waiting costs nothing, polling loops included.
constexpr uint64_t kIdleWaitUs = 1000000;

// The pointer as the backend sees it, in screen pixels; buttons as the driver's bits.
void mouse_input(int x, int y, int buttons);
// Where a point of the window's output (px, py) falls on the w by h screen, given the rectangle
// that the picture fills there; clamped to the screen, so the bars count as its edges.
void pointer_to_screen(double px, double py, int pic_x, int pic_y, int pic_w, int pic_h, int w,
                       int h, int& x, int& y);
void mouse_set_present(bool present);  // false for a run without a mouse
// Grows whenever the cursor's look or place changes, so that presenting knows.
uint64_t mouse_version();
// Overlay the driver's cursor, if shown, on a presented copy of the screen.
void mouse_draw_cursor(std::vector<uint32_t>& rgb, int w, int h);
// Where the cursor's 16 by 16 picture starts, when it is shown.
bool mouse_cursor_at(int& x, int& y);

// Show the screen now if anything changed since it was last shown (the sdl backend also
// repaints on exposure), and at least every 1/60 s while drawing.
void present_now();
void present_if_due();

// The drawing pace: each drawing call charges the clock its modelled cost.
enum class PaceOp { Pixel, Line, Rect, Bar, Ellipse, Circle, Text, Clear, Image };
void pace_charge(PaceOp op, long long pixels, int chars = 0);
// The cost in microseconds that a call would be charged, at speed 1.
double pace_cost_us(PaceOp op, long long pixels, int chars);
// Let the clock reach the drawing's timeline (the screen is not shown first).
void pace_settle();
// Real time went by outside the pace (waiting for input, playing a recording): the drawing
// that follows starts from now, with no debt.
void pace_resync();

// Start the speaker's square wave at 1,193,182 / divisor Hz, or stop it with 0.
void speaker_tone(unsigned divisor);
void speaker_set_volume(int volume);  // 0 to 100
// True when neither a tone nor speech is sounding.
bool speaker_idle();

// The audio generator: fills `frames` mono floats at `rate`. Runs on the audio thread with
// the audio lock held; it reads only the speaker state and never draws or touches the keys.
void speaker_render(float* out, int frames, int rate);

// The backend seam. The sdl backend runs on real time with a window and an audio device; the
// headless backend runs a script on a virtual clock.
//
// Threading rule: the program and every call here run on the one main thread. Three threads
// of our own run beside it, and each touches only what is named here:
// - the audio callback (SDL's, sdl_audio.cpp): speaker_render and the speaker's stream, under
//   the audio lock, and its own scratch buffer; it never draws, takes keys or writes the trace;
// - the audio device worker (sdl_audio.cpp): opens and closes the SDL audio device, under
//   SdlAudio's own lock and, for SDL's device calls, sdl_device_calls(); nothing else;
// - the signal thread (platform.cpp): takes SIGINT, SIGTERM and SIGHUP, which every other
//   thread blocks, so no signal handler runs inside the program. On the first signal it sets
//   the flag check_signal reads, writes the wake pipe and calls the waker (which may only post
//   to the backend, as SDL_PushEvent does); on a second it waits for FinishBeforeStop, removes
//   the cleanup path, writes the trace's exit event under the trace's lock, and _exits.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool open_display(int w, int h, std::string& error) = 0;
    virtual void close_display() = 0;
    virtual void present() = 0;
    virtual uint64_t now_us() = 0;
    // Let time pass until `until`, taking input as it comes; with wake_on_input, return as soon
    // as input has arrived. May end the run (ProgramExit) when the window is closed.
    virtual void wait_until(uint64_t until, bool wake_on_input) = 0;
    virtual void pump() = 0;  // take waiting input without waiting
    // The program waits for a key with nothing queued (blocked in getch, or polling idly).
    virtual void idle_for_key() = 0;
    // How far the drawing pace may run ahead of the clock before it waits.
    virtual uint64_t pace_slack_us() = 0;
    // How far the clock may run ahead of the drawing pace (a late wake-up, a slow present)
    // with the drawing still catching up: a debt beyond it is forgotten.
    virtual uint64_t pace_debt_us() { return 50000; }
    // Make sure the sound device is open before something sounds (it may be closed while
    // nothing has sounded for a while), then tell whether there is one.
    virtual void audio_wake() = 0;
    virtual bool has_audio() = 0;
    // Open the sound device now and wait until it plays, or say why there is none.
    virtual bool audio_ready(std::string& why) {
        audio_wake();
        if (has_audio()) return true;
        why = tr_utf8("no sound device");
        return false;
    }
    virtual void audio_lock() = 0;
    virtual void audio_unlock() = 0;
    virtual uint64_t audio_latency_us() = 0;
};
extern Backend* g_backend;

class AudioLock {
  public:
    AudioLock() { g_backend->audio_lock(); }
    ~AudioLock() { g_backend->audio_unlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

Backend* make_sdl_backend(const PlatformConfig& cfg);
Backend* make_headless_backend(const PlatformConfig& cfg);
Backend* make_web_backend(const PlatformConfig& cfg);  // the web build's only backend

// Opens the trace; a pipe that no one reads yet is waited on until someone does, or a signal
// ends the run (ProgramExit).
bool trace_open(const std::string& path);
void trace_close();
// The trace's exit event, from a thread other than the program's, just before the process
// ends: written at the time of the last event, unless the trace has ended or a line of the
// program's has been held up for half a second (a pipe no one empties).
void trace_exit_from_any_thread(int code, const std::string& reason);

// Put each module's state back to what a new run starts with.
void keys_reset();
void clock_reset();
void mouse_reset_state();
void speaker_reset();
// Which run this is, counted from the first begun: the microphone's choice, made inside a run,
// starts afresh with the next (which would pull the microphone into every build to reset).
unsigned run_serial();

// An output the run was asked for (the trace, a screenshot) could not be written: the run
// goes on and ends with exit code 1.
void note_output_failure();

// Program exit paths.
[[noreturn]] void end_run(int code, const std::string& reason);
// Where the run cannot be unwound (the display's connection is gone, inside the X library):
// the trace's exit event is written, the output flushed, and the process ends at once.
[[noreturn]] void end_run_now(int code, const std::string& reason);

// SIGINT, SIGTERM and SIGHUP end a run cleanly: they are taken on a thread of their own, and
// the backends end the run (ProgramExit, with exit code 128 + the signal's number and its name
// as the reason) the next time they take input. The waker, if set, is called on that thread to
// rouse a backend that sleeps. A second signal ends the process from that thread
// (platform/stop.hpp).
void check_signal();
void set_signal_waker(void (*waker)());
// Becomes readable once a signal has come, for a wait on a file (poll it beside the file);
// -1 when signals are not taken (a run inside a test, the web build).
int signal_wake_fd();

}  // namespace plat
