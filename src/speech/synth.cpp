// SPDX-License-Identifier: GPL-3.0-or-later
// The speech synthesiser: espeak-ng's library, run in the program (no program is started and
// nothing goes over a network), and the converter that makes its sound the speaker's.
#include "speech/synth.hpp"

#if LETRAVOX_SYNTH

#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <cstring>

#include "speech/synth_settings.hpp"
#include "voice/converter.hpp"

// The library opens a sound device (the sound server, else ALSA) when it starts, whatever
// output it is asked for, though it plays to one only in the playback modes. Ours has no use
// for one: this stands in for the device library's constructor, and the library then runs
// without a device. Its own uses of the device are all behind the playback modes.
extern "C" __attribute__((visibility("default"))) void* create_audio_device_object(const char*,
                                                                                   const char*,
                                                                                   const char*) {
    return nullptr;
}

namespace {

// The converter, with the preset the default voice's speech is made with. Its version goes
// into the cache's key, so that words kept from another converter are made again.
std::string encode_for_speaker(const Audio& audio, std::vector<uint8_t>& bits) {
    return convert_audio(audio, convert_options_for(ConvertUse::speech), bits);
}

enum class State { unstarted, ready, failed };
State state = State::unstarted;
int sample_rate = 0;
std::string start_error;
std::vector<short>* sink = nullptr;

int on_samples(short* wav, int n, espeak_EVENT*) {
    if (wav && n > 0 && sink) sink->insert(sink->end(), wav, wav + n);
    return 0;  // go on
}

void stop_synthesiser() {
    espeak_Terminate();
}

bool start() {
    if (state != State::unstarted) return state == State::ready;
    state = State::failed;
    // Synchronous: the samples come to on_samples before espeak_Synth returns, and nothing
    // is played. Without DONT_EXIT the library would end the program when its data is missing.
    sample_rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (sample_rate <= 0) {
        start_error = "the speech synthesiser cannot be started (is espeak-ng-data installed?)";
        return false;
    }
    std::atexit(stop_synthesiser);
    espeak_SetSynthCallback(on_samples);
    const SynthSettings& s = SYNTH_SETTINGS;
    if (espeak_SetVoiceByName(s.voice) != EE_OK) {
        start_error = std::string("the speech synthesiser has no voice ") + s.voice;
        return false;
    }
    espeak_SetParameter(espeakRATE, s.rate, 0);
    espeak_SetParameter(espeakPITCH, s.pitch, 0);
    espeak_SetParameter(espeakRANGE, s.range, 0);
    espeak_SetParameter(espeakVOLUME, s.volume, 0);
    espeak_SetParameter(espeakWORDGAP, s.word_gap, 0);
    espeak_SetParameter(espeakCAPITALS, s.capitals, 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
    state = State::ready;
    return true;
}

}  // namespace

bool synth_built() {
    return true;
}

std::string synth_id() {
    const char* version = espeak_Info(nullptr);
    const SynthSettings& s = SYNTH_SETTINGS;
    return std::string("espeak-ng ") + (version ? version : "?") + " " + s.voice + " " +
           std::to_string(s.rate) + "wpm " + std::to_string(s.pitch) + "/" +
           std::to_string(s.range) + " encoder " + std::to_string(VOICE_ENCODER_VERSION);
}

std::string synth_speak(const std::string& utf8, std::vector<short>& samples, int& rate) {
    samples.clear();
    rate = 0;
    if (!start()) return start_error;
    sink = &samples;
    // Plain text: no markup and no phoneme input are read from a word.
    espeak_ERROR e = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8, nullptr, nullptr);
    if (e == EE_OK) espeak_Synchronize();
    sink = nullptr;
    if (e != EE_OK) return "the speech synthesiser failed on \"" + utf8 + "\"";
    rate = sample_rate;
    return "";
}

std::string synth_make(const std::string& utf8, std::vector<uint8_t>& bits) {
    bits.clear();
    std::vector<short> samples;
    int rate = 0;
    std::string err = synth_speak(utf8, samples, rate);
    if (!err.empty()) return err;
    Audio audio;
    audio.rate = rate;
    audio.samples.reserve(samples.size());
    for (short s : samples) audio.samples.push_back(static_cast<float>(s) / 32768.0f);
    if (audio.samples.empty()) return "";  // nothing to say, as for a sign it does not name
    return encode_for_speaker(audio, bits);
}

#else  // a build without the synthesiser

bool synth_built() {
    return false;
}

std::string synth_id() {
    return "";
}

std::string synth_speak(const std::string&, std::vector<short>& samples, int& rate) {
    samples.clear();
    rate = 0;
    return "this build has no speech synthesiser";
}

std::string synth_make(const std::string&, std::vector<uint8_t>& bits) {
    bits.clear();
    return "this build has no speech synthesiser";
}

#endif
