// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module's own limits, result codes and inner steps, shared by its files, its tests
// and its fuzz targets. The rest of the program uses speech.hpp, and slb_directory.hpp to look
// into a library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "speech/slb_directory.hpp"

inline constexpr size_t SLB_PATH_SIZE = 65;  // 64 characters and the terminating zero

// Decodes `stored_length` stored bytes packed by `method` (0 stored, 1 high-bit runs, 2 or
// more escape runs). Returns the length of the whole decoded recording, which may be more
// than `capacity`; writes only the first `capacity` bytes of it to `play`, and nothing when
// `play` is null, so the caller can measure first and refuse an item too long for its buffer.
size_t slb_decode(const uint8_t* packed, size_t stored_length, uint8_t method, uint8_t* play,
                  size_t capacity);

// The DOS error code that stands for the host's errno value.
int slb_dos_error(int err);

// The bytes the last slb_play played (all of them, or up to where a key stopped it), for the
// facade's trace.
extern uint16_t slb_bytes_played;

// The clear sound of what the play buffer holds (CLEAR_RATE samples, as long as the
// recording), or empty for none: a load empties it, and whoever loaded may fill it. slb_play
// plays it in place of the bits while the sound is clear.
extern std::vector<float> slb_clear_samples;
// Whether the last slb_play played the clear sound.
extern bool slb_played_clear;

// After a load of `key` from the open library: its clear sound into slb_clear_samples, when
// the sound is clear and the library's companion has it. A companion that is missing or
// damaged is told once in the trace, and the bits are played.
void speech_clear_load(const char* key);
// The open library changed: its companion is looked for afresh.
void speech_clear_forget();
// The same for an item of another library than the open one (a parent's words.slb): its
// clear sound from the companion beside `library_path`, under the directory's `key`.
void speech_clear_load_from(const std::string& library_path, const std::string& key, size_t nbytes);

// Copies the zero-terminated text at `from`, at most `max` characters of it, and a terminating
// zero, so that a caller's long or unterminated text is never read past what is needed.
inline void slb_copy_bounded(char* to, const char* from, size_t max) {
    size_t n = 0;
    if (from) {
        while (n < max && from[n]) {
            to[n] = from[n];
            ++n;
        }
    }
    to[n] = 0;
}
