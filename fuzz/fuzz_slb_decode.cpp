// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder over arbitrary stored bytes: it never reads past them nor writes past the room it
// is given, it measures what it writes, and a smaller room holds the start of the same
// recording. Input: the packing method, then the stored bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "speech/slb_internal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const uint8_t method = data[0];
    // The stored bytes in a block of their own size, so that any read past them is caught.
    std::vector<uint8_t> stored(data + 1, data + size);
    const size_t n = stored.size();
    const size_t length = slb_decode(stored.data(), n, method, nullptr, 0);
    if (method == 0 && length != n) std::abort();
    if (length > n * 255) std::abort();  // no run is longer than 255 bytes

    std::vector<uint8_t> full(length);
    if (slb_decode(stored.data(), n, method, full.data(), full.size()) != length) std::abort();
    if (method == 1) {
        for (uint8_t b : full) {
            if (b >= 0x80) std::abort();  // high-bit runs give only bytes below 0x80
        }
    }
    // Too little room: the same measure, and the start of the same recording.
    const size_t room = length / 2;
    std::vector<uint8_t> part(room);
    if (slb_decode(stored.data(), n, method, part.data(), part.size()) != length) std::abort();
    if (room && std::memcmp(part.data(), full.data(), room) != 0) std::abort();
    return 0;
}
