// SPDX-License-Identifier: GPL-3.0-or-later
// Voice benchmark: how well the default voice survives the one-bit conversion.
//
//   voice_bench ITEMS.tsv [--methods METHOD,...] [--noise KIND:DB,...] [--clear DIR] [--keep DIR]
//   voice_bench --new-words [...]
//
// Every spoken item of the default voice (the list that the voice generator leaves in its work
// folder) is converted by each one-bit method, rendered back through the program's playback
// filter, and given to a speech recogniser (pocketsphinx, Debian's pocketsphinx and
// pocketsphinx-en-us) with a closed grammar of all the items' texts. The synthesiser's own
// recordings go through the same recogniser as the reference. Prints, per method, the share
// of items recognised as their own text, the bytes the libraries would take, the share of the
// played sound's power between 4 and 8 kHz (hiss) and between 8 and 9 kHz (a whistle a child
// hears), how often the bit flips where the source is silent (below -50 dB of its peak), the
// time the conversion took, and the search's gate. --new-words takes, instead of the default
// voice's items, 40 words a parent might add (animals, food, family, colours), made by the
// synthesiser with the program's settings, with 40 words like them in the grammar besides.
//
// The clear sound (METHOD clear) is each item's companion samples, played as the program
// plays them (at the device's rate and the program's volume). --clear DIR reads the default
// voice's companions as the voice generator built them into DIR; otherwise (and for the new
// words, and with --noise or --rate) the benchmark makes them from the sources as the voice
// generator does, writes them and reads them back, so the Opus coding is always in the sound.
//
// A METHOD is a preset (speech, song, microphone), clear, or a method with its settings:
//   schmitt[:HYSTERESIS%[:HIGHPASS_HZ[:PREEMPHASIS]]], adaptive[:...], sign, sigma-delta,
//   search[:GATE_DB[:PATHS[:NOISE_MARGIN_DB]]]
// --noise stands in for a microphone: each item gets 0.3 s of pause on both sides (--pad S),
// and then noise at DB against its peak: hiss (white), room (pink, with mains hum at 6 dB less).
// --rate HZ first takes each recording down to that rate (a phone's recorder at 8000 Hz).
// --song SONG.tsv (the song's note table) also counts the notes each method keeps in tune.
//
// The recogniser needs some help to be fair and repeatable: it fails on digital silence, so
// each item is padded with 0.25 s on both sides and low white noise (-46 dB) is added; and
// its noise and silence trackers carry state from one utterance to the next, so both are off.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.hpp"
#include "platform/speaker.hpp"
#include "speech/synth.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"
#include "voice_measures.hpp"

namespace {

constexpr int kRate = 16000;  // what the recogniser's model was trained on
const char* kModel = "/usr/share/pocketsphinx/model/en-us/en-us";
const char* kDict = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
// What the program asks of the sound device, and its volume unless a parent changes it.
constexpr int kDeviceRate = 48000;
constexpr int kProgramVolume = 50;

struct Item {
    std::string library, key, text, wav, words;
};

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "voice_bench: %s\n", msg.c_str());
    std::exit(1);
}

// The text as the recogniser's words: lower case, no punctuation but the apostrophe.
std::string words_of(const std::string& text) {
    std::string w;
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'')
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!w.empty() && w.back() != ' ')
            w += ' ';
    }
    while (!w.empty() && w.back() == ' ') w.pop_back();
    return w;
}

// Peak at 0.5, 0.25 s of room on both sides, and the noise floor.
std::vector<float> prepare(const std::vector<float>& x, unsigned seed) {
    float peak = 0;
    for (float s : x) peak = std::max(peak, std::fabs(s));
    const size_t pad = kRate / 4;
    std::vector<float> out(x.size() + 2 * pad, 0.0f);
    for (size_t i = 0; i < x.size(); ++i) out[pad + i] = peak > 0 ? x[i] / peak * 0.5f : 0;
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, static_cast<float>(std::pow(10.0, -46.0 / 20)));
    for (float& s : out) s += noise(rng);
    return out;
}

int run(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = spawn_logged(args, log);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the recogniser over dir/<i>.wav and gives the words it heard for each.
std::vector<std::string> recognise(const std::string& dir, size_t n, const std::string& grammar) {
    {
        std::ofstream ctl(dir + "/list.ctl");
        for (size_t i = 0; i < n; ++i) ctl << i << '\n';
    }
    const std::string hyp = dir + "/out.hyp";
    int rc = run({"pocketsphinx_batch",
                  "-adcin",
                  "yes",
                  "-adchdr",
                  "44",
                  "-cepdir",
                  dir,
                  "-cepext",
                  ".wav",
                  "-ctl",
                  dir + "/list.ctl",
                  "-hyp",
                  hyp,
                  "-hmm",
                  kModel,
                  "-dict",
                  kDict,
                  "-jsgf",
                  grammar,
                  "-samprate",
                  std::to_string(kRate),
                  "-remove_noise",
                  "no",
                  "-remove_silence",
                  "no"},
                 dir + "/pocketsphinx.log");
    if (rc != 0)
        fail("pocketsphinx_batch failed (is Debian's pocketsphinx installed?), see " + dir +
             "/pocketsphinx.log");
    std::vector<std::string> heard(n);
    std::ifstream in(hyp);
    std::string line;
    while (std::getline(in, line)) {
        // "words (id score)"
        size_t open = line.rfind(" (");
        if (open == std::string::npos) open = line.rfind('(');
        if (open == std::string::npos) continue;
        std::string words = line.substr(0, open);
        std::istringstream id(line.substr(line.find('(', open) + 1));
        size_t i;
        if (id >> i && i < n) heard[i] = words_of(words);
    }
    return heard;
}

std::string write_wavs(const std::string& dir, const std::vector<std::vector<float>>& waves) {
    ::mkdir(dir.c_str(), 0755);
    for (size_t i = 0; i < waves.size(); ++i) {
        std::string err = write_wav16(dir + "/" + std::to_string(i) + ".wav", waves[i], kRate);
        if (!err.empty()) return err;
    }
    return "";
}

struct Method {
    std::string name;
    ConvertOptions opt;
    bool clear = false;  // the clear sound rather than bits
};

// The second item set: words a child asks for that the default voice does not hold, made by
// the synthesiser with the program's settings as a parent's own words are; and words that
// sound somewhat like them, which the recogniser may choose but which are never said.
const char* const kNewWords[] = {
    "giraffe", "elephant", "monkey",  "tiger",   "lion",    "zebra",  "rabbit", "turtle",
    "penguin", "puppy",    "kitten",  "horse",   "duck",    "frog",   "bear",   "pig",
    "banana",  "apple",    "cookie",  "milk",    "cheese",  "pizza",  "carrot", "grapes",
    "bread",   "water",    "grandma", "grandpa", "brother", "sister", "baby",   "uncle",
    "red",     "blue",     "green",   "yellow",  "purple",  "pink",   "orange", "brown"};
const char* const kDistractors[] = {
    "laugh",   "telephone", "donkey",  "tickle", "line",   "zero",    "habit",  "turtleneck",
    "pencil",  "poppy",     "mitten",  "house",  "truck",  "fog",     "pear",   "big",
    "bandana", "able",      "cooking", "mill",   "choose", "pitcher", "parrot", "great",
    "bed",     "waiter",    "grammar", "grant",  "bother", "system",  "maybe",  "hunger",
    "bride",   "glue",      "queen",   "jello",  "person", "sink",    "orbit",  "brow"};

Method parse_method(const std::string& arg) {
    Method m{arg, {}};
    if (arg == "speech") return {arg, convert_options_for(ConvertUse::speech)};
    if (arg == "song") return {arg, convert_options_for(ConvertUse::song)};
    if (arg == "microphone") return {arg, convert_options_for(ConvertUse::microphone)};
    if (arg == "clear") return {arg, convert_options_for(ConvertUse::speech), true};
    std::vector<std::string> parts = split(arg, ':');
    if (parts.empty() || !one_bit_method_from_name(parts[0], m.opt.method))
        fail("unknown method " + arg);
    if (m.opt.method == OneBitMethod::search) {
        if (parts.size() > 1) m.opt.search_gate_db = std::atof(parts[1].c_str());
        if (parts.size() > 2) m.opt.search_paths = std::atoi(parts[2].c_str());
        if (parts.size() > 3) m.opt.search_noise_margin_db = std::atof(parts[3].c_str());
    } else {
        if (parts.size() > 1) m.opt.hysteresis = std::atof(parts[1].c_str()) / 100;
        if (parts.size() > 2) m.opt.high_pass_hz = std::atof(parts[2].c_str());
        if (parts.size() > 3) m.opt.pre_emphasis = std::atof(parts[3].c_str());
    }
    return m;
}

struct Noise {
    std::string kind;
    double db;
};

// A microphone's recording of the item: pauses on both sides, and the noise.
Audio with_noise(const Audio& clean, const std::vector<Noise>& noises, double pad_s,
                 unsigned seed) {
    Audio a;
    a.rate = clean.rate;
    const auto pad = static_cast<size_t>(pad_s * clean.rate);
    a.samples.assign(clean.samples.size() + 2 * pad, 0.0f);
    float peak = 0;
    for (size_t i = 0; i < clean.samples.size(); ++i) {
        a.samples[pad + i] = clean.samples[i];
        peak = std::max(peak, std::fabs(clean.samples[i]));
    }
    std::mt19937 rng(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    for (const Noise& nz : noises) {
        const double level = peak * std::pow(10.0, nz.db / 20);
        std::vector<double> n(a.samples.size());
        if (nz.kind == "hiss") {
            for (double& v : n) v = white(rng);
        } else {
            // Pink noise (a sum of first-order filters of white noise), then the hum.
            double b0 = 0, b1 = 0, b2 = 0;
            for (double& v : n) {
                const double w = white(rng);
                b0 = 0.99765 * b0 + w * 0.0990460;
                b1 = 0.96300 * b1 + w * 0.2965164;
                b2 = 0.57000 * b2 + w * 1.0526913;
                v = b0 + b1 + b2 + w * 0.1848;
            }
        }
        double sum = 0;
        for (double v : n) sum += v * v;
        const double rms = std::sqrt(sum / static_cast<double>(n.size()));
        for (size_t i = 0; i < n.size(); ++i) {
            double v = n[i] / rms * level;
            if (nz.kind == "room") {
                const double t = static_cast<double>(i) / a.rate;
                v += level * 0.5 *
                     (std::sin(2 * 3.14159265358979 * 50 * t) +
                      0.5 * std::sin(2 * 3.14159265358979 * 150 * t)) /
                     std::sqrt(0.625);
            }
            a.samples[i] += static_cast<float>(v);
        }
    }
    return a;
}

struct Note {
    double start, length, hz;  // seconds, seconds, Hz
};

double note_hz(const std::string& note) {
    static const std::map<std::string, int> kSemitone = {
        {"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
        {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6},  {"G", 7},  {"G#", 8},
        {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    const size_t i = note.find_first_of("0123456789");
    auto it = i == std::string::npos ? kSemitone.end() : kSemitone.find(note.substr(0, i));
    if (it == kSemitone.end()) fail("bad note " + note);
    const int midi = 12 * (std::atoi(note.c_str() + i) + 1) + it->second;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The song's notes as the voice generator sings them: each fills its beats but for a breath.
std::vector<Note> read_song(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<Note> notes;
    double bpm = 0, t = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> c = split(line, '\t');
        if (c.size() == 2 && c[0] == "tempo") {
            bpm = std::atof(c[1].c_str());
        } else if (c.size() == 3 && bpm > 0) {
            const double beats = std::atof(c[2].c_str()), beat = 60.0 / bpm;
            notes.push_back({t, beats * beat - 0.03, note_hz(c[1])});
            t += beats * beat;
        }
    }
    if (notes.empty()) fail(path + ": no notes");
    return notes;
}

// The pitch of the middle half of a note: the shortest lag between 80 and 500 Hz whose
// normalised autocorrelation comes close to the best (multiples of the period score nearly as
// well), refined between samples.
double pitch_of(const std::vector<float>& x, size_t from, size_t to) {
    const size_t min_lag = kRate / 500, max_lag = kRate / 80;
    if (to > x.size() || to < from + 2 * max_lag) return 0;
    const size_t n = to - from - max_lag - 1;
    std::vector<double> r(max_lag + 2, 0);
    for (size_t lag = min_lag - 1; lag <= max_lag + 1; ++lag) {
        double c = 0, e0 = 0, e1 = 0;
        for (size_t i = from; i < from + n; ++i) {
            c += double(x[i]) * x[i + lag];
            e0 += double(x[i]) * x[i];
            e1 += double(x[i + lag]) * x[i + lag];
        }
        r[lag] = e0 > 0 && e1 > 0 ? c / std::sqrt(e0 * e1) : 0;
    }
    double top = 0;
    for (size_t lag = min_lag; lag <= max_lag; ++lag) top = std::max(top, r[lag]);
    for (size_t lag = min_lag; lag <= max_lag; ++lag) {
        if (r[lag] >= 0.9 * top && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double d = r[lag - 1] - 2 * r[lag] + r[lag + 1];
            const double at =
                static_cast<double>(lag) + (d != 0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / d : 0);
            return kRate / at;
        }
    }
    return 0;
}

// How many notes of a rendering at kRate, starting `offset` seconds into the song, are within
// 50 cents (a quarter tone) of their note.
size_t notes_in_tune(const std::vector<float>& wave, double offset,
                     const std::vector<Note>& notes) {
    size_t good = 0;
    for (const Note& n : notes) {
        const double a = n.start + 0.25 * n.length - offset, b = n.start + 0.75 * n.length - offset;
        if (a < 0) continue;
        const double f =
            pitch_of(wave, static_cast<size_t>(a * kRate), static_cast<size_t>(b * kRate));
        if (f > 0 && std::fabs(1200 * std::log2(f / n.hz)) < 50) ++good;
    }
    return good;
}

struct Row {
    std::string name;
    std::string dir;
    bool converted = false;
    size_t right = 0, bytes = 0, decoded = 0, flips = 0, worst_flips = 0;
    std::string worst_key;
    double share = 0, hiss = 0, seconds = 0;
    std::string gate;
    std::vector<std::string> heard;
    std::string companions;  // for the clear sound: where its companions came from
};

// The clear sound's samples for each item, as the program would read them from its companion
// (the item's length checked against its bits'), and the companions' bytes.
struct ClearSet {
    std::vector<std::vector<float>> samples;
    std::vector<size_t> nbytes;
    size_t bytes = 0;
    std::string from;
    double read_seconds = 0;
};

ClearSet clear_sound_of(const std::vector<Item>& items, const std::vector<Audio>& sources,
                        const std::string& built_dir, const std::string& work) {
    ClearSet set;
    set.samples.resize(items.size());
    set.nbytes.resize(items.size());
    // Each item's bits by the speech preset, as the voice generator makes them: the companion
    // holds the stretch of the source that they were made from, exactly as long.
    std::map<std::string, std::vector<ClearItem>> made;
    std::vector<std::string> libraries;
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<uint8_t> bits;
        ConvertSource src;
        std::string err =
            convert_audio(sources[i], convert_options_for(ConvertUse::speech), bits, &src);
        if (!err.empty()) fail(items[i].key + ": " + err);
        set.nbytes[i] = bits.size();
        const std::string lib = items[i].library.empty() ? "new-words.slb" : items[i].library;
        if (!made.count(lib)) libraries.push_back(lib);
        if (built_dir.empty()) {
            ClearItem c{items[i].key, bits.size(), {}};
            err = clear_fit(src.samples, SPEAKER_SAMPLE_RATE, src.first, c.nbytes, c.samples);
            if (!err.empty()) fail(items[i].key + ": " + err);
            made[lib].push_back(std::move(c));
        } else {
            made[lib];
        }
    }
    std::string dir = built_dir;
    if (dir.empty()) {
        dir = work + "/companions";
        ::mkdir(dir.c_str(), 0755);
        for (const std::string& lib : libraries) {
            std::string err = clear_write(dir + "/" + clear_companion_name(lib), made[lib]);
            if (!err.empty()) fail(lib + ": " + err);
        }
        set.from = "made here as the voice generator makes them";
    } else {
        set.from = "as built into " + built_dir;
    }
    for (const std::string& lib : libraries) {
        const std::string path = dir + "/" + clear_companion_name(lib);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) fail("no companion " + path);
        set.bytes += static_cast<size_t>(st.st_size);
        ClearCompanion companion;
        std::string err = companion.open(path);
        if (!err.empty()) fail(path + ": " + err);
        const double t0 = thread_seconds();
        for (size_t i = 0; i < items.size(); ++i) {
            if ((items[i].library.empty() ? "new-words.slb" : items[i].library) != lib) continue;
            err = companion.read(items[i].key, set.nbytes[i], set.samples[i]);
            if (!err.empty()) fail(path + ": " + items[i].key + ": " + err);
        }
        set.read_seconds += thread_seconds() - t0;
    }
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    std::string items_path, keep, clear_dir;
    // The new default and the old one first, then the tool's old default and the others.
    std::vector<std::string> methods = {"schmitt:1", "search",   "clear",      "schmitt",
                                        "sign",      "adaptive", "sigma-delta"};
    std::vector<Noise> noises;
    double pad = 0.3, source_rate = 0;
    std::string song_notes;
    const char* usage =
        "usage: voice_bench ITEMS.tsv [--methods schmitt:1,search,...] [--noise hiss:-40,...] "
        "[--pad S] [--rate HZ] [--song SONG.tsv] [--clear DIR] [--keep DIR]\n"
        "       voice_bench --new-words [the options but --song]";
    bool new_words = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--methods" && i + 1 < argc) {
            methods = split(argv[++i], ',');
        } else if (a == "--noise" && i + 1 < argc) {
            for (const std::string& n : split(argv[++i], ',')) {
                std::vector<std::string> kd = split(n, ':');
                if (kd.size() != 2 || (kd[0] != "hiss" && kd[0] != "room"))
                    fail("--noise takes hiss:DB or room:DB");
                noises.push_back({kd[0], std::atof(kd[1].c_str())});
            }
        } else if (a == "--song" && i + 1 < argc) {
            song_notes = argv[++i];
        } else if (a == "--rate" && i + 1 < argc) {
            source_rate = std::atof(argv[++i]);
        } else if (a == "--pad" && i + 1 < argc) {
            pad = std::atof(argv[++i]);
        } else if (a == "--clear" && i + 1 < argc) {
            clear_dir = argv[++i];
        } else if (a == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else if (a == "--new-words") {
            new_words = true;
        } else if (items_path.empty()) {
            items_path = a;
        } else {
            fail(usage);
        }
    }
    if (items_path.empty() == !new_words) fail(usage);
    // The built companions hold the default voice's own recordings, not these.
    if (!clear_dir.empty() && (new_words || !noises.empty() || source_rate > 0))
        fail("--clear DIR is for the default voice's items without --noise or --rate");
    std::vector<Method> chosen;
    for (const std::string& m : methods) chosen.push_back(parse_method(m));

    char tmpl[] = "/tmp/voice_bench.XXXXXX";
    std::string work = keep.empty() ? std::string(mkdtemp(tmpl)) : keep;
    ::mkdir(work.c_str(), 0755);

    std::vector<Item> items;
    Item song;
    if (new_words) {
        const std::string dir = work + "/new-words";
        ::mkdir(dir.c_str(), 0755);
        for (const char* word : kNewWords) {
            std::vector<short> pcm;
            int rate = 0;
            std::string err = synth_speak(word, pcm, rate);
            if (!err.empty()) fail(std::string(word) + ": " + err);
            std::vector<float> x(pcm.size());
            for (size_t i = 0; i < pcm.size(); ++i) x[i] = static_cast<float>(pcm[i]) / 32768;
            const std::string wav = dir + "/" + word + ".wav";
            err = write_wav16(wav, x, rate);
            if (!err.empty()) fail(err);
            items.push_back({"", word, word, wav, words_of(word)});
        }
    } else {
        std::ifstream in(items_path);
        if (!in) fail("cannot read " + items_path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> c = split(line, '\t');
            if (c.size() != 4) continue;
            Item it{c[0], c[1], c[2], c[3], words_of(c[2])};
            // The song is not speech for a recogniser of words; it is only timed.
            if (it.key == "abcsong")
                song = it;
            else
                items.push_back(it);
        }
    }
    if (items.empty()) fail("no items in " + items_path);

    const std::string grammar = work + "/items.gram";
    {
        std::set<std::string> seen;
        std::ofstream g(grammar);
        g << "#JSGF V1.0;\ngrammar items;\npublic <item> = ";
        bool first = true;
        for (const Item& it : items) {
            if (!seen.insert(it.words).second) continue;
            g << (first ? "" : "\n    | ") << it.words;
            first = false;
        }
        if (new_words)
            for (const char* d : kDistractors)
                if (seen.insert(d).second) g << "\n    | " << d;
        g << ";\n";
    }

    // The sources (with the microphone's noise, if asked), and where each is silent.
    std::vector<Audio> sources(items.size());
    std::vector<std::vector<uint8_t>> silent(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Audio clean;
        std::string err = read_audio(items[i].wav, clean);
        if (!err.empty()) fail(err);
        if (source_rate > 0) {
            // Recorded at a lower rate, as a phone's voice recorder may.
            Audio low;
            low.rate = source_rate;
            err = resample_to(clean, source_rate, low.samples);
            if (!err.empty()) fail(err);
            clean = low;
        }
        if (!noises.empty()) {
            Audio padded = with_noise(clean, {}, pad, 0);
            sources[i] = with_noise(clean, noises, pad, static_cast<unsigned>(1000 + i));
            clean = padded;
        } else {
            sources[i] = clean;
        }
        std::vector<float> x;
        err = resample_to(clean, SPEAKER_SAMPLE_RATE, x);
        if (!err.empty()) fail(err);
        silent[i] = silent_mask(x);
    }

    std::vector<Row> rows;
    rows.emplace_back();
    rows[0].name = "synthesiser";
    rows[0].dir = work + "/synthesiser";
    {
        std::vector<std::vector<float>> waves;
        std::vector<double> power;
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<float> x;
            std::string err = resample_to(sources[i], kRate, x);
            if (!err.empty()) fail(err);
            waves.push_back(prepare(x, static_cast<unsigned>(i)));
            err = resample_to(sources[i], kSpectrumRate, x);
            if (!err.empty()) fail(err);
            add_spectrum(x, power);
        }
        rows[0].share = band_share(power, 8000, 9000);
        rows[0].hiss = band_share(power, 4000, 8000);
        std::string err = write_wavs(rows[0].dir, waves);
        if (!err.empty()) fail(err);
    }
    for (const Method& method : chosen) {
        if (method.clear) {
            Row row;
            row.name = method.name;
            row.dir = work + "/" + method.name;
            const ClearSet set = clear_sound_of(items, sources, clear_dir, work);
            row.bytes = set.bytes;
            row.seconds = set.read_seconds;
            row.companions = set.from;
            std::vector<std::vector<float>> waves;
            std::vector<double> power;
            for (size_t i = 0; i < items.size(); ++i) {
                const std::vector<float>& pcm = set.samples[i];
                add_spectrum(speaker_render_samples(pcm.data(), pcm.size(), CLEAR_RATE,
                                                    set.nbytes[i], kSpectrumRate, kProgramVolume),
                             power);
                // What the device is sent, then brought to the recogniser's rate.
                Audio played;
                played.rate = kDeviceRate;
                played.samples = speaker_render_samples(pcm.data(), pcm.size(), CLEAR_RATE,
                                                        set.nbytes[i], kDeviceRate, kProgramVolume);
                std::vector<float> x;
                std::string err = resample_to(played, kRate, x);
                if (!err.empty()) fail(err);
                waves.push_back(prepare(x, static_cast<unsigned>(i)));
            }
            row.share = band_share(power, 8000, 9000);
            row.hiss = band_share(power, 4000, 8000);
            std::string err = write_wavs(row.dir, waves);
            if (!err.empty()) fail(err);
            rows.push_back(row);
            continue;
        }
        Row row;
        row.name = method.name;
        row.dir = work + "/" + method.name;
        std::replace(row.dir.begin() + static_cast<std::ptrdiff_t>(work.size()) + 1, row.dir.end(),
                     ':', '_');
        row.converted = true;
        std::vector<std::vector<float>> waves;
        std::vector<double> power;
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<uint8_t> bits;
            ConvertSource src;
            const double t0 = thread_seconds();
            std::string err = convert_audio(sources[i], method.opt, bits, &src);
            row.seconds += thread_seconds() - t0;
            if (!err.empty()) fail(err);
            row.bytes += pack_smallest(bits).bytes.size();
            row.decoded += bits.size();
            const size_t flips = silent_flips(bits, silent[i], src.first);
            row.flips += flips;
            if (flips > row.worst_flips) {
                row.worst_flips = flips;
                row.worst_key = items[i].key;
            }
            add_spectrum(speaker_render_bits(bits.data(), bits.size(), kSpectrumRate, 100), power);
            waves.push_back(prepare(speaker_render_bits(bits.data(), bits.size(), kRate, 100),
                                    static_cast<unsigned>(i)));
        }
        row.share = band_share(power, 8000, 9000);
        row.hiss = band_share(power, 4000, 8000);
        if (method.opt.method == OneBitMethod::search) {
            char g[48];
            std::snprintf(g, sizeof g, "%g dB%s", method.opt.search_gate_db,
                          method.opt.search_noise_margin_db > 0 ? " +noise" : "");
            row.gate = g;
        }
        std::string err = write_wavs(row.dir, waves);
        if (!err.empty()) fail(err);
        rows.push_back(row);
    }

    // The whole default voice as the voice generator converts it: the spoken items with the
    // speech preset, the song with the song preset, in this one thread; the best of three.
    double voice_seconds = 0;
    if (noises.empty() && !new_words) {
        std::vector<std::pair<const Audio*, ConvertOptions>> jobs;
        for (const Audio& a : sources)
            jobs.push_back({&a, convert_options_for(ConvertUse::speech)});
        Audio song_audio;
        if (!song.wav.empty()) {
            std::string err = read_audio(song.wav, song_audio);
            if (!err.empty()) fail(err);
            jobs.push_back({&song_audio, convert_options_for(ConvertUse::song)});
        }
        for (int round = 0; round < 3; ++round) {
            const double t0 = thread_seconds();
            for (const auto& [audio, opt] : jobs) {
                std::vector<uint8_t> bits;
                std::string err = convert_audio(*audio, opt, bits);
                if (!err.empty()) fail(err);
            }
            const double took = thread_seconds() - t0;
            voice_seconds = round == 0 ? took : std::min(voice_seconds, took);
        }
    }

    // The song, if its notes are given: how many each method keeps in tune.
    std::string song_line;
    if (!song_notes.empty() && !song.wav.empty()) {
        const std::vector<Note> notes = read_song(song_notes);
        Audio audio;
        std::string err = read_audio(song.wav, audio);
        if (!err.empty()) fail(err);
        std::vector<float> x;
        err = resample_to(audio, kRate, x);
        if (!err.empty()) fail(err);
        song_line = "synthesiser " + std::to_string(notes_in_tune(x, 0, notes));
        for (const Method& method : chosen) {
            if (method.clear) continue;
            std::vector<uint8_t> bits;
            ConvertSource src;
            err = convert_audio(audio, method.opt, bits, &src);
            if (!err.empty()) fail(err);
            const std::vector<float> wave =
                speaker_render_bits(bits.data(), bits.size(), kRate, 100);
            song_line += ", " + method.name + " " +
                         std::to_string(notes_in_tune(
                             wave, static_cast<double>(src.first) / SPEAKER_SAMPLE_RATE, notes));
        }
        song_line += " of " + std::to_string(notes.size());
    }

    // The recogniser runs for all of them at once.
    std::vector<std::thread> threads;
    for (Row& row : rows) {
        threads.emplace_back(
            [&row, &items, &grammar] { row.heard = recognise(row.dir, items.size(), grammar); });
    }
    for (std::thread& t : threads) t.join();

    if (new_words)
        std::printf("%zu new words made by the synthesiser, closed grammar of them and %zu others",
                    items.size(), std::size(kDistractors));
    else
        std::printf("%zu items (the song left out), closed grammar of their texts", items.size());
    for (const Noise& n : noises) std::printf(", %s at %g dB", n.kind.c_str(), n.db);
    std::printf("\n\n%-22s %10s %7s %9s %7s %8s %8s %14s %8s  %s\n", "", "recognised", "", "bytes",
                "packed", "4-8 kHz", "8-9 kHz", "silent flips", "CPU s", "gate");
    for (Row& row : rows) {
        for (size_t i = 0; i < items.size(); ++i) row.right += row.heard[i] == items[i].words;
        const double pct = 100.0 * static_cast<double>(row.right) / items.size();
        if (!row.companions.empty()) {
            std::printf("%-22s %6zu/%-3zu %6.1f%% %9zu %7s %7.2f%% %7.2f%% %14s %7.2f  %s\n",
                        row.name.c_str(), row.right, items.size(), pct, row.bytes, "",
                        100.0 * row.hiss, 100.0 * row.share, "", row.seconds, "-");
            continue;
        }
        if (!row.converted) {
            std::printf("%-22s %6zu/%-3zu %6.1f%% %17s %7.2f%% %7.2f%%\n", row.name.c_str(),
                        row.right, items.size(), pct, "", 100.0 * row.hiss, 100.0 * row.share);
            continue;
        }
        std::printf("%-22s %6zu/%-3zu %6.1f%% %9zu %6.1f%% %7.2f%% %7.2f%% %6.2f/item %7.2f  %s\n",
                    row.name.c_str(), row.right, items.size(), pct, row.bytes,
                    100.0 * row.bytes / row.decoded, 100.0 * row.hiss, 100.0 * row.share,
                    static_cast<double>(row.flips) / items.size(), row.seconds,
                    row.gate.empty() ? "-" : row.gate.c_str());
    }
    std::printf(
        "\nbytes: the items packed as the libraries store them; 8-9 kHz: share of the played "
        "power\n(through the program's filter, at %d Hz); silent flips: bit flips where the "
        "source is\nbelow -50 dB of its peak, per item; CPU s: the conversion's time on this "
        "thread.\n",
        kSpectrumRate);
    for (const Row& row : rows)
        if (!row.companions.empty())
            std::printf(
                "%s: the companions (Ogg Opus, %d Hz) %s, played at %d Hz and volume %d;\n"
                "  bytes: the companion files; CPU s: reading (decoding) the items from them.\n",
                row.name.c_str(), CLEAR_RATE, row.companions.c_str(), kDeviceRate, kProgramVolume);
    for (const Row& row : rows)
        if (row.converted && row.worst_flips)
            std::printf("  %s: most silent flips in %s (%zu)\n", row.name.c_str(),
                        row.worst_key.c_str(), row.worst_flips);
    if (noises.empty() && !new_words)
        std::printf(
            "\nconverting the whole default voice (speech and song presets), one thread: "
            "%.2f s CPU\n",
            voice_seconds);
    if (!song_line.empty())
        std::printf("\nthe song's notes within 50 cents of their note: %s\n", song_line.c_str());
    std::printf("\nmisheard (method: key heard as):\n");
    for (const Row& row : rows) {
        std::string line;
        for (size_t i = 0; i < items.size(); ++i)
            if (row.heard[i] != items[i].words)
                line += " " + items[i].key + "=\"" + row.heard[i] + "\"";
        std::printf("  %s:%s\n", row.name.c_str(), line.empty() ? " none" : line.c_str());
    }
    if (keep.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
    return 0;
}
