// SPDX-License-Identifier: GPL-3.0-or-later
// The signal pieces both converters use: Butterworth sections and the scrub of samples that
// are not numbers. Plain doubles in a fixed order of operations, so that the same recording
// gives the same bits on every machine.
#pragma once

#include <cmath>
#include <numbers>

// A sample that is not a number (a broken float WAV) is silence: one NaN would otherwise
// spread through every filter, or be the peak that every other sample is divided by.
inline float silence_if_not_a_number(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

struct Biquad {
    double b0, b1, b2, a1, a2;  // a0 divided out
};

// A second-order Butterworth section by the bilinear transform (the audio cookbook's
// biquads): low-pass or high-pass at `hz` for a signal at `rate`; q = 1/sqrt(2) alone.
inline Biquad butterworth(bool high, double hz, double q, double rate) {
    const double w = 2 * std::numbers::pi * hz / rate, alpha = std::sin(w) / (2 * q),
                 c = std::cos(w);
    const double a0 = 1 + alpha;
    Biquad f{};
    if (high) {
        f.b0 = (1 + c) / 2 / a0;
        f.b1 = -(1 + c) / a0;
    } else {
        f.b0 = (1 - c) / 2 / a0;
        f.b1 = (1 - c) / a0;
    }
    f.b2 = f.b0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// A fourth-order Butterworth filter is two sections with these Qs.
inline const double BUTTERWORTH4_Q[2] = {1 / (2 * std::cos(std::numbers::pi / 8)),
                                         1 / (2 * std::cos(3 * std::numbers::pi / 8))};

// The section runs in the transposed direct form II, its two states in z. The output and the
// states' update are apart so that the search can price a sample before it keeps the path.
inline double biquad_out(const Biquad& f, double in, const double* z) {
    return f.b0 * in + z[0];
}

inline void biquad_update(const Biquad& f, double in, double out, const double* z, double* nz) {
    nz[0] = f.b1 * in - f.a1 * out + z[1];
    nz[1] = f.b2 * in - f.a2 * out;
}

// One sample through the section, its states moved on.
inline double biquad_step(const Biquad& f, double in, double* z) {
    const double out = biquad_out(f, in, z);
    double nz[2];
    biquad_update(f, in, out, z, nz);
    z[0] = nz[0];
    z[1] = nz[1];
    return out;
}
