// SPDX-License-Identifier: GPL-3.0-or-later
// A run from start to its clean end.
#include "platform/platform.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal.hpp"
#include "platform/trace.hpp"

namespace plat {
Screen g_screen;
Backend* g_backend = nullptr;
namespace {
PlatformConfig g_cfg;
bool g_output_failed = false;
}  // namespace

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

// Blocks the signals in this thread, and so in every thread started after it, and takes them
// on a thread of its own. A second signal ends the process at once, for a run that does not
// end of its own accord.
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
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0) continue;
                if (g_signal.exchange(sig) != 0) ::_exit(128 + sig);
                std::lock_guard<std::mutex> lk(g_waker_mu);
                if (g_waker) g_waker();
            }
        }).detach();
    });
}

}  // namespace

void check_signal() {
    if (int sig = g_signal.load()) end_run(0, std::string("signal ") + signal_name(sig));
}

void set_signal_waker(void (*waker)()) {
    std::lock_guard<std::mutex> lk(g_waker_mu);
    g_waker = waker;
}

[[noreturn]] void end_run_now(int code, const std::string& reason) {
    trace_event("exit", {{"code", code == 0 && g_output_failed ? 1 : code}, {"reason", reason}});
    trace_close();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code == 0 && g_output_failed ? 1 : code);
}

}  // namespace plat

const PlatformConfig& platform_config() {
    return plat::g_cfg;
}

namespace {
std::unique_ptr<plat::Backend> g_owned_backend;
}

bool platform_begin(const PlatformConfig& cfg) {
    using namespace plat;
    g_cfg = cfg;
    g_output_failed = false;
    g_screen = Screen{};
    keys_reset();
    clock_reset();
    mouse_reset_state();
    speaker_reset();
    if (!cfg.trace_file.empty() && !trace_open(cfg.trace_file)) {
        std::fprintf(stderr, "letravox: cannot write the trace file %s\n", cfg.trace_file.c_str());
        return false;
    }
    // A scripted run's screenshots need their folder; make it rather than fail at each shot.
    if (cfg.headless && !cfg.shot_dir.empty()) {
        if (std::string why = make_shot_folder(cfg.shot_dir); !why.empty()) {
            std::fprintf(stderr, "letravox: cannot make the screenshot folder %s: %s\n",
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
    if (!g_backend) return code;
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
        why = "the platform is not started";
        return false;
    }
    return plat::g_backend->audio_ready(why);
}

int platform_run(const PlatformConfig& cfg, int (*program_main)()) {
    plat::watch_signals();
    if (!platform_begin(cfg)) return 2;
    int code = 0;
    std::string reason = "normal";
    try {
        code = program_main();
    } catch (const ProgramExit& e) {
        code = e.code;
        reason = e.reason;
    }
    return platform_end(code, reason);
}
