// SPDX-License-Identifier: GPL-3.0-or-later
// Language voice benchmark: each language's voice made afresh, as the build makes it, and
// measured beside English's.
//
//   voice_lang_bench --voicegen PROGRAM --lang-dir DIR --english DIR [--languages en,de,...]
//                    [--jobs N] [--keep DIR [--no-make]] [--espeak PROGRAM] [--sox PROGRAM]
//
// For each language (English from DIR's phrases.tsv and song.tsv in the default voice, the
// others from the language folders of --lang-dir in their own synthesiser voice) the voice
// generator runs as the build runs it, N at a time; its CPU time is its own and its
// synthesiser's and sound editor's (user and system, from the kernel's account of each
// finished process). Printed per language: that CPU time, and the part of it that the one-bit
// conversion takes (measured again here, in one thread); the three libraries' bytes and their
// companions'; over the spoken items, the shares of the played power between 4 and 8 kHz and
// between 8 and 9 kHz (through the program's filter) and the bit flips where the source is
// silent; and how well a template recogniser tells the language's letters apart.
// --keep DIR keeps what was made in DIR; --no-make measures what DIR holds again, without
// making it (and so without the CPU time of making it).
//
// The recogniser is a small one of its own, the same for every language, as no recogniser of
// words is at hand for all of them: a letter's recording is described by its mel cepstra below
// 5 kHz (25 ms frames every 10 ms, normalised) and matched by dynamic time warping against
// templates; it is recognised when the nearest template is of its own letter. Every letter
// is said by 26 synthetic speakers (the language's voice and the synthesiser's variants of
// it, with the settings the voice is built with) and each speaker's letters are told by the
// templates of the other 25, never by their own recordings: the synthesiser's own (S), then
// converted and played one-bit exactly as the voice's are (B) and played clear from a
// companion written and read back (C). Printed per language: S, B and C; B/S, the share of
// what the synthesiser's own letters achieve that the one-bit voice keeps, so that letters
// whose names sound alike in a language (English's B, D, E, G, P, T, V and Z; the bare vowels
// of others) are not counted against the conversion; C/S; and B/S less English's; each with
// a 95 % interval. For the voice's own speaker the bits made here are checked against the
// built library's, so that what is measured is what the program plays.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.hpp"
#include "letter_stats.hpp"
#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
#include "speech/synth_settings.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"
#include "voice_measures.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 16000;  // the recogniser's
constexpr int kProgramVolume = 50;

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "voice_lang_bench: %s\n", msg.c_str());
    std::exit(1);
}

std::vector<std::vector<std::string>> read_table(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        rows.push_back(split(line, '\t'));
    }
    return rows;
}

struct Language {
    std::string code, voice, phrases, song, letters_file;
    std::string out, work;
    pid_t pid = 0;
    double cpu = 0;
};

pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = spawn_logged(args, log);
    if (pid < 0) fail("cannot run " + args[0]);
    return pid;
}

// --- The template recogniser ---

using Frames = std::vector<std::vector<double>>;

constexpr size_t kWin = 400, kHop = 160, kFft = 512;
// The band below 5 kHz, where the one-bit sound follows its source (the search encoder weighs
// its error up to 4.5 kHz); a floor 40 dB below the loudest band of the recording, so that
// the hiss of quiet bands does not decide; the cepstra's mean and variance taken off, so that
// what the playback does to the spectrum as a whole does not count.
constexpr int kMels = 24, kCeps = 12;
constexpr double kLowHz = 100, kHighHz = 5000, kFloor = 1e-4;

double mel(double hz) {
    return 2595 * std::log10(1 + hz / 700);
}

// The mel cepstra of the sound's voiced stretch: the frames from the first to the last that
// come within 35 dB of the loudest, normalised over the stretch.
Frames cepstra(const std::vector<float>& x) {
    static const std::vector<std::vector<double>> bank = [] {
        std::vector<std::vector<double>> b(size_t{kMels}, std::vector<double>(kFft / 2 + 1, 0));
        const double lo = mel(kLowHz), hi = mel(kHighHz);
        std::vector<double> edge(size_t{kMels} + 2);
        for (int i = 0; i < kMels + 2; ++i) {
            const double m = lo + (hi - lo) * i / (kMels + 1);
            edge[static_cast<size_t>(i)] = 700 * (std::pow(10, m / 2595) - 1);
        }
        for (int f = 0; f < kMels; ++f)
            for (size_t k = 0; k <= kFft / 2; ++k) {
                const double hz = static_cast<double>(k) * kRate / kFft;
                const double a = edge[static_cast<size_t>(f)], c = edge[static_cast<size_t>(f) + 1],
                             d = edge[static_cast<size_t>(f) + 2];
                double w = 0;
                if (hz > a && hz <= c) w = (hz - a) / (c - a);
                if (hz > c && hz < d) w = (d - hz) / (d - c);
                b[static_cast<size_t>(f)][k] = w;
            }
        return b;
    }();
    Frames frames, melspec;
    std::vector<double> energy;
    std::vector<std::complex<double>> a(kFft);
    for (size_t start = 0; start + kWin <= x.size(); start += kHop) {
        double e = 0;
        for (size_t j = 0; j < kFft; ++j) {
            double v = 0;
            if (j < kWin) {
                const double pre = x[start + j] - (start + j > 0 ? 0.97 * x[start + j - 1] : 0);
                v = pre * (0.54 - 0.46 * std::cos(2 * 3.14159265358979 * j / (kWin - 1)));
                e += v * v;
            }
            a[j] = v;
        }
        fft(a);
        std::vector<double> logmel(size_t{kMels});
        for (int f = 0; f < kMels; ++f) {
            double s = 0;
            for (size_t k = 0; k <= kFft / 2; ++k)
                s += bank[static_cast<size_t>(f)][k] * std::norm(a[k]);
            logmel[static_cast<size_t>(f)] = s;
        }
        melspec.push_back(logmel);
        energy.push_back(e);
    }
    if (melspec.empty()) return frames;
    double top = 0;
    for (const auto& m : melspec)
        for (double v : m) top = std::max(top, v);
    for (const auto& m : melspec) {
        std::vector<double> c(size_t{kCeps});
        for (int q = 1; q <= kCeps; ++q) {
            double s = 0;
            for (int f = 0; f < kMels; ++f)
                s += std::log(m[static_cast<size_t>(f)] + kFloor * top + 1e-10) *
                     std::cos(3.14159265358979 * q * (f + 0.5) / kMels);
            c[static_cast<size_t>(q - 1)] = s;
        }
        frames.push_back(c);
    }
    const double floor = *std::max_element(energy.begin(), energy.end()) * std::pow(10.0, -3.5);
    size_t first = 0, last = frames.size();
    while (first < last && energy[first] < floor) ++first;
    while (last > first && energy[last - 1] < floor) --last;
    Frames voiced(frames.begin() + static_cast<std::ptrdiff_t>(first),
                  frames.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<double> mean(size_t{kCeps}, 0), var(size_t{kCeps}, 0);
    for (const auto& f : voiced)
        for (int q = 0; q < kCeps; ++q) mean[static_cast<size_t>(q)] += f[static_cast<size_t>(q)];
    for (double& m : mean) m /= static_cast<double>(voiced.size());
    for (auto& f : voiced)
        for (int q = 0; q < kCeps; ++q) {
            f[static_cast<size_t>(q)] -= mean[static_cast<size_t>(q)];
            var[static_cast<size_t>(q)] += f[static_cast<size_t>(q)] * f[static_cast<size_t>(q)];
        }
    for (auto& f : voiced)
        for (int q = 0; q < kCeps; ++q)
            f[static_cast<size_t>(q)] /=
                std::sqrt(var[static_cast<size_t>(q)] / static_cast<double>(voiced.size())) + 1e-9;
    return voiced;
}

// The dynamic time warping distance, per step of the path.
double dtw(const Frames& a, const Frames& b) {
    if (a.empty() || b.empty()) return 1e30;
    const size_t n = a.size(), m = b.size();
    std::vector<double> prev(m + 1, 1e30), cur(m + 1, 1e30);
    prev[0] = 0;
    for (size_t i = 1; i <= n; ++i) {
        cur[0] = 1e30;
        for (size_t j = 1; j <= m; ++j) {
            double d = 0;
            for (int q = 0; q < kCeps; ++q) {
                const double v =
                    a[i - 1][static_cast<size_t>(q)] - b[j - 1][static_cast<size_t>(q)];
                d += v * v;
            }
            cur[j] = std::sqrt(d) + std::min({prev[j], cur[j - 1], prev[j - 1]});
        }
        std::swap(prev, cur);
    }
    return prev[m] / static_cast<double>(n + m);
}

std::vector<float> at_rate(const Audio& a, double rate) {
    std::vector<float> x;
    const std::string err = resample_to(a, rate, x);
    if (!err.empty()) fail(err);
    return x;
}

// The synthetic speakers: the language's own voice and the synthesiser's variants of it, men's
// and women's, lower and higher, hoarse and smooth (none of its robots, whispers or other
// engines). A letter is told by templates of the other speakers only, so that no item is
// matched against its own recording.
const char* const kSpeakers[] = {
    "",    "+m1",      "+m2",   "+m3",      "+m4",   "+m5",     "+m6",    "+m7",    "+m8",
    "+f1", "+f2",      "+f3",   "+f4",      "+f5",   "+Andy",   "+Annie", "+aunty", "+belinda",
    "+ed", "+grandpa", "+john", "+Michael", "+paul", "+robert", "+steph", "+travis"};
constexpr size_t kSpeakerCount = std::size(kSpeakers);
constexpr size_t kBootstrap = 2000;

// One letter said by one speaker, three ways: the synthesiser's own recording, and as the
// program plays it one-bit and clear.
struct Said {
    Frames source, one_bit, clear;
    bool same_bits = true;  // the voice's own speaker: whether its bits are the library's
};

struct Letters {
    std::vector<std::string> keys, texts;
    std::vector<std::vector<uint8_t>> built;  // the library's bits of each letter
    std::string voice;
    std::vector<Said> said;  // speaker by speaker, each with every letter
    Outcomes source, one_bit, clear;
    // Bootstrap draws of B/S and C/S over the speakers; of B/S over speakers and letters.
    std::vector<double> ratio_bits, ratio_clear, ratio_bits_letters;
    std::map<std::string, int> misheard_bits;  // "X=Y" -> how many speakers
    size_t library_mismatch = 0;
};

struct Figures {
    double cpu = 0, convert_cpu = 0;
    size_t lib_bytes = 0, clear_bytes = 0, items = 0;
    double hiss = 0, whistle = 0, flips = 0;
};

Figures measure(const Language& l) {
    Figures fig;
    fig.cpu = l.cpu;
    for (const char* lib : {"banger.slb", "abcsong.slb", "alphabet.slb"}) {
        fig.lib_bytes += static_cast<size_t>(fs::file_size(l.out + "/" + lib));
        fig.clear_bytes +=
            static_cast<size_t>(fs::file_size(l.out + "/" + clear_companion_name(lib)));
    }
    // The voice generator's list of what it spoke, and the synthesiser's recordings.
    struct Item {
        std::string library, key, wav;
    };
    std::vector<Item> items;
    Item song;
    for (const auto& row : read_table(l.work + "/items.tsv")) {
        if (row.size() != 4) continue;
        if (row[1] == "abcsong")
            song = {row[0], row[1], row[3]};
        else
            items.push_back({row[0], row[1], row[3]});
    }
    fig.items = items.size();

    std::vector<double> power;
    size_t flips = 0;
    double convert = 0;
    std::string err;
    for (const Item& it : items) {
        Audio a;
        err = read_audio(it.wav, a);
        if (!err.empty()) fail(err);
        std::vector<uint8_t> bits;
        ConvertSource src;
        const double t0 = thread_seconds();
        err = convert_audio(a, convert_options_for(ConvertUse::speech), bits, &src);
        convert += thread_seconds() - t0;
        if (!err.empty()) fail(it.key + ": " + err);
        flips += silent_flips(bits, silent_mask(src.samples), src.first);
        add_spectrum(speaker_render_bits(bits.data(), bits.size(), kSpectrumRate, 100), power);
    }
    if (!song.wav.empty()) {
        Audio a;
        err = read_audio(song.wav, a);
        if (!err.empty()) fail(err);
        std::vector<uint8_t> bits;
        const double t0 = thread_seconds();
        err = convert_audio(a, convert_options_for(ConvertUse::song), bits);
        convert += thread_seconds() - t0;
        if (!err.empty()) fail(err);
    }
    fig.convert_cpu = convert;
    fig.hiss = band_share(power, 4000, 8000);
    fig.whistle = band_share(power, 8000, 9000);
    fig.flips = items.empty() ? 0 : static_cast<double>(flips) / static_cast<double>(items.size());
    return fig;
}

// The language's letters and what the voice says for each (a letter's text may be its name
// spelt out, where the synthesiser would not say the letter alone as it is called).
Letters letters_of(const Language& l) {
    Letters let;
    let.voice = l.voice.empty() ? SYNTH_SETTINGS.voice : l.voice;
    std::map<std::string, std::string> text;
    for (const auto& row : read_table(l.phrases))
        if (row.size() == 3 && row[0] == "alphabet.slb") text[row[1]] = row[2];
    for (const auto& row : read_table(l.letters_file)) {
        auto it = text.find(row[0]);
        if (it == text.end()) fail(l.code + ": the voice says nothing for the letter " + row[0]);
        let.keys.push_back(row[0]);
        let.texts.push_back(it->second);
    }
    let.said.resize(kSpeakerCount * let.keys.size());
    // The library's reader is not for many threads: its letters are read here, in one.
    SlbLibrary alphabet;
    std::string err = alphabet.open(l.out + "/alphabet.slb");
    for (const std::string& key : let.keys) {
        let.built.emplace_back();
        if (err.empty()) err = alphabet.load(key, let.built.back());
    }
    if (!err.empty()) fail(err);
    return let;
}

// Says one letter in one speaker's voice with the settings the voice is built with, converts
// it as the voice generator converts its items, writes its clear sound into a companion and
// reads it back (so that the Opus coding is in it), and plays both as the program plays them.
void say_letter(const Language& l, Letters& let, size_t speaker, size_t letter,
                const std::string& espeak, const std::string& folder) {
    const std::string name = folder + "/" + std::to_string(speaker) + "_" + std::to_string(letter);
    std::vector<std::string> args = {espeak};
    for (const std::string& flag : synth_command_line_flags()) args.push_back(flag);
    for (size_t f = 0; f + 1 < args.size(); ++f)
        if (args[f] == "-v") args[f + 1] = let.voice + kSpeakers[speaker];
    args.insert(args.end(), {"-w", name + ".wav", let.texts[letter]});
    const pid_t pid = spawn(args, name + ".log");
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(l.code + ": the synthesiser failed, see " + name + ".log");
    Audio a;
    std::string err = read_audio(name + ".wav", a);
    if (!err.empty()) fail(err);
    std::vector<uint8_t> bits;
    std::vector<float> clear;
    err = convert_with_clear(a, convert_options_for(ConvertUse::speech), bits, clear);
    if (!err.empty()) fail(l.code + " " + let.keys[letter] + ": " + err);
    Said& said = let.said[speaker * let.keys.size() + letter];
    // The voice's own speaker says what the built library holds: the same bits, or this is
    // not the sound the program plays.
    if (speaker == 0) said.same_bits = let.built[letter] == bits;
    const std::string companion = name + ".clear.opus";
    err = clear_write(companion, {ClearItem{let.keys[letter], bits.size(), clear}});
    std::vector<float> pcm;
    if (err.empty()) {
        ClearCompanion c;
        err = c.open(companion);
        if (err.empty()) err = c.read(let.keys[letter], bits.size(), pcm);
    }
    if (!err.empty()) fail(l.code + " " + let.keys[letter] + ": " + err);
    said.source = cepstra(at_rate(a, kRate));
    said.one_bit = cepstra(speaker_render_bits(bits.data(), bits.size(), kRate, 100));
    said.clear = cepstra(speaker_render_samples(pcm.data(), pcm.size(), CLEAR_RATE, bits.size(),
                                                kRate, kProgramVolume));
    std::error_code ec;
    fs::remove(name + ".wav", ec);
    fs::remove(companion, ec);
    fs::remove(name + ".log", ec);
}

// Which letter the nearest template of the other speakers is.
size_t nearest(const Letters& let, size_t speaker, const Frames& played) {
    size_t best = 0;
    double best_d = 1e300;
    const size_t n = let.keys.size();
    for (size_t s = 0; s < kSpeakerCount; ++s) {
        if (s == speaker) continue;
        for (size_t j = 0; j < n; ++j) {
            const double d = dtw(played, let.said[s * n + j].source);
            if (d < best_d) {
                best_d = d;
                best = j;
            }
        }
    }
    return best;
}

// Runs `work(i)` for i below n, `jobs` threads at a time.
template <class F>
void in_parallel(size_t n, int jobs, F work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < n;) work(i);
        });
    for (std::thread& t : threads) t.join();
}

void measure_letters(std::vector<Language>& langs, std::vector<Letters>& all,
                     const std::string& espeak, const std::string& work, int jobs) {
    struct Task {
        size_t lang, speaker, letter;
    };
    std::vector<Task> tasks;
    for (size_t i = 0; i < langs.size(); ++i) {
        all.push_back(letters_of(langs[i]));
        fs::create_directories(work + "/" + langs[i].code + "/speakers");
        for (size_t s = 0; s < kSpeakerCount; ++s)
            for (size_t j = 0; j < all[i].keys.size(); ++j) tasks.push_back({i, s, j});
    }
    in_parallel(tasks.size(), jobs, [&](size_t t) {
        const Task& k = tasks[t];
        say_letter(langs[k.lang], all[k.lang], k.speaker, k.letter, espeak,
                   work + "/" + langs[k.lang].code + "/speakers");
    });
    // Every item told three ways: one task a speaker's letter. Which letter each was told as.
    std::vector<std::array<size_t, 3>> told(tasks.size());
    in_parallel(tasks.size(), jobs, [&](size_t t) {
        const Task& k = tasks[t];
        const Letters& let = all[k.lang];
        const Said& said = let.said[k.speaker * let.keys.size() + k.letter];
        told[t] = {nearest(let, k.speaker, said.source), nearest(let, k.speaker, said.one_bit),
                   nearest(let, k.speaker, said.clear)};
    });
    for (size_t i = 0; i < langs.size(); ++i) {
        Letters& let = all[i];
        for (Outcomes* o : {&let.source, &let.one_bit, &let.clear}) {
            o->speakers = kSpeakerCount;
            o->letters = let.keys.size();
            o->right.assign(kSpeakerCount * let.keys.size(), 0);
        }
    }
    for (size_t t = 0; t < tasks.size(); ++t) {
        const Task& k = tasks[t];
        Letters& let = all[k.lang];
        const size_t at = k.speaker * let.keys.size() + k.letter;
        let.source.right[at] = told[t][0] == k.letter;
        let.one_bit.right[at] = told[t][1] == k.letter;
        let.clear.right[at] = told[t][2] == k.letter;
        if (told[t][1] != k.letter)
            ++let.misheard_bits[let.keys[k.letter] + "=" + let.keys[told[t][1]]];
        if (!let.said[at].same_bits) ++let.library_mismatch;
    }
    for (size_t i = 0; i < langs.size(); ++i) {
        Letters& let = all[i];
        // The same speakers drawn for every language (they are the same voices in each), and
        // the letters, where drawn, from a seed of the language's own.
        uint32_t seed = 2166136261u;
        for (char c : langs[i].code) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
        const Draws speakers{kBootstrap, 1, seed, false}, both{kBootstrap, 1, seed, true};
        let.ratio_bits = bootstrap_ratios(let.one_bit, let.source, speakers);
        let.ratio_clear = bootstrap_ratios(let.clear, let.source, speakers);
        let.ratio_bits_letters = bootstrap_ratios(let.one_bit, let.source, both);
    }
}

double wall_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double share(size_t right, size_t n) {
    return n ? static_cast<double>(right) / static_cast<double>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string voicegen, lang_dir, english, keep, espeak = "espeak-ng", sox = "sox";
    std::string wanted;
    int jobs = 6;
    bool no_make = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--voicegen")
            voicegen = value();
        else if (a == "--lang-dir")
            lang_dir = value();
        else if (a == "--english")
            english = value();
        else if (a == "--languages")
            wanted = value();
        else if (a == "--jobs")
            jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--keep")
            keep = value();
        else if (a == "--no-make")
            no_make = true;
        else if (a == "--espeak")
            espeak = value();
        else if (a == "--sox")
            sox = value();
        else
            fail("unknown argument " + a);
    }
    if (voicegen.empty() || lang_dir.empty() || english.empty())
        fail(
            "usage: voice_lang_bench --voicegen PROGRAM --lang-dir DIR --english DIR "
            "[--languages en,de,...] [--jobs N] [--keep DIR]");

    char tmpl[] = "/tmp/voice_lang_bench.XXXXXX";
    const std::string work = keep.empty() ? std::string(mkdtemp(tmpl)) : keep;
    fs::create_directories(work);

    std::vector<Language> langs;
    for (const auto& row : read_table(lang_dir + "/languages.tsv")) {
        if (row.size() != 3) fail(lang_dir + "/languages.tsv: a line is not code, name, voice");
        Language l;
        l.code = row[0];
        if (l.code == "en") {
            l.phrases = english + "/phrases.tsv";
            l.song = english + "/song.tsv";
        } else {
            l.voice = row[2];
            l.phrases = lang_dir + "/" + l.code + "/phrases.tsv";
            l.song = lang_dir + "/" + l.code + "/song.tsv";
        }
        l.letters_file = lang_dir + "/" + l.code + "/alphabet.txt";
        l.out = work + "/" + l.code + "/data";
        l.work = work + "/" + l.code + "/work";
        if (!wanted.empty()) {
            const std::vector<std::string> w = split(wanted, ',');
            if (std::find(w.begin(), w.end(), l.code) == w.end()) continue;
        }
        langs.push_back(l);
    }
    if (langs.empty()) fail("no language to make");

    // The voice generator for each language, `jobs` at a time, each one's CPU time its own.
    size_t next = no_make ? langs.size() : 0, running = 0;
    std::map<pid_t, Language*> by_pid;
    while (next < langs.size() || running > 0) {
        while (running < static_cast<size_t>(jobs) && next < langs.size()) {
            Language& l = langs[next++];
            fs::create_directories(l.work);
            std::vector<std::string> args = {voicegen, "--phrases", l.phrases, "--song", l.song,
                                             "--out",  l.out,       "--work",  l.work,   "--espeak",
                                             espeak,   "--sox",     sox};
            if (!l.voice.empty()) args.insert(args.end(), {"--voice", l.voice});
            l.pid = spawn(args, work + "/" + l.code + "/voicegen.log");
            by_pid[l.pid] = &l;
            ++running;
        }
        int status = 0;
        rusage ru{};
        const pid_t pid = wait4(-1, &status, 0, &ru);
        if (pid < 0) fail("wait4 failed");
        auto it = by_pid.find(pid);
        if (it == by_pid.end()) continue;
        --running;
        Language& l = *it->second;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail(l.code + ": the voice generator failed, see " + work + "/" + l.code +
                 "/voicegen.log");
        // The process's own time and its finished children's (the synthesiser, the editor).
        l.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    }

    std::printf("%-4s %8s %8s %9s %9s %7s %8s %8s %11s\n", "", "CPU s", "convert", "libraries",
                "clear", "items", "4-8 kHz", "8-9 kHz", "silent flip");
    double total_cpu = 0, others_cpu = 0;
    for (const Language& l : langs) {
        const Figures f = measure(l);
        total_cpu += f.cpu;
        if (l.code != "en") others_cpu += f.cpu;
        std::printf("%-4s %8.2f %8.2f %9zu %9zu %7zu %7.2f%% %7.2f%% %6.2f/item\n", l.code.c_str(),
                    f.cpu, f.convert_cpu, f.lib_bytes, f.clear_bytes, f.items, 100 * f.hiss,
                    100 * f.whistle, f.flips);
    }
    std::printf(
        "\nCPU s: the voice generator's, with its synthesiser and sound editor (user and system);\n"
        "convert: of that, the one-bit conversion of every item (measured again, one thread);\n"
        "libraries, clear: bytes of the three libraries and of their companions; 4-8 kHz, 8-9 "
        "kHz:\nshares of the spoken items' played power (at %d Hz, through the program's "
        "filter);\nsilent flip: bit flips where the source is below -50 dB of its peak.\n",
        kSpectrumRate);
    std::printf("\nall languages but English: %.2f s CPU; with English: %.2f s (%d at a time)\n",
                others_cpu, total_cpu, jobs);

    std::fflush(stdout);
    std::vector<Letters> letters;
    const double letters_start = wall_seconds();
    measure_letters(langs, letters, espeak, work, jobs);
    const double letters_wall = wall_seconds() - letters_start;

    const Letters* en_letters = nullptr;
    for (size_t i = 0; i < langs.size(); ++i)
        if (langs[i].code == "en") en_letters = &letters[i];
    auto pct = [](double v) { return 100 * v; };
    std::printf(
        "\nletters told by the template recogniser: %zu speakers, each told by the templates of "
        "the other %zu;\n95 %% intervals: Wilson for the shares (as if the items were "
        "independent), a bootstrap of\nthe speakers (%zu draws, the same speakers for every "
        "language) for the ratios and differences\n\n",
        kSpeakerCount, kSpeakerCount - 1, kBootstrap);
    std::printf("%-3s %5s %-17s %-17s %-17s %-17s %-17s %-24s %-16s %s\n", "", "items",
                "S source %", "B one-bit %", "C clear %", "B/S", "C/S", "B/S less English's", "",
                "letters drawn too");
    for (size_t i = 0; i < langs.size(); ++i) {
        const Letters& let = letters[i];
        const size_t n = let.source.right.size();
        const size_t rs = let.source.count(), rb = let.one_bit.count(), rc = let.clear.count();
        const Interval is = wilson(rs, n), ib = wilson(rb, n), ic = wilson(rc, n);
        const double bs = share(rb, rs), cs = share(rc, rs);
        const Interval ibs = percentile_interval(let.ratio_bits);
        const Interval ics = percentile_interval(let.ratio_clear);
        char cmp[64] = "", cmp_letters[64] = "";
        const char* verdict = "";
        if (en_letters && en_letters != &let && en_letters->source.count() > 0) {
            const double d = bs - share(en_letters->one_bit.count(), en_letters->source.count());
            const Interval id =
                percentile_interval(differences(let.ratio_bits, en_letters->ratio_bits));
            const Interval idl = percentile_interval(
                differences(let.ratio_bits_letters, en_letters->ratio_bits_letters));
            std::snprintf(cmp, sizeof cmp, "%+6.3f [%+6.3f,%+6.3f]", d, id.lo, id.hi);
            std::snprintf(cmp_letters, sizeof cmp_letters, "[%+6.3f,%+6.3f]", idl.lo, idl.hi);
            verdict = id.lo > 0   ? "above English's"
                      : id.hi < 0 ? "below English's"
                                  : "as English's";
        }
        std::printf(
            "%-3s %5zu %5.1f [%4.1f,%5.1f] %5.1f [%4.1f,%5.1f] %5.1f [%4.1f,%5.1f] %4.2f "
            "[%4.2f,%4.2f]  %4.2f [%4.2f,%4.2f]  %-24s %-16s %s\n",
            langs[i].code.c_str(), n, pct(share(rs, n)), pct(is.lo), pct(is.hi), pct(share(rb, n)),
            pct(ib.lo), pct(ib.hi), pct(share(rc, n)), pct(ic.lo), pct(ic.hi), bs, ibs.lo, ibs.hi,
            cs, ics.lo, ics.hi, cmp, verdict, cmp_letters);
    }
    std::printf(
        "\nS: the synthesiser's own recordings of the held-out speaker; B: the same letters "
        "converted\nas the voice is built and played one-bit as the program plays them; C: "
        "played clear, from\ntheir companion (volume %d). Templates are always the other "
        "speakers' own recordings.\nB/S less English's: the difference and its interval, the "
        "same speakers drawn for both;\n\"as English's\" where it holds 0. Letters drawn too: "
        "its interval when each language's letters\nare drawn as well (for letters like these "
        "rather than the alphabet itself).\n(speakers: the voice itself and",
        kProgramVolume);
    for (size_t s = 1; s < kSpeakerCount; ++s) std::printf(" %s", kSpeakers[s]);
    std::printf("; %.0f s for the letters, %d at a time)\n", letters_wall, jobs);
    std::printf("the voice's own speaker's letters made here, the same bits as the library's:");
    for (size_t i = 0; i < langs.size(); ++i)
        std::printf(" %s %zu/%zu", langs[i].code.c_str(),
                    letters[i].keys.size() - letters[i].library_mismatch, letters[i].keys.size());
    std::printf("\n");

    std::printf("\nmisheard one-bit (letter=heard as, speakers of %zu), the most often first:\n",
                kSpeakerCount);
    for (size_t i = 0; i < langs.size(); ++i) {
        std::vector<std::pair<int, std::string>> m;
        for (const auto& [k, v] : letters[i].misheard_bits) m.push_back({-v, k});
        std::sort(m.begin(), m.end());
        std::string line;
        for (size_t j = 0; j < std::min<size_t>(m.size(), 12); ++j)
            line += " " + m[j].second + " " + std::to_string(-m[j].first);
        std::printf("  %-3s%s\n", langs[i].code.c_str(), line.empty() ? " none" : line.c_str());
    }
    if (keep.empty()) {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    return 0;
}
