// SPDX-License-Identifier: GPL-3.0-or-later
// A run's trace told as a short text, for comparing whole runs of the letter activities with
// what they must do: keys read, words said, tones and silences, in order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/headless_run.hpp"

namespace letters {

using testsupport::Image;
using testsupport::RunOptions;
using testsupport::RunResult;

// One token per event that tells: a key read as "[x]" (printable as itself, "[Esc]",
// otherwise its code, as "[0] [59]"), a word said as its key, a run of n tones as "~n", and
// "." for the tone stopping (repeated silences are told once). Joined by single spaces.
std::vector<std::string> story_tokens(const RunResult& r);
std::string story(const RunResult& r);

// Compares a story with what was expected, token by token; in the expectation "PRAISE" stands
// for any of the praise words and "REGRET" for any of the regret words. Empty when they agree,
// else a message that shows where they part.
std::string story_mismatch(const std::vector<std::string>& got,
                           const std::vector<std::string>& want);
std::vector<std::string> split(const std::string& text);

// The position in the trace of the first event named ev at or after from for which the field
// "code" (getch, key) or "hz" (tone) or "key" (say) matches; r.trace.size() if there is none.
size_t find_event(const RunResult& r, const std::string& ev, size_t from = 0);
size_t find_getch(const RunResult& r, int code, size_t from = 0);
size_t find_key_pushed(const RunResult& r, int code, size_t from = 0);
size_t find_tone(const RunResult& r, int hz, size_t from = 0);
double time_of(const RunResult& r, size_t pos);  // virtual ms
std::vector<int> tones_between(const RunResult& r, size_t from, size_t to);

// Whether a box of the screen (corners inclusive) holds any pixel other than bg.
bool has_ink(const Image& img, int left, int top, int right, int bottom, uint32_t bg);

}  // namespace letters
