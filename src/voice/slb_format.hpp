// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library file as it lies on the disk: what the writer lays out and every reader
// takes apart. Numbers are little-endian.
//
//   header     the 18-byte signature, then the 32-bit offset of the directory
//   directory  from that offset to the end of the file: entries of the marker BB 55, the name's
//              length N, the N bytes of the name and the 32-bit offset of the item
//   item       a 12-byte header (4 bytes not read, the marker AA 55, the kind, the packing
//              method, the 16-bit stored length, 2 bytes not read) and then the stored bytes
//
// A recording is one-bit samples, eight a byte, most significant first, played at
// SPEAKER_SAMPLE_RATE.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/speaker.hpp"

inline constexpr char SLB_SIGNATURE[] = "Sonaweave Library\x1A";
inline constexpr size_t SLB_SIGNATURE_SIZE = 18;
inline constexpr size_t SLB_DIRECTORY_OFFSET_AT = 18;
inline constexpr size_t SLB_HEADER_SIZE = 22;

inline constexpr uint8_t SLB_ENTRY_MARKER[2] = {0xBB, 0x55};
inline constexpr size_t SLB_ENTRY_HEAD_SIZE = 3;    // the marker and the name's length
inline constexpr size_t SLB_ENTRY_OFFSET_SIZE = 4;  // the item's offset, after the name
inline constexpr size_t SLB_NAME_MAX = 255;

inline constexpr size_t SLB_ITEM_HEADER_SIZE = 12;
inline constexpr size_t SLB_ITEM_MARKER_AT = 4;
inline constexpr uint8_t SLB_ITEM_MARKER[2] = {0xAA, 0x55};
inline constexpr size_t SLB_ITEM_KIND_AT = 6;
inline constexpr size_t SLB_ITEM_METHOD_AT = 7;
inline constexpr size_t SLB_ITEM_STORED_AT = 8;
inline constexpr uint8_t SLB_KIND_RECORDING = 1;

// Packing methods; every method from 2 on is escape runs.
inline constexpr uint8_t SLB_METHOD_STORED = 0;
inline constexpr uint8_t SLB_METHOD_HIGH_BIT_RUNS = 1;
inline constexpr uint8_t SLB_METHOD_ESCAPE_RUNS = 2;

// The program's two speech buffers: an item's stored bytes and its decoded recording must each
// fit in one (about 31.6 s).
inline constexpr uint32_t SPEECH_BUFFER_SIZE = 65534;
// A key is compared on its first 40 characters, so a longer name can never be found by key.
inline constexpr size_t SLB_KEY_MAX = 40;

// Keys are matched in capitals: a to z only, every other byte as it is.
inline constexpr char slb_key_char(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline uint16_t slb_get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t slb_get32(const uint8_t* p) {
    return slb_get16(p) | (static_cast<uint32_t>(slb_get16(p + 2)) << 16);
}
