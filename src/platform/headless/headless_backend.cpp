// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend: no window, no audio device, a virtual clock that jumps instead of
// sleeping, and a script that types keys, moves the mouse and takes screenshots.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/catalogue.hpp"
#include "platform/headless/script.hpp"
#include "platform/internal.hpp"
#include "platform/touch_input.hpp"
#include "platform/trace.hpp"

namespace plat {
namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend(Script script, const PlatformConfig& cfg)
        : script_(std::move(script)),
          max_t_(static_cast<uint64_t>(cfg.max_time_ms) * 1000),
          shot_dir_(cfg.shot_dir) {
        mouse_set_present(!script_.no_mouse);
    }

    bool open_display(int, int, std::string&) override { return true; }
    void close_display() override {}
    void present() override {}
    uint64_t now_us() override { return t_; }
    uint64_t pace_slack_us() override { return 0; }
    uint64_t pace_debt_us() override { return 0; }  // the virtual clock never wakes late
    void audio_wake() override {}
    bool has_audio() override { return false; }
    bool audio_ready(std::string& why) override {
        why = tr_utf8("a headless run has no sound");
        return false;
    }
    void audio_lock() override {}
    void audio_unlock() override {}
    uint64_t audio_latency_us() override { return 0; }

    void pump() override {
        check_signal();
        idle_ = false;
        run_steps(false);
    }

    void idle_for_key() override {
        check_signal();
        idle_ = true;
        input_ = false;
        run_steps(true);
        // Input that the idle let through (a mouse event, which leaves no key) is the
        // program's to take first: the wait that follows returns at once, and the next <idle>
        // waits for the program to be idle again.
        if (input_) {
            idle_ = false;
            fresh_input_ = true;
        }
        if (cur_ >= script_.steps.size() && !key_waiting()) end_run(0, "script end");
    }

    void wait_until(uint64_t until, bool wake_on_input) override {
        const bool fresh = fresh_input_;
        fresh_input_ = false;
        if (wake_on_input && fresh) return;
        input_ = false;
        // A program that has just said it waits idle for a key still does, until input comes:
        // an <idle> that falls due meanwhile (after a <wait>) is let through.
        const bool idle = wake_on_input && idle_;
        idle_ = false;
        for (;;) {
            check_signal();
            run_steps(idle);
            if (wake_on_input && input_) return;
            uint64_t next = next_due();
            uint64_t target = std::min(until, next);
            if (target > max_t_) {
                t_ = std::max(t_, max_t_);
                end_run(0, "max time");
            }
            if (next <= until) {
                t_ = std::max(t_, next);
                continue;
            }
            t_ = std::max(t_, until);
            run_steps(false);
            return;
        }
    }

  private:
    // When the step under the cursor falls due by the clock alone (a wait), else never.
    uint64_t next_due() const {
        if (cur_ < script_.steps.size() && script_.steps[cur_].kind == ScriptStep::Wait &&
            wait_armed_)
            return wait_ready_;
        return kNever;
    }

    // Carry out every step that is due now; an idle signal lets one <idle> pass.
    void run_steps(bool idle) {
        while (cur_ < script_.steps.size()) {
            const ScriptStep& s = script_.steps[cur_];
            if (s.kind == ScriptStep::Wait) {
                if (!wait_armed_) {
                    wait_armed_ = true;
                    wait_ready_ = t_ + static_cast<uint64_t>(s.ms) * 1000;
                }
                if (t_ < wait_ready_) return;
                wait_armed_ = false;
                ++cur_;
                continue;
            }
            if (s.kind == ScriptStep::Idle) {
                if (!idle) return;
                idle = false;
                ++cur_;
                continue;
            }
            ++cur_;
            execute(s);
            // Input ends the idle wait: an <idle> after it holds until the program waits again.
            if (s.kind == ScriptStep::KeyPress || s.kind == ScriptStep::Move ||
                s.kind == ScriptStep::Down || s.kind == ScriptStep::Up ||
                s.kind == ScriptStep::TouchDown || s.kind == ScriptStep::TouchMove ||
                s.kind == ScriptStep::TouchUp)
                idle = false;
        }
    }

    void execute(const ScriptStep& s) {
        switch (s.kind) {
            case ScriptStep::KeyPress:
                key_push(s.key);
                input_ = true;
                break;
            case ScriptStep::Move:
                mouse_x_ = s.x;
                mouse_y_ = s.y;
                mouse_input(mouse_x_, mouse_y_, buttons_);
                input_ = true;
                break;
            case ScriptStep::Down:
            case ScriptStep::Up:
                buttons_ =
                    s.kind == ScriptStep::Down ? (buttons_ | s.button) : (buttons_ & ~s.button);
                mouse_input(mouse_x_, mouse_y_, buttons_);
                input_ = true;
                break;
            case ScriptStep::Shot:
                shot(s.name);
                break;
            case ScriptStep::Window:
                win_w_ = s.x;
                win_h_ = s.y;
                break;
            case ScriptStep::WindowShot:
                window_shot(s.name);
                break;
            case ScriptStep::TouchDown:
            case ScriptStep::TouchMove:
            case ScriptStep::TouchUp:
                touch_input(s.kind == ScriptStep::TouchDown   ? TouchPhase::Down
                            : s.kind == ScriptStep::TouchMove ? TouchPhase::Move
                                                              : TouchPhase::Up,
                            s.finger, s.x, s.y, window_w(), window_h(), t_);
                input_ = true;
                break;
            case ScriptStep::Close:
                end_run(0, "window closed");
            case ScriptStep::Wait:
            case ScriptStep::Idle:
                break;
        }
    }

    void shot(const std::string& name) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(screen_hash(g_screen)));
        std::string file = name + ".png";
        bool written = false;
        if (!shot_dir_.empty()) {
            written = screen_write_png(g_screen, shot_dir_ + "/" + file);
            if (!written) {
                std::fprintf(stderr, tr_utf8("letravox: cannot write %s/%s\n"), shot_dir_.c_str(),
                             file.c_str());
                note_output_failure();
            }
        }
        trace_event("shot", {{"file", file}, {"hash", hash}, {"written", written}});
    }

    // The window the touches fall in: by default the 4:3 picture at the screen's width.
    int window_w() const { return win_w_ ? win_w_ : std::max(g_screen.w, 1); }
    int window_h() const { return win_h_ ? win_h_ : std::max(g_screen.w * 3 / 4, 1); }

    // The window as shown, the touch pad beside the picture, and a hash of it in the trace.
    void window_shot(const std::string& name) {
        std::vector<uint32_t> rgb;
        const int w = window_w(), h = window_h();
        touch_window_image(g_screen, w, h, rgb);
        uint64_t hv = 1469598103934665603ull;
        for (uint32_t c : rgb)
            for (int shift = 0; shift < 24; shift += 8) {
                hv ^= (c >> shift) & 0xFF;
                hv *= 1099511628211ull;
            }
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(hv));
        std::string file = name + ".png";
        bool written = false;
        if (!shot_dir_.empty()) {
            written = rgb_write_png(rgb, w, h, shot_dir_ + "/" + file);
            if (!written) {
                std::fprintf(stderr, "letravox: cannot write %s/%s\n", shot_dir_.c_str(),
                             file.c_str());
                note_output_failure();
            }
        }
        trace_event("shot",
                    {{"file", file}, {"hash", hash}, {"written", written}, {"window", true}});
    }

    Script script_;
    int win_w_ = 0, win_h_ = 0;
    size_t cur_ = 0;
    uint64_t t_ = 0;
    bool wait_armed_ = false;
    uint64_t wait_ready_ = 0;
    uint64_t max_t_;
    std::string shot_dir_;
    int mouse_x_ = 0, mouse_y_ = 0, buttons_ = 0;
    bool input_ = false;
    bool idle_ = false;
    bool fresh_input_ = false;  // delivered at an idle, not yet waited past
};

// A key script of eight hours of play is under a megabyte; this leaves ample room and keeps
// a runaway file (or /dev/zero) from filling the memory.
constexpr size_t kMaxScriptBytes = 8u << 20;

// Reads the script file, which may be a pipe (a script made on the fly) but not a folder. A
// pipe is read as a stream to its end, however long its writer takes to come; a signal ends
// the wait (ProgramExit), so nothing here holds a stop back.
bool read_script_file(const std::string& path, std::string& text, std::string& error) {
    int fd;
    do {
        // Without O_NONBLOCK, opening a pipe waits in the kernel for a writer, past any signal.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return error = std::strerror(errno), false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return error = tr_utf8("it is a folder"), false;
    }
    const bool regular = S_ISREG(st.st_mode);
    char buf[65536];
    for (;;) {
        if (!regular) {
            // A pipe that no writer has opened yet reads as its end: it is read only once
            // there is something to read, or a writer has come and gone.
            pollfd p[2] = {{fd, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
            const int n = ::poll(p, p[1].fd >= 0 ? 2 : 1, -1);
            if (n < 0 && errno != EINTR) {
                error = std::strerror(errno);
                ::close(fd);
                return false;
            }
            if (n > 0 && p[1].revents) {
                ::close(fd);
                check_signal();
                return error = tr_utf8("a signal came"), false;
            }
            if (n <= 0 || !p[0].revents) continue;
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            ::close(fd);
            return error =
                       tr_format(tr_utf8("it is longer than %zu MiB, the most a key script may be"),
                                 kMaxScriptBytes >> 20),
                   false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

Backend* make_headless_backend(const PlatformConfig& cfg) {
    std::string text = cfg.keys;
    if (!cfg.keys_file.empty()) {
        std::string file, error;
        if (!read_script_file(cfg.keys_file, file, error)) {
            std::fprintf(stderr, tr_utf8("letravox: cannot read the key script %s: %s\n"),
                         cfg.keys_file.c_str(), error.c_str());
            return nullptr;
        }
        text += file;
    }
    Script script;
    std::string error;
    if (!parse_script(text, script, error)) {
        std::fprintf(stderr, tr_utf8("letravox: in the key script: %s\n"), error.c_str());
        return nullptr;
    }
    return new HeadlessBackend(std::move(script), cfg);
}

}  // namespace plat
