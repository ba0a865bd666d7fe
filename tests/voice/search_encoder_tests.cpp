// SPDX-License-Identifier: GPL-3.0-or-later
// The search encoder: on a small spoken-like fixture its bits cost no more, under its own
// measure, than the thresholds' bits; where the recording is quiet (against its loudest stretch,
// not its peak sample) the bit holds; the gate that follows the noise keeps a hissing pause
// still; and the default voice is made with the presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
#include "voice/converter.hpp"
#include "voice/search_encoder.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

size_t at(double seconds) {
    return static_cast<size_t>(seconds * SPEAKER_SAMPLE_RATE);
}

// At the speaker's rate: a vowel (a 140 Hz buzz whose harmonics fall 6 dB an octave, through
// three formants, with a little breath), a pause of digital silence, a hiss like an "s", a
// pause holding faint noise (-40 dB, below the gate), and a softer vowel at another pitch.
// 0.6 s, so that the search decides bits several times over.
std::vector<float> fixture() {
    std::mt19937 rng(7);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<float> x(at(0.6), 0.0f);
    auto vowel = [&](size_t from, size_t to, double f0, double gain) {
        for (size_t i = from; i < to; ++i) {
            const double t = static_cast<double>(i - from) / SPEAKER_SAMPLE_RATE;
            const double env = std::sin(kPi * static_cast<double>(i - from) / (to - from));
            double v = 0;
            for (int h = 1; h * f0 < SPEAKER_SAMPLE_RATE / 2; ++h) {
                const double f = h * f0;
                const double formants = 1 / (1 + std::pow((f - 700) / 150, 2)) +
                                        0.6 / (1 + std::pow((f - 1200) / 200, 2)) +
                                        0.3 / (1 + std::pow((f - 2600) / 300, 2)) + 0.05;
                v += formants / h * std::sin(2 * kPi * f * t + h);
            }
            x[i] = static_cast<float>(gain * env * (v + 0.01 * white(rng)));
        }
    };
    vowel(at(0.00), at(0.18), 140, 0.4);
    for (size_t i = at(0.26); i < at(0.34); ++i) {
        const double env =
            std::sin(kPi * static_cast<double>(i - at(0.26)) / (at(0.34) - at(0.26)));
        x[i] = static_cast<float>(0.15 * env * white(rng));
    }
    for (size_t i = at(0.34); i < at(0.44); ++i) x[i] = static_cast<float>(0.004 * white(rng));
    vowel(at(0.44), at(0.6), 190, 0.25);
    return x;
}

// Converts at the speaker's rate without trimming, so the bits line up with the samples, and
// gives the search's plan of the same samples.
std::vector<uint8_t> convert(const std::vector<float>& x, ConvertOptions opt,
                             SearchPlan* plan = nullptr) {
    Audio a{x, SPEAKER_SAMPLE_RATE};
    opt.trim = false;
    std::vector<uint8_t> bits;
    ConvertSource src;
    EXPECT_EQ(convert_audio(a, opt, bits, &src), "");
    EXPECT_EQ(bits.size(), (x.size() + 7) / 8);
    if (plan) {
        float peak = 0;
        for (float v : src.samples) peak = std::max(peak, std::fabs(v));
        for (float& v : src.samples) v /= peak;
        *plan = search_plan(src.samples, opt.search_gate_db, opt.search_noise_margin_db);
    }
    return bits;
}

int bit_at(const std::vector<uint8_t>& bits, size_t i) {
    return (bits[i >> 3] >> (7 - (i & 7))) & 1;
}

size_t flips_in(const std::vector<uint8_t>& bits, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from + 1; i < to; ++i) n += bit_at(bits, i) != bit_at(bits, i - 1);
    return n;
}

// The held runs of a plan, as [from, to).
std::vector<std::pair<size_t, size_t>> held_runs(const SearchPlan& plan) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < plan.held.size();) {
        if (!plan.held[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < plan.held.size() && plan.held[j]) ++j;
        runs.push_back({i, j});
        i = j;
    }
    return runs;
}

// The power spectrum of `x` summed over Hann-windowed frames of 2048 (half overlapping), by
// a plain radix-2 transform: one value a bin, bin k at k * rate / 2048.
std::vector<double> power_spectrum(const std::vector<float>& x) {
    constexpr size_t kN = 2048;
    std::vector<double> power(kN / 2 + 1, 0.0);
    std::vector<std::complex<double>> a(kN);
    for (size_t start = 0; start + kN <= x.size(); start += kN / 2) {
        for (size_t j = 0; j < kN; ++j) {
            const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(j) / kN);
            a[j] = hann * x[start + j];
        }
        for (size_t i = 1, j = 0; i < kN; ++i) {
            size_t bit = kN >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        for (size_t len = 2; len <= kN; len <<= 1) {
            const std::complex<double> wl = std::polar(1.0, -2 * kPi / static_cast<double>(len));
            for (size_t i = 0; i < kN; i += len) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < len / 2; ++k, w *= wl) {
                    const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }
        for (size_t k = 0; k <= kN / 2; ++k) power[k] += std::norm(a[k]);
    }
    return power;
}

}  // namespace

TEST(SearchEncoder, CostsNoMoreThanTheThresholdsUnderItsOwnMeasure) {
    // Where the gate holds the bit, the search pays for the constant level while a threshold
    // may follow faint noise more cheaply: so the whole cost is compared where the pauses are
    // digital silence (everyone holds there), and the cost of the free samples everywhere.
    std::vector<float> noisy = fixture(), silent = noisy;
    std::fill(silent.begin() + static_cast<long>(at(0.34)),
              silent.begin() + static_cast<long>(at(0.44)), 0.0f);
    for (const auto* x : {&silent, &noisy}) {
        const bool whole = x == &silent;
        SCOPED_TRACE(whole ? "silent pauses" : "a faint noise in a pause");
        SearchPlan plan;
        const std::vector<uint8_t> search =
            convert(*x, convert_options_for(ConvertUse::speech), &plan);
        ASSERT_EQ(plan.target.size(), x->size());
        double free_search = 0;
        const double cost_search = search_cost(plan, search, &free_search);
        // The bits are the path the search found, whatever its traceback decided on the way.
        double path_cost = 0;
        EXPECT_EQ(search_encode(plan, SEARCH_MAX_PATHS, &path_cost), search);
        EXPECT_DOUBLE_EQ(path_cost, cost_search);

        struct Threshold {
            const char* name;
            OneBitMethod method;
            double hysteresis;
        };
        const Threshold thresholds[] = {
            {"schmitt 1 %", OneBitMethod::schmitt, 0.01},
            {"schmitt 2 %", OneBitMethod::schmitt, 0.02},
            {"adaptive", OneBitMethod::adaptive, 0.02},
            {"sign", OneBitMethod::sign, 0},
        };
        for (const Threshold& t : thresholds) {
            SCOPED_TRACE(t.name);
            ConvertOptions opt;
            opt.method = t.method;
            opt.hysteresis = t.hysteresis;
            double free_other = 0;
            const double cost_other = search_cost(plan, convert(*x, opt), &free_other);
            EXPECT_LE(free_search, free_other);
            if (whole) {
                EXPECT_LE(cost_search, cost_other);
            }
        }
        // And fewer paths find dearer bits.
        double one_path = 0;
        search_encode(plan, 1, &one_path);
        EXPECT_LT(cost_search, one_path);
    }
}

TEST(SearchEncoder, ItsMeasureWeighsTheErrorAsDescribed) {
    // An error that is a sine of amplitude A (all bits 0 against a target of -1 - A sin) costs,
    // once the filters have settled, A^2/2 (|W|^2 |L|^2 + 0.6 |H|^2) a sample, where W is the
    // hop's weighting filter, L the 5.5 kHz band and H the 5.5 kHz treble filter, both fourth-order
    // Butterworth by the bilinear transform (whose magnitude is exact in tan(w/2)).
    struct Case {
        double hz;
        std::vector<std::pair<int, double>> weights;  // i, w_i
    };
    const Case cases[] = {
        {1000, {}},
        {4000, {}},
        {5500, {}},
        {7000, {}},
        {1000, {{2, -0.9}}},
        {3000, {{3, 0.5}, {16, 0.3}}},
        {500, {{1, -0.7}, {9, 0.2}}},
    };
    const double rate = SPEAKER_SAMPLE_RATE, amp = 0.5;
    const size_t n = at(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz, " + std::to_string(c.weights.size()) + " taps");
        const double w = 2 * kPi * c.hz / rate;
        SearchPlan plan;
        plan.held.assign(n, 0);
        plan.target.resize(n);
        for (size_t i = 0; i < n; ++i)
            plan.target[i] = -1 - amp * std::sin(w * static_cast<double>(i));
        std::array<double, SEARCH_ORDER> taps{};
        std::complex<double> wz = 1;
        for (auto [i, v] : c.weights) {
            taps[static_cast<size_t>(i - 1)] = v;
            wz += v * std::polar(1.0, -w * i);
        }
        plan.weights.assign((n + SEARCH_HOP - 1) / SEARCH_HOP, taps);
        const double band = std::tan(w / 2) / std::tan(kPi * 5500 / rate);
        const double treble = std::tan(kPi * 5500 / rate) / std::tan(w / 2);
        const double l2 = 1 / (1 + std::pow(band, 8)), h2 = 1 / (1 + std::pow(treble, 8));
        const double expected = amp * amp / 2 * (std::norm(wz) * l2 + 0.6 * h2);
        // The second half of the second, the filters long settled.
        const std::vector<uint8_t> zeros(n / 8, 0), half(n / 16, 0);
        const double got =
            (search_cost(plan, zeros) - search_cost(plan, half)) / static_cast<double>(n / 2);
        EXPECT_NEAR(got, expected, 0.01 * expected + 1e-6);
    }
}

TEST(SearchEncoder, ItsMeasureHearsTheBitsThroughThePlaybackFilter) {
    // Bits that alternate against a silent target are a tone of power 1 (at half the rate, or
    // at a quarter of it for 1100...), which the cone's two low-passes (y += a (x - y),
    // a = 1 - exp(-2 pi 4.5 kHz / rate)) soften before the band and treble filters weigh it: a
    // sample then costs |C|^2 (|L|^2 + 0.6 |H|^2), as in the test above.
    struct Case {
        uint8_t pattern;
        double hz;
    };
    const double rate = SPEAKER_SAMPLE_RATE;
    const Case cases[] = {{0xAA, rate / 2}, {0xCC, rate / 4}};
    const double a = 1 - std::exp(-2 * kPi * 4500 / rate);
    const size_t n = at(1.0) / 8 * 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz");
        SearchPlan plan;
        plan.held.assign(n, 0);
        plan.target.assign(n, 0.0);
        plan.weights.assign((n + SEARCH_HOP - 1) / SEARCH_HOP, {});
        const double w = 2 * kPi * c.hz / rate;
        const double c2 = std::pow(a / std::abs(1.0 - (1 - a) * std::polar(1.0, -w)), 4);
        // tan(w/2) is infinite at half the rate: the band takes all of it off, the treble none.
        const double t = std::tan(std::min(w / 2, kPi / 2 - 1e-9));
        const double band = t / std::tan(kPi * 5500 / rate);
        const double treble = std::tan(kPi * 5500 / rate) / t;
        const double l2 = 1 / (1 + std::pow(band, 8)), h2 = 1 / (1 + std::pow(treble, 8));
        const double expected = c2 * (l2 + 0.6 * h2);
        const std::vector<uint8_t> bits(n / 8, c.pattern), half(n / 16, c.pattern);
        const double got =
            (search_cost(plan, bits) - search_cost(plan, half)) / static_cast<double>(n / 2);
        EXPECT_NEAR(got, expected, 0.01 * expected);
    }
}

TEST(SearchEncoder, ItsTargetIsLevelledAndItsWeightingFollowsTheSound) {
    // A steady sound (a 1 kHz tone and a faint 2.5 kHz partial, which the clip at 1.5 leaves
    // alone), then the same 10 dB softer: the level stage brings both to an RMS of 0.75; the
    // weighting filter of each hop is the target's own envelope (order-16 LPC), so it takes
    // nearly all of the sound's energy away (whitens it), where a filter with its signs or
    // taps wrong would not.
    std::vector<float> x(at(0.6), 0.0f);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / SPEAKER_SAMPLE_RATE;
        const double v = std::sin(2 * kPi * 1000 * t) + 0.1 * std::sin(2 * kPi * 2500 * t);
        x[i] = static_cast<float>(v * (i < at(0.3) ? 1 : std::pow(10.0, -10.0 / 20)));
    }
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    for (float& v : x) v /= peak;
    const SearchPlan plan = search_plan(x);
    for (auto [from, to] : {std::pair{at(0.1), at(0.25)}, std::pair{at(0.4), at(0.55)}}) {
        SCOPED_TRACE("from " + std::to_string(from));
        double s2 = 0, r2 = 0, top = 0;
        for (size_t i = from; i < to; ++i) {
            ASSERT_FALSE(plan.held[i]);
            const double s = plan.target[i];
            double r = s;
            const auto& w = plan.weights[i / SEARCH_HOP];
            for (int k = 1; k <= SEARCH_ORDER; ++k) r += w[k - 1] * plan.target[i - k];
            s2 += s * s;
            r2 += r * r;
            top = std::max(top, std::fabs(s));
        }
        EXPECT_NEAR(std::sqrt(s2 / static_cast<double>(to - from)), 0.75, 0.04);
        EXPECT_LE(top, 1.5);
        EXPECT_LT(r2, 0.05 * s2);
    }
}

TEST(SearchEncoder, AHeldStretchGivesAConstantBit) {
    const std::vector<float> x = fixture();
    SearchPlan plan;
    const std::vector<uint8_t> bits = convert(x, convert_options_for(ConvertUse::speech), &plan);
    // Both pauses are held all through, away from the sounds' edges (the gate looks 5 ms each
    // way), and the vowels are not.
    for (auto [from, to] : {std::pair{at(0.19), at(0.25)}, std::pair{at(0.35), at(0.43)}})
        for (size_t i = from; i < to; ++i) ASSERT_TRUE(plan.held[i]) << "sample " << i;
    for (size_t i = at(0.05); i < at(0.13); ++i) ASSERT_FALSE(plan.held[i]) << "sample " << i;
    const auto runs = held_runs(plan);
    ASSERT_GE(runs.size(), 2u);
    for (auto [from, to] : runs) {
        SCOPED_TRACE("held from " + std::to_string(from) + " to " + std::to_string(to));
        EXPECT_EQ(flips_in(bits, from, to), 0u);
        // Held from the start, the cone stays at rest.
        if (from == 0) {
            EXPECT_EQ(bit_at(bits, 0), 0);
        }
    }
    // The faint noise in the second pause is what a threshold turns into clicks.
    ConvertOptions schmitt;
    schmitt.hysteresis = 0.01;
    EXPECT_GT(flips_in(convert(x, schmitt), at(0.35), at(0.43)), 10u);
    // The target is silent where held, and the search sounds where it is not.
    for (size_t i = 0; i < x.size(); ++i) {
        if (plan.held[i]) {
            ASSERT_EQ(plan.target[i], 0.0) << "sample " << i;
        }
    }
    EXPECT_GT(flips_in(bits, at(0.05), at(0.13)), 100u);
}

TEST(SearchEncoder, AClickDoesNotSilenceASoftWord) {
    // A click (one full-scale sample) and then a soft word whose peak is 20 dB below it: a
    // murmur (a voiced consonant, 12 dB below the vowel's loudness) and a vowel, then a pause
    // with faint noise 40 dB below the vowel. The gate is set against the loudest 10 ms, which
    // the click's one sample barely raises (it is 1/sqrt(165) over the window, -22 dB), so the
    // murmur is spoken; a gate set against the peak sample would be at -30 dB of the click and
    // hold the bit all through it. The pauses stay still either way.
    std::mt19937 rng(5);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<float> x(at(0.5), 0.0f);
    auto buzz = [&](size_t from, size_t to, double f0, double formant_hz, double rms) {
        std::vector<double> v(to - from, 0.0);
        double sum = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const double t = static_cast<double>(i) / SPEAKER_SAMPLE_RATE;
            for (int h = 1; h * f0 < SPEAKER_SAMPLE_RATE / 2; ++h) {
                const double f = h * f0;
                v[i] += (1 / (1 + std::pow((f - formant_hz) / 200, 2)) + 0.05) / h *
                        std::sin(2 * kPi * f * t + h);
            }
            v[i] += 0.01 * white(rng);
            sum += v[i] * v[i];
        }
        const double g = rms / std::sqrt(sum / static_cast<double>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) x[from + i] = static_cast<float>(g * v[i]);
    };
    const double vowel_rms = 0.035;
    buzz(at(0.20), at(0.38), 140, 700, vowel_rms);
    float vowel_peak = 0;
    for (size_t i = at(0.20); i < at(0.38); ++i) vowel_peak = std::max(vowel_peak, std::fabs(x[i]));
    for (size_t i = at(0.20); i < at(0.38); ++i) x[i] *= 0.1f / vowel_peak;  // -20 dB
    const double loudness = vowel_rms * 0.1 / vowel_peak;
    buzz(at(0.10), at(0.20), 140, 300, loudness * std::pow(10.0, -12.0 / 20));
    for (size_t i = at(0.38); i < x.size(); ++i)
        x[i] = static_cast<float>(loudness * 0.01 * white(rng));
    x[at(0.05)] = 1.0f;

    SearchPlan plan;
    const std::vector<uint8_t> bits = convert(x, convert_options_for(ConvertUse::speech), &plan);
    // The murmur's level is about -38 dB of the peak, well under a peak-based gate at -30 dB.
    for (size_t i = at(0.11); i < at(0.19); ++i) ASSERT_FALSE(plan.held[i]) << "sample " << i;
    EXPECT_GT(flips_in(bits, at(0.11), at(0.19)), 100u);
    EXPECT_GT(flips_in(bits, at(0.22), at(0.36)), 100u);
    // Before the click, between it and the word, and after the word nothing sounds.
    for (auto [from, to] : {std::pair{size_t{0}, at(0.04)}, std::pair{at(0.06), at(0.09)},
                            std::pair{at(0.39), x.size()}}) {
        for (size_t i = from; i < to; ++i) ASSERT_TRUE(plan.held[i]) << "sample " << i;
        EXPECT_EQ(flips_in(bits, from, to), 0u);
    }
    EXPECT_EQ(bit_at(bits, 0), 0);
}

TEST(SearchEncoder, WithAPathForEverySequenceItFindsTheCheapest) {
    // Up to 32 sequences, 32 paths: nothing is dropped, so the bits must be the cheapest of
    // all the sequences the held samples allow, found here by pricing every one of them.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> level(-1.5, 1.5), weight(-0.6, 0.6);
    struct Case {
        size_t n;
        std::vector<size_t> held;
    };
    const Case cases[] = {{5, {}}, {7, {2, 3}}, {6, {0}}};
    for (const Case& c : cases) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::to_string(c.n) + " samples, round " + std::to_string(round));
            SearchPlan plan;
            plan.held.assign(c.n, 0);
            for (size_t i : c.held) plan.held[i] = 1;
            for (size_t i = 0; i < c.n; ++i) plan.target.push_back(plan.held[i] ? 0 : level(rng));
            plan.weights.resize(1);
            for (double& w : plan.weights[0]) w = weight(rng);

            double best_cost = std::numeric_limits<double>::infinity();
            std::vector<uint8_t> best_bits;
            for (unsigned seq = 0; seq < (1u << c.n); ++seq) {
                std::vector<uint8_t> bits(1, 0);
                bool allowed = true;
                for (size_t i = 0; i < c.n; ++i) {
                    const unsigned bit = (seq >> i) & 1, before = i ? (seq >> (i - 1)) & 1 : 0;
                    if (plan.held[i] && bit != before) allowed = false;
                    if (bit) bits[0] |= static_cast<uint8_t>(0x80 >> i);
                }
                if (!allowed) continue;
                const double cost = search_cost(plan, bits);
                if (cost < best_cost) {
                    best_cost = cost;
                    best_bits = bits;
                }
            }
            double cost = 0;
            EXPECT_EQ(search_encode(plan, SEARCH_MAX_PATHS, &cost), best_bits);
            EXPECT_DOUBLE_EQ(cost, best_cost);
        }
    }
}

TEST(SearchEncoder, WithFewerPathsItKeepsTheCheapestCandidatesAtEverySample) {
    // Where there are more candidates than paths, the cheapest survive, ties to the earlier
    // candidate. Here every candidate is a whole sequence of bits, priced from the start by
    // search_cost; the search's answer must be the cheapest of the sequences that survive.
    const SearchPlan whole = search_plan(fixture());
    constexpr size_t kSamples = 160;
    for (int paths : {1, 2, 5, SEARCH_MAX_PATHS}) {
        SCOPED_TRACE(std::to_string(paths) + " paths");
        std::vector<std::vector<uint8_t>> kept = {{}};  // one bit an entry
        SearchPlan prefix;
        prefix.weights = whole.weights;
        std::vector<double> costs;
        auto pack = [](const std::vector<uint8_t>& seq) {
            std::vector<uint8_t> bytes((seq.size() + 7) / 8, 0);
            for (size_t i = 0; i < seq.size(); ++i)
                if (seq[i]) bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
            return bytes;
        };
        for (size_t t = 0; t < kSamples; ++t) {
            prefix.target.push_back(whole.target[t]);
            prefix.held.push_back(whole.held[t]);
            std::vector<std::vector<uint8_t>> cand;
            for (const std::vector<uint8_t>& seq : kept) {
                const uint8_t last = seq.empty() ? 0 : seq.back();
                for (uint8_t bit = 0; bit < 2; ++bit) {
                    if (whole.held[t] && bit != last) continue;
                    cand.push_back(seq);
                    cand.back().push_back(bit);
                }
            }
            std::vector<double> cost;
            for (const std::vector<uint8_t>& seq : cand)
                cost.push_back(search_cost(prefix, pack(seq)));
            std::vector<size_t> rank(cand.size());
            for (size_t i = 0; i < rank.size(); ++i) rank[i] = i;
            std::stable_sort(rank.begin(), rank.end(),
                             [&](size_t a, size_t b) { return cost[a] < cost[b]; });
            if (rank.size() > static_cast<size_t>(paths)) rank.resize(static_cast<size_t>(paths));
            std::sort(rank.begin(), rank.end());
            kept.clear();
            costs.clear();
            for (size_t i : rank) {
                kept.push_back(cand[i]);
                costs.push_back(cost[i]);
            }
        }
        const size_t best =
            static_cast<size_t>(std::min_element(costs.begin(), costs.end()) - costs.begin());
        SearchPlan plan = prefix;
        double cost = 0;
        EXPECT_EQ(search_encode(plan, paths, &cost), pack(kept[best]));
        EXPECT_DOUBLE_EQ(cost, costs[best]);
    }
}

TEST(SearchEncoder, SameRecordingSameBits) {
    const std::vector<float> x = fixture();
    const ConvertOptions opt = convert_options_for(ConvertUse::speech);
    const std::vector<uint8_t> first = convert(x, opt);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(convert(x, opt), first);
    // Silence, and nothing at all, are no trouble.
    const std::vector<uint8_t> silent = convert(std::vector<float>(1000, 0.0f), opt);
    EXPECT_EQ(silent, std::vector<uint8_t>(125, 0));
    EXPECT_TRUE(search_encode(search_plan({})).empty());
    // Nor are samples that are not numbers, as a broken float WAV may hold.
    std::vector<float> broken = x;
    broken[at(0.1)] = std::nanf("");
    broken[at(0.3)] = std::numeric_limits<float>::infinity();
    broken[at(0.5)] = -std::numeric_limits<float>::infinity();
    const std::vector<uint8_t> from_broken = convert(broken, opt);
    EXPECT_EQ(from_broken.size(), first.size());
    // They are silence, and the rest of the recording still sounds, by any method.
    EXPECT_GT(flips_in(from_broken, at(0.46), at(0.58)), 100u);
    EXPECT_GT(flips_in(convert(broken, convert_options_for(ConvertUse::song)), at(0.46), at(0.58)),
              100u);
    SearchPlan plan = search_plan(broken);
    for (size_t i = 0; i < broken.size(); ++i) ASSERT_TRUE(std::isfinite(plan.target[i])) << i;
}

TEST(SearchEncoder, TheMicrophonesGateFollowsTheNoiseOfItsPauses) {
    // A word recorded with 0.3 s of hiss at -30 dB before and after it, loud enough to open
    // the fixed gate now and then; and the same word cut tight, with no pauses to learn from.
    std::mt19937 rng(3);
    std::normal_distribution<double> white(0.0, 1.0);
    const std::vector<float> whole = fixture();
    const std::vector<float> word(whole.begin(), whole.begin() + static_cast<long>(at(0.18)));
    float peak = 0;
    for (float v : word) peak = std::max(peak, std::fabs(v));
    const size_t pad = at(0.3);
    std::vector<float> padded(word.size() + 2 * pad, 0.0f);
    for (size_t i = 0; i < padded.size(); ++i) {
        padded[i] = static_cast<float>(peak * std::pow(10.0, -30.0 / 20) * white(rng));
        if (i >= pad && i < pad + word.size()) padded[i] += word[i - pad];
    }
    const ConvertOptions speech = convert_options_for(ConvertUse::speech);
    const ConvertOptions microphone = convert_options_for(ConvertUse::microphone);
    SearchPlan fixed, following;
    const std::vector<uint8_t> by_fixed = convert(padded, speech, &fixed);
    const std::vector<uint8_t> by_following = convert(padded, microphone, &following);
    const size_t lead_flips_fixed = flips_in(by_fixed, 0, pad - at(0.01));
    EXPECT_GT(lead_flips_fixed, 20u);
    EXPECT_EQ(flips_in(by_following, 0, pad - at(0.01)), 0u);
    EXPECT_EQ(flips_in(by_following, pad + word.size() + at(0.01), padded.size()), 0u);
    // The word still sounds.
    EXPECT_GT(flips_in(by_following, pad + at(0.05), pad + at(0.13)), 100u);

    // Cut tight, the gate cannot tell noise from quiet speech and stays where it was.
    SearchPlan tight_fixed, tight_following;
    convert(word, speech, &tight_fixed);
    convert(word, microphone, &tight_following);
    EXPECT_EQ(tight_following.held, tight_fixed.held);
    EXPECT_EQ(tight_following.target, tight_fixed.target);
}

TEST(SearchEncoder, TheDefaultVoiceIsMadeWithThePresets) {
    // A few of the synthesiser's recordings, converted here with the presets, are the bits of
    // the default voice's libraries: the spoken items by speech, the song by song.
    const std::string work = std::string(LETRAVOX_BUILD_DIR) + "/voice-work";
    std::ifstream in(work + "/items.tsv");
    ASSERT_TRUE(in) << work;
    std::string line;
    int checked = 0, row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> c;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) c.push_back(col);
        ASSERT_EQ(c.size(), 4u) << line;
        const bool song = c[1] == "abcsong";
        if (!song && row++ % 20 != 0) continue;
        SCOPED_TRACE(c[1]);
        Audio audio;
        ASSERT_EQ(read_audio(c[3], audio), "");
        std::vector<uint8_t> expected, got;
        ASSERT_EQ(
            convert_audio(audio, convert_options_for(song ? ConvertUse::song : ConvertUse::speech),
                          expected),
            "");
        SlbLibrary lib;
        ASSERT_EQ(lib.open(std::string(LETRAVOX_BUILD_DIR) + "/data/" + c[0]), "");
        ASSERT_EQ(lib.load(c[1], got), "");
        EXPECT_EQ(got, expected);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(SearchEncoder, TheDefaultVoiceHissesLittleAsPlayed) {
    // The one-bit voice's error lies above the band the words need; the search keeps it out
    // of the band it measures (to 5.5 kHz, the bits heard through the playback filter) and
    // the playback filter takes most of what lies above. Of the power the program plays of
    // the spoken items, 5.1 % lies between 4 and 8 kHz (the synthesiser's own recordings:
    // under 1 %); measured on the bits themselves to 4.5 kHz it was 5.8 %, with the band of
    // before that (4 kHz) 9.0 %, with the filter of before (7 kHz) 10.2 %. And the whistle
    // near the top (8 to 9 kHz) stays under 1 % (0.75 %).
    constexpr int kRate = 44100;
    std::vector<double> power;
    int items = 0;
    for (const char* name : {"banger.slb", "alphabet.slb"}) {
        SlbLibrary lib;
        ASSERT_EQ(lib.open(std::string(LETRAVOX_BUILD_DIR) + "/data/" + name), "");
        for (const SlbListing& e : lib.entries()) {
            std::vector<uint8_t> bits;
            ASSERT_EQ(lib.load(e.key, bits), "") << e.key;
            const std::vector<double> p =
                power_spectrum(speaker_render_bits(bits.data(), bits.size(), kRate, 100));
            power.resize(p.size(), 0.0);
            for (size_t k = 0; k < p.size(); ++k) power[k] += p[k];
            ++items;
        }
    }
    ASSERT_GE(items, 50);
    double all = 0, hiss = 0, whistle = 0;
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * kRate / 2048;
        all += power[k];
        if (hz >= 4000 && hz < 8000) hiss += power[k];
        if (hz >= 8000 && hz < 9000) whistle += power[k];
    }
    EXPECT_LT(hiss / all, 0.07);
    EXPECT_LT(whistle / all, 0.01);
}
