// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the sound device costs the program's one thread when it rests and wakes: the
// program opens its window (as it starts), sounds a tone, then waits in steps of 1 ms through
// the moment, 2 s into the silence, when the device is put to rest; then sounds again, which
// opens the device anew. Each step's lateness is a stall of the main thread; the longest is
// printed, with where it fell. It prints; it checks nothing.
//
// It needs a display (an X server: DISPLAY) and a sound device (SDL_AUDIODRIVER, for example
// pulseaudio on a private server with a null sink).
//
//   sound_rest_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/conio.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"
#include "platform/platform.hpp"
#include "shell/shell.hpp"

namespace {

double now_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The longest lateness of 1 ms waits, over a stretch: near a moment, and elsewhere.
struct Stalls {
    double near = 0, near_at = 0;  // within [from, to) of the start
    double elsewhere = 0;
};

Stalls wait_through(double total, double since, double from, double to) {
    Stalls s;
    const double end = now_ms() + total;
    while (now_ms() < end) {
        const double t0 = now_ms();
        delay(1);
        const double late = now_ms() - t0 - 1, at = t0 - since;
        if (at >= from && at < to) {
            if (late > s.near) s.near = late, s.near_at = at;
        } else {
            s.elsewhere = std::max(s.elsewhere, late);
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    PlatformConfig cfg;
    cfg.window = true;
    if (!platform_begin(cfg)) return 1;
    registerfarbgidriver(CGA_driver_far);
    registerfarbgidriver(EGAVGA_driver_far);
    registerfarbgidriver(Herc_driver_far);
    registerfarbgifont(triplex_font_far);
    init_graphics();
    if (graphresult() != grOk) {
        std::fprintf(stderr, "sound_rest_bench: no window: %s\n", grapherrormsg(graphresult()));
        platform_end(1, "bench");
        return 1;
    }
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::printf(
        "sound driver %s; the longest lateness of a 1 ms wait (a stall of the main "
        "thread)\n",
        driver ? driver : "(SDL's choice)");
    std::printf("%5s %26s %18s %20s %14s\n", "round", "as the device rests (2 s)",
                "rest of the wait", "after the wake-up", "sound() took");
    // The same waits with the device at rest all along: what the machine itself adds.
    sound(440);
    delay(200);
    nosound();
    wait_through(2500, now_ms(), 0, 0);
    const Stalls quiet = wait_through(3000, now_ms(), 1900, 2400);
    std::printf("%5s %15.2f ms at %4.0f %15.2f ms   (the device at rest all along)\n", "-",
                quiet.near, quiet.near_at, quiet.elsewhere);
    double worst = 0;
    for (int r = 1; r <= rounds; ++r) {
        sound(440);
        delay(200);
        nosound();
        const double silence = now_ms();
        const Stalls rest = wait_through(3000, silence, 1900, 2400);
        const double t0 = now_ms();
        sound(660);  // the device is opened again
        const double took = now_ms() - t0;
        const Stalls after = wait_through(300, now_ms(), 0, 300);
        nosound();
        std::printf("%5d %15.2f ms at %4.0f %15.2f ms %17.2f ms %11.3f ms\n", r, rest.near,
                    rest.near_at, rest.elsewhere, after.near, took);
        std::fflush(stdout);
        worst = std::max({worst, rest.near, after.near, took});
    }
    std::printf("longest stall where the device rests or wakes: %.2f ms\n", worst);
    closegraph();
    platform_end(0, "bench");
    return 0;
}
