// SPDX-License-Identifier: GPL-3.0-or-later
// The clear sound's companion files, written and read through libsndfile.
//
// The index is text in the stream's comment:
//   letravox-clear 1
//   COUNT
//   KEY NBYTES OFFSET FRAMES      (COUNT lines; KEY in hex, since a key may be any byte)
#include "voice/clear_sound.hpp"

#include <fcntl.h>
#include <signal.h>
// The page's synthesiser makes a word's clear sound only: it has no files and no libsndfile.
#if !LETRAVOX_VOICE_NO_FILES
#include <sndfile.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/catalogue.hpp"
#include "platform/datafiles.hpp"
#include "platform/stop.hpp"
#include "voice/clear_index.hpp"
#include "voice/converter.hpp"
#include "voice/slb_format.hpp"
#include "voice/slb_writer.hpp"

namespace {

// The peak every item is brought to, as the one-bit conversion brings each recording to its.
constexpr float kPeak = 0.9f;

#if !LETRAVOX_VOICE_NO_FILES
// Opus's compression setting in libsndfile runs from its highest bit rate (0) to its lowest
// (1): this one gives about 24 kbit/s, where wideband speech is clear.
constexpr double kCompression = 0.92;

std::string hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}
#endif

}  // namespace

std::string clear_fit(const std::vector<float>& source, double rate, size_t first, size_t nbytes,
                      std::vector<float>& out) {
    out.assign(clear_frames_for(nbytes), 0.0f);
    if (out.empty() || rate <= 0) return "";
    // The stretch of the source that the bits last, in the source's own samples.
    const auto span = static_cast<size_t>(
        std::llround(static_cast<double>(nbytes) * 8 * rate / SPEAKER_SAMPLE_RATE));
    Audio part;
    part.rate = rate;
    part.samples.assign(span, 0.0f);
    for (size_t i = 0; i < span && first + i < source.size(); ++i)
        part.samples[i] = source[first + i];
    std::vector<float> resampled;
    if (rate == CLEAR_RATE) {
        resampled = part.samples;
    } else {
        std::string err = resample_to(part, CLEAR_RATE, resampled);
        if (!err.empty()) return err;
    }
    float peak = 0;
    for (float s : resampled) peak = std::max(peak, std::fabs(s));
    const float gain = peak > 0 ? kPeak / peak : 0.0f;
    for (size_t i = 0; i < out.size() && i < resampled.size(); ++i) out[i] = resampled[i] * gain;
    return "";
}

std::string convert_with_clear(const Audio& in, const ConvertOptions& opt,
                               std::vector<uint8_t>& bits, std::vector<float>& clear) {
    clear.clear();
    ConvertSource source;
    std::string err = convert_audio(in, opt, bits, &source);
    if (!err.empty()) return err;
    return clear_fit(source.samples, SPEAKER_SAMPLE_RATE, source.first, bits.size(), clear);
}

#if !LETRAVOX_VOICE_NO_FILES
std::string clear_write(const std::string& path, const std::vector<ClearItem>& items) {
    std::ostringstream index;
    index << CLEAR_INDEX_MAGIC << '\n' << items.size() << '\n';
    size_t offset = 0;
    for (const ClearItem& it : items) {
        if (it.samples.size() != clear_frames_for(it.nbytes))
            return tr_format(tr_utf8("%s: its clear sound is not as long as its recording"),
                             it.key.c_str());
        index << hex(slb_normalise_key(it.key)) << ' ' << it.nbytes << ' ' << offset << ' '
              << it.samples.size() << '\n';
        offset += it.samples.size();
    }
    const size_t slash = path.rfind('/');
    std::string tmp =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".clear-XXXXXX";
    // Made known to the signal thread before any signal can come in, so that a stop during
    // the write leaves no temporary file behind.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    int fd = ::mkstemp(tmp.data());
    const int made_errno = errno;
    if (fd >= 0) stop_set_cleanup_path(tmp.c_str());
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (fd < 0)
        return tr_format(tr_utf8("cannot write beside %s: %s"), path.c_str(),
                         std::strerror(made_errno));
    // Readable by all, as the library beside it (the temporary file starts private).
    ::fchmod(fd, 0644);
    SF_INFO info{};
    info.samplerate = CLEAR_RATE;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SNDFILE* f = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    std::string err;
    if (!f) {
        err = tr_format(tr_utf8("cannot write %s: %s"), path.c_str(), sf_strerror(nullptr));
    } else {
        double level = kCompression;
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
        const std::string text = index.str();
        if (sf_set_string(f, SF_STR_COMMENT, text.c_str()) != 0)
            err =
                tr_format(tr_utf8("%s: the index does not fit: %s"), path.c_str(), sf_strerror(f));
        for (const ClearItem& it : items) {
            if (!err.empty()) break;
            const auto n = static_cast<sf_count_t>(it.samples.size());
            if (n && sf_writef_float(f, it.samples.data(), n) != n)
                err = tr_format(tr_utf8("cannot write %s: %s"), path.c_str(), sf_strerror(f));
        }
        if (sf_close(f) != 0 && err.empty())
            err = tr_format(tr_utf8("cannot write %s"), path.c_str());
    }
    if (err.empty() && ::fsync(fd) != 0)
        err = tr_format(tr_utf8("cannot write %s: %s"), path.c_str(), std::strerror(errno));
    if (::close(fd) != 0 && err.empty()) err = tr_format(tr_utf8("cannot write %s"), path.c_str());
    if (err.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = tr_format(tr_utf8("cannot write %s: %s"), path.c_str(), std::strerror(errno));
    if (!err.empty()) ::unlink(tmp.c_str());
    stop_set_cleanup_path(nullptr);
    return err;
}

ClearCompanion::~ClearCompanion() {
    close();
}

void ClearCompanion::close() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    entries_.clear();
}

std::string ClearCompanion::open(const std::string& path) {
    close();
    const int fd = data_open(path);
    if (fd < 0) return tr_format(tr_utf8("cannot open %s: %s"), path.c_str(), std::strerror(errno));
    SF_INFO info{};
    SNDFILE* f = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!f) {
        ::close(fd);
        return tr_format(tr_utf8("%s is not a sound file"), path.c_str());
    }
    auto refuse = [&](const std::string& why) {
        sf_close(f);
        entries_.clear();
        return tr_format(tr_utf8("%s: %s"), path.c_str(), why.c_str());
    };
    if (info.channels != 1 || info.samplerate != CLEAR_RATE || info.frames < 0)
        return refuse(tr_utf8("not a clear sound companion (mono at 16 kHz)"));
    const char* comment = sf_get_string(f, SF_STR_COMMENT);
    if (!comment) return refuse(tr_utf8("no index"));
    const std::string problem =
        clear_index_parse(comment, static_cast<size_t>(info.frames), entries_);
    if (!problem.empty()) return refuse(problem);
    file_ = f;
    return "";
}

const ClearIndexEntry* ClearCompanion::find(const std::string& key) const {
    return clear_index_find(entries_, key);
}

bool ClearCompanion::has(const std::string& key) const {
    return find(key) != nullptr;
}

bool ClearCompanion::has(const std::string& key, size_t nbytes) const {
    const ClearIndexEntry* e = find(key);
    return e && e->nbytes == nbytes;
}

std::string ClearCompanion::read(const std::string& key, size_t nbytes, std::vector<float>& out) {
    out.clear();
    if (!file_) return tr_utf8("no companion open");
    const ClearIndexEntry* e = find(key);
    if (!e) return tr_format(tr_utf8("no clear sound of %s"), key.c_str());
    if (e->nbytes != nbytes)
        return tr_format(tr_utf8("the clear sound of %s is not its recording's length"),
                         key.c_str());
    auto* f = static_cast<SNDFILE*>(file_);
    out.resize(e->frames);
    if (e->frames == 0) return "";
    if (sf_seek(f, static_cast<sf_count_t>(e->offset), SEEK_SET) < 0 ||
        sf_readf_float(f, out.data(), static_cast<sf_count_t>(e->frames)) !=
            static_cast<sf_count_t>(e->frames)) {
        out.clear();
        return tr_format(tr_utf8("the clear sound of %s is damaged"), key.c_str());
    }
    // A damaged stream may decode to anything: nothing louder than full scale is played.
    for (float& s : out) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return "";
}

#endif
