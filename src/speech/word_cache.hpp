// SPDX-License-Identifier: GPL-3.0-or-later
// Made recordings kept between runs, under $XDG_CACHE_HOME/letravox (by default
// ~/.cache/letravox), so that a word is made once. A file is named by a hash of what it was
// made from and holds that in full, so a hash that two texts share cannot mix them up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder, or "" when there is none to be had (no absolute XDG_CACHE_HOME and no HOME).
std::string word_cache_dir();

// The recording kept for `id` (the text and what it was made with), and with `clear` its clear
// sound (empty when none was kept). False when there is none, or the file is damaged or not
// this program's: such a file is never played.
bool word_cache_load(const std::string& id, std::vector<uint8_t>& bits,
                     std::vector<float>* clear = nullptr);

// Keeps the recording for `id`, and its clear sound when `clear` is exactly as long as it
// (voice/clear_sound.hpp). A cache that cannot be written is no error: false, and the word is
// made again next time.
bool word_cache_store(const std::string& id, const std::vector<uint8_t>& bits,
                      const std::vector<float>& clear = {});

// The file that holds `id`'s recording (it may not exist).
std::string word_cache_path(const std::string& id);
