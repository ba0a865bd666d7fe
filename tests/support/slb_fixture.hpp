// SPDX-License-Identifier: GPL-3.0-or-later
// Small speech libraries for tests: items stored unpacked, in the library file format the
// program reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct SlbItem {
    std::string key;
    std::vector<uint8_t> bytes;  // the recording: eight one-bit samples a byte
};

// The bytes of a library holding the items in order, each stored as it is (method 0).
inline std::string make_slb(const std::vector<SlbItem>& items) {
    std::string f = "Sonaweave Library";
    f += '\x1A';
    f.append(4, '\0');  // directory offset, filled in below
    auto put16 = [&f](unsigned v) {
        f += static_cast<char>(v & 0xFF);
        f += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&put16](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    std::vector<uint32_t> offsets;
    for (const SlbItem& it : items) {
        offsets.push_back(static_cast<uint32_t>(f.size()));
        f.append(4, '\0');
        f += '\xAA';
        f += '\x55';
        f += '\x01';  // kind
        f += '\x00';  // stored
        put16(static_cast<unsigned>(it.bytes.size()));
        f.append(2, '\0');
        f.append(it.bytes.begin(), it.bytes.end());
    }
    uint32_t dir = static_cast<uint32_t>(f.size());
    for (int i = 0; i < 4; ++i) f[18 + i] = static_cast<char>((dir >> (8 * i)) & 0xFF);
    for (size_t i = 0; i < items.size(); ++i) {
        f += '\xBB';
        f += '\x55';
        f += static_cast<char>(items[i].key.size());
        f += items[i].key;
        put32(offsets[i]);
    }
    return f;
}

// A recording of about `ms` milliseconds (2,071.5 bytes a second).
inline std::vector<uint8_t> recording_ms(int ms, uint8_t fill = 0x5A) {
    return std::vector<uint8_t>(static_cast<size_t>(ms * 2.0715 + 0.5), fill);
}

}  // namespace testsupport
