// SPDX-License-Identifier: GPL-3.0-or-later
// The word said by its own text: the parent's words.slb, the open library's own recording, or
// the speech synthesiser with its cache. Whatever the source, the recording is put in the play
// buffer and played by the module's slb_play, as every recording is.
#include "speech/word_voice.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "platform/datafiles.hpp"
#include "platform/dosrt.hpp"
#include "platform/options.hpp"
#include "platform/speaker.hpp"
#include "platform/trace.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"
#include "speech/synth.hpp"
#include "speech/word_cache.hpp"

namespace {

// A parent's library holds a few dozen words; no more entries than this are looked through.
constexpr size_t kMaxEntries = 65535;

// A key of the words library as the word list would hold it: UTF-8 (or else the PC character
// set) in capitals, so that "äpfel.wav" built into a library is found for the word ÄPFEL.
std::string key_as_word(const std::string& key) {
    bool utf8 = true;
    for (size_t i = 0; i < key.size() && utf8;) {
        uint32_t cp = 0;
        size_t n = cp437::utf8_decode(key, i, cp);
        utf8 = n != 0;
        i += n;
    }
    std::string out;
    for (size_t i = 0; i < key.size();) {
        int code = static_cast<unsigned char>(key[i]);
        size_t n = 1;
        if (utf8) {
            uint32_t cp = 0;
            n = cp437::utf8_decode(key, i, cp);
            code = charset::from_unicode(cp);
        }
        i += n;
        if (code <= 0) return "";  // no word of the list can be this key
        out += static_cast<char>(charset::to_upper(static_cast<uint8_t>(code)));
    }
    return out;
}

// The said recording in the trace: what was said, from where, and how long it played.
// A library's key is UTF-8 (`key_utf8`); a word's text is in the PC character set.
void trace_said(const char* text, int result, const char* source, int cached = -1,
                bool key_utf8 = false) {
    const double ms = static_cast<double>(speaker_bytes_duration_us(slb_bytes_played)) / 1000.0;
    if (key_utf8) {
        trace_event("say", {{"key", text},
                            {"result", result},
                            {"bytes", static_cast<unsigned>(slb_bytes_played)},
                            {"ms", ms},
                            {"source", source}});
    } else if (cached < 0) {
        trace_event("say", {{"key", pc_text(text)},
                            {"result", result},
                            {"bytes", static_cast<unsigned>(slb_bytes_played)},
                            {"ms", ms},
                            {"source", source}});
    } else {
        trace_event("say", {{"key", pc_text(text)},
                            {"result", result},
                            {"bytes", static_cast<unsigned>(slb_bytes_played)},
                            {"ms", ms},
                            {"source", source},
                            {"cached", cached != 0}});
    }
}

// Plays a recording through the module's play buffer, in the clear sound when the caller
// has left one of its length in slb_clear_samples and the sound is clear.
void play_recording(const std::vector<uint8_t>& bits) {
    if (!speech_buffer2) return;
    const size_t n = std::min<size_t>(bits.size(), SPEECH_BUFFER_SIZE);
    if (n) std::memcpy(speech_buffer2, bits.data(), n);
    speech_params->play_seg = speech_buffer2;
    speech_params->play_length = static_cast<uint16_t>(n);
    slb_play();
}

}  // namespace

std::string words_key_as_word(const std::string& key) {
    return key_as_word(key);
}

std::string words_library_load(const std::string& path, const std::string& text,
                               std::vector<uint8_t>& bits, std::string* key) {
    bits.clear();
    if (key) key->clear();
    // Not waiting on a pipe or a device that may stand in the file's place: only a regular
    // file is read.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return tr_format(tr_utf8("cannot open %s: %s"), path.c_str(), std::strerror(errno));
    struct stat st;
    std::string err;
    SlbDirectory dir;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = tr_format(tr_utf8("%s is not a file"), path.c_str());
    } else if (slb_read_directory(fd, dir, kMaxEntries) != SLB_OK) {
        err = tr_format(tr_utf8("%s is not a speech library"), path.c_str());
    }
    const SlbListedEntry* found = nullptr;
    for (const SlbListedEntry& e : dir.entries) {
        if (!e.name.empty() && key_as_word(e.name) == text) {
            found = &e;
            break;
        }
    }
    if (err.empty() && !found)
        err = dir.problem.empty()
                  ? tr_format(tr_utf8("no recording of the word in %s"), path.c_str())
                  : tr_format(tr_utf8("no recording of the word in %s (%s)"), path.c_str(),
                              dir.problem.c_str());
    // Decoded as the module decodes it, never past its buffer.
    if (err.empty()) {
        std::vector<uint8_t> packed(SPEECH_BUFFER_SIZE);
        bits.resize(SPEECH_BUFFER_SIZE);
        SlbItemHeader item;
        uint16_t length = 0;
        const int16_t r =
            slb_read_item(fd, found->item_offset, item, packed.data(), bits.data(), length);
        bits.resize(r == SLB_OK ? length : 0);
        if (key && r == SLB_OK) *key = found->name;
        if (r == SLB_NO_ITEM || r == SLB_WRONG_KIND) {
            err = tr_format(tr_utf8("%s: the word's item is damaged"), path.c_str());
        } else if (r == SLB_CUT_SHORT) {
            err = tr_format(tr_utf8("%s: the word's recording is cut short"), path.c_str());
        } else if (r == SLB_TOO_LONG) {
            err = tr_format(tr_utf8("%s: the word's recording is too long"), path.c_str());
        } else if (r != SLB_OK) {
            err = tr_format(tr_utf8("%s: cannot read the word's recording"), path.c_str());
        }
    }
    ::close(fd);
    return err;
}

std::string words_library_check(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return tr_format(tr_utf8("it cannot be opened: %s"), std::strerror(errno));
    struct stat st;
    SlbDirectory dir;
    std::string why;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = tr_utf8("it is not a file");
    } else if (slb_read_directory(fd, dir, kMaxEntries) != SLB_OK) {
        why = tr_utf8("it is not a speech library");
    } else if (!dir.problem.empty()) {
        why = tr_format(tr_utf8("its list of words is damaged (%s)"), dir.problem.c_str());
    }
    // Every recording read as it would be said, so that one that cannot be is found now.
    std::vector<uint8_t> packed(SPEECH_BUFFER_SIZE), bits(SPEECH_BUFFER_SIZE);
    for (const SlbListedEntry& e : dir.entries) {
        if (!why.empty()) break;
        SlbItemHeader item;
        uint16_t length = 0;
        const int16_t r =
            slb_read_item(fd, e.item_offset, item, packed.data(), bits.data(), length);
        const std::string of = plat::quoted(e.name);
        if (r == SLB_NO_ITEM || r == SLB_WRONG_KIND) {
            why = tr_format(tr_utf8("the recording of %s is damaged"), of.c_str());
        } else if (r == SLB_CUT_SHORT) {
            why = tr_format(tr_utf8("the recording of %s is cut short"), of.c_str());
        } else if (r == SLB_TOO_LONG) {
            why = tr_format(tr_utf8("the recording of %s is too long"), of.c_str());
        } else if (r != SLB_OK) {
            why = tr_format(tr_utf8("the recording of %s cannot be read"), of.c_str());
        }
    }
    ::close(fd);
    return why;
}

std::string words_library_problem() {
    const std::string path = data_find(WORDS_LIBRARY);
    if (path.empty()) return "";
    // Looked at once a run: the parent is told once, not at every word.
    static std::map<std::string, std::string> checked;
    auto it = checked.find(path);
    if (it != checked.end()) return it->second;
    const std::string why = words_library_check(path);
    checked[path] = why;
    if (!why.empty()) {
        dos::printf(
            tr_utf8("letravox: your recordings in %s cannot all be said: %s; the words are said "
                    "without them\n"),
            path.c_str(), why.c_str());
        trace_event("words_library_error", {{"file", path}, {"reason", why}});
    }
    return why;
}

bool speech_say_from_words(const char* text) {
    if (!text || !*text) return false;
    const std::string path = data_find(WORDS_LIBRARY);
    if (path.empty()) return false;
    words_library_problem();
    std::vector<uint8_t> bits;
    std::string key;
    if (!words_library_load(path, text, bits, &key).empty()) return false;
    speech_clear_load_from(path, key, bits.size());
    play_recording(bits);
    trace_said(text, SLB_OK, WORDS_LIBRARY);
    return true;
}

bool speech_say_if_held(const char* key) {
    if (!key || !*key) return false;
    SpeechParams& p = *speech_params;
    char copy[SLB_KEY_MAX + 1];
    slb_copy_bounded(copy, key, SLB_KEY_MAX);
    p.name_ptr = copy;
    p.packed_seg = speech_buffer1;
    p.play_seg = speech_buffer2;
    // A failed load leaves the play buffer as it was, and nothing is played.
    slb_load_by_key();
    if (p.result != SLB_OK) return false;
    speech_clear_load(copy);
    slb_play();
    trace_said(key, SLB_OK, speech_library_name(), -1, true);
    return true;
}

std::string speech_made_text(const char* text) {
    std::string out;
    for (const char* s = text; s && *s; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        cp437::append_utf8(charset::unicode_lower(c < 0x80 ? c : charset::unicode(c)), out);
    }
    return out;
}

std::string speech_made_id(const char* text) {
    return speech_made_text(text) + '\n' + synth_id();
}

uint16_t speech_say_made(const char* text) {
    if (!text || !*text) return 0;
    const std::string said = speech_made_text(text);
    std::vector<uint8_t> bits;
    // The synthesiser's own audio, the word's clear sound: kept beside its bits in either
    // sound, so that whether a word was made or taken from the cache never hangs on the sound.
    std::vector<float> clear;
    bool cached = false;
    std::string err;
    if (synth_built()) {
        const std::string id = speech_made_id(text);
        cached = word_cache_load(id, bits, &clear);
        if (!cached) {
            err = synth_make(said, bits, &clear);
            if (err.empty()) word_cache_store(id, bits, clear);
        }
    } else {
        err = synth_make(said, bits);
    }
    if (!err.empty()) {
        // Told once a run; the words are then shown and spelled in silence.
        static bool told = false;
        if (!told && synth_built())
            dos::printf(tr_utf8("%s; words without a recording are not said\n"), err.c_str());
        told = true;
        slb_bytes_played = 0;
        trace_said(text, SLB_NO_ITEM, "none");
        return 0;
    }
    slb_clear_samples.clear();
    if (speech_sound() == SpeechSound::clear) slb_clear_samples = std::move(clear);
    play_recording(bits);
    trace_said(text, SLB_OK, "synth", cached ? 1 : 0);
    return slb_bytes_played;
}
