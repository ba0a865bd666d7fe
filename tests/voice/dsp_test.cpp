// SPDX-License-Identifier: GPL-3.0-or-later
// The Butterworth sections against the known response of a Butterworth filter made by the
// bilinear transform, measured on sines run through them: |H|^2 = 1 / (1 + r^(2n)) with
// r = tan(pi f / rate) / tan(pi cut / rate), n the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "voice/dsp.hpp"

namespace {

constexpr double kRate = 16571.97;

double butterworth_gain(double hz, double cut_hz, int order) {
    const double r =
        std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * cut_hz / kRate);
    return 1 / std::sqrt(1 + std::pow(r, 2 * order));
}

// The amplitude a sine of `hz` comes out with once the filter has settled, found by
// correlation with a sine and a cosine over many periods.
double measured_gain(const std::vector<Biquad>& sections, double hz) {
    std::vector<std::vector<double>> z(sections.size(), std::vector<double>(2, 0.0));
    const int settle = 8000, n = 40000;
    double s_sum = 0, c_sum = 0;
    for (int i = 0; i < settle + n; ++i) {
        const double phase = 2 * std::numbers::pi * hz * i / kRate;
        double y = hz == 0 ? 1.0 : std::sin(phase);
        for (size_t k = 0; k < sections.size(); ++k) y = biquad_step(sections[k], y, z[k].data());
        if (i < settle) continue;
        if (hz == 0) return std::fabs(y);  // settled: the last value is the gain
        s_sum += y * std::sin(phase);
        c_sum += y * std::cos(phase);
    }
    return 2.0 / n * std::hypot(s_sum, c_sum);
}

TEST(Butterworth, SectionsHaveTheButterworthResponse) {
    const Biquad high2 = butterworth(true, 200, std::sqrt(0.5), kRate);
    const std::vector<Biquad> low4 = {butterworth(false, 4000, BUTTERWORTH4_Q[0], kRate),
                                      butterworth(false, 4000, BUTTERWORTH4_Q[1], kRate)};
    const std::vector<Biquad> high4 = {butterworth(true, 5500, BUTTERWORTH4_Q[0], kRate),
                                       butterworth(true, 5500, BUTTERWORTH4_Q[1], kRate)};
    struct Case {
        const char* what;
        std::vector<Biquad> sections;
        double cut_hz;
        int order;  // negative: a high-pass
        double hz;
    };
    const Case cases[] = {
        {"2nd-order high-pass, DC", {high2}, 200, -2, 0},
        {"2nd-order high-pass, an octave below", {high2}, 200, -2, 100},
        {"2nd-order high-pass, at the cut", {high2}, 200, -2, 200},
        {"2nd-order high-pass, in the voice", {high2}, 200, -2, 1000},
        {"4th-order low-pass, DC", low4, 4000, 4, 0},
        {"4th-order low-pass, in the band", low4, 4000, 4, 1000},
        {"4th-order low-pass, at the cut", low4, 4000, 4, 4000},
        {"4th-order low-pass, above", low4, 4000, 4, 6000},
        {"4th-order high-pass, in the band", high4, 5500, -4, 2000},
        {"4th-order high-pass, at the cut", high4, 5500, -4, 5500},
        {"4th-order high-pass, above", high4, 5500, -4, 7500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double expected;
        if (c.order > 0) {
            expected = butterworth_gain(c.hz, c.cut_hz, c.order);
        } else {
            // A Butterworth high-pass: |H|^2 = r^(2n) / (1 + r^(2n)).
            const double low = butterworth_gain(c.hz, c.cut_hz, -c.order);
            expected = std::sqrt(std::max(0.0, 1 - low * low));
        }
        EXPECT_NEAR(measured_gain(c.sections, c.hz), expected, 2e-3);
    }
    // -3 dB at the cut, whatever the order.
    EXPECT_NEAR(measured_gain(low4, 4000), std::sqrt(0.5), 2e-3);
    EXPECT_NEAR(measured_gain({high2}, 200), std::sqrt(0.5), 2e-3);
}

TEST(Butterworth, NotANumberIsSilenceAndEverythingElseItself) {
    EXPECT_EQ(silence_if_not_a_number(std::nanf("")), 0.0f);
    EXPECT_EQ(silence_if_not_a_number(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(silence_if_not_a_number(-std::numeric_limits<float>::infinity()), 0.0f);
    for (float v : {0.0f, -1.0f, 0.25f, 1e-30f, 3.5f}) EXPECT_EQ(silence_if_not_a_number(v), v);
}

}  // namespace
