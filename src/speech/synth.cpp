// SPDX-License-Identifier: GPL-3.0-or-later
// The speech synthesiser: espeak-ng's library, run in the program (no program is started and
// nothing goes over a network), and the converter that makes its sound the speaker's.
#include "speech/synth.hpp"

#include "platform/catalogue.hpp"

#if LETRAVOX_SYNTH || LETRAVOX_SYNTH_WEB

#include "platform/language.hpp"
#include "speech/synth_settings.hpp"
#include "voice/converter.hpp"

namespace {

// The voice of the language the program speaks; English's is the one its recordings were made in.
const char* synth_voice() {
    return &language() == &languages()[0] ? SYNTH_SETTINGS.voice : language().voice;
}

// What names a made word's sound: the synthesiser's version, the voice and its settings, and
// the converter's version.
std::string synth_id_of(const char* version) {
    const SynthSettings& s = SYNTH_SETTINGS;
    return std::string("espeak-ng ") + version + " " + synth_voice() + " " +
           std::to_string(s.rate) + "wpm " + std::to_string(s.pitch) + "/" +
           std::to_string(s.range) + " encoder " + std::to_string(VOICE_ENCODER_VERSION);
}

}  // namespace

#endif

#if LETRAVOX_SYNTH

#include <espeak-ng/speak_lib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/language.hpp"
#include "speech/synth_library.hpp"
#include "speech/synth_settings.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"

// The library opens a sound device (the sound server, else ALSA) when it starts, whatever
// output it is asked for, though it plays to one only in the playback modes. Ours has no use
// for one: this stands in for the device library's constructor, and the library then runs
// without a device. Its own uses of the device are all behind the playback modes.
extern "C" __attribute__((visibility("default"))) void* create_audio_device_object(const char*,
                                                                                   const char*,
                                                                                   const char*) {
    return nullptr;
}

namespace {

// The converter, with the preset the default voice's speech is made with. Its version goes
// into the cache's key, so that words kept from another converter are made again.
std::string encode_for_speaker(const Audio& audio, std::vector<uint8_t>& bits,
                               std::vector<float>* clear) {
    const ConvertOptions opt = convert_options_for(ConvertUse::speech);
    if (clear) return convert_with_clear(audio, opt, bits, *clear);
    return convert_audio(audio, opt, bits);
}

// Longer than any word takes, for a synthesiser that hangs.
constexpr int WORD_DEADLINE_MS = 10000;

std::vector<short>* sink = nullptr;

int on_samples(short* wav, int n, espeak_EVENT*) {
    if (wav && n > 0 && sink) sink->insert(sink->end(), wav, wav + n);
    return 0;  // go on
}

// Starts the synthesiser and says `utf8` into `samples`. Returns "" or the message.
std::string speak_here(const std::string& utf8, std::vector<short>& samples, int& rate) {
    // Synchronous: the samples come to on_samples before espeak_Synth returns. Without
    // DONT_EXIT the library would end the program when its data is missing.
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return tr_utf8("the speech synthesiser cannot be started (is espeak-ng-data installed?)");
    espeak_SetSynthCallback(on_samples);
    if (espeak_SetVoiceByName(synth_voice()) != EE_OK)
        return std::string("the speech synthesiser has no voice ") + synth_voice();
    synth_library_set_parameters();
    sink = &samples;
    // Plain text: no markup and no phoneme input are read from a word.
    espeak_ERROR e = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8, nullptr, nullptr);
    sink = nullptr;
    if (e != EE_OK) return "the speech synthesiser failed on \"" + utf8 + "\"";
    return "";
}

bool write_all(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The child's report: its rate (0 for a failure), the length of the message or of the
// samples, then those.
[[noreturn]] void speak_in_child(int fd, const std::string& utf8) {
    // The program's signals are the program's: this one ends as any process does.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    std::srand(1);  // the C library's generator as a process starts with it
    std::vector<short> samples;
    int rate = 0;
    const std::string err = speak_here(utf8, samples, rate);
    bool ok;
    if (!err.empty()) {
        const int none = 0;
        const uint64_t n = err.size();
        ok = write_all(fd, &none, sizeof none) && write_all(fd, &n, sizeof n) &&
             write_all(fd, err.data(), err.size());
    } else {
        const uint64_t n = samples.size();
        ok = write_all(fd, &rate, sizeof rate) && write_all(fd, &n, sizeof n) &&
             write_all(fd, samples.data(), samples.size() * sizeof(short));
    }
    // No exit handlers and no flushing: they are the program's, not this copy's.
    ::_exit(ok ? 0 : 1);
}

// Reads all the child writes until it closes its end, or the deadline passes.
bool read_report(int fd, std::string& got) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(WORD_DEADLINE_MS);
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        got.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace

bool synth_built() {
    return true;
}

std::string synth_id() {
    const char* version = espeak_Info(nullptr);
    return synth_id_of(version ? version : "?");
}

// The synthesiser keeps state from one word to the next that nothing of its interface resets,
// not even stopping and starting it again (its pitch flutter goes on where it stopped), so a
// word would sound a little different after another word. Each word is therefore made by a
// copy of the program in which the synthesiser was never started: the same word always gives
// the same samples, as in a process of its own.
std::string synth_speak(const std::string& utf8, std::vector<short>& samples, int& rate) {
    samples.clear();
    rate = 0;
    static std::string start_error;  // a synthesiser that cannot start is not tried again
    if (!start_error.empty()) return start_error;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return tr_utf8("the speech synthesiser cannot be run (no pipe)");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return tr_utf8("the speech synthesiser cannot be run (no process)");
    }
    if (child == 0) {
        ::close(fds[0]);
        speak_in_child(fds[1], utf8);
    }
    ::close(fds[1]);
    std::string got;
    const bool read = read_report(fds[0], got);
    ::close(fds[0]);
    if (!read) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int child_rate = 0;
    uint64_t n = 0;
    const size_t head = sizeof child_rate + sizeof n;
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.size() < head)
        return tr_format(tr_utf8("the speech synthesiser failed on \"%s\""), utf8.c_str());
    std::memcpy(&child_rate, got.data(), sizeof child_rate);
    std::memcpy(&n, got.data() + sizeof child_rate, sizeof n);
    const size_t body = child_rate > 0 ? n * sizeof(short) : n;
    if (got.size() != head + body)
        return tr_format(tr_utf8("the speech synthesiser failed on \"%s\""), utf8.c_str());
    if (child_rate <= 0) {
        start_error = got.substr(head);
        return start_error;
    }
    samples.resize(n);
    std::memcpy(samples.data(), got.data() + head, body);
    rate = child_rate;
    return "";
}

std::string synth_make(const std::string& utf8, std::vector<uint8_t>& bits,
                       std::vector<float>* clear) {
    bits.clear();
    if (clear) clear->clear();
    std::vector<short> samples;
    int rate = 0;
    std::string err = synth_speak(utf8, samples, rate);
    if (!err.empty()) return err;
    Audio audio;
    audio.rate = rate;
    audio.samples.reserve(samples.size());
    for (short s : samples) audio.samples.push_back(static_cast<float>(s) / 32768.0f);
    if (audio.samples.empty()) return "";  // nothing to say, as for a sign it does not name
    return encode_for_speaker(audio, bits, clear);
}

#elif LETRAVOX_SYNTH_WEB  // a web page: the page's own synthesiser module, fetched when needed

#include "platform/web/web_synth.hpp"

bool synth_built() {
    return true;
}

std::string synth_id() {
    return synth_id_of(LETRAVOX_SYNTH_WEB_VERSION);
}

// The page's module gives the finished recording; its samples stay there.
std::string synth_speak(const std::string&, std::vector<short>& samples, int& rate) {
    samples.clear();
    rate = 0;
    return "the page's speech synthesiser gives no samples";
}

std::string synth_make(const std::string& utf8, std::vector<uint8_t>& bits,
                       std::vector<float>* clear) {
    // A module that could not be fetched is not fetched again by the page (page-synth.js).
    return web_synth_make(utf8, synth_voice(), bits, clear);
}

#else  // a build without the synthesiser

bool synth_built() {
    return false;
}

std::string synth_id() {
    return "";
}

std::string synth_speak(const std::string&, std::vector<short>& samples, int& rate) {
    samples.clear();
    rate = 0;
    return tr_utf8("this build has no speech synthesiser");
}

std::string synth_make(const std::string&, std::vector<uint8_t>& bits, std::vector<float>* clear) {
    bits.clear();
    if (clear) clear->clear();
    return tr_utf8("this build has no speech synthesiser");
}

#endif
