// Voice benchmark: how well the default voice survives the one-bit conversion.
//
//   voice_bench ITEMS.tsv [--methods METHOD[:HYSTERESIS%[:HIGHPASS_HZ[:PREEMPHASIS]]],...]
//               [--keep DIR]
//
// Every spoken item of the default voice (the list that the voice generator leaves in its work
// folder) is converted by each one-bit method, rendered back through the program's playback
// filter, and given to a speech recogniser (pocketsphinx, Debian's pocketsphinx and
// pocketsphinx-en-us) with a closed grammar of all the items' texts. The synthesiser's own
// recordings go through the same recogniser as the reference. Prints, per method, the share
// of items recognised as their own text, and the bytes the libraries would take.
//
// The recogniser needs some help to be fair and repeatable: it fails on digital silence, so
// each item is padded with 0.25 s on both sides and low white noise (-46 dB) is added; and
// its noise and silence trackers carry state from one utterance to the next, so both are off.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/speaker.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"

extern char** environ;

namespace {

constexpr int kRate = 16000;  // what the recogniser's model was trained on
const char* kModel = "/usr/share/pocketsphinx/model/en-us/en-us";
const char* kDict = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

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
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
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

struct Row {
    std::string name;
    size_t right = 0, n = 0, bytes = 0, decoded = 0;
    std::vector<std::string> heard;
};

}  // namespace

int main(int argc, char** argv) {
    std::string items_path, keep;
    // The default voice's setting first, then the tool's default and the other methods.
    std::vector<std::string> methods = {"schmitt:1", "schmitt", "sign", "adaptive", "sigma-delta"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--methods" && i + 1 < argc) {
            methods.clear();
            std::stringstream ss(argv[++i]);
            std::string m;
            while (std::getline(ss, m, ',')) methods.push_back(m);
        } else if (a == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else if (items_path.empty()) {
            items_path = a;
        } else {
            fail("usage: voice_bench ITEMS.tsv [--methods schmitt:1,sign,...] [--keep DIR]");
        }
    }
    if (items_path.empty()) fail("usage: voice_bench ITEMS.tsv [--methods ...] [--keep DIR]");

    std::vector<Item> items;
    {
        std::ifstream in(items_path);
        if (!in) fail("cannot read " + items_path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> c;
            std::stringstream ss(line);
            std::string col;
            while (std::getline(ss, col, '\t')) c.push_back(col);
            if (c.size() != 4) continue;
            Item it{c[0], c[1], c[2], c[3], words_of(c[2])};
            // The song is not speech for a recogniser of words.
            if (it.key == "abcsong") continue;
            items.push_back(it);
        }
    }
    if (items.empty()) fail("no items in " + items_path);

    char tmpl[] = "/tmp/voice_bench.XXXXXX";
    std::string work = keep.empty() ? std::string(mkdtemp(tmpl)) : keep;
    ::mkdir(work.c_str(), 0755);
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
        g << ";\n";
    }

    // The synthesiser's own recordings, then each method's conversion played back.
    std::vector<Audio> sources(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::string err = read_audio(items[i].wav, sources[i]);
        if (!err.empty()) fail(err);
    }
    std::vector<Row> rows;
    rows.push_back({"synthesiser", 0, 0, 0, 0, {}});
    {
        std::vector<std::vector<float>> waves;
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<float> x;
            Audio a = sources[i];
            std::string err = resample_to(a, kRate, x);
            if (!err.empty()) fail(err);
            waves.push_back(prepare(x, static_cast<unsigned>(i)));
        }
        std::string err = write_wavs(work + "/synthesiser", waves);
        if (!err.empty()) fail(err);
    }
    for (const std::string& method_arg : methods) {
        // "name", or "name:hysteresis percent[:high-pass Hz[:pre-emphasis]]".
        ConvertOptions opt;
        std::vector<std::string> parts;
        {
            std::stringstream ss(method_arg);
            std::string p;
            while (std::getline(ss, p, ':')) parts.push_back(p);
        }
        if (parts.empty() || !one_bit_method_from_name(parts[0], opt.method))
            fail("unknown method " + method_arg);
        if (parts.size() > 1) opt.hysteresis = std::atof(parts[1].c_str()) / 100;
        if (parts.size() > 2) opt.high_pass_hz = std::atof(parts[2].c_str());
        if (parts.size() > 3) opt.pre_emphasis = std::atof(parts[3].c_str());
        Row row{method_arg, 0, 0, 0, 0, {}};
        std::vector<std::vector<float>> waves;
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<uint8_t> bits;
            std::string err = convert_audio(sources[i], opt, bits);
            if (!err.empty()) fail(err);
            row.bytes += pack_smallest(bits).bytes.size();
            row.decoded += bits.size();
            waves.push_back(prepare(speaker_render_bits(bits.data(), bits.size(), kRate, 100),
                                    static_cast<unsigned>(i)));
        }
        std::string dir = work + "/" + method_arg;
        std::replace(dir.begin() + static_cast<std::ptrdiff_t>(work.size()) + 1, dir.end(), ':',
                     '_');
        std::string err = write_wavs(dir, waves);
        if (!err.empty()) fail(err);
        rows.push_back(row);
    }

    // The recogniser runs for all of them at once.
    std::vector<std::thread> threads;
    for (Row& row : rows) {
        threads.emplace_back([&row, &work, &items, &grammar] {
            std::string dir = work + "/" + row.name;
            std::replace(dir.begin() + static_cast<std::ptrdiff_t>(work.size()) + 1, dir.end(), ':',
                         '_');
            row.heard = recognise(dir, items.size(), grammar);
        });
    }
    for (std::thread& t : threads) t.join();

    std::printf("%zu items (the song left out), closed grammar of their texts\n\n", items.size());
    std::printf("%-16s %10s %9s %14s %9s\n", "", "recognised", "", "library bytes", "packed");
    for (Row& row : rows) {
        row.n = items.size();
        for (size_t i = 0; i < items.size(); ++i) row.right += row.heard[i] == items[i].words;
        if (row.decoded)
            std::printf("%-16s %6zu/%-3zu %8.1f%% %14zu %8.1f%%\n", row.name.c_str(), row.right,
                        row.n, 100.0 * row.right / row.n, row.bytes,
                        100.0 * row.bytes / row.decoded);
        else
            std::printf("%-16s %6zu/%-3zu %8.1f%%\n", row.name.c_str(), row.right, row.n,
                        100.0 * row.right / row.n);
    }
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
