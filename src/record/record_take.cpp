// SPDX-License-Identifier: GPL-3.0-or-later
// A take: the microphone followed 10 ms at a time (for the meter, the signs of clipping and of a
// quiet voice, and the stop after a second of silence), then trimmed to the voice and made into
// the speaker's one-bit sound.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/catalogue.hpp"
#include "platform/speaker.hpp"
#include "record/record.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"

namespace {

// Speech is never below this much (-42 dB) when the parent speaks to the microphone.
constexpr float kVoiceFloor = 0.008f;
// How far above the room's noise the voice must be.
constexpr float kAboveNoise = 3.5f;
// A voice is this many blocks in a row above the threshold; a click is less.
constexpr size_t kVoiceBlocks = 3;
// Kept around the voice, so that soft beginnings and endings are not cut.
constexpr double kLeadS = 0.05, kTailS = 0.15;
// And given to the conversion, which learns the room's noise from it.
constexpr double kContextS = 0.4;

// The room's noise: the level of its quietest 300 ms so far (or tenth, early on). A level
// heard all through the take, a hum say, is noise, not a voice; one dropped block is not the
// room.
float noise_of(const Take& t) {
    if (t.block_rms.empty()) return 0;
    std::vector<float> v = t.block_rms;
    const size_t k = std::min<size_t>(30, v.size() / 10);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

float threshold_for(float noise) {
    return std::max(kVoiceFloor, kAboveNoise * noise);
}

// Where the voice is: the first and last blocks of runs of voiced blocks; false when none.
bool voice_span(const Take& t, float thr, size_t& first, size_t& last) {
    bool found = false;
    size_t run = 0;
    for (size_t i = 0; i < t.block_rms.size(); ++i) {
        run = t.block_rms[i] > thr ? run + 1 : 0;
        if (run == kVoiceBlocks) {
            if (!found) first = i + 1 - kVoiceBlocks;
            found = true;
        }
        if (run >= kVoiceBlocks) last = i;
    }
    return found;
}

}  // namespace

void take_begin(Take& t, int rate) {
    t = Take{};
    t.rate = rate > 0 ? rate : 1;
    t.block = std::max<size_t>(1, static_cast<size_t>(std::lround(rate * TAKE_BLOCK_S)));
}

double take_seconds(const Take& t) {
    return t.rate > 0 ? static_cast<double>(t.samples.size()) / t.rate : 0;
}

float take_voice_threshold(const Take& t) {
    return threshold_for(noise_of(t));
}

bool take_voice_heard(const Take& t) {
    size_t first = 0, last = 0;
    return voice_span(t, take_voice_threshold(t), first, last);
}

bool take_feed(Take& t, const float* x, size_t n) {
    if (t.end != TAKE_GOING) return true;
    for (size_t i = 0; i < n; ++i) {
        const float a = std::fabs(x[i]);
        t.peak = std::max(t.peak, a);
        t.clip_run = a >= TAKE_CLIP_LEVEL ? t.clip_run + 1 : 0;
        if (t.clip_run >= 3) t.clipped = true;
        t.samples.push_back(x[i]);
        if (t.samples.size() % t.block != 0) continue;
        double sum = 0;
        for (size_t k = t.samples.size() - t.block; k < t.samples.size(); ++k)
            sum += static_cast<double>(t.samples[k]) * t.samples[k];
        const auto rms = static_cast<float>(std::sqrt(sum / static_cast<double>(t.block)));
        t.block_rms.push_back(rms);
        t.loudest_rms = std::max(t.loudest_rms, rms);

        const float thr = take_voice_threshold(t);
        size_t first = 0, last = 0;
        const bool heard = t.loudest_rms > thr && voice_span(t, thr, first, last);
        const double secs = take_seconds(t);
        if (heard && static_cast<double>(t.block_rms.size() - 1 - last) * TAKE_BLOCK_S >=
                         TAKE_SILENCE_STOP_S - 1e-9)
            t.end = TAKE_SILENCE;
        else if (!heard && secs >= TAKE_NOTHING_STOP_S)
            t.end = TAKE_NOTHING;
        else if (secs >= TAKE_MAX_S)
            t.end = TAKE_TOO_LONG;
        if (t.end != TAKE_GOING) return true;
    }
    return false;
}

float take_level(const Take& t) {
    const size_t window = static_cast<size_t>(t.rate * 0.030);
    const size_t from = t.samples.size() > window ? t.samples.size() - window : 0;
    float p = 0;
    for (size_t i = from; i < t.samples.size(); ++i) p = std::max(p, std::fabs(t.samples[i]));
    return p;
}

std::string record_convert(const Audio& in, size_t keep_from, size_t keep_to,
                           std::vector<uint8_t>& bits, std::vector<float>* clear) {
    // The setting the voice module has measured to suit a microphone's recordings. It tells
    // the room's noise from the lead-in and the tail, so it is given some of each, and what it
    // makes of them is cut off afterwards.
    const ConvertOptions opt = convert_options_for(ConvertUse::microphone);
    std::vector<uint8_t> all;
    ConvertSource source;
    std::string err = convert_audio(in, opt, all, &source);
    if (!err.empty()) return err;
    // Input sample i is sample i * R / rate at the speaker's rate; the bits start at `first`.
    const double r = SPEAKER_SAMPLE_RATE / in.rate;
    const size_t n = all.size() * 8;
    auto bit_of = [&](size_t i) {
        const auto k = static_cast<long long>(std::llround(static_cast<double>(i) * r)) -
                       static_cast<long long>(source.first);
        return static_cast<size_t>(std::clamp<long long>(k, 0, static_cast<long long>(n)));
    };
    const size_t from = bit_of(keep_from), to = std::max(from, bit_of(keep_to));
    bits.assign((to - from + 7) / 8, 0);
    for (size_t k = from; k < to; ++k)
        if ((all[k >> 3] >> (7 - (k & 7))) & 1)
            bits[(k - from) >> 3] |= static_cast<uint8_t>(0x80 >> ((k - from) & 7));
    // The clear sound of just the bits kept, levelled as a library's companion levels it.
    if (clear)
        return clear_fit(source.samples, SPEAKER_SAMPLE_RATE, source.first + from, bits.size(),
                         *clear);
    return "";
}

TakeResult take_finish(const Take& t) {
    TakeResult r;
    r.clipped = t.clipped;
    size_t first = 0, last = 0;
    const float thr = take_voice_threshold(t);
    if (!voice_span(t, thr, first, last)) {
        r.error = tr("NOTHING WAS HEARD: SPEAK CLOSER TO THE MICROPHONE");
        return r;
    }
    const auto lead = static_cast<size_t>(kLeadS * t.rate),
               tail = static_cast<size_t>(kTailS * t.rate);
    const size_t start = first * t.block, end = (last + 1) * t.block;
    r.from = start > lead ? start - lead : 0;
    r.to = std::min(t.samples.size(), end + tail);
    float voice_peak = 0;
    for (size_t i = r.from; i < r.to; ++i)
        voice_peak = std::max(voice_peak, std::fabs(t.samples[i]));
    r.quiet = voice_peak < TAKE_QUIET_PEAK;

    // The conversion is given more of the room around the voice than is kept.
    const auto context = static_cast<size_t>(kContextS * t.rate);
    r.context_from = start > context ? start - context : 0;
    r.context_to = std::min(t.samples.size(), end + context);
    Audio a;
    a.rate = t.rate;
    a.samples.assign(t.samples.begin() + static_cast<std::ptrdiff_t>(r.context_from),
                     t.samples.begin() + static_cast<std::ptrdiff_t>(r.context_to));
    std::string err =
        record_convert(a, r.from - r.context_from, r.to - r.context_from, r.bits, &r.clear);
    if (!err.empty()) {
        r.error = tr("THE TAKE COULD NOT BE CONVERTED: ") + err;
        return r;
    }
    const size_t stored = pack_smallest(r.bits).bytes.size();
    if (r.bits.size() > SPEECH_BUFFER_SIZE || stored > SPEECH_BUFFER_SIZE) {
        char msg[120];
        std::snprintf(msg, sizeof msg, tr("TOO LONG: %.1f SECONDS, AND AT MOST 31.6 FIT"),
                      static_cast<double>(speaker_bytes_duration_us(r.bits.size())) / 1e6);
        r.error = msg;
        r.bits.clear();
        return r;
    }
    r.ok = true;
    return r;
}
