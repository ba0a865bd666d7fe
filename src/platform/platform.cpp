// SPDX-License-Identifier: GPL-3.0-or-later
// A run from start to its clean end.
#include "platform/platform.hpp"
#include "platform/catalogue.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal.hpp"
#include "platform/language.hpp"
#include "platform/stop.hpp"
#include "platform/touch_input.hpp"
#include "platform/trace.hpp"

namespace plat {
Screen g_screen;
Backend* g_backend = nullptr;
namespace {
PlatformConfig g_cfg;
bool g_output_failed = false;
unsigned g_run_serial = 0;
}  // namespace

unsigned run_serial() {
    return g_run_serial;
}

[[noreturn]] void end_run(int code, const std::string& reason) {
    throw ProgramExit{code, reason};
}

void note_output_failure() {
    g_output_failed = true;
}

namespace {

std::atomic<int> g_signal{0};
std::mutex g_waker_mu;
void (*g_waker)() = nullptr;
// Readable once a signal has been taken, for a wait on a file (a pipe with no writer yet)
// that the waker cannot rouse.
int g_wake_pipe[2] = {-1, -1};

const char* signal_name(int sig) {
    switch (sig) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "?";
    }
}

// What a second signal waits for and removes. Never destroyed: the signal thread may still
// look at them while the main thread runs the process's exit.
struct StopState {
    std::mutex mu;
    std::condition_variable cv;
    int unfinished = 0;  // FinishBeforeStop alive
    char cleanup[4096] = {};
};
StopState& stop_state() {
    static StopState* s = new StopState;
    return *s;
}

void say(const char* text) {
    ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)n;
}

// A second signal: the work that must not be cut is let finish (bounded), a temporary file
// still there is removed, the trace gets its exit event if it can be had in time, and the
// process ends with the first signal's status, as the one-signal stop would have.
[[noreturn]] void end_on_second_signal(int first) {
    StopState& st = stop_state();
    {
        std::unique_lock<std::mutex> lk(st.mu);
        if (st.unfinished > 0) {
            say(tr_utf8("letravox: stopping once the recordings are saved\n"));
            st.cv.wait_for(lk, std::chrono::milliseconds(STOP_GRACE_MS),
                           [&] { return st.unfinished == 0; });
        }
        if (st.cleanup[0]) ::unlink(st.cleanup);
    }
    trace_exit_from_any_thread(128 + first, std::string("signal ") + signal_name(first));
    ::_exit(128 + first);
}

// Blocks the signals in this thread, and so in every thread started after it, and takes them
// on a thread of its own: no handler runs inside the program.
void watch_signals() {
#ifdef __EMSCRIPTEN__
    // A page has no signals (and no threads to take them on).
    return;
#endif
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
        if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
        if (::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wake_pipe[0] = -1;
        stop_state();
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0) continue;
                int first = 0;
                if (!g_signal.compare_exchange_strong(first, sig)) end_on_second_signal(first);
                if (g_wake_pipe[1] >= 0) {
                    ssize_t n = ::write(g_wake_pipe[1], "", 1);
                    (void)n;
                }
                std::lock_guard<std::mutex> lk(g_waker_mu);
                if (g_waker) g_waker();
            }
        }).detach();
    });
}

}  // namespace

void check_signal() {
    if (int sig = g_signal.load()) end_run(128 + sig, std::string("signal ") + signal_name(sig));
}

void set_signal_waker(void (*waker)()) {
    std::lock_guard<std::mutex> lk(g_waker_mu);
    g_waker = waker;
}

int signal_wake_fd() {
    return g_wake_pipe[0];
}

[[noreturn]] void end_run_now(int code, const std::string& reason) {
    trace_event("exit", {{"code", code == 0 && g_output_failed ? 1 : code}, {"reason", reason}});
    trace_close();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code == 0 && g_output_failed ? 1 : code);
}

}  // namespace plat

FinishBeforeStop::FinishBeforeStop() {
    std::lock_guard<std::mutex> lk(plat::stop_state().mu);
    ++plat::stop_state().unfinished;
}

FinishBeforeStop::~FinishBeforeStop() {
    plat::StopState& st = plat::stop_state();
    {
        std::lock_guard<std::mutex> lk(st.mu);
        --st.unfinished;
    }
    st.cv.notify_all();
}

bool stop_set_cleanup_path(const char* path) {
    plat::StopState& st = plat::stop_state();
    std::lock_guard<std::mutex> lk(st.mu);
    st.cleanup[0] = 0;
    if (!path) return true;
    const size_t n = std::strlen(path);
    if (n >= sizeof st.cleanup) return false;
    std::memcpy(st.cleanup, path, n + 1);
    return true;
}

namespace {

// The option's language, else the locale's. A code that the options' check let through is one
// the table has.
void select_language(const PlatformConfig& cfg) {
    const std::string code = cfg.language.empty() ? language_from_locale() : cfg.language;
    if (!language_select(code)) language_select(languages()[0].code);
}

}  // namespace

void platform_set_config(const PlatformConfig& cfg) {
    plat::g_cfg = cfg;
    select_language(cfg);  // its folders are the language's
}

const PlatformConfig& platform_config() {
    return plat::g_cfg;
}

namespace {
std::unique_ptr<plat::Backend> g_owned_backend;
}

bool platform_begin(const PlatformConfig& cfg) {
    using namespace plat;
    g_cfg = cfg;
    ++g_run_serial;
    g_output_failed = false;
    g_screen = Screen{};
    keys_reset();
    clock_reset();
    mouse_reset_state();
    touch_reset_state();
    speaker_reset();
    if (!cfg.trace_file.empty() && !trace_open(cfg.trace_file)) {
        std::fprintf(stderr, tr_utf8("letravox: cannot write the trace file %s\n"),
                     cfg.trace_file.c_str());
        return false;
    }
    // Before the key script is read and anything is drawn or loaded: the language decides the
    // character set, the letters and the folder of the data files.
    select_language(cfg);
    if (&language() != &languages()[0]) trace_event("language", {{"code", language().code}});
    // A scripted run's screenshots need their folder; make it rather than fail at each shot.
    if (cfg.headless && !cfg.shot_dir.empty()) {
        if (std::string why = make_shot_folder(cfg.shot_dir); !why.empty()) {
            std::fprintf(stderr, tr_utf8("letravox: cannot make the screenshot folder %s: %s\n"),
                         cfg.shot_dir.c_str(), why.c_str());
            trace_close();
            return false;
        }
    }
#ifdef __EMSCRIPTEN__
    g_owned_backend.reset(make_web_backend(cfg));  // the browser page is the only backend there
#else
    g_owned_backend.reset(cfg.headless ? make_headless_backend(cfg) : make_sdl_backend(cfg));
#endif
    if (!g_owned_backend) {
        trace_close();
        return false;
    }
    g_backend = g_owned_backend.get();
    speaker_set_volume(cfg.volume);
    return true;
}

int platform_end(int code, const std::string& reason) {
    using namespace plat;
    if (!g_backend) {
        // Stopped while the run was being set up (a key script from a pipe that no one
        // writes): the trace, if it is open, still ends with the reason.
        if (trace_on()) trace_event("exit", {{"code", code}, {"reason", reason}});
        trace_close();
        return code == 0 && g_output_failed ? 1 : code;
    }
    speaker_tone(0);
    if (g_screen.open) {
        g_backend->close_display();
        g_screen.open = false;
    }
    auto final_code = [&] { return code == 0 && g_output_failed ? 1 : code; };
    trace_event("exit", {{"code", final_code()}, {"reason", reason}});
    std::fflush(stdout);
    g_backend = nullptr;
    g_owned_backend.reset();
    trace_close();
    return final_code();
}

bool platform_sound_ready(std::string& why) {
    if (!plat::g_backend) {
        why = tr_utf8("the platform is not started");
        return false;
    }
    return plat::g_backend->audio_ready(why);
}

int platform_run(const PlatformConfig& cfg, int (*program_main)()) {
    plat::watch_signals();
    int code = 0;
    std::string reason = "normal";
    try {
        if (!platform_begin(cfg)) return 2;
        code = program_main();
    } catch (const ProgramExit& e) {
        code = e.code;
        reason = e.reason;
    }
    return platform_end(code, reason);
}
