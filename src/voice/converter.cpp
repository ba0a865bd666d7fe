// Turning a recording into the speaker's one-bit samples.
#include "voice/converter.hpp"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>

#include "platform/speaker.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct NamedMethod {
    const char* name;
    OneBitMethod method;
};
constexpr NamedMethod kMethods[] = {
    {"schmitt", OneBitMethod::schmitt},
    {"sign", OneBitMethod::sign},
    {"sigma-delta", OneBitMethod::sigma_delta},
    {"adaptive", OneBitMethod::adaptive},
};

// Second-order Butterworth high-pass (the audio cookbook's biquad), run in place.
void high_pass(std::vector<float>& x, double cut_hz, double rate) {
    const double w = 2 * kPi * cut_hz / rate, q = std::sqrt(0.5);
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& s : x) {
        double in = s, y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        s = static_cast<float>(y);
    }
}

void pre_emphasis(std::vector<float>& x, double k) {
    float prev = 0;
    for (float& s : x) {
        float cur = s;
        s = cur - static_cast<float>(k) * prev;
        prev = cur;
    }
}

float peak_of(const std::vector<float>& x) {
    float p = 0;
    for (float s : x) p = std::max(p, std::fabs(s));
    return p;
}

// Leading and trailing quiet (below 1 % of the peak) goes, keeping a little on each side so
// that soft onsets and endings are not cut.
void trim_quiet(std::vector<float>& x, double rate) {
    const float limit = 0.01f * peak_of(x);
    if (limit <= 0) {
        x.clear();
        return;
    }
    size_t first = 0, last = x.size();
    while (first < x.size() && std::fabs(x[first]) < limit) ++first;
    while (last > first && std::fabs(x[last - 1]) < limit) --last;
    const auto before = static_cast<size_t>(0.02 * rate), after = static_cast<size_t>(0.05 * rate);
    first = first > before ? first - before : 0;
    last = std::min(x.size(), last + after);
    x = std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(first),
                           x.begin() + static_cast<std::ptrdiff_t>(last));
}

std::vector<uint8_t> pack_bits(const std::vector<bool>& b) {
    std::vector<uint8_t> out((b.size() + 7) / 8, 0);
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
}

}  // namespace

bool one_bit_method_from_name(const std::string& name, OneBitMethod& out) {
    for (const NamedMethod& m : kMethods) {
        if (name == m.name) {
            out = m.method;
            return true;
        }
    }
    return false;
}

const char* one_bit_method_name(OneBitMethod m) {
    for (const NamedMethod& nm : kMethods)
        if (nm.method == m) return nm.name;
    return "?";
}

std::vector<std::string> one_bit_method_names() {
    std::vector<std::string> names;
    for (const NamedMethod& m : kMethods) names.emplace_back(m.name);
    return names;
}

std::string read_audio(const std::string& path, Audio& out) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return path + ": not a sound file that can be read (" + sf_strerror(nullptr) + ")";
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(f);
        return path + ": no channels or no sample rate";
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    if (got < 0) return path + ": cannot be read";
    out.rate = info.samplerate;
    out.samples.assign(static_cast<size_t>(got), 0.0f);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += frames[i * info.channels + c];
        out.samples[i] = static_cast<float>(sum / info.channels);
    }
    return "";
}

std::string write_wav16(const std::string& path, const std::vector<float>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return path + ": cannot be written (" + sf_strerror(nullptr) + ")";
    // Clipped, not wrapped, and rounded the same way every time.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_count_t n = sf_write_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    if (n != static_cast<sf_count_t>(samples.size())) return path + ": cannot be written";
    return "";
}

std::string resample_to(const Audio& in, double rate, std::vector<float>& out) {
    out.clear();
    if (in.samples.empty()) return "";
    const size_t n_out =
        static_cast<size_t>(std::ceil(static_cast<double>(in.samples.size()) * rate / in.rate));
    out.assign(n_out + 16, 0.0f);
    size_t done = 0;
    soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    // One thread, so that the same input gives the same samples every time.
    soxr_runtime_spec_t rt = soxr_runtime_spec(1);
    soxr_error_t err = soxr_oneshot(in.rate, rate, 1, in.samples.data(), in.samples.size(), nullptr,
                                    out.data(), out.size(), &done, nullptr, &q, &rt);
    if (err) return std::string("resampling failed: ") + soxr_strerror(err);
    out.resize(done);
    return "";
}

std::vector<uint8_t> one_bit_from_samples(const std::vector<float>& x, const ConvertOptions& opt) {
    std::vector<bool> bits(x.size(), false);
    const float peak = peak_of(x);
    if (peak <= 0) return pack_bits(bits);
    bool level = false;  // the cone starts at rest
    switch (opt.method) {
        case OneBitMethod::sign:
            for (size_t i = 0; i < x.size(); ++i) bits[i] = x[i] > 0;
            break;
        case OneBitMethod::schmitt: {
            const float h = static_cast<float>(opt.hysteresis) * peak;
            for (size_t i = 0; i < x.size(); ++i) {
                if (x[i] > h)
                    level = true;
                else if (x[i] < -h)
                    level = false;
                bits[i] = level;
            }
            break;
        }
        case OneBitMethod::sigma_delta: {
            double acc = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                acc += x[i] / peak * 0.5 - (level ? 1.0 : -1.0);
                level = acc >= 0;
                bits[i] = level;
            }
            break;
        }
        case OneBitMethod::adaptive: {
            // The hysteresis is a tenth of a peak follower (fast attack, 30 ms release), but
            // never below the floor, so quiet sounds between loud ones still come through
            // while silence stays still.
            const float floor_h = static_cast<float>(opt.hysteresis) * peak;
            const float release =
                std::exp(-1.0f / (0.030f * static_cast<float>(SPEAKER_SAMPLE_RATE)));
            float env = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                float a = std::fabs(x[i]);
                env = a > env ? a : env * release;
                const float h = std::max(floor_h, 0.1f * env);
                if (x[i] > h)
                    level = true;
                else if (x[i] < -h)
                    level = false;
                bits[i] = level;
            }
            break;
        }
    }
    return pack_bits(bits);
}

std::string convert_audio(const Audio& in, const ConvertOptions& opt, std::vector<uint8_t>& bits) {
    const double rate = SPEAKER_SAMPLE_RATE;
    std::vector<float> x;
    std::string err = resample_to(in, rate, x);
    if (!err.empty()) return err;
    if (opt.trim) trim_quiet(x, rate);
    if (opt.high_pass_hz > 0) high_pass(x, opt.high_pass_hz, rate);
    pre_emphasis(x, opt.pre_emphasis);
    const float peak = peak_of(x);
    if (peak > 0)
        for (float& s : x) s /= peak;
    bits = one_bit_from_samples(x, opt);
    return "";
}
