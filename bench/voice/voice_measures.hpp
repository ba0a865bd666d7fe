// SPDX-License-Identifier: GPL-3.0-or-later
// What the voice benchmarks measure of a one-bit recording: where it flips while its source is
// silent, and how the power of its playback is spread over the spectrum.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/speaker.hpp"

// Where the source is silent: everything within 5 ms below -50 dB of its peak.
inline std::vector<uint8_t> silent_mask(const std::vector<float>& x) {
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    const float limit = peak * static_cast<float>(std::pow(10.0, -50.0 / 20));
    const auto reach = static_cast<size_t>(0.005 * SPEAKER_SAMPLE_RATE);
    std::vector<uint8_t> loud(x.size(), 0), silent(x.size(), 1);
    for (size_t i = 0; i < x.size(); ++i) loud[i] = std::fabs(x[i]) >= limit;
    // A running count of loud samples in the window.
    std::vector<size_t> count(x.size() + 1, 0);
    for (size_t i = 0; i < x.size(); ++i) count[i + 1] = count[i] + loud[i];
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t lo = i >= reach ? i - reach : 0, hi = std::min(x.size(), i + reach + 1);
        silent[i] = count[hi] == count[lo];
    }
    return silent;
}

// Bit flips where the source is silent; the cone starts at rest (0).
inline size_t silent_flips(const std::vector<uint8_t>& bits, const std::vector<uint8_t>& silent,
                           size_t first) {
    size_t flips = 0;
    int prev = 0;
    for (size_t t = 0; t < bits.size() * 8; ++t) {
        const int b = (bits[t >> 3] >> (7 - (t & 7))) & 1;
        if (b != prev && first + t < silent.size() && silent[first + t]) ++flips;
        prev = b;
    }
    return flips;
}

inline void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

constexpr int kSpectrumRate = 44100;
constexpr size_t kFrame = 4096;

// Adds the power spectrum of the played sound (Hann-windowed frames, half overlapping) to
// `power`, one value a bin.
inline void add_spectrum(const std::vector<float>& wave, std::vector<double>& power) {
    power.resize(kFrame / 2 + 1, 0.0);
    std::vector<std::complex<double>> a(kFrame);
    for (size_t start = 0; start < wave.size(); start += kFrame / 2) {
        for (size_t j = 0; j < kFrame; ++j) {
            const double hann =
                0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * static_cast<double>(j) / kFrame);
            a[j] = start + j < wave.size() ? hann * wave[start + j] : 0.0;
        }
        fft(a);
        for (size_t k = 0; k <= kFrame / 2; ++k) power[k] += std::norm(a[k]);
    }
}

inline double band_share(const std::vector<double>& power, double lo_hz, double hi_hz) {
    double band = 0, all = 0;
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * kSpectrumRate / kFrame;
        all += power[k];
        if (hz >= lo_hz && hz < hi_hz) band += power[k];
    }
    return all > 0 ? band / all : 0;
}
