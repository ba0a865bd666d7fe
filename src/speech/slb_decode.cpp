// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking an item's stored bytes into a recording.
//
// Three packings: 0 keeps the bytes as they are; 1 marks a run by a byte with its top bit set
// (its low seven bits repeated as often as the next byte says); 2 and above begin with an
// escape of one byte (second byte 0) or two, and each escape is followed by a count and the
// value to repeat. A run whose count or value lies past the stored bytes ends the decoding
// with nothing written for it, as the old decoder did; it never reads past them.
#include <algorithm>
#include <cstring>

#include "speech/slb_internal.hpp"

namespace {

// Writes into the play buffer while there is room, and counts every byte the recording holds.
struct Output {
    uint8_t* play;
    size_t capacity;
    size_t length = 0;

    void put(uint8_t value, size_t count) {
        if (play && length < capacity) {
            std::memset(play + length, value, std::min(count, capacity - length));
        }
        length += count;
    }
};

void decode_high_bit_runs(const uint8_t* in, size_t n, Output& out) {
    for (size_t i = 0; i < n;) {
        uint8_t b = in[i];
        if (b < 0x80) {
            out.put(b, 1);
            i += 1;
        } else {
            if (i + 1 >= n) return;  // the count lies past the stored bytes
            out.put(b & 0x7F, in[i + 1]);
            i += 2;
        }
    }
}

void decode_escape_runs(const uint8_t* in, size_t n, Output& out) {
    if (n < 2) return;
    const uint8_t first = in[0], second = in[1];
    const size_t escape_size = second == 0 ? 1 : 2;
    for (size_t i = 2; i < n;) {
        bool escape = in[i] == first && (escape_size == 1 || (i + 1 < n && in[i + 1] == second));
        if (!escape) {
            out.put(in[i], 1);
            i += 1;
            continue;
        }
        size_t count_at = i + escape_size;
        if (count_at + 1 >= n) return;  // the count or the value lies past the stored bytes
        out.put(in[count_at + 1], in[count_at]);
        i = count_at + 2;
    }
}

}  // namespace

size_t slb_decode(const uint8_t* packed, size_t stored_length, uint8_t method, uint8_t* play,
                  size_t capacity) {
    Output out{play, capacity};
    if (method == SLB_METHOD_STORED) {
        if (play && stored_length && capacity)
            std::memcpy(play, packed, std::min(stored_length, capacity));
        return stored_length;
    }
    if (method == SLB_METHOD_HIGH_BIT_RUNS) {
        decode_high_bit_runs(packed, stored_length, out);
    } else {
        decode_escape_runs(packed, stored_length, out);
    }
    return out.length;
}
