// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item C, say the alphabet, run headless from the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "letters_cde/story.hpp"

namespace letters {
namespace {

RunResult run(const std::string& keys, long long max_time_ms = 0) {
    RunOptions opt;
    opt.keys = keys;
    opt.max_time_ms = max_time_ms;
    return testsupport::run_headless(opt);
}

void expect_story(const RunResult& r, const std::string& want, const std::string& what) {
    EXPECT_FALSE(r.timed_out) << what;
    std::string m = story_mismatch(story_tokens(r), split(want));
    EXPECT_TRUE(m.empty()) << what << "\n" << m << "\nwhole story: " << story(r);
}

// "~20 ." is a whole fly-in (ten tone pairs, then silence), "~18 ." a whole fly-out.
TEST(SayAlphabet, ScriptsGiveTheirStories) {
    struct Case {
        const char* what;
        const char* keys;
        const char* story;
    };
    const Case cases[] = {
        {"a key names the letter again and flies it out, then the next letter comes",
         "<idle>C<idle>x<idle><Esc><idle>Y",
         "HI [C] THANKYOU ~20 . A [x] A ~18 . ~20 . B [Esc] . [Y]"},
        {"Esc at the prompt skips the fly-out; after N the next letter comes",
         "<idle>C<idle><Esc><idle>N<idle><Esc><idle>Y",
         "HI [C] THANKYOU ~20 . A [Esc] . [N] ~20 . B [Esc] . [Y]"},
        {"Esc in the fly-in: nothing is said, no prompt is waited for, the letter moves on",
         "<idle>C<Esc><idle>N<idle><Esc><idle>Y",
         "HI [C] THANKYOU ~2 [Esc] . [N] ~20 . B [Esc] . [Y]"},
        {"another key in the fly-in is read and dropped: the prompt still waits",
         "<idle>Cq<idle>x<idle><Esc><idle>Y",
         "HI [C] THANKYOU ~2 [q] ~18 . A [x] A ~18 . ~20 . B [Esc] . [Y]"},
        {"Esc in the fly-out stops it and skips the kaleidoscope",
         "<idle>C<idle>x<Esc><idle>N<idle><Esc><idle>Y",
         "HI [C] THANKYOU ~20 . A [x] A ~2 [Esc] . [N] ~20 . B [Esc] . [Y]"},
        {"another key in the fly-out is read and dropped", "<idle>C<idle>xq<idle><Esc><idle>Y",
         "HI [C] THANKYOU ~20 . A [x] A ~2 [q] ~16 . ~20 . B [Esc] . [Y]"},
        {"any answer but Y goes on; a small y leaves",
         "<idle>C<idle><Esc><idle><Enter><idle><Esc><idle>y",
         "HI [C] THANKYOU ~20 . A [Esc] . [13] ~20 . B [Esc] . [y]"},
        {"Ctrl+Y at the question shows the keyboard hint, then leaves after any key",
         "<idle>C<idle><Esc><idle><Ctrl-Y><idle>z", "HI [C] THANKYOU ~20 . A [Esc] . [25] [z]"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.keys);
        expect_story(r, c.story, c.what);
        EXPECT_EQ(r.events("speech_open").size(), r.events("speech_close").size()) << c.what;
    }
}

TEST(SayAlphabet, FlyInRisesAndFlyOutFallsInPitch) {
    RunResult r = run("<idle>C<idle>x<idle><Esc><idle>Y");
    size_t c = find_getch(r, 'C'), x = find_getch(r, 'x', c);
    ASSERT_LT(x, r.trace.size()) << r.trace_text();
    const std::vector<int> fly_in = {61,  81,  124, 164, 189, 249, 256, 336, 325, 425,
                                     396, 516, 469, 609, 544, 704, 621, 801, 700, 900};
    const std::vector<int> fly_out = {621, 801, 544, 704, 469, 609, 396, 516, 325,
                                      425, 256, 336, 189, 249, 124, 164, 61,  81};
    EXPECT_EQ(tones_between(r, c, x), fly_in);
    std::vector<int> after = tones_between(r, x, r.trace.size());
    ASSERT_GE(after.size(), fly_out.size());
    EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 18), fly_out);
    // Each frame waits 15 and then 10 ms: from the first tone to the last, eight frames and
    // the first wait of the ninth.
    size_t first = find_tone(r, 621, x), last = find_tone(r, 81, first);
    EXPECT_GE(time_of(r, last) - time_of(r, first), 8 * 25.0 + 15);
}

// A key cuts the kaleidoscope short; Esc there leads to the question with the letter moved on.
TEST(SayAlphabet, EscInTheKaleidoscopeAsksAfterTheLetterMovedOn) {
    RunResult probe = run("<idle>C<idle>x<idle><Esc><idle>Y");
    size_t pushed = find_key_pushed(probe, 'x');
    size_t fly_out_end = find_tone(probe, 81, find_getch(probe, 'x'));
    size_t next_fly_in = find_tone(probe, 61, fly_out_end);
    ASSERT_LT(next_fly_in, probe.trace.size()) << probe.trace_text();
    double from = time_of(probe, fly_out_end), to = time_of(probe, next_fly_in);
    ASSERT_GT(to - from, 1000) << "the kaleidoscope should take a while";
    long wait = std::lround((from + to) / 2 - time_of(probe, pushed));

    RunResult r =
        run("<idle>C<idle>x<wait " + std::to_string(wait) + "><Esc><idle>N<idle><Esc><idle>Y");
    expect_story(r, "HI [C] THANKYOU ~20 . A [x] A ~18 . [Esc] [N] ~20 . B [Esc] . [Y]",
                 "Esc halfway through the kaleidoscope");
    // The kaleidoscope ended at once: B flew in soon after the answer.
    size_t n = find_getch(r, 'N');
    EXPECT_LT(time_of(r, find_tone(r, 61, n)) - time_of(r, n), 500);
}

TEST(SayAlphabet, WithRewardsOffTheScreenIsOnlyCleared) {
    auto gap = [](const RunResult& r) {
        size_t fly_out_end = find_tone(r, 81, find_getch(r, 'x'));
        size_t next_fly_in = find_tone(r, 61, fly_out_end);
        return time_of(r, next_fly_in) - time_of(r, fly_out_end);
    };
    RunResult on = run("<idle>C<idle>x<idle><Esc><idle>Y");
    RunResult off = run("<idle>I<idle>K<idle>C<idle>x<idle><Esc><idle>Y");
    expect_story(off, "HI [I] THANKYOU [K] [C] THANKYOU ~20 . A [x] A ~18 . ~20 . B [Esc] . [Y]",
                 "rewards switched off");
    EXPECT_GT(gap(on), 2000);
    EXPECT_LT(gap(off), 500);
}

TEST(SayAlphabet, AfterZThePraiseBurstThenAAgain) {
    std::string keys = "<idle>C", want = "HI [C] THANKYOU";
    for (char l = 'A'; l < 'Z'; ++l) {
        keys += "<idle>x";
        want += std::string(" ~20 . ") + l + " [x] " + l + " ~18 .";
    }
    // Esc at Z: the praise burst comes before the question.
    keys += "<idle><Esc><idle>N<idle><Esc><idle>Y";
    want += " ~20 . Z [Esc] . ~51 . super waytogo [N] ~20 . A [Esc] . [Y]";
    RunResult r = run(keys, 3600000);
    expect_story(r, want, "the whole alphabet");
}

// The question is asked over the big letter and the rows when Esc came at the prompt; after
// Esc in the fly-out the big letter is gone and only the rows stay under it.
TEST(SayAlphabet, QuestionStandsOverWhatTheTurnLeft) {
    struct Case {
        const char* what;
        const char* keys;
        bool big_letter;
    };
    const Case cases[] = {
        {"Esc at the prompt", "<idle>C<idle><Esc><idle><shot q>", true},
        {"Esc in the fly-out", "<idle>C<idle>x<Esc><idle><shot q>", false},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.keys);
        Image img = r.shot("q");
        ASSERT_FALSE(img.empty()) << c.what;
        ASSERT_EQ(img.w, 640);
        const uint32_t bg = img.at(20, 150);  // the play area's left margin
        EXPECT_TRUE(bg == testsupport::palette(0) || bg == testsupport::palette(1)) << c.what;
        // The question's box, red with its white frame, about the screen's centre (320, 174).
        EXPECT_EQ(img.at(320 - 139, 174 - 14), testsupport::palette(4)) << c.what;
        EXPECT_EQ(img.at(320 - 137, 174 - 13), testsupport::palette(15)) << c.what;
        // The lower part of the size-10 letter at (320, 174) of the play area shows below it.
        EXPECT_EQ(has_ink(img, 300, 200, 370, 238, bg), c.big_letter) << c.what;
        // The first copy of the upper row, left edge at x = 120 of the play area.
        EXPECT_TRUE(has_ink(img, 135, 66, 185, 130, bg)) << c.what;
    }
}

}  // namespace
}  // namespace letters
