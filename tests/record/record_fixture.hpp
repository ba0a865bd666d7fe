// SPDX-License-Identifier: GPL-3.0-or-later
// Sounds for the recording screen's tests: a voice-like buzz, silence and room noise, written
// as the WAV files that stand in for the microphone; and an in-process run of the platform
// with the user's data folder in a temporary place.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/speaker.hpp"
#include "support/headless_run.hpp"
#include "voice/converter.hpp"

namespace recordtest {

constexpr int kRate = 48000;

inline std::vector<float> silence(double secs, int rate = kRate);

// A vowel-like buzz: a voice's pulses at `pitch` ringing two formants (700 and 1800 Hz),
// swelling in and out over `secs`, its loudest at `peak`.
inline std::vector<float> voice(double secs, float peak, double pitch = 150, int rate = kRate) {
    const auto n = static_cast<size_t>(secs * rate);
    std::vector<float> x(n);
    const double pi = 3.14159265358979;
    float top = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double since = std::fmod(t, 1.0 / pitch);  // since the last pulse
        const double env = std::sqrt(std::sin(pi * t / secs));
        const double s = 0.6 * std::exp(-since * 300) * std::sin(2 * pi * 700 * since) +
                         0.35 * std::exp(-since * 500) * std::sin(2 * pi * 1800 * since);
        x[i] = static_cast<float>(env * s);
        top = std::max(top, std::fabs(x[i]));
    }
    if (top > 0)
        for (float& v : x) v *= peak / top;
    return x;
}

// Speech that goes on: syllables of 0.7 s with breaths of 0.3 s between them.
inline std::vector<float> syllables(double secs, float peak = 0.5f) {
    std::vector<float> x;
    for (int i = 0; static_cast<double>(i) < secs; ++i) {
        auto s = voice(0.7, peak, 120 + 3 * (i % 10));
        x.insert(x.end(), s.begin(), s.end());
        x.insert(x.end(), static_cast<size_t>(0.3 * kRate), 0.0f);
    }
    return x;
}

// A steady tone, as a fan or a mains hum.
inline std::vector<float> hum(double secs, float peak, double hz = 100) {
    std::vector<float> x(static_cast<size_t>(secs * kRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(peak * std::sin(2 * 3.14159265358979 * hz * i / kRate));
    return x;
}

inline std::vector<float> silence(double secs, int rate) {
    return std::vector<float>(static_cast<size_t>(secs * rate), 0.0f);
}

// White noise of the given level (RMS).
inline std::vector<float> noise(double secs, float rms, unsigned seed = 7, int rate = kRate) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0, rms);
    std::vector<float> x(static_cast<size_t>(secs * rate));
    for (float& s : x) s = std::clamp(d(rng), -1.0f, 1.0f);
    return x;
}

inline std::vector<float> join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline void add_into(std::vector<float>& x, const std::vector<float>& y) {
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) x[i] += y[i];
}

// The WAV as a 16-bit file, and the samples as a reader gets them back from it.
inline std::vector<float> write_mic(const std::string& path, const std::vector<float>& x,
                                    int rate = kRate) {
    EXPECT_EQ(write_wav16(path, x, rate), "");
    Audio a;
    EXPECT_EQ(read_audio(path, a), "");
    return a.samples;
}

// What a stretch of the microphone [from, to) becomes as the voice module's microphone setting
// converts it, given the room around it [context_from, context_to): the bits of the kept
// stretch, at the speaker's rate. `starts`, if given, receives the time (s, from the start of
// mic) of the first bit: later than `from` where the conversion's trim cut into the stretch.
inline std::vector<uint8_t> converted_stretch(const std::vector<float>& mic, size_t context_from,
                                              size_t context_to, size_t from, size_t to,
                                              int rate = kRate, double* starts = nullptr) {
    Audio a;
    a.rate = rate;
    a.samples.assign(mic.begin() + static_cast<std::ptrdiff_t>(context_from),
                     mic.begin() + static_cast<std::ptrdiff_t>(context_to));
    std::vector<uint8_t> all;
    ConvertSource src;
    EXPECT_EQ(convert_audio(a, convert_options_for(ConvertUse::microphone), all, &src), "");
    std::string bits;  // as '0' and '1'
    for (size_t k = 0; k < all.size() * 8; ++k)
        bits += ((all[k / 8] >> (7 - k % 8)) & 1) ? '1' : '0';
    const double per_sample = SPEAKER_SAMPLE_RATE / rate;
    auto at = [&](size_t i) {
        long long k = std::llround(static_cast<double>(i - context_from) * per_sample) -
                      static_cast<long long>(src.first);
        return static_cast<size_t>(
            std::clamp<long long>(k, 0, static_cast<long long>(bits.size())));
    };
    const std::string kept = bits.substr(at(from), at(to) - at(from));
    if (starts)
        *starts = static_cast<double>(context_from) / rate +
                  static_cast<double>(at(from) + src.first) / SPEAKER_SAMPLE_RATE;
    std::vector<uint8_t> out((kept.size() + 7) / 8, 0);
    for (size_t k = 0; k < kept.size(); ++k)
        if (kept[k] == '1') out[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
    return out;
}

// The first and last bit where a recording's level changes (where its sound is), or -1.
inline std::pair<long, long> sounding_span(const std::vector<uint8_t>& bits) {
    long first = -1, last = -1;
    for (size_t k = 1; k < bits.size() * 8; ++k) {
        const int a = (bits[(k - 1) / 8] >> (7 - (k - 1) % 8)) & 1,
                  b = (bits[k / 8] >> (7 - k % 8)) & 1;
        if (a != b) {
            if (first < 0) first = static_cast<long>(k);
            last = static_cast<long>(k);
        }
    }
    return {first, last};
}

// The user's data and cache folders in a temporary folder, for a test and its runs.
struct UserFolders {
    testsupport::TempDir dir;
    std::string data() const { return dir.path() + "/data"; }
    std::string cache() const { return dir.path() + "/cache"; }
    std::string voice() const { return data() + "/letravox"; }
    std::vector<std::string> env() const {
        return {"XDG_DATA_HOME=" + data(), "XDG_CACHE_HOME=" + cache()};
    }
    void set_in_process() const {
        ::setenv("XDG_DATA_HOME", data().c_str(), 1);
        ::setenv("XDG_CACHE_HOME", cache().c_str(), 1);
    }
};

inline std::string default_data() {
    return std::string(LETRAVOX_BUILD_DIR) + "/data";
}

}  // namespace recordtest
