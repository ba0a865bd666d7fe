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
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/datafiles.hpp"
#include "platform/stop.hpp"
#include "voice/converter.hpp"
#include "voice/slb_format.hpp"
#include "voice/slb_writer.hpp"

namespace {

constexpr const char* kIndexMagic = "letravox-clear 1";
// Opus's compression setting in libsndfile runs from its highest bit rate (0) to its lowest
// (1): this one gives about 24 kbit/s, where wideband speech is clear.
constexpr double kCompression = 0.92;
// The peak every item is brought to, as the one-bit conversion brings each recording to its.
constexpr float kPeak = 0.9f;
// No library holds more items than its directory can name.
constexpr size_t kMaxEntries = 65535;

std::string hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

bool unhex(const std::string& s, std::string& out) {
    if (s.size() % 2) return false;
    out.clear();
    auto v = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = v(s[i]), lo = v(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

}  // namespace

std::string clear_companion_name(const std::string& library_file) {
    std::string stem = library_file;
    if (stem.size() > 4) {
        std::string ext = stem.substr(stem.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".slb") stem.resize(stem.size() - 4);
    }
    return stem + ".clear.opus";
}

std::string clear_companion_path(const std::string& library_path) {
    const size_t slash = library_path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : library_path.substr(0, slash);
    const std::string file =
        slash == std::string::npos ? library_path : library_path.substr(slash + 1);
    const std::string name = clear_companion_name(file);
    std::string found = data_find_in(dir.empty() ? "/" : dir, name);
    if (!found.empty()) return found;
    return (slash == std::string::npos ? std::string() : library_path.substr(0, slash + 1)) + name;
}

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

std::string clear_write(const std::string& path, const std::vector<ClearItem>& items) {
    std::ostringstream index;
    index << kIndexMagic << '\n' << items.size() << '\n';
    size_t offset = 0;
    for (const ClearItem& it : items) {
        if (it.samples.size() != clear_frames_for(it.nbytes))
            return it.key + ": its clear sound is not as long as its recording";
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
    if (fd < 0) return "cannot write beside " + path + ": " + std::strerror(made_errno);
    // Readable by all, as the library beside it (the temporary file starts private).
    ::fchmod(fd, 0644);
    SF_INFO info{};
    info.samplerate = CLEAR_RATE;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SNDFILE* f = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    std::string err;
    if (!f) {
        err = std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
    } else {
        double level = kCompression;
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
        const std::string text = index.str();
        if (sf_set_string(f, SF_STR_COMMENT, text.c_str()) != 0)
            err = path + ": the index does not fit: " + sf_strerror(f);
        for (const ClearItem& it : items) {
            if (!err.empty()) break;
            const auto n = static_cast<sf_count_t>(it.samples.size());
            if (n && sf_writef_float(f, it.samples.data(), n) != n)
                err = "cannot write " + path + ": " + sf_strerror(f);
        }
        if (sf_close(f) != 0 && err.empty()) err = "cannot write " + path;
    }
    if (err.empty() && ::fsync(fd) != 0) err = "cannot write " + path + ": " + std::strerror(errno);
    if (::close(fd) != 0 && err.empty()) err = "cannot write " + path;
    if (err.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = "cannot write " + path + ": " + std::strerror(errno);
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
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    SF_INFO info{};
    SNDFILE* f = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!f) {
        ::close(fd);
        return path + " is not a sound file";
    }
    auto refuse = [&](const std::string& why) {
        sf_close(f);
        entries_.clear();
        return path + ": " + why;
    };
    if (info.channels != 1 || info.samplerate != CLEAR_RATE || info.frames < 0)
        return refuse("not a clear sound companion (mono at 16 kHz)");
    const char* comment = sf_get_string(f, SF_STR_COMMENT);
    if (!comment) return refuse("no index");
    std::istringstream in(comment);
    std::string line;
    if (!std::getline(in, line) || line != kIndexMagic) return refuse("no index");
    size_t count = 0;
    if (!(in >> count) || count > kMaxEntries) return refuse("a damaged index");
    const auto total = static_cast<size_t>(info.frames);
    for (size_t i = 0; i < count; ++i) {
        std::string hexkey;
        Entry e{};
        if (!(in >> hexkey >> e.nbytes >> e.offset >> e.frames)) return refuse("a damaged index");
        if (!unhex(hexkey, e.key) || e.key.empty() || e.key.size() > SLB_KEY_MAX ||
            e.nbytes > SPEECH_BUFFER_SIZE || e.frames != clear_frames_for(e.nbytes) ||
            e.offset > total || e.frames > total - e.offset)
            return refuse("a damaged index");
        entries_.push_back(e);
    }
    file_ = f;
    return "";
}

const ClearCompanion::Entry* ClearCompanion::find(const std::string& key) const {
    std::string k = key.substr(0, std::min<size_t>(key.size(), SLB_KEY_MAX));
    k = slb_normalise_key(k);
    for (const Entry& e : entries_)
        if (e.key == k) return &e;
    return nullptr;
}

bool ClearCompanion::has(const std::string& key) const {
    return find(key) != nullptr;
}

bool ClearCompanion::has(const std::string& key, size_t nbytes) const {
    const Entry* e = find(key);
    return e && e->nbytes == nbytes;
}

std::string ClearCompanion::read(const std::string& key, size_t nbytes, std::vector<float>& out) {
    out.clear();
    if (!file_) return "no companion open";
    const Entry* e = find(key);
    if (!e) return "no clear sound of " + key;
    if (e->nbytes != nbytes) return "the clear sound of " + key + " is not its recording's length";
    auto* f = static_cast<SNDFILE*>(file_);
    out.resize(e->frames);
    if (e->frames == 0) return "";
    if (sf_seek(f, static_cast<sf_count_t>(e->offset), SEEK_SET) < 0 ||
        sf_readf_float(f, out.data(), static_cast<sf_count_t>(e->frames)) !=
            static_cast<sf_count_t>(e->frames)) {
        out.clear();
        return "the clear sound of " + key + " is damaged";
    }
    // A damaged stream may decode to anything: nothing louder than full scale is played.
    for (float& s : out) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return "";
}
