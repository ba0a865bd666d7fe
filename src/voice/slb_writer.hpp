// SPDX-License-Identifier: GPL-3.0-or-later
// Writing speech libraries: packing a recording and laying out the library file that the
// program's speech module reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "voice/slb_format.hpp"

// One packed form of a recording.
struct SlbPacked {
    uint8_t method = 0;  // 0 stored, 1 high-bit runs, 2 escape runs
    std::vector<uint8_t> bytes;
};

// The packings, each decoding back to `bits`. Method 1 cannot carry bytes of 0x80 or more:
// pack_method1 gives false for such a recording. Method 2 tries every one-byte escape and
// the two-byte escapes, and keeps the one that costs least.
SlbPacked pack_method0(const std::vector<uint8_t>& bits);
bool pack_method1(const std::vector<uint8_t>& bits, SlbPacked& out);
SlbPacked pack_method2(const std::vector<uint8_t>& bits);
// Method 2 with one chosen escape: `second` 0 for the one-byte escape `first`.
SlbPacked pack_method2_with(const std::vector<uint8_t>& bits, uint8_t first, uint8_t second);

// Whichever of the methods gives the fewest bytes (the lowest method on a tie).
SlbPacked pack_smallest(const std::vector<uint8_t>& bits);

// A key as the reader matches it: a to z made capitals, every other byte kept.
std::string slb_normalise_key(const std::string& key);

struct SlbEntry {
    std::string key;            // as given; written normalised
    std::vector<uint8_t> bits;  // the decoded recording
};

struct SlbEntryInfo {
    std::string key;  // normalised
    uint8_t method;
    size_t stored_bytes;
    size_t decoded_bytes;
};

// Checks and packs every entry, then writes the library to `path` through a temporary file
// in the same folder, synced to the disk before it takes the name, so that a failure leaves
// any earlier file as it was and nothing half-written. Refused: an empty key, a key longer
// than 40 characters, two keys that are one to the reader, a recording past the buffers, and
// a `path` that names something other than a regular file. Returns "" or the message.
// One library is written at a time.
std::string slb_write_library(const std::string& path, const std::vector<SlbEntry>& entries,
                              std::vector<SlbEntryInfo>* info = nullptr);

// The temporary file of the library being written, null when none is there: for whoever ends
// the process on a signal (a handler, or a thread that takes the signals) to remove it first.
// The path stays as it is until the writer's next library. Async-signal-safe.
const char* slb_write_in_progress();
// Removes that temporary file, if there is one, and returns whether there was. Only one of
// its callers and the writer removes it. Async-signal-safe.
bool slb_write_remove_in_progress();
