// SPDX-License-Identifier: GPL-3.0-or-later
// A take as the microphone delivers it, 10 ms at a time: when it stops by itself, what is kept
// of it, and the signs of clipping, of a quiet voice and of a take too long for the format.
#include <gtest/gtest.h>

#include "record/record.hpp"
#include "record/record_fixture.hpp"
#include "voice/clear_sound.hpp"
#include "voice/slb_writer.hpp"

using namespace recordtest;

namespace {

// Feeds the sound in 10 ms pieces, as the screen's loop reads the microphone; the seconds at
// which the take ended by itself, or -1.
double feed(Take& t, const std::vector<float>& x) {
    take_begin(t, kRate);
    const size_t step = kRate / 100;
    for (size_t i = 0; i < x.size(); i += step) {
        const size_t n = std::min(step, x.size() - i);
        if (take_feed(t, x.data() + i, n)) return take_seconds(t);
    }
    return -1;
}

struct StopCase {
    const char* name;
    std::vector<float> sound;
    TakeEnd end;
    double at_s;  // when it stops by itself
};

TEST(Take, StopsByItself) {
    const std::vector<StopCase> cases = {
        {"a second of silence after the voice", join({silence(0.3), voice(0.8, 0.5), silence(3)}),
         TAKE_SILENCE, 2.1},
        {"the same in a noisy room (-40 dB of hiss)",
         [] {
             auto x = join({silence(0.3), voice(0.8, 0.5), silence(3)});
             add_into(x, noise(4.1, 0.01f));
             return x;
         }(),
         TAKE_SILENCE, 2.1},
        {"pauses shorter than a second do not stop it",
         join({silence(0.2), voice(0.5, 0.5), silence(0.8), voice(0.5, 0.5), silence(0.8),
               voice(0.5, 0.5), silence(2)}),
         TAKE_SILENCE, 4.3},
        {"nothing said for ten seconds", noise(12, 0.003f), TAKE_NOTHING, 10},
        {"a click is not a voice", join({silence(1), voice(0.005, 0.9), silence(11)}), TAKE_NOTHING,
         10},
        {"a voice that goes on", join({silence(0.5), syllables(45)}), TAKE_TOO_LONG, TAKE_MAX_S},
        {"a hum all through is not a voice", hum(12, 0.3), TAKE_NOTHING, 10},
    };
    for (const StopCase& c : cases) {
        Take t;
        const double at = feed(t, c.sound);
        EXPECT_EQ(t.end, c.end) << c.name;
        EXPECT_NEAR(at, c.at_s, 0.05) << c.name;
    }
}

TEST(Take, KeepsTheVoiceWithALittleAroundIt) {
    Take t;
    feed(t, join({silence(0.6), voice(0.9, 0.6), silence(2)}));
    ASSERT_EQ(t.end, TAKE_SILENCE);
    const TakeResult r = take_finish(t);
    ASSERT_TRUE(r.ok) << r.error;
    const double from = static_cast<double>(r.from) / kRate, to = static_cast<double>(r.to) / kRate;
    // The voice's envelope rises from 0.6 s and falls to nothing at 1.5 s; its quiet ends are
    // within the margins kept (50 ms before, 150 ms after).
    EXPECT_GE(from, 0.55);
    EXPECT_LE(from, 0.65);
    EXPECT_GE(to, 1.49);
    EXPECT_LE(to, 1.70);
    // Converted as the voice module's microphone setting converts it, given the room around.
    EXPECT_LE(r.context_from, r.from);
    EXPECT_GE(r.context_to, r.to);
    EXPECT_EQ(r.bits, converted_stretch(t.samples, r.context_from, r.context_to, r.from, r.to));
    // Its clear sound: as long as the bits, levelled, and the voice from where they start.
    ASSERT_EQ(r.clear.size(), clear_frames_for(r.bits.size()));
    float peak = 0;
    size_t loud = r.clear.size();
    for (size_t i = 0; i < r.clear.size(); ++i) {
        peak = std::max(peak, std::fabs(r.clear[i]));
        if (loud == r.clear.size() && std::fabs(r.clear[i]) > 0.1f) loud = i;
    }
    EXPECT_NEAR(peak, 0.9f, 0.01f);
    EXPECT_LT(static_cast<double>(loud) / CLEAR_RATE, 0.15) << "the voice starts at once";
    EXPECT_FALSE(r.clipped);
    EXPECT_FALSE(r.quiet);
}

struct SignCase {
    const char* name;
    float peak;  // of the voice; above 1 it is cut at full scale
    bool clipped, quiet;
};

TEST(Take, SignsOfClippingAndOfAQuietVoice) {
    const SignCase cases[] = {
        {"a good level", 0.5f, false, false},
        {"just under full scale", 0.97f, false, false},
        {"cut at full scale", 1.6f, true, false},
        {"too quiet (-26 dB)", 0.05f, false, true},
    };
    for (const SignCase& c : cases) {
        auto x = join({silence(0.3), voice(0.8, c.peak), silence(1.5)});
        for (float& s : x) s = std::clamp(s, -1.0f, 1.0f);
        Take t;
        feed(t, x);
        const TakeResult r = take_finish(t);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.clipped, c.clipped) << c.name;
        EXPECT_EQ(r.quiet, c.quiet) << c.name;
    }
}

TEST(Take, RefusedWhenNothingWasSaidOrItIsTooLong) {
    Take quiet;
    feed(quiet, noise(12, 0.003f));
    TakeResult r = take_finish(quiet);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("NOTHING WAS HEARD"), std::string::npos) << r.error;

    // 33 s of voice passes the 65,534 bytes (31.6 s) that the program's buffers hold.
    Take longer;
    feed(longer, join({silence(0.3), syllables(33), silence(1.5)}));
    ASSERT_EQ(longer.end, TAKE_SILENCE);
    r = take_finish(longer);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("TOO LONG: 32.8 SECONDS, AND AT MOST 31.6 FIT"), std::string::npos)
        << r.error;
    EXPECT_TRUE(r.bits.empty());

    // A song of 30 s with its breaths fits.
    Take sung;
    feed(sung, join({silence(0.3), syllables(30), silence(1.5)}));
    ASSERT_EQ(sung.end, TAKE_SILENCE);
    r = take_finish(sung);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_LE(r.bits.size(), SPEECH_BUFFER_SIZE);
    EXPECT_GT(r.bits.size(), 60000u);
}

// The meter shows the last 30 ms: a burst shows at once, and is gone 30 ms after it ends.
TEST(Take, LevelFollowsTheSoundWithinThirtyMilliseconds) {
    Take t;
    take_begin(t, kRate);
    const auto quiet = silence(0.2), loud = voice(0.01, 0.8), after = silence(0.03);
    take_feed(t, quiet.data(), quiet.size());
    EXPECT_EQ(take_level(t), 0.0f);
    std::vector<float> burst(480, 0.7f);
    take_feed(t, burst.data(), burst.size());
    EXPECT_FLOAT_EQ(take_level(t), 0.7f);
    take_feed(t, after.data(), after.size());
    EXPECT_EQ(take_level(t), 0.0f);
}

}  // namespace
