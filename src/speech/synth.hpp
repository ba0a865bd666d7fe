// SPDX-License-Identifier: GPL-3.0-or-later
// The speech synthesiser, behind one seam so that a build can leave it out (LETRAVOX_SYNTH):
// a word is made offline, in the program itself, and turned into the speaker's one-bit
// samples by the same converter as every recording of the voice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether this build has the synthesiser.
bool synth_built();

// Everything besides the text that the made sound depends on: the synthesiser and its
// version, the voice, its pace and the converter's version. Made recordings are kept under
// it, so that a change of any of them makes them afresh. "" without a synthesiser.
std::string synth_id();

// The synthesiser's own sound of `utf8`: 16-bit samples at `rate`, before the conversion.
// Returns "" or the message, as below.
std::string synth_speak(const std::string& utf8, std::vector<short>& samples, int& rate);

// Makes the one-bit recording of `utf8` (a word, or one character for its name). Each word is
// made by a synthesiser started for it alone, so that a word sounds the same whatever was made
// before it. Returns "" or the message (no synthesiser in this build, or it cannot be
// started). With `clear`, also the word's clear sound: the synthesiser's own audio where the
// bits were made from, exactly as long as they are (voice/clear_sound.hpp).
std::string synth_make(const std::string& utf8, std::vector<uint8_t>& bits,
                       std::vector<float>* clear = nullptr);
