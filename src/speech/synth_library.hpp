// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken voice's settings given to the synthesiser's library, once started: the desktop's
// made words (speech/synth.cpp) and the page's synthesiser module (web_synth_main.cpp) set the
// same ones, so that a word made in either sounds as the build's recordings do.
#pragma once

#include <espeak-ng/speak_lib.h>

#include "speech/synth_settings.hpp"

inline void synth_library_set_parameters() {
    const SynthSettings& s = SYNTH_SETTINGS;
    espeak_SetParameter(espeakRATE, s.rate, 0);
    espeak_SetParameter(espeakPITCH, s.pitch, 0);
    espeak_SetParameter(espeakRANGE, s.range, 0);
    espeak_SetParameter(espeakVOLUME, s.volume, 0);
    espeak_SetParameter(espeakWORDGAP, s.word_gap, 0);
    espeak_SetParameter(espeakCAPITALS, s.capitals, 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
}
