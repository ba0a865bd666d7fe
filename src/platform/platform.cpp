// The command line, and a run from start to its clean end.
#include "platform/platform.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/internal.hpp"
#include "platform/trace.hpp"

#ifndef LETRAVOX_VERSION
#define LETRAVOX_VERSION "0"
#endif

namespace plat {
Screen g_screen;
Backend* g_backend = nullptr;
namespace {
PlatformConfig g_cfg;
}

[[noreturn]] void end_run(int code, const std::string& reason) {
    throw ProgramExit{code, reason};
}

}  // namespace plat

const PlatformConfig& platform_config() {
    return plat::g_cfg;
}

namespace {

const char kUsage[] =
    "Usage: letravox [OPTION]...\n"
    "A talking alphabet and spelling program for young children.\n"
    "\n"
    "  --window             run in a window instead of full screen\n"
    "  --fullscreen         run full screen, the keyboard kept inside (the default)\n"
    "  --scale N            window size as N times the screen (with --window)\n"
    "  --display KIND       the display to emulate: vga (default), ega, ega64, cga,\n"
    "                       mcga, herc, or none (start-up fails as without graphics)\n"
    "  --volume N           loudness, 0 to 100 (default 50)\n"
    "  --speed X            pace of drawing; 2 is twice as fast (default 1)\n"
    "  --seed N             fix the random numbers\n"
    "  --data-dir DIR       look for the speech libraries and the word list in DIR alone\n"
    "\n"
    "Headless runs, for tests and scripting (no window, no sound, a virtual clock):\n"
    "  --headless           run without a window on a virtual clock\n"
    "  --keys SCRIPT        the input: characters type themselves; <Esc> <Enter> <F1>\n"
    "                       <Ctrl-A> <code N> <wait MS> <idle> <shot NAME> <move X Y>\n"
    "                       <down L> <up R> <nomouse> <close> ...\n"
    "  --keys-file FILE     the input script, from a file\n"
    "  --trace FILE         write a trace of events, one JSON object a line\n"
    "  --shot-dir DIR       where <shot NAME> writes NAME.png\n"
    "  --max-time MS        end the run after MS virtual milliseconds (default 600000)\n"
    "\n"
    "  --help               show this help and leave\n"
    "  --version            show the version and leave\n"
    "\n"
    "To leave the program, press Esc at the main menu and answer Y.\n";

bool parse_long(const char* s, long long lo, long long hi, long long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int platform_parse_args(int argc, char** argv, PlatformConfig& cfg) {
    auto bad = [](const std::string& msg) {
        std::fprintf(stderr, "letravox: %s\nTry 'letravox --help' for more information.\n",
                     msg.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        auto need = [&](std::string& out) {
            if (has_value) return out = value, true;
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("letravox %s\n", LETRAVOX_VERSION);
            return 0;
        } else if (arg == "--window") {
            cfg.window = true;
        } else if (arg == "--fullscreen") {
            cfg.window = false;
        } else if (arg == "--headless") {
            cfg.headless = true;
        } else if (arg == "--display") {
            if (!need(v)) return bad("--display needs a kind");
            static const char* kinds[] = {"vga", "ega", "ega64", "cga", "mcga", "herc", "none"};
            bool ok = false;
            for (const char* k : kinds) ok |= v == k;
            if (!ok) return bad("unknown display kind '" + v + "'");
            cfg.display = v;
        } else if (arg == "--scale") {
            if (!need(v) || !parse_long(v.c_str(), 1, 16, n)) return bad("--scale needs 1 to 16");
            cfg.scale = static_cast<int>(n);
        } else if (arg == "--volume") {
            if (!need(v) || !parse_long(v.c_str(), 0, 100, n))
                return bad("--volume needs 0 to 100");
            cfg.volume = static_cast<int>(n);
        } else if (arg == "--speed") {
            char* end = nullptr;
            if (!need(v)) return bad("--speed needs a number");
            double d = std::strtod(v.c_str(), &end);
            if (*end || !(d >= 0.01 && d <= 1000)) return bad("--speed needs 0.01 to 1000");
            cfg.speed = d;
        } else if (arg == "--seed") {
            if (!need(v) || !parse_long(v.c_str(), 0, 4294967295LL, n))
                return bad("--seed needs a number from 0 to 4294967295");
            cfg.seed_given = true;
            cfg.seed = static_cast<unsigned long>(n);
        } else if (arg == "--keys") {
            if (!need(cfg.keys)) return bad("--keys needs a script");
        } else if (arg == "--keys-file") {
            if (!need(cfg.keys_file)) return bad("--keys-file needs a file");
        } else if (arg == "--trace") {
            if (!need(cfg.trace_file)) return bad("--trace needs a file");
        } else if (arg == "--shot-dir") {
            if (!need(cfg.shot_dir)) return bad("--shot-dir needs a folder");
        } else if (arg == "--max-time") {
            if (!need(v) || !parse_long(v.c_str(), 1, 1000000000000LL, n))
                return bad("--max-time needs a number of milliseconds");
            cfg.max_time_ms = n;
        } else if (arg == "--data-dir") {
            if (!need(cfg.data_dir) || cfg.data_dir.empty())
                return bad("--data-dir needs a folder");
        } else {
            return bad("unknown option '" + arg + "'");
        }
    }
    if (!cfg.headless && (!cfg.keys.empty() || !cfg.keys_file.empty()))
        return bad("--keys and --keys-file need --headless");
    return -1;
}

namespace {
std::unique_ptr<plat::Backend> g_owned_backend;
}

bool platform_begin(const PlatformConfig& cfg) {
    using namespace plat;
    g_cfg = cfg;
    g_screen = Screen{};
    keys_reset();
    clock_reset();
    mouse_reset_state();
    speaker_reset();
    if (!cfg.trace_file.empty() && !trace_open(cfg.trace_file)) {
        std::fprintf(stderr, "letravox: cannot write the trace file %s\n", cfg.trace_file.c_str());
        return false;
    }
    g_owned_backend.reset(cfg.headless ? make_headless_backend(cfg) : make_sdl_backend(cfg));
    if (!g_owned_backend) {
        trace_close();
        return false;
    }
    g_backend = g_owned_backend.get();
    speaker_set_volume(cfg.volume);
    return true;
}

void platform_end(int code, const std::string& reason) {
    using namespace plat;
    if (!g_backend) return;
    speaker_tone(0);
    if (g_screen.open) {
        g_backend->close_display();
        g_screen.open = false;
    }
    trace_event("exit", {{"code", code}, {"reason", reason}});
    std::fflush(stdout);
    g_backend = nullptr;
    g_owned_backend.reset();
    trace_close();
}

int platform_run(const PlatformConfig& cfg, int (*program_main)()) {
    if (!platform_begin(cfg)) return 2;
    int code = 0;
    std::string reason = "normal";
    try {
        code = program_main();
    } catch (const ProgramExit& e) {
        code = e.code;
        reason = e.reason;
    }
    platform_end(code, reason);
    return code;
}
