// SPDX-License-Identifier: GPL-3.0-or-later
// Measures, on the virtual clock, how long the kit's paced screens last: the praise burst's
// tone sweep and the three kaleidoscopes over a few seeds. Prints a table; checks nothing.
// Run: build/tests/kit/kit_pace_bench [display]
#include <cstdio>
#include <string>

#include "kit/kaleidoscope.hpp"
#include "kit/kit.hpp"
#include "platform/clock.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"
#include "platform/platform.hpp"
#include "shell/shell.hpp"
#include "support/screen.hpp"

namespace {

bool open_screen(const std::string& display) {
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.display = display;
    if (!platform_begin(cfg)) return false;
    testsupport::open_graphics_as_start_up();
    voice_on = -2;  // silent: the pace is the same, and no speech library is needed
    reward_on = 1;
    last_key = 0;
    return graphresult() == grOk;
}

// Runs one screen from a fresh platform and returns its length in seconds.
template <typename Screen>
double timed(const std::string& display, unsigned seed, Screen screen) {
    if (!open_screen(display)) return -1;
    dos::srand(seed);
    settextjustify(CENTER_TEXT, CENTER_TEXT);  // as the callers set it
    double t0 = clock_now_ms();
    screen();
    double took = (clock_now_ms() - t0) / 1000;
    platform_end(0, "bench");
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    std::string display = argc > 1 ? argv[1] : "vga";
    const double burst = timed(display, 1, [] { praise_burst(); });
    std::printf("display %s\n", display.c_str());
    std::printf("praise burst: sweep of 51 ellipses %.3f s (the whole burst %.3f s)\n", burst - 3.5,
                burst);

    std::printf("\n%-8s %5s %5s %6s %5s %9s %13s\n", "screen", "seed", "rule", "items", "kind",
                "seconds", "s per 40 items");
    // Start-up seeds with the low 16 bits of the time; a spread of such seeds.
    const unsigned seeds[] = {4711, 12345, 23456, 34567, 45678, 56789, 65535};
    for (unsigned seed : seeds) {
        double s = timed(display, seed, [] {
            current_letter = 'A';
            kaleidoscope_letter();
        });
        std::printf("%-8s %5u %5u %6d %5s %9.3f %13.3f\n", "letter", seed, swirl_rule, swirl_items,
                    "-", s, s * 40 / swirl_items);
    }
    for (unsigned seed : seeds) {
        double s = timed(display, seed, [] { kaleidoscope_word("APPLE"); });
        std::printf("%-8s %5u %5u %6d %5s %9.3f %13.3f\n", "word", seed, swirl_rule, swirl_items,
                    "-", s, s * 40 / swirl_items);
    }
    // One seed for each shape kind 1 to 9, and a second for each of a few.
    for (int kind = 1; kind <= 9; ++kind) {
        for (unsigned seed = 1000 + kind, found = 0; found < 2; seed = (seed + 7919) % 65536) {
            dos::srand(seed);
            if (rand_scaled(9) + 1 != kind) continue;
            ++found;
            double s = timed(display, seed, [] { kaleidoscope_shapes(); });
            std::printf("%-8s %5u %5u %6d %5d %9.3f %13.3f\n", "shapes", seed, swirl_rule,
                        swirl_items, picture_kind, s, s * 40 / swirl_items);
        }
    }
    return 0;
}
