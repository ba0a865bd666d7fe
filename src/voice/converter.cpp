// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a recording into the speaker's one-bit samples.
#include "voice/converter.hpp"

#include <fcntl.h>
// The page's synthesiser has no sound files to read or write, and no libsndfile.
#if !LETRAVOX_VOICE_NO_FILES
#include <sndfile.h>
#endif
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/catalogue.hpp"
#include "platform/speaker.hpp"
#include "voice/dsp.hpp"
#include "voice/search_encoder.hpp"

namespace {

struct NamedMethod {
    const char* name;
    OneBitMethod method;
};
constexpr NamedMethod kMethods[] = {
    {"schmitt", OneBitMethod::schmitt},         {"sign", OneBitMethod::sign},
    {"sigma-delta", OneBitMethod::sigma_delta}, {"adaptive", OneBitMethod::adaptive},
    {"search", OneBitMethod::search},
};

// A second-order Butterworth high-pass, run in place.
void high_pass(std::vector<float>& x, double cut_hz, double rate) {
    const Biquad f = butterworth(true, cut_hz, std::sqrt(0.5), rate);
    double z[2] = {0, 0};
    for (float& s : x) s = static_cast<float>(biquad_step(f, s, z));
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

// Leading and trailing quiet (below `level` of the peak) goes, keeping a little on each side so
// that soft onsets and endings are not cut. Gives where the kept part started.
size_t trim_quiet(std::vector<float>& x, float level, double keep_before_s, double keep_after_s) {
    const float limit = level * peak_of(x);
    if (limit <= 0) {
        x.clear();
        return 0;
    }
    size_t first = 0, last = x.size();
    while (first < x.size() && std::fabs(x[first]) < limit) ++first;
    while (last > first && std::fabs(x[last - 1]) < limit) --last;
    const auto before = static_cast<size_t>(keep_before_s * SPEAKER_SAMPLE_RATE),
               after = static_cast<size_t>(keep_after_s * SPEAKER_SAMPLE_RATE);
    first = first > before ? first - before : 0;
    last = std::min(x.size(), last + after);
    x = std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(first),
                           x.begin() + static_cast<std::ptrdiff_t>(last));
    return first;
}

// A comparator with hysteresis: high above h, low below -h, and as it was between.
bool schmitt(bool level, float x, float h) {
    return x > h ? true : x < -h ? false : level;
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

ConvertOptions convert_options_for(ConvertUse use) {
    ConvertOptions opt;
    switch (use) {
        case ConvertUse::speech:
            opt.method = OneBitMethod::search;
            break;
        case ConvertUse::microphone:
            // A microphone's hiss and a room's noise would open the fixed gate in the pauses:
            // there the gate follows the noise of the recording's lead-in and tail.
            opt.method = OneBitMethod::search;
            opt.search_noise_margin_db = 8;
            break;
        case ConvertUse::song:
            // The threshold, the wave's spectrum not tilted: its crossings follow the sung
            // note's fundamental. Tilted towards the formants, as for speech, alternate periods
            // of the high notes crossed differently and were heard an octave down; the search
            // kept fewer of the notes in tune still. The synthesiser's silence is digital, so a
            // hysteresis this low is safe.
            opt.method = OneBitMethod::schmitt;
            opt.hysteresis = 0.002;
            opt.pre_emphasis = 0;
            break;
    }
    return opt;
}

std::vector<std::string> one_bit_method_names() {
    std::vector<std::string> names;
    for (const NamedMethod& m : kMethods) names.emplace_back(m.name);
    return names;
}

#if !LETRAVOX_VOICE_NO_FILES
std::string read_audio(const std::string& path, Audio& out) {
    // Opened first and checked after, without waiting: a FIFO or a device is refused, not
    // read for ever.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return tr_format(tr_utf8("%s: cannot be opened (%s)"), path.c_str(), std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return tr_format(tr_utf8("%s: not a regular file"), path.c_str());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO info{};
    SNDFILE* f = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!f)
        return tr_format(tr_utf8("%s: not a sound file that can be read (%s)"), path.c_str(),
                         sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(f);
        return tr_format(tr_utf8("%s: no channels or no sample rate"), path.c_str());
    }
    // Far more than a recording may last once its quiet ends are cut (31.6 s); a longer file
    // would only fill the memory.
    constexpr sf_count_t kMaxSeconds = 600, kMaxSamples = sf_count_t{1} << 26;
    if (info.frames > kMaxSeconds * info.samplerate || info.frames * info.channels > kMaxSamples) {
        sf_close(f);
        return tr_format(tr_utf8("%s: %s s of sound is far too long for a recording (at most "
                                 "about 31.6 s are kept)"),
                         path.c_str(), std::to_string(info.frames / info.samplerate).c_str());
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    if (got < 0) return tr_format(tr_utf8("%s: cannot be read"), path.c_str());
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
    if (!f)
        return tr_format(tr_utf8("%s: cannot be written (%s)"), path.c_str(), sf_strerror(nullptr));
    // Clipped, not wrapped, and rounded the same way every time.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_count_t n = sf_write_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    if (n != static_cast<sf_count_t>(samples.size()))
        return tr_format(tr_utf8("%s: cannot be written"), path.c_str());
    return "";
}

#endif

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
    if (err) return tr_format(tr_utf8("resampling failed: %s"), soxr_strerror(err));
    out.resize(done);
    return "";
}

std::vector<uint8_t> one_bit_from_samples(const std::vector<float>& x, const ConvertOptions& opt) {
    if (opt.method == OneBitMethod::search)
        return search_encode(search_plan(x, opt.search_gate_db, opt.search_noise_margin_db),
                             opt.search_paths);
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
            for (size_t i = 0; i < x.size(); ++i) bits[i] = level = schmitt(level, x[i], h);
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
        case OneBitMethod::search:
            break;  // above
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
                bits[i] = level = schmitt(level, x[i], std::max(floor_h, 0.1f * env));
            }
            break;
        }
    }
    return pack_bits(bits);
}

std::string convert_audio(const Audio& in, const ConvertOptions& opt, std::vector<uint8_t>& bits,
                          ConvertSource* source) {
    const double rate = SPEAKER_SAMPLE_RATE;
    std::vector<float> x;
    std::string err = resample_to(in, rate, x);
    if (!err.empty()) return err;
    for (float& v : x) v = silence_if_not_a_number(v);
    if (source) source->samples = x;
    const bool search = opt.method == OneBitMethod::search;
    size_t first = 0;
    if (opt.trim) {
        // The search keeps softer onsets (-45 dB of the peak rather than -40 dB): its gate
        // keeps what is quieter still silent.
        first = search ? trim_quiet(x, static_cast<float>(std::pow(10.0, -45.0 / 20)), 0.03, 0.03)
                       : trim_quiet(x, 0.01f, 0.02, 0.05);
    }
    if (source) source->first = first;
    if (!search) {
        if (opt.high_pass_hz > 0) high_pass(x, opt.high_pass_hz, rate);
        pre_emphasis(x, opt.pre_emphasis);
    }
    const float peak = peak_of(x);
    if (peak > 0)
        for (float& s : x) s /= peak;
    bits = one_bit_from_samples(x, opt);
    return "";
}

std::string convert_audio(const Audio& in, const ConvertOptions& opt, std::vector<uint8_t>& bits) {
    return convert_audio(in, opt, bits, nullptr);
}
