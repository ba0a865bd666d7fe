// SPDX-License-Identifier: GPL-3.0-or-later
// The search encoder: the one-bit sequence whose sound, as the speaker will play it, is
// closest to the recording under a perceptually weighted error.
//
// A threshold (the Schmitt trigger) only keeps where the wave crosses zero. The search instead
// tries bit sequences and keeps the 32 cheapest at each sample (the M-algorithm), where the
// cost of a bit is the error of the bits as the speaker plays them (through its low-pass)
// against a level-normalised target, weighted by the recording's own spectral envelope (so
// that the error hides under the formants) and low-passed to the band that carries the words,
// plus a penalty on treble: without it the search would hide its
// error as a whistle near the top of the band, which a child hears. Where the recording is
// quiet the bit is held, so pauses stay silent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int SEARCH_MAX_PATHS = 32;
inline constexpr int SEARCH_ORDER = 16;  // of the weighting filter
inline constexpr int SEARCH_HOP = 80;    // samples a weighting filter serves

// What the search aims at, worked out from the recording.
struct SearchPlan {
    std::vector<double> target;  // s: the conditioned, level-normalised wave, 0 where held
    std::vector<uint8_t> held;   // 1 where the recording is too quiet to speak
    std::vector<std::array<double, SEARCH_ORDER>> weights;  // w_1..w_16, one set a hop
};

// x: the recording at the speaker's rate, trimmed and peak-normalised. gate_db: the level,
// against its loudest 10 ms, at or below which the recording's 10 ms loudness holds the bit.
// noise_margin_db, when above 0, raises the gate to that much above the recording's own noise
// floor (the median loudness of its lead-in and tail, where they last 0.1 s or more), up to
// -20 dB of the peak, for recordings whose pauses hiss.
SearchPlan search_plan(const std::vector<float>& x, double gate_db = -30,
                       double noise_margin_db = 0);

// The bits (packed, most significant bit first) of the cheapest sequence found with `paths`
// paths kept (1 to 32). Same plan, same bits. `cost`, if given, receives the cost of the path
// the bits are.
std::vector<uint8_t> search_encode(const SearchPlan& plan, int paths = SEARCH_MAX_PATHS,
                                   double* cost = nullptr);

// The cost of any bit sequence (packed as above, one bit a sample of the plan) under the
// search's own measure, so that other methods can be compared with it. `free_cost`, if given,
// receives the part of it on the samples that are not held: where the search holds its bit it
// pays for the constant level (the band filter passes it), which a method that follows quiet
// sounds there does not.
double search_cost(const SearchPlan& plan, const std::vector<uint8_t>& bits,
                   double* free_cost = nullptr);
