// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's one-bit sample stream, which carries the program's speech.
//
// A recording is a run of bytes, each holding eight samples, most significant bit first, played
// at 1,193,182 / 72 samples a second: a 1 pushes the speaker cone out, a 0 lets it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t SPEAKER_TIMER_HZ = 1193182;
inline constexpr uint32_t SPEAKER_SAMPLE_DIVISOR = 72;
inline constexpr double SPEAKER_SAMPLE_RATE = double(SPEAKER_TIMER_HZ) / SPEAKER_SAMPLE_DIVISOR;

// How long n bytes of samples play, in microseconds (rounded to the nearest).
uint64_t speaker_bytes_duration_us(uint64_t nbytes);

struct SpeakerPlayResult {
    uint16_t bytes_played;  // all of them, or where a key stopped the playback
    bool stopped_by_key;
};

// Plays the recording and returns when its last sample has been heard. Keys typed meanwhile
// stay queued for the program, unless key_stop is set: then keys waiting before the call are
// dropped, and the first key pressed during it ends the playback and is not delivered.
// Any tone that was sounding is silenced, as writing the speaker port did.
SpeakerPlayResult speaker_play_bits(const uint8_t* data, uint16_t nbytes, bool key_stop);
// The same for a recording's clear sound: `n` samples at `rate`, -1 to 1, played at the
// program's volume for exactly as long as its `nbytes` of bits would play (silence past the
// samples' end), so that the pace is the same in either sound.
SpeakerPlayResult speaker_play_samples(const float* samples, size_t n, int rate, uint16_t nbytes,
                                       bool key_stop);

// When the audio device took the last sample of the latest recording, as nanoseconds of
// std::chrono::steady_clock, or 0 before it has; for benchmarks of the audio path.
uint64_t speaker_last_sample_ns();
// When it took the first sample of the latest recording, likewise.
uint64_t speaker_first_sample_ns();

// The recording rendered at `rate` samples a second through the same filter and volume that
// the program plays it with, as floats in -1 to 1, for tools that let a parent hear it.
std::vector<float> speaker_render_bits(const uint8_t* data, size_t nbytes, int rate, int volume);
// A clear sound rendered likewise, as long as its `nbytes` of bits.
std::vector<float> speaker_render_samples(const float* samples, size_t n, int samples_rate,
                                          size_t nbytes, int rate, int volume);
