// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time library calls whose DOS behaviour the program keeps.
#include "platform/dosrt.hpp"

#include <cstdarg>
#include <ctime>
#include <string>

#include "platform/internal.hpp"
#include "platform/message_log.hpp"
#include "platform/trace.hpp"

namespace dos {
namespace {
// The old library's linear congruential generator, so that a seed gives the same sequence
// of 0 to 32767 that it always gave.
uint32_t g_seed = 1;
}  // namespace

int rand() {
    g_seed = g_seed * 0x015A4E35u + 1u;
    return static_cast<int>((g_seed >> 16) & 0x7FFF);
}

void srand(unsigned seed) {
    g_seed = seed;
}

long time() {
    const PlatformConfig& cfg = platform_config();
    if (cfg.seed_given) return static_cast<long>(cfg.seed);
    // Headless runs must repeat exactly, so without --seed they use a fixed one.
    if (cfg.headless) return 1;
    return static_cast<long>(std::time(nullptr));
}

int printf(const char* format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) return n;
    std::string text;
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        va_start(ap, format);
        std::vsnprintf(text.data(), text.size(), format, ap);
        va_end(ap);
        text.resize(static_cast<size_t>(n));
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    trace_event("stdout", {{"text", text}});
    message_log(text);
    return n;
}

void exit(int code) {
    plat::end_run(code, "exit");
}

}  // namespace dos
