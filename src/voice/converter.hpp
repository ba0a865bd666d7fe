// Turning a recording into the speaker's one-bit samples at 1,193,182 / 72 Hz.
//
// The speaker has two levels only, so all that can be kept of speech is where the wave crosses
// zero. Taking the low rumble off (a 200 Hz high-pass) and tilting the spectrum up
// (pre-emphasis, x[n] - 0.97 x[n-1]) before that makes the crossings follow the formants that
// carry the words rather than the voice's fundamental.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class OneBitMethod {
    schmitt,      // keeps its level until the wave passes +/- the hysteresis: silence stays still
    sign,         // the plain sign of the wave: faint sounds and noise come out at full level
    sigma_delta,  // first-order noise shaping: keeps loudness, but the noise is loud at this rate
    adaptive,     // a Schmitt trigger whose hysteresis follows the local loudness
};

struct ConvertOptions {
    OneBitMethod method = OneBitMethod::schmitt;
    double hysteresis = 0.02;  // of the peak, for schmitt; the floor for adaptive
    bool trim = true;          // cut leading and trailing quiet
    double high_pass_hz = 200;
    double pre_emphasis = 0.97;
};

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

// Samples at the speaker's rate to one-bit bytes, most significant bit first.
std::vector<uint8_t> one_bit_from_samples(const std::vector<float>& x, const ConvertOptions& opt);

// The whole conversion: resampling, trimming, conditioning and the one-bit step.
std::string convert_audio(const Audio& in, const ConvertOptions& opt, std::vector<uint8_t>& bits);
