// SPDX-License-Identifier: GPL-3.0-or-later
// The language benchmark's statistics: the score interval against published values, and the
// bootstrap's draws against what each way of drawing must and must not move.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "letter_stats.hpp"

namespace {

// Right where `right(speaker, letter)` says.
template <class F>
Outcomes outcomes(size_t speakers, size_t letters, F right) {
    Outcomes o{speakers, letters, {}};
    for (size_t s = 0; s < speakers; ++s)
        for (size_t l = 0; l < letters; ++l) o.right.push_back(right(s, l) ? 1 : 0);
    return o;
}

double width(const Interval& i) {
    return i.hi - i.lo;
}

}  // namespace

TEST(LetterStats, WilsonIntervalAsPublished) {
    // Newcombe (1998), Statistics in Medicine 17, 857-872, table I, method 3.
    struct Case {
        size_t right, n;
        double lo, hi;
    };
    const Case cases[] = {{81, 263, 0.2553, 0.3662},
                          {15, 148, 0.0624, 0.1605},
                          {0, 20, 0.0, 0.1611},
                          {1, 29, 0.0061, 0.1718},
                          {29, 29, 0.8830, 1.0}};
    for (const Case& c : cases) {
        const Interval i = wilson(c.right, c.n);
        EXPECT_NEAR(i.lo, c.lo, 5e-4) << c.right << "/" << c.n;
        EXPECT_NEAR(i.hi, c.hi, 5e-4) << c.right << "/" << c.n;
    }
}

TEST(LetterStats, BothSoundsOfAnItemAreDrawnTogether) {
    // The same items over themselves: every draw is exactly 1, whatever is drawn.
    std::mt19937 rng(7);
    const Outcomes o = outcomes(26, 30, [&](size_t, size_t) { return rng() % 3 != 0; });
    for (bool letters : {false, true})
        for (double r : bootstrap_ratios(o, o, {500, 3, 4, letters})) ASSERT_EQ(r, 1.0);
}

TEST(LetterStats, WhatEachWayOfDrawingMoves) {
    // One-bit right in some speakers' voices only, or for some letters only; the source
    // always right, so that the ratio is the one-bit share.
    const Outcomes source = outcomes(20, 26, [](size_t, size_t) { return true; });
    const Outcomes by_speaker = outcomes(20, 26, [](size_t s, size_t) { return s % 4 != 0; });
    const Outcomes by_letter = outcomes(20, 26, [](size_t, size_t l) { return l % 3 != 0; });
    struct Case {
        const char* what;
        const Outcomes& bits;
        bool letters;
        bool moves;
    };
    const Case cases[] = {{"speakers differ, speakers drawn", by_speaker, false, true},
                          {"speakers differ, both drawn", by_speaker, true, true},
                          {"letters differ, speakers drawn", by_letter, false, false},
                          {"letters differ, both drawn", by_letter, true, true}};
    for (const Case& c : cases) {
        const double point = static_cast<double>(c.bits.count()) / source.count();
        const std::vector<double> draws = bootstrap_ratios(c.bits, source, {2000, 5, 6, c.letters});
        ASSERT_EQ(draws.size(), 2000u) << c.what;
        const Interval i = percentile_interval(draws);
        const double mean = std::accumulate(draws.begin(), draws.end(), 0.0) / draws.size();
        EXPECT_NEAR(mean, point, 0.01) << c.what;
        EXPECT_LE(i.lo, point) << c.what;
        EXPECT_GE(i.hi, point) << c.what;
        if (c.moves) {
            // Three speakers in four (or two letters in three) right: a draw of 20 speakers (26
            // letters) has a spread of about 0.1 (0.09) around it.
            EXPECT_GT(width(i), 0.2) << c.what;
            EXPECT_LT(width(i), 0.5) << c.what;
        } else {
            EXPECT_EQ(width(i), 0.0) << c.what;
        }
    }
}

TEST(LetterStats, TwoLanguagesDrawTheSameSpeakers) {
    // Two languages whose one-bit letters fail in the same speakers' voices: drawn with the same
    // speaker seed, their ratios are the same draw by draw and their difference is nothing,
    // however many letters each has and whatever their letter seeds.
    auto bad_speakers = [](size_t s, size_t) { return s % 5 != 1 && s != 7; };
    const Outcomes a = outcomes(26, 26, bad_speakers), b = outcomes(26, 32, bad_speakers);
    const Outcomes sa = outcomes(26, 26, [](size_t, size_t) { return true; });
    const Outcomes sb = outcomes(26, 32, [](size_t, size_t) { return true; });
    const std::vector<double> ra = bootstrap_ratios(a, sa, {1000, 9, 10, false});
    const std::vector<double> rb = bootstrap_ratios(b, sb, {1000, 9, 11, false});
    const Interval d = percentile_interval(differences(ra, rb));
    EXPECT_NEAR(d.lo, 0.0, 1e-12);
    EXPECT_NEAR(d.hi, 0.0, 1e-12);
    EXPECT_GT(width(percentile_interval(ra)), 0.1);
    // Other speakers drawn for one of them: the difference spreads.
    const std::vector<double> rc = bootstrap_ratios(b, sb, {1000, 12, 11, false});
    EXPECT_GT(width(percentile_interval(differences(ra, rc))), 0.1);
}

TEST(LetterStats, PercentileIntervalLeavesOutDrawsWithoutARatio) {
    std::vector<double> v;
    for (int i = 1000; i >= 1; --i) v.push_back(i);
    for (int i = 0; i < 300; ++i) v.push_back(std::nan(""));
    const Interval i = percentile_interval(v);
    EXPECT_NEAR(i.lo, 25.5, 1.0);
    EXPECT_NEAR(i.hi, 975.5, 1.0);
    // A draw in which the source had nothing right gives no ratio.
    const Outcomes none = outcomes(3, 4, [](size_t, size_t) { return false; });
    for (double r : bootstrap_ratios(none, none, {10, 1, 2, false})) EXPECT_TRUE(std::isnan(r));
}
