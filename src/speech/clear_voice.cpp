// SPDX-License-Identifier: GPL-3.0-or-later
// The clear sound of the open library: its companion file, opened at the first recording said
// in the clear sound, and each item's samples read from it as the item is loaded.
#include <set>
#include <string>

#include "platform/catalogue.hpp"
#include "platform/datafiles.hpp"
#include "platform/trace.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"
#include "speech/word_voice.hpp"
#if LETRAVOX_SYNTH
#include "voice/clear_sound.hpp"
#elif LETRAVOX_CLEAR_DECODED
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "voice/clear_index.hpp"
#endif

namespace {

SpeechSound g_sound = SpeechSound::speaker;

// Each companion that cannot be played is told once a run: the bits are heard instead.
void tell_once(const std::string& library, const std::string& companion,
               const std::string& problem) {
    static std::set<std::string> told;
    if (!told.insert(companion).second) return;
    trace_event("clear_sound",
                {{"library", library}, {"companion", companion}, {"problem", problem}});
}

}  // namespace

void speech_set_sound(SpeechSound sound) {
    g_sound = sound;
}

SpeechSound speech_sound() {
    return g_sound;
}

#if LETRAVOX_SYNTH

namespace {
using Companion = ClearCompanion;  // decoded here, by libsndfile
}  // namespace

#elif LETRAVOX_CLEAR_DECODED

// A build without a decoder of its own (a web page, whose browser decodes): each companion
// comes decoded beside it, its samples in COMPANION.pcm (floats at CLEAR_RATE), and its index
// is read from the companion's own bytes. A companion without them is one that could not be
// decoded.
namespace {

bool read_whole(const std::string& path, std::string& out) {
    const int fd = data_open(path);
    if (fd < 0) return false;
    out.clear();
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return true;
}

struct DecodedCompanion {
    std::vector<ClearIndexEntry> entries;
    std::vector<float> samples;

    std::string open(const std::string& path) {
        close();
        std::string bytes, pcm, comment;
        if (!read_whole(path, bytes))
            return tr_format(tr_utf8("cannot open %s: %s"), path.c_str(), std::strerror(errno));
        std::string problem = clear_ogg_comment(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size(), comment);
        if (!problem.empty()) return path + ": " + problem;
        if (!read_whole(path + ".pcm", pcm))
            return tr_format(tr_utf8("%s: the browser could not decode it"), path.c_str());
        samples.resize(pcm.size() / sizeof(float));
        std::memcpy(samples.data(), pcm.data(), samples.size() * sizeof(float));
        problem = clear_index_parse(comment, samples.size(), entries);
        return problem.empty() ? "" : path + ": " + problem;
    }

    void close() {
        entries = {};
        samples = {};
    }

    std::string read(const std::string& key, size_t nbytes, std::vector<float>& out) const {
        out.clear();
        const ClearIndexEntry* e = clear_index_find(entries, key);
        if (!e) return tr_format(tr_utf8("no clear sound of %s"), key.c_str());
        if (e->nbytes != nbytes)
            return tr_format(tr_utf8("the clear sound of %s is not its recording's length"),
                             key.c_str());
        out.assign(samples.begin() + static_cast<ptrdiff_t>(e->offset),
                   samples.begin() + static_cast<ptrdiff_t>(e->offset + e->frames));
        for (float& v : out) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        return "";
    }
};

using Companion = DecodedCompanion;

}  // namespace

#endif

#if LETRAVOX_SYNTH || LETRAVOX_CLEAR_DECODED

// Either kind of companion is opened, read and told of alike.
namespace {

Companion g_companion;
bool g_looked = false;  // for the open library
std::string g_path, g_problem;

}  // namespace

void speech_clear_forget() {
    g_companion.close();
    g_looked = false;
    g_path.clear();
    g_problem.clear();
}

void speech_clear_load(const char* key) {
    slb_clear_samples.clear();
    if (g_sound != SpeechSound::clear || !key) return;
    const std::string library = speech_library_name();
    if (!g_looked) {
        g_looked = true;
        const std::string found = data_find(library);
        g_path = found.empty() ? clear_companion_name(library) : clear_companion_path(found);
        g_problem = g_companion.open(g_path);
    }
    std::string problem = g_problem;
    if (problem.empty()) {
        problem = g_companion.read(key, slb_params.play_length, slb_clear_samples);
        if (!problem.empty()) problem = g_path + ": " + problem;
    }
    if (!problem.empty()) {
        slb_clear_samples.clear();
        tell_once(library, g_path, problem);
    }
}

void speech_clear_load_from(const std::string& library_path, const std::string& key,
                            size_t nbytes) {
    slb_clear_samples.clear();
    if (g_sound != SpeechSound::clear) return;
    // A parent's words are said now and then: the companion is opened for each.
    const std::string path = clear_companion_path(library_path);
    Companion companion;
    std::string problem = companion.open(path);
    if (problem.empty()) {
        problem = companion.read(key, nbytes, slb_clear_samples);
        if (!problem.empty()) problem = path + ": " + problem;
    }
    if (!problem.empty()) {
        slb_clear_samples.clear();
        const size_t slash = library_path.rfind('/');
        tell_once(slash == std::string::npos ? library_path : library_path.substr(slash + 1), path,
                  problem);
    }
}

#else  // a build without libsndfile in the program has the one-bit sound alone

void speech_clear_forget() {}

void speech_clear_load_from(const std::string&, const std::string&, size_t) {
    slb_clear_samples.clear();
    if (g_sound != SpeechSound::clear) return;
    tell_once(WORDS_LIBRARY, "", tr_utf8("this build has no clear sound"));
}

void speech_clear_load(const char*) {
    slb_clear_samples.clear();
    if (g_sound != SpeechSound::clear) return;
    tell_once(speech_library_name(), "", tr_utf8("this build has no clear sound"));
}

#endif
