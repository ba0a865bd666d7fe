// SPDX-License-Identifier: GPL-3.0-or-later
// The clear sound: beside a speech library, a companion file holds every item's recording at
// full quality, for a program set to play that instead of the speaker's one-bit sound.
//
// A companion is one Ogg Opus stream (mono, CLEAR_RATE samples a second) holding the items one
// after the other, with an index in its comment: each item's key, the length of its one-bit
// recording and where its samples lie. Each item lasts exactly as long as its one-bit
// recording, so either sound keeps the same pace. The library itself is untouched: a reader
// that knows nothing of companions reads it as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/speaker.hpp"
#include "voice/clear_index.hpp"
#include "voice/converter.hpp"

// Opus codes wideband speech at 16 kHz, which keeps everything up to the speaker's own
// 8.3 kHz limit.
inline constexpr int CLEAR_RATE = 16000;

// How many companion samples an item of `nbytes` one-bit bytes has: its length in time.
constexpr size_t clear_frames_for(size_t nbytes) {
    // 8 bits of 72 timer counts each a byte, rounded to the nearest sample.
    const uint64_t counts = static_cast<uint64_t>(nbytes) * 576 * CLEAR_RATE;
    return static_cast<size_t>((counts + SPEAKER_TIMER_HZ / 2) / SPEAKER_TIMER_HZ);
}

struct ClearItem {
    std::string key;             // as the library's entry has it
    size_t nbytes = 0;           // the item's one-bit length
    std::vector<float> samples;  // exactly clear_frames_for(nbytes) of them, -1 to 1
};

// The part of `source` (at `rate`) that an item's bits were made from: from `first`, as long
// as `nbytes` of bits, at CLEAR_RATE, cut or padded with silence to exactly its length.
std::string clear_fit(const std::vector<float>& source, double rate, size_t first, size_t nbytes,
                      std::vector<float>& out);

// The whole conversion of `in` (as convert_audio), and the item's clear sound beside its bits:
// the same trimmed stretch of the recording, levelled, exactly as long as the bits. What
// every maker of companions converts with.
std::string convert_with_clear(const Audio& in, const ConvertOptions& opt,
                               std::vector<uint8_t>& bits, std::vector<float>& clear);

// Writes the companion to `path` through a temporary file in the same folder, renamed into
// place, so a failure leaves what was there. Returns "" or the message.
std::string clear_write(const std::string& path, const std::vector<ClearItem>& items);

// A companion opened for reading. Everything in it is checked against what it claims before it
// is used: a damaged file gives a message, never a wrong length.
class ClearCompanion {
  public:
    ClearCompanion() = default;
    ~ClearCompanion();
    ClearCompanion(const ClearCompanion&) = delete;
    ClearCompanion& operator=(const ClearCompanion&) = delete;

    // "" or why it cannot be used.
    std::string open(const std::string& path);
    void close();
    bool is_open() const { return file_ != nullptr; }
    // Whether it holds an item of this key (compared as the library's reader compares keys).
    bool has(const std::string& key) const;
    // Whether it holds that item made for a recording of `nbytes` bytes, which it would play.
    bool has(const std::string& key, size_t nbytes) const;
    // The item's samples, exactly clear_frames_for(nbytes) of them. "" or why not: no such
    // key, a length that is not the library's item's, or damaged audio.
    std::string read(const std::string& key, size_t nbytes, std::vector<float>& out);

  private:
    const ClearIndexEntry* find(const std::string& key) const;
    void* file_ = nullptr;  // SNDFILE
    std::vector<ClearIndexEntry> entries_;
};
