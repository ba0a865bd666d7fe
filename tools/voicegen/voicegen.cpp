// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time generator of the default voice.
//
//   voicegen --phrases PHRASES.tsv --song SONG.tsv --out DIR --work DIR
//            [--voice VOICE] [--espeak PROGRAM] [--sox PROGRAM] [--synth command|library]
//
// Each phrase is spoken by the speech synthesiser, with the settings the program makes words
// with (speech/synth_settings.hpp), in their voice or in VOICE (a language's: "de", "pl" ...);
// the alphabet song is sung from its note table one syllable
// at a time: the synthesiser speaks the syllable in a monotone near its note, the pitch is
// measured and corrected to the note exactly, and the syllable is stretched to its length. The
// recordings are then converted and packed into the three libraries in the out folder, each
// with its clear sound companion. The work
// folder keeps the synthesiser's own WAVs and a list of them (items.tsv) for the voice benchmark.
//
// The synthesiser runs afresh for each recording: by its command line, or (--synth library, the
// default where the build has the synthesiser's library) by its library in a forked process,
// which gives the same samples for less of the machine's time.
//
// Same inputs, same bytes: the synthesiser is deterministic, the sound editor runs with its
// repeatable random numbers and no dither, and the conversion is plain arithmetic.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "speech/synth_settings.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"

#if LETRAVOX_VOICEGEN_LIBRARY
#include <espeak-ng/speak_lib.h>
#include <sndfile.h>
#endif

extern char** environ;

namespace {

// The sung voice is the spoken one with this light variant, which the synthesiser speaks in a
// monotone inside a prosody range of 0; its pitch setting moves that monotone over about 113 to
// 306 Hz, whatever the language.
constexpr const char* kSongVariant = "+f3";
constexpr double kPitchLow = 113, kPitchHigh = 306;

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "voicegen: %s\n", msg.c_str());
    std::exit(1);
}

// Runs a program with its arguments as they are (no shell in between).
void run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        fail("cannot run " + args[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string cmd;
        for (const std::string& a : args) cmd += (cmd.empty() ? "" : " ") + a;
        fail("failed: " + cmd);
    }
}

// How the synthesiser is run: its command line, a program for each recording; or, where the
// build has its library, the library in a process forked for each recording, which gives the
// same samples without starting the program (and loading its many libraries) each time.
enum class Synth { command, library };
Synth synth_mode = LETRAVOX_VOICEGEN_LIBRARY ? Synth::library : Synth::command;

#if LETRAVOX_VOICEGEN_LIBRARY
std::vector<short> said;
int on_samples(short* wav, int n, espeak_EVENT*) {
    if (wav && n > 0) said.insert(said.end(), wav, wav + n);
    return 0;
}

// What the command line does with the arguments voicegen gives it (-v -s -p -a -g -k -m -w and
// the text), done in a child: the synthesiser fresh from its start each time, as a program's.
void speak_in_library(const std::vector<std::string>& args) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) fail("cannot fork");
    if (pid == 0) {
        // Started in the child, as the program starts it: nothing of a start made before a
        // fork (a thread of the library's among it) is taken over.
        const int rate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            std::fprintf(stderr, "voicegen: the synthesiser's library cannot be started\n");
            _exit(1);
        }
        espeak_SetSynthCallback(on_samples);
        std::string voice = "en", wav, text;
        unsigned flags = espeakCHARS_AUTO | espeakPHONEMES | espeakENDPAUSE;
        std::vector<std::pair<espeak_PARAMETER, int>> params;
        for (size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            const bool has_value = i + 1 < args.size();
            if (a == "-m") {
                flags |= espeakSSML;
            } else if (a == "-v" && has_value) {
                voice = args[++i];
            } else if (a == "-w" && has_value) {
                wav = args[++i];
            } else if ((a == "-s" || a == "-p" || a == "-a" || a == "-g" || a == "-k") &&
                       has_value) {
                const espeak_PARAMETER p = a == "-s"   ? espeakRATE
                                           : a == "-p" ? espeakPITCH
                                           : a == "-a" ? espeakVOLUME
                                           : a == "-g" ? espeakWORDGAP
                                                       : espeakCAPITALS;
                params.push_back({p, std::atoi(args[++i].c_str())});
            } else if (i + 1 == args.size()) {
                text = a;
            } else {
                std::fprintf(stderr, "voicegen: the synthesiser's library is not given %s\n",
                             a.c_str());
                _exit(1);
            }
        }
        if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
            std::fprintf(stderr, "voicegen: no synthesiser voice %s\n", voice.c_str());
            _exit(1);
        }
        for (auto [p, v] : params) espeak_SetParameter(p, v, 0);
        if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr,
                         nullptr) != EE_OK ||
            espeak_Synchronize() != EE_OK)
            _exit(1);
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
        if (!f) _exit(1);
        const auto n = static_cast<sf_count_t>(said.size());
        const bool ok = sf_write_short(f, said.data(), n) == n;
        _exit(sf_close(f) == 0 && ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the synthesiser's library failed on: " + args.back());
}
#endif

// Says a text as the synthesiser's command line `args` would.
void speak(const std::vector<std::string>& args) {
#if LETRAVOX_VOICEGEN_LIBRARY
    if (synth_mode == Synth::library) return speak_in_library(args);
#endif
    run(args);
}

std::vector<std::vector<std::string>> read_table(const std::string& path) {
    // The tables are a few KiB; a megabyte is no table of ours.
    std::string text;
    int err = 0;
    if (read_whole_file(path, 1u << 20, text, err) != FileRead::ok) fail("cannot read " + path);
    std::istringstream in(text);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) cols.push_back(col);
        rows.push_back(cols);
    }
    return rows;
}

Audio load(const std::string& path) {
    Audio a;
    std::string err = read_audio(path, a);
    if (!err.empty()) fail(err);
    return a;
}

// The syllable without the synthesiser's silence around it.
void trim(Audio& a) {
    float peak = 0;
    for (float s : a.samples) peak = std::max(peak, std::fabs(s));
    const float limit = 0.02f * peak;
    size_t first = 0, last = a.samples.size();
    while (first < last && std::fabs(a.samples[first]) < limit) ++first;
    while (last > first && std::fabs(a.samples[last - 1]) < limit) --last;
    a.samples = std::vector<float>(a.samples.begin() + static_cast<std::ptrdiff_t>(first),
                                   a.samples.begin() + static_cast<std::ptrdiff_t>(last));
}

// The fundamental of a monotone recording: the median over its voiced frames of the period
// found by normalised autocorrelation between 70 and 450 Hz.
double measure_f0(const Audio& a) {
    const auto frame = static_cast<size_t>(0.040 * a.rate),
               hop = static_cast<size_t>(0.010 * a.rate);
    const auto min_lag = static_cast<size_t>(a.rate / 450),
               max_lag = static_cast<size_t>(a.rate / 70);
    const std::vector<float>& x = a.samples;
    // Only frames above a twentieth of the loudest count, so the loudest is found first and
    // the quiet ones are not searched for a period at all.
    std::vector<double> energy;
    double max_energy = 0;
    for (size_t start = 0; start + frame + max_lag < x.size(); start += hop) {
        double e0 = 0;
        for (size_t i = 0; i < frame; ++i) e0 += double(x[start + i]) * x[start + i];
        energy.push_back(e0);
        max_energy = std::max(max_energy, e0);
    }
    std::vector<double> f0s;
    std::vector<double> r(max_lag + 2, 0);
    for (size_t k = 0; k < energy.size(); ++k) {
        const double e0 = energy[k];
        if (!(e0 > 0.05 * max_energy)) continue;
        const size_t start = k * hop;
        double best = 0, best_lag = 0;
        // Four lags at a time, each summed in the order of its samples as one lag alone
        // would be: the same sums, which the processor can add side by side.
        constexpr size_t kLags = 4;
        size_t lag = min_lag;
        for (; lag + kLags - 1 <= max_lag + 1; lag += kLags) {
            double c[kLags] = {}, e1[kLags] = {};
            const float* w = x.data() + start;
            const float* y = w + lag;
            for (size_t i = 0; i < frame; ++i) {
                const double xi = w[i];
                for (size_t k = 0; k < kLags; ++k) {
                    c[k] += xi * y[i + k];
                    e1[k] += double(y[i + k]) * y[i + k];
                }
            }
            for (size_t k = 0; k < kLags; ++k)
                r[lag + k] = (e0 > 0 && e1[k] > 0) ? c[k] / std::sqrt(e0 * e1[k]) : 0;
        }
        for (; lag <= max_lag + 1; ++lag) {
            double c = 0, e1 = 0;
            for (size_t i = 0; i < frame; ++i) {
                c += double(x[start + i]) * x[start + i + lag];
                e1 += double(x[start + i + lag]) * x[start + i + lag];
            }
            r[lag] = (e0 > 0 && e1 > 0) ? c / std::sqrt(e0 * e1) : 0;
        }
        // The shortest lag that comes close to the best one: multiples of the period score
        // nearly as well, and taking them would put the pitch an octave or more too low.
        double top = 0;
        for (size_t lag = min_lag; lag <= max_lag; ++lag) top = std::max(top, r[lag]);
        for (size_t lag = min_lag + 1; lag <= max_lag; ++lag) {
            if (r[lag] >= 0.9 * top && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                best = r[lag];
                // The peak between samples, from the parabola through its neighbours.
                double d = r[lag - 1] - 2 * r[lag] + r[lag + 1];
                best_lag =
                    static_cast<double>(lag) + (d != 0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / d : 0);
                break;
            }
        }
        if (best > 0.7 && best_lag > 0) f0s.push_back(a.rate / best_lag);
    }
    if (f0s.empty()) return 0;
    std::sort(f0s.begin(), f0s.end());
    return f0s[f0s.size() / 2];
}

double note_hz(const std::string& note) {
    static const std::map<std::string, int> kSemitone = {
        {"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
        {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6},  {"G", 7},  {"G#", 8},
        {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    size_t i = note.find_first_of("0123456789");
    if (i == std::string::npos || i == 0) fail("bad note " + note);
    auto it = kSemitone.find(note.substr(0, i));
    if (it == kSemitone.end()) fail("bad note " + note);
    int octave = std::atoi(note.c_str() + i);
    int midi = 12 * (octave + 1) + it->second;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Sings the song into one recording at the synthesiser's rate.
std::string make_song(const std::string& song_tsv, const std::string& work,
                      const std::string& voice, const std::string& espeak, const std::string& sox) {
    double bpm = 0;
    struct Syllable {
        std::string text;
        double hz, beats;
    };
    std::vector<Syllable> song;
    for (const auto& row : read_table(song_tsv)) {
        if (row.size() == 2 && row[0] == "tempo") {
            bpm = std::atof(row[1].c_str());
            continue;
        }
        if (row.size() != 3) fail(song_tsv + ": a line is not syllable, note, beats");
        song.push_back({row[0], note_hz(row[1]), std::atof(row[2].c_str())});
    }
    if (bpm <= 0 || song.empty()) fail(song_tsv + ": no tempo or no syllables");

    const double beat = 60.0 / bpm;
    double rate = 0;
    std::vector<float> out;
    double t = 0;
    for (size_t i = 0; i < song.size(); ++i) {
        const Syllable& s = song[i];
        const std::string raw = work + "/song_" + std::to_string(i) + "_raw.wav";
        const std::string sung = work + "/song_" + std::to_string(i) + ".wav";
        // A long note is spoken slowly, so that less of it has to be stretched.
        const char* speed = s.beats >= 2 ? "90" : s.beats >= 1 ? "130" : "175";
        int p = static_cast<int>(std::lround((s.hz - kPitchLow) / (kPitchHigh - kPitchLow) * 99));
        p = std::clamp(p, 0, 99);
        Audio a;
        double f0 = 0;
        // The pitch setting is only roughly linear: a second try from the measured pitch
        // leaves less for the correction to shift, which keeps the voice natural.
        for (int attempt = 0; attempt < 2; ++attempt) {
            speak({espeak, "-v", voice + kSongVariant, "-m", "-s", speed, "-p", std::to_string(p),
                   "-w", raw, "<speak><prosody range=\"0\">" + s.text + "</prosody></speak>"});
            a = load(raw);
            trim(a);
            f0 = measure_f0(a);
            if (f0 <= 0) fail("no pitch found in the sung syllable " + s.text);
            const int next = std::clamp(
                p + static_cast<int>(std::lround((s.hz - f0) / ((kPitchHigh - kPitchLow) / 99))), 0,
                99);
            if (next == p) break;
            p = next;
        }
        std::string err = write_wav16(raw, a.samples, static_cast<int>(a.rate));
        if (!err.empty()) fail(err);
        // The syllable fills its beats but for a breath before the next.
        const double length = s.beats * beat - 0.03;
        const double have = static_cast<double>(a.samples.size()) / a.rate;
        run({sox, "-R", "-D", raw, "-e", "floating-point", "-b", "32", sung, "pitch",
             fmt(1200 * std::log2(s.hz / f0)), "tempo", "-s", fmt(have / length)});
        Audio b = load(sung);
        if (rate == 0) rate = b.rate;
        const auto start = static_cast<size_t>(std::lround(t * rate));
        const auto n = std::min(b.samples.size(), static_cast<size_t>(length * rate));
        out.resize(std::max(out.size(), start + n), 0.0f);
        // Short fades, so that no syllable starts or ends with a click.
        const auto fade_in = static_cast<size_t>(0.005 * rate),
                   fade_out = static_cast<size_t>(0.025 * rate);
        for (size_t k = 0; k < n; ++k) {
            float g = 1;
            if (k < fade_in) g = static_cast<float>(k) / fade_in;
            if (n - k < fade_out) g = std::min(g, static_cast<float>(n - k) / fade_out);
            out[start + k] += g * b.samples[k];
        }
        t += s.beats * beat;
    }
    const std::string path = work + "/abcsong.wav";
    std::string err = write_wav16(path, out, static_cast<int>(rate));
    if (!err.empty()) fail(err);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    std::string phrases, song, out_dir, work, espeak = "espeak-ng", sox = "sox";
    std::string voice = SYNTH_SETTINGS.voice;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--phrases")
            phrases = value();
        else if (a == "--song")
            song = value();
        else if (a == "--out")
            out_dir = value();
        else if (a == "--work")
            work = value();
        else if (a == "--voice")
            voice = value();
        else if (a == "--espeak")
            espeak = value();
        else if (a == "--sox")
            sox = value();
        else if (a == "--synth") {
            const std::string m = value();
            if (m == "command")
                synth_mode = Synth::command;
            else if (m == "library" && LETRAVOX_VOICEGEN_LIBRARY)
                synth_mode = Synth::library;
            else
                fail("--synth takes command" +
                     std::string(LETRAVOX_VOICEGEN_LIBRARY ? " or library" : "") +
                     " (this build has no synthesiser's library)");
        } else
            fail("unknown argument " + a);
    }
    if (phrases.empty() || song.empty() || out_dir.empty() || work.empty())
        fail("usage: voicegen --phrases FILE --song FILE --out DIR --work DIR");
    std::error_code ec;
    std::filesystem::create_directories(work, ec);
    std::filesystem::create_directories(out_dir, ec);

    // library -> its entries, in the order of the phrases file.
    std::vector<std::string> libraries;
    std::map<std::string, std::vector<SlbEntry>> entries;
    // The clear sound of each item: the synthesiser's own, just where its bits were made from.
    std::map<std::string, std::vector<ClearItem>> clear;
    std::ofstream items(work + "/items.tsv");
    items << "# library\tkey\ttext\twav\n";
    // The spoken items by the search, which the voice benchmark recognises best; the song by
    // the threshold, which keeps its notes in tune.
    // A text said in more than one place (a banger's word that is also a word of the list) is
    // spoken and converted once: the same recording gives the same bits.
    struct Made {
        std::string wav;
        std::vector<uint8_t> bits;
        std::vector<float> clear;
    };
    std::map<std::string, Made> made;
    auto add = [&](const std::string& lib, const std::string& key, const Made& m) {
        if (!entries.count(lib)) libraries.push_back(lib);
        clear[lib].push_back({key, m.bits.size(), m.clear});
        entries[lib].push_back({key, m.bits});
    };
    auto convert = [](const std::string& key, const std::string& wav, ConvertUse use) {
        Made m{wav, {}, {}};
        std::string err = convert_with_clear(load(wav), convert_options_for(use), m.bits, m.clear);
        if (!err.empty()) fail(key + ": " + err);
        return m;
    };

    std::vector<std::string> flags = synth_command_line_flags();
    for (size_t f = 0; f + 1 < flags.size(); ++f)
        if (flags[f] == "-v") flags[f + 1] = voice;
    int n = 0;
    for (const auto& row : read_table(phrases)) {
        if (row.size() != 3) fail(phrases + ": a line is not library, key, text");
        auto it = made.find(row[2]);
        if (it == made.end()) {
            const std::string wav = work + "/item_" + std::to_string(n++) + ".wav";
            std::vector<std::string> args = {espeak};
            for (const std::string& flag : flags) args.push_back(flag);
            args.insert(args.end(), {"-w", wav, row[2]});
            speak(args);
            it = made.emplace(row[2], convert(row[1], wav, ConvertUse::speech)).first;
        }
        add(row[0], row[1], it->second);
        items << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << it->second.wav << '\n';
    }
    const std::string song_wav = make_song(song, work, voice, espeak, sox);
    add("abcsong.slb", "abcsong", convert("abcsong", song_wav, ConvertUse::song));
    items << "abcsong.slb\tabcsong\t(the alphabet song)\t" << song_wav << '\n';

    for (const std::string& lib : libraries) {
        std::string err = slb_write_library(out_dir + "/" + lib, entries[lib]);
        if (!err.empty()) fail(lib + ": " + err);
        err = clear_write(out_dir + "/" + clear_companion_name(lib), clear[lib]);
        if (!err.empty()) fail(lib + ": " + err);
    }
    return 0;
}
