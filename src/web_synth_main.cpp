// SPDX-License-Identifier: GPL-3.0-or-later
// The speech synthesiser for a web page, a module of its own that the page fetches only when a
// parent's word without a recording is to be said: espeak-ng with the desktop's settings, and the
// desktop's converter, so that the page makes the same one-bit recording and clear sound of the
// synthesiser's sound as the desktop does. The page starts a fresh instance of the module for
// each word, as the desktop makes each word in a process of its own (speech/synth.cpp): a word
// sounds the same whatever was said before it.
#include <espeak-ng/speak_lib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "speech/synth_library.hpp"
#include "speech/synth_settings.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"

namespace {

std::vector<short> pcm;
std::vector<uint8_t> bits;
std::vector<float> clear;
std::string error;
int pcm_rate = 0;

int on_samples(short* wav, int n, espeak_EVENT*) {
    if (wav && n > 0) pcm.insert(pcm.end(), wav, wav + n);
    return 0;
}

// The synthesiser's sound of `utf8` in `voice`, into pcm. "" or the message.
std::string speak(const char* utf8, const char* voice) {
    std::srand(1);  // as a process starts
    pcm.clear();
    // Its data is where the page put it in this instance's files.
    pcm_rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, "/espeak", espeakINITIALIZE_DONT_EXIT);
    if (pcm_rate <= 0) return "the speech synthesiser cannot be started (its data is missing)";
    espeak_SetSynthCallback(on_samples);
    if (espeak_SetVoiceByName(voice) != EE_OK)
        return std::string("the speech synthesiser has no voice ") + voice;
    synth_library_set_parameters();
    const std::string text = utf8;
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr) != EE_OK)
        return "the speech synthesiser failed on \"" + text + "\"";
    return "";
}

}  // namespace

extern "C" {

// The converter alone, as the desktop runs it on the synthesiser's samples: `n` 16-bit samples
// at `rate` to lvx_synth_bits and lvx_synth_clear. Returns 1, or 0 with the message.
int lvx_synth_convert(const short* samples, int n, int rate) {
    bits.clear();
    clear.clear();
    Audio audio;
    audio.rate = rate;
    audio.samples.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) audio.samples.push_back(static_cast<float>(samples[i]) / 32768.0f);
    error = convert_with_clear(audio, convert_options_for(ConvertUse::speech), bits, clear);
    return error.empty() ? 1 : 0;
}

// Says `utf8` in `voice`: the synthesiser's samples (lvx_synth_pcm), and unless `pcm_only` their
// one-bit recording (lvx_synth_bits) and its clear sound (lvx_synth_clear) as the desktop makes
// them. Returns 1, or 0 with the message in lvx_synth_error.
int lvx_synth_make(const char* utf8, const char* voice, int pcm_only) {
    bits.clear();
    clear.clear();
    error = speak(utf8 ? utf8 : "", voice ? voice : "");
    if (!error.empty()) return 0;
    if (pcm_only || pcm.empty()) return 1;  // nothing to say, as for a sign it does not name
    return lvx_synth_convert(pcm.data(), static_cast<int>(pcm.size()), pcm_rate);
}

const uint8_t* lvx_synth_bits() {
    return bits.data();
}
int lvx_synth_bits_size() {
    return static_cast<int>(bits.size());
}
const float* lvx_synth_clear() {
    return clear.data();
}
int lvx_synth_clear_size() {
    return static_cast<int>(clear.size());
}
const short* lvx_synth_pcm() {
    return pcm.data();
}
int lvx_synth_pcm_size() {
    return static_cast<int>(pcm.size());
}
int lvx_synth_pcm_rate() {
    return pcm_rate;
}
const char* lvx_synth_error() {
    return error.c_str();
}
const char* lvx_synth_version() {
    const char* v = espeak_Info(nullptr);
    return v ? v : "?";
}
}

int main() {
    return 0;
}
