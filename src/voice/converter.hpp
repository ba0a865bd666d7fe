// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a recording into the speaker's one-bit samples at 1,193,182 / 72 Hz.
//
// The speaker has two levels only. The threshold methods keep where the wave crosses zero:
// taking the low rumble off (a 200 Hz high-pass) and tilting the spectrum up (pre-emphasis,
// x[n] - 0.97 x[n-1]) before that makes the crossings follow the formants that carry the words
// rather than the voice's fundamental. The search method (voice/search_encoder.hpp) looks for
// the bits whose sound is closest to the recording's and is the clearest for speech.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class OneBitMethod {
    schmitt,      // keeps its level until the wave passes +/- the hysteresis: silence stays still
    sign,         // the plain sign of the wave: faint sounds and noise come out at full level
    sigma_delta,  // first-order noise shaping: keeps loudness, but the noise is loud at this rate
    adaptive,     // a Schmitt trigger whose hysteresis follows the local loudness
    search,       // the bits whose played sound is closest to the recording: clearest speech
};

// Bumped whenever what a preset makes of the same recording changes, so that stored
// conversions (a cache of words) are made again.
inline constexpr int VOICE_ENCODER_VERSION = 6;

struct ConvertOptions {
    OneBitMethod method = OneBitMethod::schmitt;
    double hysteresis = 0.02;  // of the peak, for schmitt; the floor for adaptive
    bool trim = true;          // cut leading and trailing quiet
    // The threshold methods' conditioning; the search has its own, fixed.
    double high_pass_hz = 200;
    double pre_emphasis = 0.97;
    // The search: paths kept (1 to 32; fewer are faster and less clear), and the loudness over
    // 10 ms, against the loudest 10 ms, at or below which the bit holds still.
    int search_paths = 32;
    double search_gate_db = -30;
    double search_noise_margin_db = 0;  // above 0: the gate at least this far above the noise
};

// What a recording is for; callers take the options from here rather than choosing a method.
enum class ConvertUse {
    speech,      // a synthesiser's speech, with digital silence between words
    song,        // sung notes: a threshold keeps their pitch better than the search
    microphone,  // a parent's recordings, with a microphone's hiss and a room's noise
};
ConvertOptions convert_options_for(ConvertUse use);

// The names the tool takes for --method, and back.
bool one_bit_method_from_name(const std::string& name, OneBitMethod& out);
const char* one_bit_method_name(OneBitMethod m);
std::vector<std::string> one_bit_method_names();

struct Audio {
    std::vector<float> samples;  // mono, -1 to 1
    double rate = 0;
};

// Reads a sound file (WAV, any rate, mono or stereo, 8 to 32 bits, or anything libsndfile
// reads) as mono. Returns "" or the message.
std::string read_audio(const std::string& path, Audio& out);
// Writes mono 16-bit PCM WAV. Returns "" or the message.
std::string write_wav16(const std::string& path, const std::vector<float>& samples, int rate);

// The recording at the speaker's sample rate.
std::string resample_to(const Audio& in, double rate, std::vector<float>& out);

// Samples at the speaker's rate to one-bit bytes, most significant bit first: for the threshold
// methods the conditioned wave, for the search the recording itself (both peak-normalised).
std::vector<uint8_t> one_bit_from_samples(const std::vector<float>& x, const ConvertOptions& opt);

// The whole conversion: resampling, trimming, conditioning and the one-bit step.
std::string convert_audio(const Audio& in, const ConvertOptions& opt, std::vector<uint8_t>& bits);

// The same, also giving the recording at the speaker's rate before trimming, and where the
// bits start in it, so that a benchmark can line the bits up with their source.
struct ConvertSource {
    std::vector<float> samples;
    size_t first = 0;
};
std::string convert_audio(const Audio& in, const ConvertOptions& opt, std::vector<uint8_t>& bits,
                          ConvertSource* source);
