// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of the language benchmark's letters: how sure a share of letters told right
// is, and how sure the ratio of two such shares is.
//
// Every letter is said by every speaker, so that the items are not independent of each other:
// a speaker the templates do not suit is misheard in most letters, and a letter whose name
// sounds like another's is misheard in most speakers' voices. The ratios' intervals therefore
// come from a bootstrap that draws whole speakers (with replacement) and takes all their
// letters; drawing the letters as well answers for letters like these, not for the alphabet.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

struct Interval {
    double lo = 0, hi = 0;
};

// The Wilson score interval of `right` of `n` (z 1.96: 95 %).
inline Interval wilson(size_t right, size_t n, double z = 1.96) {
    if (n == 0) return {0, 1};
    const double nn = static_cast<double>(n), p = static_cast<double>(right) / nn;
    const double z2 = z * z, centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = z / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Which items were told right: one value a speaker and letter, a speaker's letters together.
struct Outcomes {
    size_t speakers = 0, letters = 0;
    std::vector<uint8_t> right;
    uint8_t at(size_t speaker, size_t letter) const { return right[speaker * letters + letter]; }
    size_t count() const {
        size_t n = 0;
        for (uint8_t r : right) n += r;
        return n;
    }
};

// How a bootstrap draws: the speakers anew always (they are a few of the voices a letter can be
// said in), the letters too where the question is about letters like these rather than about
// this alphabet's own. Each from its own seed, so that two languages can be drawn with the same
// speakers (their speakers are the same voices) and their own letters.
struct Draws {
    size_t reps = 2000;
    uint32_t speaker_seed = 1, letter_seed = 2;
    bool letters = false;
};

// The ratio count(num) / count(den) in bootstrap draws of speakers (and letters), the same draw
// for both (they are the same items heard two ways). A draw whose den has nothing right gives
// no ratio: NaN, kept in its place so that draw i of two languages stays the same draw.
inline std::vector<double> bootstrap_ratios(const Outcomes& num, const Outcomes& den,
                                            const Draws& how) {
    std::vector<double> ratios;
    if (num.speakers == 0 || num.letters == 0) return ratios;
    std::mt19937 rng_s(how.speaker_seed), rng_l(how.letter_seed);
    std::uniform_int_distribution<size_t> speaker(0, num.speakers - 1), letter(0, num.letters - 1);
    std::vector<size_t> times_s(num.speakers), times_l(num.letters);
    for (size_t r = 0; r < how.reps; ++r) {
        std::fill(times_s.begin(), times_s.end(), 0);
        std::fill(times_l.begin(), times_l.end(), how.letters ? 0 : 1);
        for (size_t i = 0; i < num.speakers; ++i) ++times_s[speaker(rng_s)];
        if (how.letters)
            for (size_t i = 0; i < num.letters; ++i) ++times_l[letter(rng_l)];
        double a = 0, b = 0;
        for (size_t s = 0; s < num.speakers; ++s) {
            if (times_s[s] == 0) continue;
            for (size_t l = 0; l < num.letters; ++l) {
                const double w = static_cast<double>(times_s[s] * times_l[l]);
                a += w * num.at(s, l);
                b += w * den.at(s, l);
            }
        }
        ratios.push_back(b > 0 ? a / b : std::nan(""));
    }
    return ratios;
}

// The central `level` of the values but NaN (percentile interval).
inline Interval percentile_interval(std::vector<double> v, double level = 0.95) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    if (v.empty()) return {0, 0};
    std::sort(v.begin(), v.end());
    const double tail = (1 - level) / 2 * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(tail));
    const auto hi = static_cast<size_t>(std::ceil(static_cast<double>(v.size() - 1) - tail));
    return {v[lo], v[std::min(hi, v.size() - 1)]};
}

// The differences a[i] - b[i] of two languages' bootstrap ratios, draw by draw: the
// distribution of the difference of the two ratios.
inline std::vector<double> differences(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d.push_back(a[i] - b[i]);
    return d;
}
