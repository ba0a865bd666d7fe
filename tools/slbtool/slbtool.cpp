// SPDX-License-Identifier: GPL-3.0-or-later
// slbtool: makes, lists, checks and plays the program's speech libraries, so that a parent can
// put their own voice in it.
//
//   slbtool build OUT.slb (--manifest FILE | DIR) [--method M] [--hysteresis PERCENT] [--no-trim]
//                 [--no-clear]
//   slbtool list LIB
//   slbtool extract LIB KEY OUT.wav | slbtool extract LIB --all DIR   [--rate HZ] [--volume N]
//                 [--sound speaker|clear]
//   slbtool check [--as NAME] [--language CODE [--alphabet FILE] [--words LIST]] LIB...
//   slbtool play LIB KEY [--volume N] [--sound speaker|clear]
//   slbtool words LIST [OUT.slb] [--no-clear]
//
// Everything that reads a library goes through the program's own speech module, so what the
// tool shows, checks and plays is what the program will find.
#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/conio.hpp"
#include "platform/cp437.hpp"
#include "platform/datafiles.hpp"
#include "platform/files.hpp"
#include "platform/language.hpp"
#include "platform/platform.hpp"
#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
#include "speech/speech_keys.hpp"
#include "speech/synth.hpp"
#include "speech/word_list.hpp"
#include "speech/word_voice.hpp"
#include "voice/clear_sound.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"

namespace {

// TRANSLATORS: the usage; keep the options, commands and their layout, translate what they do.
const char* const kUsage = tr_mark(
    "Usage: slbtool COMMAND ...\n"
    "Makes, lists, checks and plays the speech libraries of Letravox.\n"
    "\n"
    "  build OUT.slb DIR             a library from the WAV files in DIR, each named by its key\n"
    "                                (A.wav, HI.wav, thankyou.wav ...)\n"
    "  build OUT.slb --manifest FILE a library from the lines KEY<TAB>FILE of FILE (files\n"
    "                                relative to FILE's folder; # starts a comment line)\n"
    "      --method M                how a recording becomes one-bit sound:\n"
    "                                search (the default): for speech, a microphone's or a\n"
    "                                synthesiser's; keeps the pauses still, even in hiss\n"
    "                                (leave half a second of quiet before and after)\n"
    "                                schmitt: for a song (keeps its notes in tune), with\n"
    "                                --hysteresis 1 if clean, 4 or 8 if it hisses\n"
    "                                sign, sigma-delta, adaptive: other thresholds\n"
    "      --hysteresis PERCENT      of the peak, for schmitt and adaptive (default 2)\n"
    "      --no-trim                 keep quiet lead-in and tail\n"
    "      --no-clear                without the clear sound companion (OUT.clear.opus),\n"
    "                                which is otherwise written beside the library\n"
    "  list LIB                      every entry: key, method, stored and decoded bytes,\n"
    "                                length, and whether its companion has its clear sound\n"
    "  extract LIB KEY OUT.wav       a recording as a WAV, as the program plays it\n"
    "  extract LIB --all DIR         every recording, as DIR/KEY.wav\n"
    "      --rate HZ                 sample rate of the WAV (default 44100)\n"
    "      --volume N                0 to 100, as the program's --volume (default 50)\n"
    "      --sound S                 speaker (the default): the one-bit sound; clear: the\n"
    "                                companion's clear sound, as --voice-sound clear plays it\n"
    "  check [--as NAME] LIB...      the keys the program says from each library that it lacks\n"
    "                                (the library is known by its file name, or by --as NAME:\n"
    "                                banger.slb, abcsong.slb or alphabet.slb)\n"
    "      --language CODE           a language's voice (de, pl ...): alphabet.slb's letters are\n"
    "                                that language's and its words those of its word list\n"
    "      --alphabet FILE           the language's letters, a capital a line (# a comment),\n"
    "                                for a language the program does not list\n"
    "      --words LIST              its word list (else words1.lib beside the library)\n"
    "  play LIB KEY [--volume N] [--sound S]\n"
    "                                plays a recording as the program plays it\n"
    "  words LIST [OUT.slb]          the words of a word list (words1.lib) that the voice has\n"
    "                                no recording of, and their letters beyond A to Z, made by\n"
    "                                the speech synthesiser as the program makes them\n"
    "                                (OUT.slb: words.slb in the current folder), with its\n"
    "                                companion unless --no-clear\n");

// A library being written is a temporary file until it takes its name: SIGINT, SIGTERM and
// SIGHUP remove it, then take their usual course. A signal ignored when the tool was started
// stays ignored.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_end(int sig) {
    slb_write_remove_in_progress();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void remove_temporary_on_signals() {
    struct sigaction sa {};
    sa.sa_handler = remove_temporary_and_end;
    sigemptyset(&sa.sa_mask);
    for (int sig : kCleanupSignals) sigaddset(&sa.sa_mask, sig);
    for (int sig : kCleanupSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(sig, &sa, nullptr);
    }
}

int usage_error(const std::string& msg) {
    std::fprintf(stderr, tr_utf8("slbtool: %s\n"), msg.c_str());
    std::fputs(tr_utf8(kUsage), stderr);
    return 2;
}

int error(const std::string& msg) {
    std::fprintf(stderr, tr_utf8("slbtool: %s\n"), msg.c_str());
    return 1;
}

bool parse_int(const std::string& s, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A key as a terminal shows it, in a column of `width` characters: a UTF-8 key as it is, any
// other in the PC character set, as the program reads such a key; padded by the characters
// shown, not by bytes.
std::string padded(const std::string& key, size_t width) {
    std::string shown = key;
    size_t n = 0;
    for (size_t i = 0; i < shown.size(); ++n) {
        uint32_t cp = 0;
        const size_t len = cp437::utf8_decode(shown, i, cp);
        if (len == 0) {
            shown = cp437::to_utf8(key);
            return padded(shown, width);
        }
        i += len;
    }
    return n >= width ? shown : shown + std::string(width - n, ' ');
}

// The directory's key for a key typed on the command line: the key itself when the library
// has it, else the entry the program finds for that word in a parent's words library (a typed
// "äpfel" finds ÄPFEL, whether the key is UTF-8 or in the PC character set). "" or the
// message, as SlbLibrary::load.
std::string load_typed(SlbLibrary& lib, const std::string& typed, std::vector<uint8_t>& bits,
                       std::string& key) {
    key = typed;
    const std::string err = lib.load(typed, bits);
    if (err.empty()) return err;
    std::string word = cp437::from_utf8(typed);
    for (char& c : word) c = static_cast<char>(cp437::to_upper(static_cast<uint8_t>(c)));
    for (const SlbListing& e : lib.entries()) {
        if (e.found && words_key_as_word(e.key) == word) {
            key = e.key;
            return lib.load(e.key, bits);
        }
    }
    return err;
}

bool parse_sound(const std::string& v, bool& clear) {
    if (v != "speaker" && v != "clear") return false;
    clear = v == "clear";
    return true;
}

// The clear sound of the library's item `key`, as long as its `nbytes` of bits, from the
// companion beside the library (opened at the first item asked for). "" or why not.
std::string load_clear(ClearCompanion& companion, const std::string& lib_path,
                       const std::string& key, size_t nbytes, std::vector<float>& samples) {
    const std::string path = clear_companion_path(lib_path);
    if (!companion.is_open()) {
        std::string err = companion.open(path);
        if (!err.empty()) return err;
    }
    std::string err = companion.read(key, nbytes, samples);
    return err.empty() ? err : path + ": " + err;
}

// Writes the companion of the library at `lib` from `items`, or with `clear` off removes an
// earlier one, which would be of other recordings. "" or the message.
std::string write_companion(const std::string& lib, const std::vector<ClearItem>& items,
                            bool clear) {
    const std::string path = clear_companion_path(lib);
    if (clear) {
        std::string err = clear_write(path, items);
        if (!err.empty()) return err;
        struct stat st {};
        ::stat(path.c_str(), &st);
        std::printf(tr_n("%s: the clear sound of %zu recordings, %lld bytes\n",
                         "%s: the clear sound of %zu recordings, %lld bytes\n", items.size()),
                    path.c_str(), items.size(), static_cast<long long>(st.st_size));
        return "";
    }
    if (::unlink(path.c_str()) == 0)
        std::printf(tr_utf8("%s: removed, as it was the clear sound of other recordings\n"),
                    path.c_str());
    else if (errno != ENOENT)
        return tr_format(tr_utf8("cannot remove %s, the clear sound of other recordings: %s"),
                         path.c_str(), std::strerror(errno));
    return "";
}

std::string seconds(size_t decoded_bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s",
                  static_cast<double>(speaker_bytes_duration_us(decoded_bytes)) / 1e6);
    return buf;
}

const char* method_text(int method) {
    switch (method) {
        case 0:
            return "0 stored";
        case 1:
            return "1 high-bit runs";
        default:
            return "2 escape runs";
    }
}

bool ends_with_wav(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".wav") == 0;
}

// A manifest names at most a few hundred recordings, each on a short line.
constexpr size_t kMaxManifestBytes = 1u << 20;

// key -> file, from a folder of KEY.wav files, in name order so that a build is repeatable.
std::string sources_from_dir(const std::string& dir,
                             std::vector<std::pair<std::string, std::string>>& out) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (ends_with_wav(name)) names.push_back(name);
        }
        closedir(d);
    } else {
        return tr_format(tr_utf8("cannot read the folder %s"), dir.c_str());
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) return tr_format(tr_utf8("no .wav files in %s"), dir.c_str());
    for (const std::string& n : names) out.push_back({n.substr(0, n.size() - 4), dir + "/" + n});
    return "";
}

std::string sources_from_manifest(const std::string& path,
                                  std::vector<std::pair<std::string, std::string>>& out) {
    // Opened and checked without waiting: a FIFO or a device is refused.
    std::string text;
    int err = 0;
    switch (read_whole_file(path, kMaxManifestBytes, text, err)) {
        case FileRead::ok:
            break;
        case FileRead::cannot_open:
        case FileRead::cannot_examine:
            return tr_format(tr_utf8("cannot read the manifest %s: %s"), path.c_str(),
                             std::strerror(err));
        case FileRead::folder:
        case FileRead::not_plain:
            return tr_format(tr_utf8("cannot read the manifest %s: not a regular file"),
                             path.c_str());
        case FileRead::too_big:
            return tr_format(tr_utf8("the manifest %s is longer than a manifest can be (1 MiB)"),
                             path.c_str());
        case FileRead::cannot_read:
            return tr_format(tr_utf8("cannot read the manifest %s"), path.c_str());
    }
    std::istringstream in(text);
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return tr_format(tr_utf8("%s:%d: not KEY<TAB>FILE"), path.c_str(), number);
        std::string key = line.substr(0, tab), file = line.substr(tab + 1);
        if (key.empty()) return tr_format(tr_utf8("%s:%d: the key is empty"), path.c_str(), number);
        if (file.empty())
            return tr_format(tr_utf8("%s:%d: no file for the key"), path.c_str(), number);
        out.push_back({key, file[0] == '/' ? file : base + file});
    }
    if (out.empty()) return tr_format(tr_utf8("the manifest %s lists no recordings"), path.c_str());
    return "";
}

// The output is a new name or an earlier library, and none of the inputs: written over, a
// recording or the manifest would be lost.
std::string check_output(const std::string& out, const std::string& manifest,
                         const std::vector<std::pair<std::string, std::string>>& sources) {
    struct stat o {};
    if (::stat(out.c_str(), &o) != 0) {
        if (errno == ENOENT) return "";  // a new name (or a link to none)
        return tr_format(tr_utf8("cannot write %s: %s"), out.c_str(), std::strerror(errno));
    }
    if (!S_ISREG(o.st_mode))
        return tr_format(tr_utf8("%s is not a regular file; a library is written only as a new "
                                 "file or over an earlier one"),
                         out.c_str());
    auto same = [&](const std::string& path) {
        struct stat i {};
        return ::stat(path.c_str(), &i) == 0 && i.st_dev == o.st_dev && i.st_ino == o.st_ino;
    };
    if (!manifest.empty() && same(manifest))
        return tr_format(tr_utf8("%s is the manifest itself"), out.c_str());
    for (const auto& [key, file] : sources)
        if (same(file))
            return tr_format(tr_utf8("%s is the recording of key \"%s\" (%s)"), out.c_str(),
                             slb_normalise_key(key).c_str(), file.c_str());
    return "";
}

int cmd_build(const std::vector<std::string>& args) {
    std::string out, dir, manifest;
    // A parent's recordings, from a microphone, unless told otherwise.
    ConvertOptions opt = convert_options_for(ConvertUse::microphone);
    bool clear = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--manifest") {
            if (!value(manifest)) return usage_error(tr_utf8("--manifest needs a file"));
        } else if (a == "--method") {
            if (!value(v) || !one_bit_method_from_name(v, opt.method))
                return usage_error(
                    tr_utf8("--method takes search, schmitt, sign, sigma-delta or adaptive"));
        } else if (a == "--hysteresis") {
            char* end = nullptr;
            double pct = value(v) ? std::strtod(v.c_str(), &end) : -1;
            if (v.empty() || !end || *end || !(pct >= 0 && pct <= 100))
                return usage_error(tr_utf8("--hysteresis takes a percentage, 0 to 100"));
            opt.hysteresis = pct / 100;
        } else if (a == "--no-trim") {
            opt.trim = false;
        } else if (a == "--no-clear") {
            clear = false;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage_error(tr_format(tr_utf8("unknown option %s"), a.c_str()));
        } else if (out.empty()) {
            out = a;
        } else if (dir.empty()) {
            dir = a;
        } else {
            return usage_error(tr_utf8("too many arguments"));
        }
    }
    if (out.empty() || (dir.empty() == manifest.empty()))
        return usage_error(tr_utf8("build needs OUT.slb and either a folder or --manifest FILE"));

    std::vector<std::pair<std::string, std::string>> sources;
    std::string err = manifest.empty() ? sources_from_dir(dir, sources)
                                       : sources_from_manifest(manifest, sources);
    if (!err.empty()) return error(err);
    err = check_output(out, manifest, sources);
    if (!err.empty()) return error(tr_format(tr_utf8("%s; nothing was written"), err.c_str()));

    std::vector<SlbEntry> entries;
    std::vector<ClearItem> items;
    for (const auto& [key, file] : sources) {
        const std::string shown = slb_normalise_key(key);
        Audio audio;
        err = read_audio(file, audio);
        if (!err.empty())
            return error(tr_format(tr_utf8("key \"%s\": %s"), shown.c_str(), err.c_str()));
        SlbEntry e{key, {}};
        ClearItem c{key, 0, {}};
        err = convert_with_clear(audio, opt, e.bits, c.samples);
        if (!err.empty())
            return error(
                tr_format(tr_utf8("key \"%s\": %s: %s"), shown.c_str(), file.c_str(), err.c_str()));
        if (e.bits.empty())
            return error(
                tr_format(tr_utf8("key \"%s\": %s holds no sound"), shown.c_str(), file.c_str()));
        c.nbytes = e.bits.size();
        entries.push_back(std::move(e));
        items.push_back(std::move(c));
    }
    std::vector<SlbEntryInfo> info;
    err = slb_write_library(out, entries, &info);
    if (!err.empty())
        return error(tr_format(tr_utf8("%s; %s was not written"), err.c_str(), out.c_str()));
    for (const SlbEntryInfo& e : info) {
        std::printf(tr_utf8("%s method %-16s %6zu stored %6zu decoded  %s\n"),
                    padded(e.key, 12).c_str(), method_text(e.method), e.stored_bytes,
                    e.decoded_bytes, seconds(e.decoded_bytes).c_str());
    }
    struct stat st {};
    ::stat(out.c_str(), &st);
    std::printf(
        tr_n("%s: %zu recordings, %lld bytes\n", "%s: %zu recordings, %lld bytes\n", info.size()),
        out.c_str(), info.size(), static_cast<long long>(st.st_size));
    err = write_companion(out, items, clear);
    if (!err.empty()) return error(err);
    return 0;
}

int cmd_list(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage_error(tr_utf8("list needs one library"));
    SlbLibrary lib;
    std::string err = lib.open(args[0]);
    if (!err.empty()) return error(err);
    std::printf("%s %-16s %7s %7s %9s %6s\n", padded("key", 12).c_str(), "method", "stored",
                "decoded", "length", "clear");
    int status = 0;
    const std::vector<SlbListing> entries = lib.entries();
    // The clear column: "yes" where the companion plays the item, "stale" where it holds the
    // key for another recording (the bits are played), "no" where it lacks it or there is none.
    ClearCompanion companion;
    const std::string companion_path = clear_companion_path(args[0]);
    struct stat cst {};
    const bool has_companion = ::stat(companion_path.c_str(), &cst) == 0;
    const std::string companion_err = has_companion ? companion.open(companion_path) : "";
    for (const SlbListing& e : entries) {
        if (!e.found) {
            std::printf(tr_utf8("%s (the program cannot load it: result %d)\n"),
                        padded(e.key, 12).c_str(), e.result);
            status = 1;
            continue;
        }
        const char* clear = companion.has(e.key, e.decoded_bytes) ? "yes"
                            : companion.has(e.key)                ? "stale"
                                                                  : "no";
        std::printf("%s %-16s %7zu %7zu %9s %6s\n", padded(e.key, 12).c_str(),
                    method_text(e.method), e.stored_bytes, e.decoded_bytes,
                    seconds(e.decoded_bytes).c_str(), clear);
    }
    if (!companion_err.empty())
        std::printf(tr_utf8("(the clear sound cannot be played: %s)\n"), companion_err.c_str());
    if (entries.size() == SlbLibrary::kMaxListed)
        std::printf(tr_n("(only the first %zu entries are listed)\n",
                         "(only the first %zu entries are listed)\n", SlbLibrary::kMaxListed),
                    SlbLibrary::kMaxListed);
    return status;
}

// A key as a file name: a key may hold any byte, so the ones a path would act on are replaced.
std::string file_name_for(const std::string& key) {
    std::string name;
    for (char c : key) name += (c == '/' || c == '\0') ? '_' : c;
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name + ".wav";
}

int cmd_extract(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    long rate = 44100, volume = 50;
    bool all = false, clear = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--all") {
            all = true;
        } else if (a == "--sound") {
            if (i + 1 >= args.size() || !parse_sound(args[++i], clear))
                return usage_error(tr_utf8("--sound takes speaker or clear"));
        } else if (a == "--rate") {
            if (i + 1 >= args.size() || !parse_int(args[++i], 8000, 192000, rate))
                return usage_error(tr_utf8("--rate takes 8000 to 192000"));
        } else if (a == "--volume") {
            if (i + 1 >= args.size() || !parse_int(args[++i], 0, 100, volume))
                return usage_error(tr_utf8("--volume takes 0 to 100"));
        } else {
            pos.push_back(a);
        }
    }
    if (pos.size() != (all ? 2u : 3u))
        return usage_error(tr_utf8("extract needs LIB KEY OUT.wav, or LIB --all DIR"));
    SlbLibrary lib;
    std::string err = lib.open(pos[0]);
    if (!err.empty()) return error(err);
    std::vector<std::pair<std::string, std::string>> wanted;  // key, file
    if (all) {
        ::mkdir(pos[1].c_str(), 0755);
        for (const SlbListing& e : lib.entries())
            wanted.push_back({e.key, pos[1] + "/" + file_name_for(e.key)});
    } else {
        wanted.push_back({pos[1], pos[2]});
    }
    ClearCompanion companion;
    for (const auto& [typed, file] : wanted) {
        std::vector<uint8_t> bits;
        std::string key;
        err = load_typed(lib, typed, bits, key);
        if (!err.empty()) return error(err);
        std::vector<float> wave;
        if (clear) {
            std::vector<float> samples;
            err = load_clear(companion, pos[0], key, bits.size(), samples);
            if (!err.empty()) return error(err);
            wave = speaker_render_samples(samples.data(), samples.size(), CLEAR_RATE, bits.size(),
                                          static_cast<int>(rate), static_cast<int>(volume));
        } else {
            wave = speaker_render_bits(bits.data(), bits.size(), static_cast<int>(rate),
                                       static_cast<int>(volume));
        }
        err = write_wav16(file, wave, static_cast<int>(rate));
        if (!err.empty()) return error(err);
        std::printf("%s -> %s (%s)\n", slb_normalise_key(key).c_str(), file.c_str(),
                    seconds(bits.size()).c_str());
    }
    return 0;
}

// The letters of an alphabet file: a capital a line, in UTF-8; # starts a comment line.
bool read_alphabet(const std::string& path, std::vector<std::string>& letters) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        letters.push_back(line);
    }
    return true;
}

// The keys of a word list's words, as the program says them: each word in UTF-8. A word of a
// character the set lacks is kept in the list's own UTF-8, which is the key the language's
// voice holds it by.
bool word_list_keys(const std::string& path, std::vector<std::string>& keys) {
    WordListFile list;
    if (!read_word_list(path, list)) return false;
    for (const std::string& w : list.words)
        if (!w.empty()) keys.push_back(charset::to_utf8(w));
    for (const WordListFile::LeftOut& l : list.left_out)
        if (!l.text.empty()) keys.push_back(l.text);
    return true;
}

int cmd_check(const std::vector<std::string>& args) {
    std::string as, language_code, alphabet_file, words_file;
    std::vector<std::string> libs;
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = [&](std::string& to) {
            if (i + 1 >= args.size()) return false;
            to = args[++i];
            return true;
        };
        if (args[i] == "--as") {
            if (!value(as)) return usage_error(tr_utf8("--as needs a library name"));
        } else if (args[i] == "--language") {
            if (!value(language_code)) return usage_error(tr_utf8("--language needs a code"));
        } else if (args[i] == "--alphabet") {
            if (!value(alphabet_file)) return usage_error(tr_utf8("--alphabet needs a file"));
        } else if (args[i] == "--words") {
            if (!value(words_file)) return usage_error(tr_utf8("--words needs a word list"));
        } else {
            libs.push_back(args[i]);
        }
    }
    if (libs.empty()) return usage_error(tr_utf8("check needs at least one library"));
    if (language_code.empty() && (!alphabet_file.empty() || !words_file.empty()))
        return usage_error(
            tr_utf8("--alphabet and --words are for a language's voice: give --language"));
    // A language's letters: those of the program's table, or of an alphabet file. Its words
    // are keyed by the list's own text (German's FUß as FUß, though it is shown as FUSS).
    std::vector<std::string> letters;
    const Language* known = language_code.empty() ? nullptr : language_find(language_code);
    if (!alphabet_file.empty()) {
        if (!read_alphabet(alphabet_file, letters))
            return error(tr_format(tr_utf8("cannot read %s"), alphabet_file.c_str()));
        if (letters.empty())
            return error(tr_format(tr_utf8("%s holds no letter"), alphabet_file.c_str()));
    } else if (known) {
        for (uint32_t cp : known->alphabet) {
            std::string letter;
            cp437::append_utf8(cp, letter);
            letters.push_back(letter);
        }
    } else if (!language_code.empty()) {
        std::string codes;
        for (const Language& k : languages())
            codes += std::string(codes.empty() ? "" : ", ") + k.code;
        return error(tr_format(tr_utf8("the program does not know the language %s (%s); give its "
                                       "letters with --alphabet"),
                               language_code.c_str(), codes.c_str()));
    }
    int status = 0;
    for (const std::string& path : libs) {
        std::string name = as;
        const size_t slash = path.rfind('/');
        if (name.empty()) name = slash == std::string::npos ? path : path.substr(slash + 1);
        const SpeechLibraryKeys* wanted = nullptr;
        for (const SpeechLibraryKeys& k : SPEECH_LIBRARY_KEYS)
            if (strcasecmp(k.library, name.c_str()) == 0) wanted = &k;
        if (!wanted) {
            status = 1;
            std::printf(tr_utf8("%s: not one of the program's libraries (banger.slb, abcsong.slb, "
                                "alphabet.slb); name it with --as\n"),
                        path.c_str());
            continue;
        }
        std::vector<std::string> keys(wanted->keys.begin(), wanted->keys.end());
        std::string whose = wanted->library;
        if (!language_code.empty() && strcasecmp(wanted->library, "alphabet.slb") == 0) {
            // The language's letters and words in place of English's; the prompts stay.
            const std::string list =
                !words_file.empty()
                    ? words_file
                    : (slash == std::string::npos ? std::string("") : path.substr(0, slash + 1)) +
                          "words1.lib";
            keys = letters;
            if (!word_list_keys(list, keys)) {
                status = 1;
                std::printf(tr_utf8("%s: cannot read the word list %s (name it with --words)\n"),
                            path.c_str(), list.c_str());
                continue;
            }
            keys.insert(keys.end(), std::begin(ALPHABET_PROMPT_KEYS),
                        std::end(ALPHABET_PROMPT_KEYS));
            // TRANSLATORS: a library and the language its words are in ("alphabet.slb in de").
            whose = tr_format(tr_utf8("%s in %s"), whose.c_str(), language_code.c_str());
        }
        // Each key once, as the program says a letter that is also a word once.
        std::vector<std::string> unique;
        for (const std::string& k : keys)
            if (std::find_if(unique.begin(), unique.end(), [&](const std::string& u) {
                    return slb_normalise_key(u) == slb_normalise_key(k);
                }) == unique.end())
                unique.push_back(k);
        // A library that cannot be opened lacks everything: the list of what to record.
        SlbLibrary lib;
        std::string err = lib.open(path);
        if (!err.empty()) std::printf("%s\n", err.c_str());
        std::vector<std::string> missing;
        for (const std::string& key : unique) {
            std::vector<uint8_t> bits;
            if (!err.empty() || !lib.load(key, bits).empty()) missing.push_back(key);
        }
        if (missing.empty()) {
            std::printf(
                tr_n("%s: all %zu keys the program says from %s are there\n",
                     "%s: all %zu keys the program says from %s are there\n", unique.size()),
                path.c_str(), unique.size(), whose.c_str());
        } else {
            status = 1;
            std::printf(tr_n("%s: %zu of the %zu keys the program says from %s are missing:",
                             "%s: %zu of the %zu keys the program says from %s are missing:",
                             missing.size()),
                        path.c_str(), missing.size(), unique.size(), whose.c_str());
            for (const std::string& k : missing) std::printf(" \"%s\"", k.c_str());
            std::printf("\n");
        }
    }
    return status;
}

int cmd_play(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    long volume = 50;
    bool clear = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--volume") {
            if (i + 1 >= args.size() || !parse_int(args[++i], 0, 100, volume))
                return usage_error(tr_utf8("--volume takes 0 to 100"));
        } else if (args[i] == "--sound") {
            if (i + 1 >= args.size() || !parse_sound(args[++i], clear))
                return usage_error(tr_utf8("--sound takes speaker or clear"));
        } else {
            pos.push_back(args[i]);
        }
    }
    if (pos.size() != 2) return usage_error(tr_utf8("play needs LIB KEY"));
    SlbLibrary lib;
    std::string err = lib.open(pos[0]);
    if (!err.empty()) return error(err);
    std::vector<uint8_t> bits;
    std::string key;
    err = load_typed(lib, pos[1], bits, key);
    if (!err.empty()) return error(err);
    std::vector<float> samples;
    if (clear) {
        ClearCompanion companion;
        err = load_clear(companion, pos[0], key, bits.size(), samples);
        if (!err.empty()) return error(err);
    }
    PlatformConfig cfg;
    cfg.volume = static_cast<int>(volume);
    if (!platform_begin(cfg)) return error(tr_utf8("no sound output could be started"));
    // Played the way the program plays it, on the desktop's sound device, without a window.
    std::string why;
    if (!platform_sound_ready(why)) {
        platform_end(1, "no sound");
        return error(tr_format(tr_utf8("no sound device to play on: %s"), why.c_str()));
    }
    if (clear)
        speaker_play_samples(samples.data(), samples.size(), CLEAR_RATE,
                             static_cast<uint16_t>(bits.size()), false);
    else
        lib.play();
    // The end of the recording is still in the sound server's buffers: let it be heard.
    delay(200);
    platform_end(0, "normal");
    return 0;
}

// The words.slb of a list: each word that the program would make with the synthesiser, made
// the same way, so that a parent can listen to them and replace any with their own voice.
int cmd_words(const std::vector<std::string>& args) {
    bool clear = true;
    std::vector<std::string> pos;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-clear") {
            clear = false;
        } else if (args[i] == "--language" || args[i].rfind("--language=", 0) == 0) {
            // The words are the list of that language, made in its synthesiser voice (else
            // the locale's language, as the program takes it).
            std::string code = args[i].size() > 10 ? args[i].substr(11) : "";
            if (args[i].size() == 10) {
                if (i + 1 >= args.size()) return usage_error(tr_utf8("--language needs a code"));
                code = args[++i];
            }
            if (!language_select(code))
                return error(
                    tr_format(tr_utf8("the program does not know the language %s"), code.c_str()));
        } else {
            pos.push_back(args[i]);
        }
    }
    if (pos.empty() || pos.size() > 2)
        return usage_error(tr_utf8("words needs LIST and maybe OUT.slb"));
    const bool english = &language() == &languages()[0];
    // Another language's words that its voice holds are said by the voice, keyed by the
    // list's own text, and its letters by their recordings: neither is made.
    SlbLibrary voice;
    if (!english) voice.open(data_find("alphabet.slb"));
    const std::span<const uint8_t> alphabet = language_alphabet();
    const std::string list_path = pos[0], out = pos.size() > 1 ? pos[1] : WORDS_LIBRARY;
    if (!synth_built()) return error(tr_utf8("this build has no speech synthesiser"));
    WordListFile list;
    if (!read_word_list(list_path, list))
        return error(tr_format(tr_utf8("cannot read the word list %s"), list_path.c_str()));
    for (const WordListFile::LeftOut& w : list.left_out)
        std::printf(
            tr_utf8("line %d: \"%s\" has a character that cannot be shown; the program leaves it "
                    "out\n"),
            w.line, w.text.c_str());
    // The texts to make: the words in list order, then their letters beyond A to Z.
    std::vector<std::string> texts, letters;
    auto add = [](std::vector<std::string>& to, const std::string& t) {
        if (std::find(to.begin(), to.end(), t) == to.end()) to.push_back(t);
    };
    for (size_t i = 0; i < list.words.size(); ++i) {
        const std::string& w = list.words[i];
        if (w.empty()) continue;
        // A default word is said by the voice's own recording of it, before words.slb is
        // asked, or (another slot's) instead of a made one.
        bool voiced = false;
        if (english) {
            for (const char* key : word_speech_keys) voiced |= strcasecmp(w.c_str(), key) == 0;
        } else {
            std::vector<uint8_t> bits;
            voiced = voice.load(list.keys[i], bits).empty();
        }
        if (voiced) {
            std::printf(tr_utf8("%s the voice's own recording (not made)\n"),
                        padded(charset::to_utf8(w), 12).c_str());
            continue;
        }
        add(texts, w);
        for (unsigned char c : w)
            if (charset::is_letter(c) &&
                std::find(alphabet.begin(), alphabet.end(), c) == alphabet.end())
                add(letters, std::string(1, static_cast<char>(c)));
    }
    for (const std::string& l : letters) add(texts, l);
    if (texts.empty()) {
        std::printf(
            tr_utf8("%s: every word is said by the voice's own recordings; nothing to make\n"),
            list_path.c_str());
        return 0;
    }
    std::vector<SlbEntry> entries;
    std::vector<ClearItem> items;
    for (const std::string& t : texts) {
        const std::string key = charset::to_utf8(t);
        if (key.size() > SLB_KEY_MAX) {
            std::printf(tr_utf8("%s longer than a library's key can be; the program makes it\n"),
                        padded(key, 12).c_str());
            continue;
        }
        SlbEntry e{key, {}};
        ClearItem c{key, 0, {}};
        std::string err = synth_make(speech_made_text(t.c_str()), e.bits, &c.samples);
        if (!err.empty()) return error(err);
        if (e.bits.empty()) {
            std::printf(tr_utf8("%s the synthesiser says nothing for it\n"),
                        padded(key, 12).c_str());
            continue;
        }
        c.nbytes = e.bits.size();
        entries.push_back(std::move(e));
        items.push_back(std::move(c));
    }
    std::vector<SlbEntryInfo> info;
    std::string err = slb_write_library(out, entries, &info);
    if (!err.empty())
        return error(tr_format(tr_utf8("%s; %s was not written"), err.c_str(), out.c_str()));
    for (const SlbEntryInfo& e : info)
        std::printf(tr_utf8("%s method %-16s %6zu stored %6zu decoded  %s\n"),
                    padded(e.key, 12).c_str(), method_text(e.method), e.stored_bytes,
                    e.decoded_bytes, seconds(e.decoded_bytes).c_str());
    std::printf(tr_n("%s: %zu recordings\n", "%s: %zu recordings\n", info.size()), out.c_str(),
                info.size());
    err = write_companion(out, items, clear);
    if (!err.empty()) return error(err);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Its messages in the user's language, as the locale gives it.
    language_select(language_from_locale());
    if (argc < 2) return usage_error(tr_utf8("no command"));
    const std::string cmd = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "--help" || cmd == "help") {
        std::fputs(tr_utf8(kUsage), stdout);
        return 0;
    }
    if (cmd == "build" || cmd == "words") remove_temporary_on_signals();
    if (cmd == "build") return cmd_build(args);
    if (cmd == "list") return cmd_list(args);
    if (cmd == "extract") return cmd_extract(args);
    if (cmd == "check") return cmd_check(args);
    if (cmd == "play") return cmd_play(args);
    if (cmd == "words") return cmd_words(args);
    return usage_error(tr_format(tr_utf8("unknown command %s"), cmd.c_str()));
}
