// SPDX-License-Identifier: GPL-3.0-or-later
// The other languages' voices as the build makes them: each language's libraries hold every
// key the program says in that language (its own letters and words), and nothing else; each
// language's song, and English's, is sung in tune as the speaker plays it; the
// library tool's check agrees, and names a letter that is missing; a letter beyond A to Z is
// found by the program's reader by its capital in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
#include "speech/speech_keys.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"
#include "voice/slb_format.hpp"
#include "voice/slb_writer.hpp"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    for (std::string p; std::getline(ss, p, sep);)
        if (!p.empty()) parts.push_back(p);
    return parts;
}

// The languages whose voices this build made.
std::vector<std::string> built_languages() {
    return split(LETRAVOX_VOICE_LANGUAGES, ',');
}

// The lines of a text file that are not empty or comments, without a line end's CR.
std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

std::string lang_dir(const std::string& code) {
    return std::string(LETRAVOX_LANG_DIR) + "/" + code;
}

std::string data_dir(const std::string& code) {
    return std::string(LETRAVOX_BUILD_DIR) + "/data/" + code;
}

// The song's length from its note table: the beats at the tempo.
double song_seconds(const std::string& path) {
    double bpm = 0, beats = 0;
    for (const std::string& line : lines_of(path)) {
        const std::vector<std::string> c = split(line, '\t');
        if (c.size() == 2 && c[0] == "tempo") bpm = std::stod(c[1]);
        if (c.size() == 3) beats += std::stod(c[2]);
    }
    return bpm > 0 ? beats * 60 / bpm : 0;
}

testsupport::ProcessResult slbtool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {SLBTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_process(argv);
}

TEST(LanguageVoices, EachHoldsEveryKeyTheProgramSaysInItsLanguageAndNoOther) {
    const std::vector<std::string> codes = built_languages();
    ASSERT_FALSE(codes.empty());
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        const std::vector<std::string> letters = lines_of(lang_dir(code) + "/alphabet.txt");
        const std::vector<std::string> words = lines_of(data_dir(code) + "/words1.lib");
        ASSERT_GE(letters.size(), 20u);
        ASSERT_EQ(words.size(), 38u) << "the word list beside the voice";
        std::vector<std::string> alphabet_keys = letters;
        alphabet_keys.insert(alphabet_keys.end(), words.begin(), words.end());
        alphabet_keys.insert(alphabet_keys.end(), std::begin(ALPHABET_PROMPT_KEYS),
                             std::end(ALPHABET_PROMPT_KEYS));
        struct Library {
            const char* name;
            std::vector<std::string> keys;
        };
        const Library libraries[] = {
            {"banger.slb", {std::begin(BANGER_KEYS), std::end(BANGER_KEYS)}},
            {"abcsong.slb", {std::begin(ABCSONG_KEYS), std::end(ABCSONG_KEYS)}},
            {"alphabet.slb", alphabet_keys},
        };
        size_t bytes = 0;
        for (const Library& lib : libraries) {
            SCOPED_TRACE(lib.name);
            const std::string path = data_dir(code) + "/" + lib.name;
            bytes += static_cast<size_t>(fs::file_size(path));
            SlbLibrary reader;
            ASSERT_EQ(reader.open(path), "");
            std::set<std::string> wanted;
            for (const std::string& key : lib.keys) {
                wanted.insert(slb_normalise_key(key));
                std::vector<uint8_t> bits;
                EXPECT_EQ(reader.load(key, bits), "") << key;
                EXPECT_GT(bits.size(), 100u) << key;
                EXPECT_LE(bits.size(), SPEECH_BUFFER_SIZE) << key;
            }
            // Nothing that the program would not say in this language (English's Q in a
            // Polish voice, say).
            for (const SlbListing& e : reader.entries())
                EXPECT_TRUE(wanted.count(e.key)) << e.key << " is not said in " << code;
            EXPECT_EQ(reader.entries().size(), wanted.size());
        }
        EXPECT_LE(bytes, 200u * 1024) << "the three libraries";
        // The song lasts as its note table says, within a second.
        SlbLibrary song;
        ASSERT_EQ(song.open(data_dir(code) + "/abcsong.slb"), "");
        std::vector<uint8_t> bits;
        ASSERT_EQ(song.load("abcsong", bits), "");
        const double want = song_seconds(lang_dir(code) + "/song.tsv");
        ASSERT_GT(want, 10.0);
        EXPECT_NEAR(static_cast<double>(bits.size()) * 8 / SPEAKER_SAMPLE_RATE, want, 1.0);
    }
}

// A note's pitch as a listener would name it, found without knowing the note: YIN (de Cheveigne
// and Kawahara, 2002) over 40 ms frames every 10 ms, each frame's period the first dip of the
// cumulative-mean-normalised difference below 0.15 (else its least) between 70 and 500 Hz,
// placed between samples by a parabola; the frames whose dip is deeper than 0.25 are voiced, and
// the pitch is their median. 0 where fewer than three frames are voiced.
struct Dip {
    double hz = 0, depth = 1;
};
Dip yin_frame(const std::vector<float>& x, int rate, size_t from, size_t n) {
    const size_t min_lag = static_cast<size_t>(rate / 500),
                 max_lag = static_cast<size_t>(rate / 70);
    std::vector<double> dn(max_lag + 2, 1);
    double running = 0;
    for (size_t lag = 1; lag <= max_lag + 1; ++lag) {
        double d = 0;
        for (size_t i = from; i < from + n; ++i) {
            const double e = double(x[i]) - x[i + lag];
            d += e * e;
        }
        running += d;
        dn[lag] = running > 0 ? d * static_cast<double>(lag) / running : 1;
    }
    size_t at = 0;
    for (size_t lag = min_lag; lag <= max_lag && !at; ++lag)
        if (dn[lag] < 0.15) {
            while (lag + 1 <= max_lag && dn[lag + 1] < dn[lag]) ++lag;
            at = lag;
        }
    if (!at) {
        at = min_lag;
        for (size_t lag = min_lag; lag <= max_lag; ++lag)
            if (dn[lag] < dn[at]) at = lag;
    }
    const double c = dn[at - 1] - 2 * dn[at] + dn[at + 1];
    return {rate / (static_cast<double>(at) + (c != 0 ? 0.5 * (dn[at - 1] - dn[at + 1]) / c : 0)),
            dn[at]};
}

double pitch_of_note(const std::vector<float>& x, int rate, size_t from, size_t to) {
    const size_t frame = static_cast<size_t>(0.04 * rate), hop = static_cast<size_t>(0.01 * rate),
                 max_lag = static_cast<size_t>(rate / 70);
    std::vector<double> voiced;
    for (size_t at = from; at + frame + max_lag + 1 <= std::min(to + max_lag + 1, x.size());
         at += hop) {
        const Dip d = yin_frame(x, rate, at, frame);
        if (d.depth < 0.25) voiced.push_back(d.hz);
    }
    if (voiced.size() < 3) return 0;
    std::sort(voiced.begin(), voiced.end());
    return voiced[voiced.size() / 2];
}

double note_hz(const std::string& note) {
    static const char* const kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
    static const char* const kFlats[] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                         "Gb", "G",  "Ab", "A",  "Bb", "B"};
    const size_t digit = note.find_first_of("0123456789");
    if (digit == std::string::npos || digit == 0) return 0;
    const std::string name = note.substr(0, digit);
    for (int k = 0; k < 12; ++k)
        if (name == kNames[k] || name == kFlats[k]) {
            const int midi = 12 * (std::stoi(note.substr(digit)) + 1) + k;
            return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        }
    return 0;
}

TEST(LanguageVoices, EachSongSingsItsNotesInTuneAsTheSpeakerPlaysIt) {
    // English's song and each other language's, as the speaker plays its bits: the pitch of
    // each note over the middle half of its beats within 50 cents (a quarter tone) of the note
    // its table gives. One note a language may miss, where a sibilant's noise fills that half.
    std::vector<std::string> codes = built_languages();
    codes.insert(codes.begin(), "en");
    constexpr int kRate = 16000;
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        const bool english = code == "en";
        const std::string table = english
                                      ? std::string(LETRAVOX_SOURCE_DIR) + "/data/voice/song.tsv"
                                      : lang_dir(code) + "/song.tsv";
        SlbLibrary song;
        ASSERT_EQ(song.open((english ? std::string(LETRAVOX_BUILD_DIR) + "/data" : data_dir(code)) +
                            "/abcsong.slb"),
                  "");
        std::vector<uint8_t> bits;
        ASSERT_EQ(song.load("abcsong", bits), "");
        const std::vector<float> played = speaker_render_bits(bits.data(), bits.size(), kRate, 100);
        double bpm = 0, t = 0;
        int notes = 0, in_tune = 0;
        std::string off;
        for (const std::string& line : lines_of(table)) {
            const std::vector<std::string> c = split(line, '\t');
            if (c.size() == 2 && c[0] == "tempo") bpm = std::stod(c[1]);
            if (c.size() != 3) continue;
            ASSERT_GT(bpm, 0);
            const double beats = std::stod(c[2]) * 60 / bpm, want = note_hz(c[1]);
            ASSERT_GT(want, 0) << c[1];
            const double f =
                pitch_of_note(played, kRate, static_cast<size_t>((t + 0.25 * beats) * kRate),
                              static_cast<size_t>((t + 0.75 * beats) * kRate));
            ++notes;
            if (f > 0 && std::fabs(1200 * std::log2(f / want)) < 50) {
                ++in_tune;
            } else {
                char buf[96];
                std::snprintf(buf, sizeof buf, " %s at %.1f s, %s: %.0f Hz against %.0f Hz;",
                              c[0].c_str(), t, c[1].c_str(), f, want);
                off += buf;
            }
            t += beats;
        }
        ASSERT_GT(notes, 20);
        EXPECT_GE(in_tune, notes - 1) << in_tune << " of " << notes << " in tune;" << off;
    }
}

TEST(LanguageVoices, TheToolsCheckFindsEachVoiceWholeAndNamesALetterThatIsMissing) {
    for (const std::string& code : built_languages()) {
        SCOPED_TRACE(code);
        const std::string d = data_dir(code) + "/";
        const std::string alphabet = lang_dir(code) + "/alphabet.txt";
        // The letters from the program's table, and from the language's alphabet file.
        for (const std::vector<std::string>& letters :
             {std::vector<std::string>{}, std::vector<std::string>{"--alphabet", alphabet}}) {
            std::vector<std::string> args = {"check", "--language", code};
            args.insert(args.end(), letters.begin(), letters.end());
            args.insert(args.end(), {d + "banger.slb", d + "abcsong.slb", d + "alphabet.slb"});
            testsupport::ProcessResult ok = slbtool(args);
            EXPECT_EQ(ok.exit_code, 0) << ok.out << ok.err;
            EXPECT_EQ(ok.out.find("missing"), std::string::npos) << ok.out;
            EXPECT_NE(ok.out.find("alphabet.slb in " + code), std::string::npos) << ok.out;
        }
    }
    // A voice that lacks one letter of its own, and English's check of it, which asks for A to
    // Z and the English words instead.
    struct Case {
        std::string code, letter;
    };
    const Case cases[] = {{"pl", "\xC5\x81"}, {"tr", "\xC4\xB0"}, {"de", "\xC3\x9F"}};
    const std::vector<std::string> codes = built_languages();
    for (const Case& c : cases) {
        if (std::find(codes.begin(), codes.end(), c.code) == codes.end()) continue;
        SCOPED_TRACE(c.code + " " + c.letter);
        TempDir dir;
        const std::string all = dir.path() + "/all";
        fs::create_directory(all);
        testsupport::ProcessResult x =
            slbtool({"extract", data_dir(c.code) + "/alphabet.slb", "--all", all});
        ASSERT_EQ(x.exit_code, 0) << x.err;
        ASSERT_TRUE(fs::remove(all + "/" + c.letter + ".wav")) << "no recording of the letter";
        const std::string lib = dir.path() + "/alphabet.slb";
        testsupport::ProcessResult b =
            slbtool({"build", lib, all, "--method", "sign", "--no-clear"});
        ASSERT_EQ(b.exit_code, 0) << b.err;
        fs::copy_file(data_dir(c.code) + "/words1.lib", dir.path() + "/words1.lib");
        testsupport::ProcessResult lacking = slbtool(
            {"check", "--language", c.code, "--alphabet", lang_dir(c.code) + "/alphabet.txt", lib});
        EXPECT_EQ(lacking.exit_code, 1);
        EXPECT_NE(lacking.out.find("1 of the"), std::string::npos) << lacking.out;
        EXPECT_NE(lacking.out.find("\"" + c.letter + "\""), std::string::npos) << lacking.out;
        testsupport::ProcessResult english = slbtool({"check", lib});
        EXPECT_EQ(english.exit_code, 1);
        EXPECT_NE(english.out.find("\"GREAT\""), std::string::npos) << english.out;
    }
}

TEST(LanguageVoices, ALetterBeyondAToZIsFoundByItsCapitalInUtf8) {
    // A library of every letter of every language, written as the voice generator writes one,
    // each letter a recording of its own.
    std::vector<std::string> letters;
    for (const std::string& code : built_languages())
        for (const std::string& l : lines_of(lang_dir(code) + "/alphabet.txt"))
            if (std::find(letters.begin(), letters.end(), l) == letters.end()) letters.push_back(l);
    ASSERT_GT(letters.size(), 26u);
    std::vector<SlbEntry> entries;
    for (size_t i = 0; i < letters.size(); ++i)
        entries.push_back({letters[i], std::vector<uint8_t>(200 + i, static_cast<uint8_t>(i))});
    TempDir dir;
    const std::string path = dir.path() + "/alphabet.slb";
    ASSERT_EQ(slb_write_library(path, entries), "");
    SlbLibrary reader;
    ASSERT_EQ(reader.open(path), "");
    for (size_t i = 0; i < letters.size(); ++i) {
        std::vector<uint8_t> bits;
        ASSERT_EQ(reader.load(letters[i], bits), "") << letters[i];
        EXPECT_EQ(bits, entries[i].bits) << letters[i];
    }
    // The case rule is the reader's for every key: a to z alone change case. The program asks
    // for a letter by its capital in the language's rules, so a small letter beyond A to Z,
    // in UTF-8, is another key.
    struct Key {
        std::string asked, found;  // "" for none
    };
    const Key keys[] = {
        {"a", "A"},
        {"\xC5\x82", ""},          // ł
        {"\xC3\xA4", ""},          // ä
        {"i", "I"},                // Turkish's dotless I is I
        {"\xC4\xB0", "\xC4\xB0"},  // İ
        {"\xC3\x9F", "\xC3\x9F"},  // ß stands for itself
    };
    for (const Key& k : keys) {
        std::vector<uint8_t> bits;
        const std::string err = reader.load(k.asked, bits);
        if (k.found.empty()) {
            EXPECT_NE(err, "") << k.asked;
            continue;
        }
        ASSERT_EQ(err, "") << k.asked;
        const auto at = std::find(letters.begin(), letters.end(), k.found);
        ASSERT_NE(at, letters.end()) << k.found;
        EXPECT_EQ(bits, entries[static_cast<size_t>(at - letters.begin())].bits) << k.asked;
    }
}

}  // namespace
