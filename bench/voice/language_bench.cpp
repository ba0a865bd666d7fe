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
// silent; and how many of the language's letters a template recogniser tells apart.
// --keep DIR keeps what was made in DIR; --no-make measures what DIR holds again, without
// making it (and so without the CPU time of making it).
//
// The recogniser is a small one of its own, the same for every language, as no recogniser of
// words is at hand for all of them: each letter's recording from the synthesiser is a template
// (mel cepstra below 5 kHz, 25 ms frames every 10 ms, normalised), and each letter as the
// program plays it, from the built library (one-bit) or its companion (clear), is matched by
// dynamic time warping against every template of the language; it is recognised when the
// nearest template is its own. Letters whose names sound alike (English's B, D, E, G, P, T, V
// and Z) are where it errs, as a listener would.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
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
#include <vector>

#include "bench_common.hpp"
#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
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

struct Figures {
    double cpu = 0, convert_cpu = 0;
    size_t lib_bytes = 0, clear_bytes = 0, items = 0, letters = 0;
    double hiss = 0, whistle = 0, flips = 0;
    size_t bits_right = 0, clear_right = 0;
    std::string misheard_bits, misheard_clear;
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
    std::vector<std::string> letters;
    for (const auto& row : read_table(l.letters_file)) letters.push_back(row[0]);
    fig.letters = letters.size();

    SlbLibrary alphabet;
    std::string err = alphabet.open(l.out + "/alphabet.slb");
    if (!err.empty()) fail(err);
    ClearCompanion companion;
    err = companion.open(l.out + "/alphabet.clear.opus");
    if (!err.empty()) fail(err);

    std::vector<double> power;
    size_t flips = 0;
    std::map<std::string, Audio> letter_source;
    double convert = 0;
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
        if (it.library == "alphabet.slb") letter_source[it.key] = a;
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

    // The letters: templates from the synthesiser, the played letters from the built files.
    std::vector<Frames> templates, one_bit, clear;
    for (const std::string& letter : letters) {
        auto it = letter_source.find(letter);
        if (it == letter_source.end()) fail(l.code + ": no recording of the letter " + letter);
        templates.push_back(cepstra(at_rate(it->second, kRate)));
        std::vector<uint8_t> bits;
        err = alphabet.load(letter, bits);
        if (!err.empty()) fail(err);
        one_bit.push_back(cepstra(speaker_render_bits(bits.data(), bits.size(), kRate, 100)));
        std::vector<float> pcm;
        err = companion.read(letter, bits.size(), pcm);
        if (!err.empty()) fail(letter + ": " + err);
        clear.push_back(cepstra(speaker_render_samples(pcm.data(), pcm.size(), CLEAR_RATE,
                                                       bits.size(), kRate, kProgramVolume)));
    }
    auto recognise = [&](const std::vector<Frames>& played, std::string& misheard) {
        size_t right = 0;
        for (size_t i = 0; i < played.size(); ++i) {
            size_t best = 0;
            double best_d = 1e300;
            for (size_t j = 0; j < templates.size(); ++j) {
                const double d = dtw(played[i], templates[j]);
                if (d < best_d) {
                    best_d = d;
                    best = j;
                }
            }
            if (best == i)
                ++right;
            else
                misheard += " " + letters[i] + "=" + letters[best];
        }
        return right;
    };
    fig.bits_right = recognise(one_bit, fig.misheard_bits);
    fig.clear_right = recognise(clear, fig.misheard_clear);
    return fig;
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

    std::printf("%-4s %8s %8s %9s %9s %7s %8s %8s %11s %12s %12s\n", "", "CPU s", "convert",
                "libraries", "clear", "items", "4-8 kHz", "8-9 kHz", "silent flip", "letters bit",
                "letters clr");
    double total_cpu = 0, others_cpu = 0;
    std::vector<std::pair<std::string, Figures>> figures;
    for (const Language& l : langs) {
        const Figures f = measure(l);
        total_cpu += f.cpu;
        if (l.code != "en") others_cpu += f.cpu;
        std::printf(
            "%-4s %8.2f %8.2f %9zu %9zu %7zu %7.2f%% %7.2f%% %6.2f/item %5zu/%-2zu %3.0f%% "
            "%5zu/%-2zu %3.0f%%\n",
            l.code.c_str(), f.cpu, f.convert_cpu, f.lib_bytes, f.clear_bytes, f.items, 100 * f.hiss,
            100 * f.whistle, f.flips, f.bits_right, f.letters,
            100.0 * static_cast<double>(f.bits_right) / static_cast<double>(f.letters),
            f.clear_right, f.letters,
            100.0 * static_cast<double>(f.clear_right) / static_cast<double>(f.letters));
        figures.push_back({l.code, f});
    }
    std::printf(
        "\nCPU s: the voice generator's, with its synthesiser and sound editor (user and system);\n"
        "convert: of that, the one-bit conversion of every item (measured again, one thread);\n"
        "libraries, clear: bytes of the three libraries and of their companions; 4-8 kHz, 8-9 "
        "kHz:\nshares of the spoken items' played power (at %d Hz, through the program's "
        "filter);\nsilent flip: bit flips where the source is below -50 dB of its peak; "
        "letters: the letters\nthat the template recogniser tells as themselves among the "
        "language's letters, played\none-bit (bit) and clear (clr, volume %d).\n",
        kSpectrumRate, kProgramVolume);
    std::printf("\nall languages but English: %.2f s CPU; with English: %.2f s (%d at a time)\n",
                others_cpu, total_cpu, jobs);
    std::printf("\nmisheard (language: letter heard as):\n");
    for (const auto& [code, f] : figures)
        std::printf("  %-3s bit:%s\n      clear:%s\n", code.c_str(),
                    f.misheard_bits.empty() ? " none" : f.misheard_bits.c_str(),
                    f.misheard_clear.empty() ? " none" : f.misheard_clear.c_str());
    if (keep.empty()) {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    return 0;
}
