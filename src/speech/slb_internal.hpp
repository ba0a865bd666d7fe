// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module's own limits, result codes and inner steps, shared by its files, its tests
// and its fuzz targets. The rest of the program uses speech.hpp and the file layout of
// slb_format.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "speech/slb_format.hpp"

inline constexpr size_t SLB_PATH_SIZE = 65;      // 64 characters and the terminating zero
inline constexpr size_t SLB_WINDOW_SIZE = 4000;  // the directory is read through this window
inline constexpr size_t SLB_REFILL_SIZE = 2000;  // and topped up by this much at a time

// Result codes in SpeechParams::result.
inline constexpr int16_t SLB_OK = 0;
// slb_open: the file is missing, shorter than its header, or not a library.
// Loads: no library is open.
inline constexpr int16_t SLB_NO_LIBRARY = -1;
// Load: no entry matches, the directory is damaged or ends early, or the item's header cannot
// be reached or lacks its marker.
inline constexpr int16_t SLB_NO_ITEM = -3;
// Load: the item is not a recording (its kind is not 1).
inline constexpr int16_t SLB_WRONG_KIND = -7;
// Load: the item's stored bytes or its decoded recording would pass the 65534-byte buffers.
// The old module did not check and wrote past them; here nothing is written and the play
// buffer keeps the last recording.
inline constexpr int16_t SLB_TOO_LONG = -8;
// Load: the file ends inside the item, before its header or its stored bytes are complete.
// The old module did not notice and decoded whatever the buffer held; here the load is
// refused and the play buffer keeps the last recording.
inline constexpr int16_t SLB_CUT_SHORT = -9;
// 256 + n: a file operation failed with DOS error code n (see slb_dos_error).
inline constexpr int16_t SLB_SYSTEM_ERROR = 256;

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
