// SPDX-License-Identifier: GPL-3.0-or-later
// The page's speech synthesiser: a module of its own that the page fetches the first time a
// word is to be made (page-synth.js), which makes the word's one-bit recording and clear sound
// with the desktop's synthesiser settings and converter. The program waits for it as for any
// sleep, the page going on meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes `utf8` in the synthesiser's voice `voice`. Returns "" or the message (the module or its
// data could not be fetched, or the synthesiser failed); `clear` may be null.
std::string web_synth_make(const std::string& utf8, const char* voice, std::vector<uint8_t>& bits,
                           std::vector<float>* clear);
