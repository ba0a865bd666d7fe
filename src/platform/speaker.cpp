// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker on one audio stream: the timer's square-wave tone and the one-bit speech.
//
// Both sounds are two-level signals: the speaker cone is pushed out or lets back. They are
// integrated over each output sample (so nothing aliases), the steady part is taken off, and a
// gentle low-pass stands in for the cone, which never followed the edges of the signal.
#include "platform/speaker.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/clock.hpp"
#include "platform/internal.hpp"

namespace plat {
namespace {

constexpr double kDcCutHz = 20;
// The cone's two poles: at 4.5 kHz they take most of the one-bit speech's hiss (its error
// lies above the band the words need) while a tone keeps its edge.
constexpr double kConeCutHz = 4500;

struct Stream {
    unsigned tone_divisor = 0;  // 0: no tone
    double tone_phase = 0;      // in timer counts, within one period
    const uint8_t* bits = nullptr;
    uint64_t nbits = 0;  // the recording's length, whichever sound carries it
    // The clear sound instead of the bits: its samples, and how many of them a bit lasts.
    const float* pcm = nullptr;
    size_t npcm = 0;
    double pcm_per_bit = 0;
    double pos = 0;  // in samples of the recording
    bool speech = false;
    bool end_noted = false;    // the device has taken the recording's last sample
    bool start_noted = false;  // and its first
    double dc_x = 0, dc_y = 0, lp1 = 0, lp2 = 0;
    float gain = 0.5f;
};
Stream g_stream;
std::atomic<uint64_t> g_last_sample_ns{0};
std::atomic<uint64_t> g_first_sample_ns{0};

uint64_t steady_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

float volume_gain(int volume) {
    return static_cast<float>(std::clamp(volume, 0, 100) / 100.0);
}

// The time the square wave is high from phase 0 up to x counts: high for the first half of
// each period, as the timer's channel 2 in its square-wave mode.
double high_time(double x, double period) {
    double half = period / 2;
    double whole = std::floor(x / period);
    return whole * half + std::min(x - whole * period, half);
}

// The Lanczos kernel of 4 lobes at t samples from the one it weighs.
// The eight weights of a windowed sinc (Lanczos, 4 lobes) for the samples k-3 .. k+4 around a
// point `f` (0 <= f < 1) past sample k. The sines of the taps differ only by sign and by a
// fixed angle, so three are worked out a frame, not sixteen.
void lanczos4_weights(double f, double w[8]) {
    constexpr double pi = std::numbers::pi, h = std::numbers::sqrt2 / 2;
    // cos and sin of pi j / 4 for j = -3 .. 4.
    static constexpr double kCos[8] = {-h, 0, h, 1, h, 0, -h, -1};
    static constexpr double kSin[8] = {-h, -1, -h, 0, h, 1, h, 0};
    const double s1 = std::sin(pi * f), s4 = std::sin(pi * f / 4), c4 = std::cos(pi * f / 4);
    for (int j = -3; j <= 4; ++j) {
        const double t = f - j;
        if (std::fabs(t) < 1e-9) {
            w[j + 3] = 1.0;
            continue;
        }
        // sin(pi t) = (-1)^j sin(pi f); sin(pi t / 4) by the difference of the two angles.
        const double sin_t = (j % 2 == 0) ? s1 : -s1;
        const double sin_t4 = s4 * kCos[j + 3] - c4 * kSin[j + 3];
        w[j + 3] = 4 * sin_t * sin_t4 / (pi * pi * t * t);
    }
}

void render(Stream& s, float* out, int frames, int rate) {
    const double bits_per_frame = SPEAKER_SAMPLE_RATE / rate;
    const double counts_per_frame = double(SPEAKER_TIMER_HZ) / rate;
    const double r = std::exp(-2 * std::numbers::pi * kDcCutHz / rate);
    const double a = 1 - std::exp(-2 * std::numbers::pi * kConeCutHz / rate);
    for (int i = 0; i < frames; ++i) {
        double level = 0;
        if (s.speech && s.pcm) {
            // Already sound as it should be heard: only brought to the device's rate.
            const double x = s.pos * s.pcm_per_bit;
            const auto k = static_cast<size_t>(x);
            const double f = x - static_cast<double>(k);
            // Windowed-sinc (Lanczos, 4 lobes): linear interpolation dulls the consonants'
            // 4-8 kHz by several dB, and the words are heard worse for it.
            double w[8];
            lanczos4_weights(f, w);
            double iv = 0;
            for (int j = -3; j <= 4; ++j) {
                const size_t n = k + static_cast<size_t>(j);
                if (static_cast<long>(k) + j < 0 || n >= s.npcm) continue;
                iv += s.pcm[n] * w[j + 3];
            }
            // Nothing past the recording's own length is heard, whatever the samples hold.
            const double v = s.pos < static_cast<double>(s.nbits) ? iv : 0.0;
            s.pos += bits_per_frame;
            // The cone is still: what a cut-off tone left in it dies away meanwhile, so it
            // does not thump in when the bits' path is heard again.
            const double y = -s.dc_x + r * s.dc_y;
            s.dc_x = 0;
            s.dc_y = y;
            s.lp1 += a * (y - s.lp1);
            s.lp2 += a * (s.lp1 - s.lp2);
            out[i] = std::clamp(static_cast<float>(v) * s.gain, -1.0f, 1.0f);
            continue;
        }
        if (s.speech) {
            double t0 = s.pos, t1 = s.pos + bits_per_frame, acc = 0;
            while (t0 < t1) {
                auto k = static_cast<uint64_t>(t0);
                double end = std::min(t1, static_cast<double>(k) + 1);
                if (k < s.nbits && ((s.bits[k >> 3] >> (7 - (k & 7))) & 1)) acc += end - t0;
                t0 = end;
            }
            level = acc / bits_per_frame;
            s.pos = t1;
        } else if (s.tone_divisor) {
            double period = s.tone_divisor;
            double p0 = s.tone_phase, p1 = p0 + counts_per_frame;
            level = (high_time(p1, period) - high_time(p0, period)) / counts_per_frame;
            s.tone_phase = std::fmod(p1, period);
        }
        double y = level - s.dc_x + r * s.dc_y;
        s.dc_x = level;
        s.dc_y = y;
        s.lp1 += a * (y - s.lp1);
        s.lp2 += a * (s.lp1 - s.lp2);
        out[i] = std::clamp(static_cast<float>(s.lp2) * s.gain, -1.0f, 1.0f);
    }
}

}  // namespace

void speaker_render(float* out, int frames, int rate) {
    Stream& s = g_stream;
    if (s.speech && !s.start_noted) {
        s.start_noted = true;
        g_first_sample_ns = steady_ns();
    }
    render(g_stream, out, frames, rate);
    if (s.speech && !s.end_noted && s.pos >= static_cast<double>(s.nbits)) {
        s.end_noted = true;
        g_last_sample_ns =
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    }
}

void speaker_reset() {
    g_stream = Stream{};
}

bool speaker_idle() {
    AudioLock lock;
    return g_stream.tone_divisor == 0 && !g_stream.speech;
}

void speaker_tone(unsigned divisor) {
    if (divisor) g_backend->audio_wake();
    AudioLock lock;
    if (divisor != g_stream.tone_divisor) g_stream.tone_phase = 0;
    g_stream.tone_divisor = divisor;
}

void speaker_set_volume(int volume) {
    AudioLock lock;
    g_stream.gain = volume_gain(volume);
}

}  // namespace plat

using namespace plat;

uint64_t speaker_bytes_duration_us(uint64_t nbytes) {
    // 8 samples of 72 timer counts each a byte.
    return (nbytes * 576 * 1000000 + SPEAKER_TIMER_HZ / 2) / SPEAKER_TIMER_HZ;
}

namespace {

// One recording on the stream: its bits, or the clear sound's samples that last as long.
SpeakerPlayResult play_recording(const uint8_t* data, const float* pcm, size_t npcm, int pcm_rate,
                                 uint16_t nbytes, bool key_stop) {
    note_activity();
    pace_settle();
    present_now();
    if (key_stop) key_flush();
    if (nbytes > 0) g_backend->audio_wake();
    const bool audio = g_backend->has_audio();
    SpeakerPlayResult result{nbytes, false};
    {
        // The caller's buffer is lent to the audio thread only while this call lasts, however
        // it ends: ProgramExit is thrown out of the waits, and the buffer goes with the caller.
        struct Lent {
            ~Lent() {
                AudioLock lock;
                g_stream.speech = false;
                g_stream.bits = nullptr;
                g_stream.nbits = 0;
                g_stream.pcm = nullptr;
                g_stream.npcm = 0;
            }
        } lent;
        {
            AudioLock lock;
            // Writing the speaker port for the samples cuts off any tone, for good.
            g_stream.tone_divisor = 0;
            g_stream.bits = data;
            g_stream.nbits = static_cast<uint64_t>(nbytes) * 8;
            g_stream.pcm = pcm_rate > 0 ? pcm : nullptr;
            g_stream.npcm = pcm ? npcm : 0;
            g_stream.pcm_per_bit = pcm_rate > 0 ? pcm_rate / SPEAKER_SAMPLE_RATE : 0;
            g_stream.pos = 0;
            g_stream.speech = audio && nbytes > 0 && (data || g_stream.pcm);
            g_stream.end_noted = false;
            g_stream.start_noted = false;
        }
        const uint64_t start = g_backend->now_us();
        const uint64_t end = start + speaker_bytes_duration_us(nbytes);
        for (;;) {
            if (key_stop && key_waiting()) {
                uint64_t elapsed = g_backend->now_us() - start;
                auto played = static_cast<uint64_t>(static_cast<double>(elapsed) * 1e-6 *
                                                    SPEAKER_SAMPLE_RATE / 8);
                result.bytes_played = static_cast<uint16_t>(std::min<uint64_t>(played, nbytes));
                result.stopped_by_key = true;
                key_flush();
                break;
            }
            if (g_backend->now_us() >= end) break;
            g_backend->wait_until(end, key_stop);
        }
        if (audio && !result.stopped_by_key && nbytes > 0) {
            // The device may run behind the clock: wait until it has taken the last sample, then
            // for what its buffer still holds to be heard. A sound server can take most of a
            // second to start a stream it has just opened, so only a device that has taken
            // nothing for a second is given up on.
            uint64_t progress_at = g_backend->now_us();
            double seen = -1;
            for (;;) {
                double pos;
                {
                    AudioLock lock;
                    pos = g_stream.pos;
                }
                if (pos >= static_cast<double>(g_stream.nbits)) break;
                // A device that failed to open takes nothing.
                if (!g_backend->has_audio()) break;
                const uint64_t now = g_backend->now_us();
                if (pos != seen) {
                    seen = pos;
                    progress_at = now;
                } else if (now - progress_at >= 1000000) {
                    break;
                }
                g_backend->wait_until(now + 2000, false);
            }
            g_backend->wait_until(g_backend->now_us() + g_backend->audio_latency_us(), false);
        }
    }
    pace_resync();
    note_activity();
    return result;
}

}  // namespace

SpeakerPlayResult speaker_play_bits(const uint8_t* data, uint16_t nbytes, bool key_stop) {
    return play_recording(data, nullptr, 0, 0, nbytes, key_stop);
}

SpeakerPlayResult speaker_play_samples(const float* samples, size_t n, int rate, uint16_t nbytes,
                                       bool key_stop) {
    return play_recording(nullptr, samples, n, rate, nbytes, key_stop);
}

uint64_t speaker_last_sample_ns() {
    return g_last_sample_ns;
}

uint64_t speaker_first_sample_ns() {
    return g_first_sample_ns;
}

std::vector<float> speaker_render_samples(const float* samples, size_t n, int samples_rate,
                                          size_t nbytes, int rate, int volume) {
    Stream s;
    s.gain = volume_gain(volume);
    s.nbits = static_cast<uint64_t>(nbytes) * 8;
    s.pcm = samples;
    s.npcm = samples ? n : 0;
    s.pcm_per_bit = samples_rate / SPEAKER_SAMPLE_RATE;
    s.speech = samples_rate > 0 && nbytes > 0;
    auto frames =
        static_cast<size_t>(std::ceil(static_cast<double>(s.nbits) * rate / SPEAKER_SAMPLE_RATE));
    std::vector<float> out(frames);
    if (s.speech) render(s, out.data(), static_cast<int>(frames), rate);
    return out;
}

std::vector<float> speaker_render_bits(const uint8_t* data, size_t nbytes, int rate, int volume) {
    Stream s;
    s.gain = volume_gain(volume);
    s.bits = data;
    s.nbits = static_cast<uint64_t>(nbytes) * 8;
    s.speech = data && nbytes > 0;
    // The recording, then a moment for the filter to come to rest.
    auto frames =
        static_cast<size_t>(std::ceil(static_cast<double>(s.nbits) * rate / SPEAKER_SAMPLE_RATE)) +
        static_cast<size_t>(rate / 50);
    std::vector<float> out(frames);
    render(s, out.data(), static_cast<int>(frames), rate);
    return out;
}
