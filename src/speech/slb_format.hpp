// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library file's layout, for code outside the speech module that looks into a
// library file itself (the recording screen reads a library's directory).
#pragma once

#include <cstddef>

inline constexpr size_t SLB_KEY_MAX = 40;  // a key is compared on its first 40 characters
inline constexpr size_t SLB_HEADER_SIZE = 22;
inline constexpr size_t SLB_ITEM_HEADER_SIZE = 12;
inline constexpr char SLB_SIGNATURE[] = "Sonaweave Library\x1A";  // the 18 bytes at offset 0
inline constexpr size_t SLB_SIGNATURE_SIZE = 18;
