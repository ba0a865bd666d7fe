// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of the kit's screens that have no waits of their own, measured on the virtual clock
// from the trace and held to the lengths the program is meant to have, not to what the cost
// model happens to give: the praise burst's tone sweep about 0.6 to 1.2 s, a letter
// kaleidoscope of 40 items about 8 s, and the letter's fly-in, whose frames wait 35 ms each and
// whose drawing must not stretch them much.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kaleidoscope.hpp"
#include "kit/kit.hpp"
#include "kit_fixture.hpp"
#include "platform/dosrt.hpp"
#include "speech/speech.hpp"

namespace {

using kittest::KitRun;

// Every display kind: the two-colour ones draw fewer kaleidoscope items, CGA and MCGA have a
// smaller screen (so smaller ellipses), Hercules a wider one.
const char* const kDisplays[] = {"vga", "ega", "ega64", "cga", "mcga", "herc"};

// "About 0.6 to 1.2 s": the ends of the range, give or take 0.05 s.
constexpr double kSweepMin = 0.55, kSweepMax = 1.25;
// "About 8 s" for 40 items, taken as within a quarter of it.
constexpr double kKaleidoscopeMin = 6, kKaleidoscopeMax = 10;

double t_of(const nlohmann::json& e) {
    return e["t"].get<double>() / 1000;
}

TEST_F(KitRun, PraiseBurstSweepLastsAboutHalfASecondToASecondOnEveryDisplay) {
    for (const char* display : kDisplays) {
        SCOPED_TRACE(display);
        start("", display);
        speech_open("banger.slb");
        praise_burst();
        speech_close();
        finish();
        // The sweep sounds from its first tone to the nosound after the last ellipse.
        auto tones = events("tone");
        auto quiet = events("nosound");
        ASSERT_EQ(tones.size(), 51u);
        ASSERT_EQ(quiet.size(), 1u);
        const double sweep = t_of(quiet[0]) - t_of(tones[0]);
        EXPECT_GE(sweep, kSweepMin);
        EXPECT_LE(sweep, kSweepMax);
    }
}

// The seconds a kaleidoscope of 40 items would last, from the marks the screen traces.
double seconds_per_40_items(const std::vector<nlohmann::json>& begin,
                            const std::vector<nlohmann::json>& end) {
    if (begin.size() != 1 || end.size() != 1) return -1;
    EXPECT_FALSE(end[0].value("cut_short", true));
    const int items = begin[0]["items"].get<int>();
    if (items <= 0) return -1;
    return (t_of(end[0]) - t_of(begin[0])) * 40 / items;
}

TEST_F(KitRun, LetterKaleidoscopeOfFortyItemsLastsAboutEightSecondsOnEveryDisplay) {
    // Start-up seeds with the low 16 bits of the time: a spread of such seeds, which draw
    // every rule and item counts across the range.
    const unsigned seeds[] = {4711, 12345, 23456, 34567, 45678, 56789, 65535};
    for (const char* display : kDisplays) {
        for (unsigned seed : seeds) {
            SCOPED_TRACE(std::string(display) + " seed " + std::to_string(seed));
            start("", display);
            dos::srand(seed);
            settextjustify(CENTER_TEXT, CENTER_TEXT);  // as the callers set it
            current_letter = 'K';
            kaleidoscope_letter();
            finish();
            const double s =
                seconds_per_40_items(events("kaleidoscope"), events("kaleidoscope_end"));
            EXPECT_GE(s, kKaleidoscopeMin);
            EXPECT_LE(s, kKaleidoscopeMax);
        }
    }
}

TEST_F(KitRun, LetterFlyInIsItsTenFramesOfWaitsAndLittleMore) {
    // Ten frames of 20 + 15 ms: 0.35 s of waits. The drawing of the growing letter was quick
    // beside them; it may add at most a quarter again.
    for (const char* display : kDisplays) {
        SCOPED_TRACE(display);
        start("", display);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        current_letter = 'W';
        const double t0 = clock_now_ms();
        zoom_in_letter(false);
        const double took = (clock_now_ms() - t0) / 1000;
        finish();
        ASSERT_EQ(events("tone").size(), 20u);
        EXPECT_GE(took, 0.35);
        EXPECT_LE(took, 0.35 * 1.25);
    }
}

}  // namespace
