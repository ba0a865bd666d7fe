// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library tool and the default voice: what slbtool writes, the program's own speech
// module reads back bit for bit; the packer takes the smallest form; bad input is refused
// without leaving anything behind; the default voice holds every key the program says.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"
#include "speech/speech_keys.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"
#include "voice/converter.hpp"
#include "voice/slb_writer.hpp"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

struct ToolRun {
    int code = -1;
    std::string out;  // standard output and error together
};

// Runs the real tool.
ToolRun slbtool(const std::vector<std::string>& args) {
    testsupport::ProcessOptions opt;
    opt.merge_output = true;
    std::vector<std::string> argv = {SLBTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const testsupport::ProcessResult p = testsupport::run_process(argv, opt);
    return {p.exit_code, p.out};
}

// A spoken-like test sound: a vowel-ish buzz with an envelope, a hiss burst, and a pause.
std::vector<float> test_sound(double rate, double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0, 0.2f);
    const auto n = static_cast<size_t>(rate * seconds);
    std::vector<float> x(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate, u = t / seconds;
        if (u < 0.45) {
            const double env = std::sin(3.14159265 * u / 0.45);
            x[i] = static_cast<float>(env * (0.5 * std::sin(2 * 3.14159265 * 180 * t) +
                                             0.25 * std::sin(2 * 3.14159265 * 720 * t) +
                                             0.1 * std::sin(2 * 3.14159265 * 2400 * t)));
        } else if (u > 0.6 && u < 0.8) {
            x[i] = noise(rng);
        }
    }
    return x;
}

// Writes a sound file in any of libsndfile's WAV forms.
void write_sound(const std::string& path, const std::vector<float>& mono, int rate, int channels,
                 int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << path;
    std::vector<float> frames;
    for (float s : mono)
        for (int c = 0; c < channels; ++c) frames.push_back(s);
    sf_writef_float(f, frames.data(), static_cast<sf_count_t>(mono.size()));
    sf_close(f);
}

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// The program's decoder, on one packed form.
std::vector<uint8_t> program_decode(const SlbPacked& p) {
    std::vector<uint8_t> out(SPEECH_BUFFER_SIZE);
    size_t n = slb_decode(p.bytes.data(), p.bytes.size(), p.method, out.data(), out.size());
    out.resize(std::min(n, out.size()));
    return out;
}

// Recordings made to favour each packing: incompressible bytes, short runs of small bytes
// (only method 1 can code a run in two bytes), long runs of bytes of every value (method 2),
// and runs among data that holds every byte value often (a two-byte escape).
struct PackCase {
    const char* name;
    std::vector<uint8_t> bits;
    int method;
    bool two_byte_escape;
};

std::vector<PackCase> pack_cases() {
    std::vector<PackCase> cases;
    cases.push_back({"incompressible", random_bytes(5000, 1), 0, false});
    std::vector<uint8_t> small_runs;
    for (int i = 0; i < 3000; ++i)
        small_runs.insert(small_runs.end(), 3, static_cast<uint8_t>(i % 0x7F));
    cases.push_back({"short runs of small bytes", small_runs, 1, false});
    std::vector<uint8_t> long_runs;
    for (int i = 0; i < 400; ++i)
        long_runs.insert(long_runs.end(), 40, static_cast<uint8_t>(0x80 + i % 100));
    for (uint8_t b : random_bytes(300, 2)) long_runs.push_back(b);
    cases.push_back({"long runs of high bytes", long_runs, 2, false});
    // Every byte value about sixty times, and a few long runs: a one-byte escape would have to
    // code every copy of its byte as a run, while some pair of bytes never comes back to back.
    std::vector<uint8_t> every_value = random_bytes(15000, 3);
    for (int i = 0; i < 10; ++i)
        every_value.insert(every_value.begin() + 1000 * i, 100, static_cast<uint8_t>(i * 25));
    cases.push_back({"every byte value, with runs", every_value, 2, true});
    return cases;
}

}  // namespace

// The threshold methods hold their level between the thresholds: a wave that stays within
// them, faint after loud, changes no bit. (Adaptive's threshold follows the loud 1.0 here to
// about 0.1, above the floor; both then give the same bits.)
TEST(OneBitThresholds, TheLevelHoldsUntilTheWavePassesTheOtherThreshold) {
    const std::vector<float> x = {0.0f,  0.01f, 1.0f, 0.5f, 0.01f, -0.01f, -0.5f, -0.01f,
                                  0.01f, 0.5f,  0.0f, 0.0f, 0.3f,  -0.3f,  0.0f,  0.0f};
    // At rest first; high from the 1.0 on until the -0.5, high again from the 0.5 to the -0.3.
    const std::vector<uint8_t> want = {0b00111100, 0b01111000};
    for (OneBitMethod m : {OneBitMethod::schmitt, OneBitMethod::adaptive}) {
        SCOPED_TRACE(one_bit_method_name(m));
        ConvertOptions opt;
        opt.method = m;
        opt.hysteresis = 0.02;
        EXPECT_EQ(one_bit_from_samples(x, opt), want);
    }
}

TEST(VoicePacking, EveryPackedFormDecodesBackThroughTheProgramsDecoder) {
    // Each packing, and method 2 with a spread of chosen escapes (one- and two-byte ones,
    // including escapes that occur in the data and pairs that occur back to back), on data
    // that holds runs, lone bytes and the escape bytes themselves.
    std::vector<std::vector<uint8_t>> recordings;
    for (const PackCase& c : pack_cases()) recordings.push_back(c.bits);
    std::vector<uint8_t> mixed = random_bytes(3000, 7);
    for (int i = 0; i < 50; ++i) mixed.insert(mixed.end(), static_cast<size_t>(i * 13 % 600), 0xFF);
    for (int i = 0; i < 200; ++i) mixed.insert(mixed.end(), {0x12, 0x34, 0x12, 0x12, 0x34, 0x34});
    recordings.push_back(mixed);
    recordings.push_back({});
    recordings.push_back({0x00});
    for (const auto& bits : recordings) {
        EXPECT_EQ(program_decode(pack_method0(bits)), bits);
        SlbPacked m1;
        if (pack_method1(bits, m1)) {
            EXPECT_EQ(program_decode(m1), bits);
        }
        EXPECT_EQ(program_decode(pack_method2(bits)), bits);
        EXPECT_EQ(program_decode(pack_smallest(bits)), bits);
        for (auto [a, b] : std::vector<std::pair<int, int>>{{0x00, 0},
                                                            {0xFF, 0},
                                                            {0x12, 0},
                                                            {0x12, 0x34},
                                                            {0x34, 0x12},
                                                            {0xFF, 0x12},
                                                            {0x00, 0xFF},
                                                            {0x12, 0xFF}}) {
            SlbPacked p = pack_method2_with(bits, static_cast<uint8_t>(a), static_cast<uint8_t>(b));
            EXPECT_EQ(program_decode(p), bits) << "escape " << a << "," << b;
        }
    }
}

TEST(VoicePacking, PicksTheSmallestMethodAndTheCheapestEscape) {
    for (const PackCase& c : pack_cases()) {
        SCOPED_TRACE(c.name);
        SlbPacked best = pack_smallest(c.bits);
        EXPECT_EQ(best.method, c.method);
        EXPECT_LE(best.bytes.size(), c.bits.size());
        SlbPacked m1;
        if (pack_method1(c.bits, m1)) {
            EXPECT_LE(best.bytes.size(), m1.bytes.size());
        }
        SlbPacked m2 = pack_method2(c.bits);
        EXPECT_LE(best.bytes.size(), m2.bytes.size());
        // No one-byte escape, and none of a sample of two-byte ones, does better.
        for (int e = 0; e < 256; ++e) {
            EXPECT_LE(m2.bytes.size(),
                      pack_method2_with(c.bits, static_cast<uint8_t>(e), 0).bytes.size())
                << "escape " << e;
        }
        for (int a = 0; a < 256; a += 15) {
            for (int b = 1; b < 256; b += 11) {
                if (a == b) continue;
                SlbPacked p =
                    pack_method2_with(c.bits, static_cast<uint8_t>(a), static_cast<uint8_t>(b));
                EXPECT_LE(m2.bytes.size(), p.bytes.size()) << "escape " << a << "," << b;
            }
        }
        if (c.method == 2) {
            EXPECT_EQ(m2.bytes[1] != 0, c.two_byte_escape);
        }
    }
}

TEST(VoiceTool, LibrariesReadBackThroughTheProgramsReaderForEveryMethod) {
    // WAVs of several rates, channel counts and sample sizes, built with each one-bit method;
    // every entry read back by the program's speech module is the converter's own output.
    TempDir dir;
    struct Source {
        const char* key;
        int rate, channels, format;
    };
    const Source sources[] = {
        {"mono16", 22050, 1, SF_FORMAT_PCM_16}, {"stereo8", 8000, 2, SF_FORMAT_PCM_U8},
        {"float32", 48000, 1, SF_FORMAT_FLOAT}, {"pcm24", 44100, 2, SF_FORMAT_PCM_24},
        {"pcm32", 16000, 1, SF_FORMAT_PCM_32},
    };
    std::string manifest;
    unsigned seed = 1;
    for (const Source& s : sources) {
        write_sound(dir.path() + "/" + s.key + ".wav", test_sound(s.rate, 0.8, seed++), s.rate,
                    s.channels, s.format);
        manifest += std::string(s.key) + "\t" + s.key + ".wav\n";
    }
    dir.write("manifest.tsv", manifest);
    // Each method, and no --method at all: the tool takes a parent's recordings as a
    // microphone's.
    std::vector<std::string> methods = one_bit_method_names();
    methods.push_back("");
    for (const std::string& method : methods) {
        SCOPED_TRACE(method);
        const std::string lib = dir.path() + "/" + (method.empty() ? "default" : method) + ".slb";
        std::vector<std::string> args = {"build", lib, "--manifest", dir.path() + "/manifest.tsv"};
        if (!method.empty()) args.insert(args.end(), {"--method", method});
        ToolRun r = slbtool(args);
        ASSERT_EQ(r.code, 0) << r.out;
        SlbLibrary reader;
        ASSERT_EQ(reader.open(lib), "");
        for (const Source& s : sources) {
            Audio audio;
            ASSERT_EQ(read_audio(dir.path() + "/" + s.key + ".wav", audio), "");
            ConvertOptions opt = convert_options_for(ConvertUse::microphone);
            if (!method.empty()) {
                ASSERT_TRUE(one_bit_method_from_name(method, opt.method));
            }
            std::vector<uint8_t> expected, got;
            ASSERT_EQ(convert_audio(audio, opt, expected), "");
            ASSERT_EQ(reader.load(s.key, got), "");
            EXPECT_EQ(got, expected) << s.key;
            // About the sound's length, less the trimmed pause at its end.
            EXPECT_GT(got.size() * 8, static_cast<size_t>(0.6 * SPEAKER_SAMPLE_RATE)) << s.key;
            EXPECT_LT(got.size() * 8, static_cast<size_t>(0.85 * SPEAKER_SAMPLE_RATE)) << s.key;
        }
    }
}

TEST(VoiceTool, ListsAndExtractsAsTheProgramPlays) {
    TempDir dir;
    write_sound(dir.path() + "/hi.wav", test_sound(22050, 0.5, 4), 22050, 1, SF_FORMAT_PCM_16);
    write_sound(dir.path() + "/+.wav", test_sound(22050, 0.3, 5), 22050, 1, SF_FORMAT_PCM_16);
    const std::string lib = dir.path() + "/out/lib.slb";
    fs::create_directory(dir.path() + "/out");
    fs::create_directory(dir.path() + "/in");
    fs::rename(dir.path() + "/hi.wav", dir.path() + "/in/hi.wav");
    fs::rename(dir.path() + "/+.wav", dir.path() + "/in/+.wav");
    ToolRun b = slbtool({"build", lib, dir.path() + "/in"});
    ASSERT_EQ(b.code, 0) << b.out;

    ToolRun l = slbtool({"list", lib});
    ASSERT_EQ(l.code, 0) << l.out;
    EXPECT_NE(l.out.find("HI "), std::string::npos) << l.out;  // the key as the reader matches it
    EXPECT_NE(l.out.find("+ "), std::string::npos) << l.out;

    SlbLibrary reader;
    ASSERT_EQ(reader.open(lib), "");
    std::vector<uint8_t> bits;
    ASSERT_EQ(reader.load("hi", bits), "");
    const std::string wav = dir.path() + "/hi_out.wav";
    ToolRun x = slbtool({"extract", lib, "hi", wav, "--rate", "22050"});
    ASSERT_EQ(x.code, 0) << x.out;
    Audio got;
    ASSERT_EQ(read_audio(wav, got), "");
    EXPECT_EQ(got.rate, 22050);
    std::vector<float> expected = speaker_render_bits(bits.data(), bits.size(), 22050, 50);
    ASSERT_EQ(got.samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(got.samples[i], expected[i], 1.0 / 16384) << "sample " << i;

    ToolRun all = slbtool({"extract", lib, "--all", dir.path() + "/all"});
    ASSERT_EQ(all.code, 0) << all.out;
    EXPECT_EQ(files_in(dir.path() + "/all"), (std::vector<std::string>{"+.wav", "HI.wav"}));

    ToolRun missing = slbtool({"extract", lib, "nope", dir.path() + "/nope.wav"});
    EXPECT_NE(missing.code, 0);
    EXPECT_NE(missing.out.find("nope"), std::string::npos) << missing.out;
}

TEST(VoiceTool, RefusesBadInputAndLeavesNothingHalfWritten) {
    TempDir dir;
    write_sound(dir.path() + "/ok.wav", test_sound(22050, 0.5, 6), 22050, 1, SF_FORMAT_PCM_16);
    // 33 s of sound, past the 65,534 bytes (31.6 s) that the program's buffers hold.
    std::vector<float> long_sound(static_cast<size_t>(8000 * 33));
    for (size_t i = 0; i < long_sound.size(); ++i)
        long_sound[i] = static_cast<float>(0.5 * std::sin(0.3 * static_cast<double>(i)));
    write_sound(dir.path() + "/long.wav", long_sound, 8000, 1, SF_FORMAT_PCM_16);
    dir.write("bad.wav", "this is not a sound file");
    const std::string key41(41, 'k');

    struct Case {
        const char* name;
        std::string manifest;
        std::string must_name;  // in the message
    };
    const Case cases[] = {
        {"too long", "ok\tok.wav\nlongone\tlong.wav\n", "LONGONE"},
        {"duplicate key", "hi\tok.wav\nHi\tok.wav\n", "HI"},
        {"bad WAV", "ok\tok.wav\nbroken\tbad.wav\n", "BROKEN"},
        {"missing WAV", "gone\tnothere.wav\n", "GONE"},
        {"empty key", "ok\tok.wav\n\tok.wav\n", "empty"},
        {"key past 40 characters", key41 + "\tok.wav\n", std::string(41, 'K')},
    };
    const std::string out = dir.path() + "/out.slb";
    dir.write("out.slb", "an earlier library");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("m.tsv", c.manifest);
        const std::vector<std::string> before = files_in(dir.path());
        ToolRun r = slbtool({"build", out, "--manifest", dir.path() + "/m.tsv"});
        EXPECT_NE(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(c.must_name), std::string::npos) << r.out;
        // Nothing new beside it, and the earlier file as it was.
        EXPECT_EQ(files_in(dir.path()), before);
        std::ifstream in(out);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "an earlier library");
    }
    // The too-long refusal says how long the recording is.
    dir.write("m.tsv", "longone\tlong.wav\n");
    ToolRun r = slbtool({"build", out, "--manifest", dir.path() + "/m.tsv"});
    EXPECT_NE(r.out.find("33.0 s"), std::string::npos) << r.out;
}

TEST(VoiceDefault, HoldsEveryKeyTheProgramSays) {
    // Each library of the default voice, opened by the program's own module, loads every key
    // the program says from it, with a recording that fits the buffers.
    for (const SpeechLibraryKeys& lib : SPEECH_LIBRARY_KEYS) {
        SCOPED_TRACE(lib.library);
        const std::string path = std::string(LETRAVOX_BUILD_DIR) + "/data/" + lib.library;
        SlbLibrary reader;
        ASSERT_EQ(reader.open(path), "");
        for (const char* key : lib.keys) {
            std::vector<uint8_t> bits;
            EXPECT_EQ(reader.load(key, bits), "") << key;
            EXPECT_GT(bits.size(), 100u) << key;
            EXPECT_LE(bits.size(), SPEECH_BUFFER_SIZE) << key;
        }
    }
    // And the song lasts about as its 48 beats at 100 a minute.
    SlbLibrary song;
    ASSERT_EQ(song.open(std::string(LETRAVOX_BUILD_DIR) + "/data/abcsong.slb"), "");
    std::vector<uint8_t> bits;
    ASSERT_EQ(song.load("abcsong", bits), "");
    const double seconds = static_cast<double>(bits.size()) * 8 / SPEAKER_SAMPLE_RATE;
    EXPECT_GT(seconds, 27.0);
    EXPECT_LE(seconds, 31.0);
}

TEST(VoiceTool, CheckFindsNothingMissingInTheDefaultVoiceAndNamesWhatIsMissingElsewhere) {
    const std::string data = std::string(LETRAVOX_BUILD_DIR) + "/data/";
    ToolRun ok =
        slbtool({"check", data + "banger.slb", data + "abcsong.slb", data + "alphabet.slb"});
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_EQ(ok.out.find("missing"), std::string::npos) << ok.out;

    // A parent's banger.slb that holds only a greeting: every other key is named.
    TempDir dir;
    write_sound(dir.path() + "/HI.wav", test_sound(22050, 0.4, 8), 22050, 1, SF_FORMAT_PCM_16);
    fs::create_directory(dir.path() + "/in");
    fs::rename(dir.path() + "/HI.wav", dir.path() + "/in/HI.wav");
    ASSERT_EQ(slbtool({"build", dir.path() + "/Banger.slb", dir.path() + "/in"}).code, 0);
    ToolRun some = slbtool({"check", dir.path() + "/Banger.slb"});
    EXPECT_NE(some.code, 0);
    EXPECT_NE(some.out.find("19 of the 20"), std::string::npos) << some.out;
    EXPECT_NE(some.out.find("\"menuletter\""), std::string::npos) << some.out;
    EXPECT_EQ(some.out.find("\"HI\""), std::string::npos) << some.out;
    // Under another name it is checked as the library it is said to be.
    ToolRun as = slbtool({"check", "--as", "abcsong.slb", dir.path() + "/Banger.slb"});
    EXPECT_NE(as.out.find("\"abcsong\""), std::string::npos) << as.out;
}

#if VOICEGEN_LIBRARY
TEST(VoiceGenerator, SaysAndSingsTheSameByTheSynthesisersLibraryAsByItsProgram) {
    // A few phrases (one beyond code page 437) and a short song, in English's voice and a
    // language's: the phrase libraries and the sung syllables must be the same, byte for byte,
    // however the synthesiser ran.
    TempDir dir;
    dir.write("phrases.tsv",
              "banger.slb\tHI\tHi!\nalphabet.slb\t\xC5\x81\t\xC5\x81\n"
              "alphabet.slb\tspell\tSpell the word.\n");
    dir.write("song.tsv", "tempo\t100\nA\tF3\t1\nB\tC4\t1\nC\tA3\t2\n");
    for (const char* voice : {"en-us", "pl"}) {
        SCOPED_TRACE(voice);
        std::map<std::string, std::string> made[2];
        const char* modes[] = {"library", "command"};
        for (int m = 0; m < 2; ++m) {
            const std::string out = dir.path() + "/" + voice + "-" + modes[m];
            testsupport::ProcessOptions opt;
            opt.merge_output = true;
            const testsupport::ProcessResult r = testsupport::run_process(
                {VOICEGEN_BINARY, "--voice", voice, "--synth", modes[m], "--phrases",
                 dir.path() + "/phrases.tsv", "--song", dir.path() + "/song.tsv", "--out", out,
                 "--work", out + "-work"},
                opt);
            ASSERT_EQ(r.exit_code, 0) << r.out;
            for (const char* lib : {"banger.slb", "alphabet.slb"})
                made[m][lib] = testsupport::read_file(out + "/" + lib);
            // The song's syllables as the synthesiser sang them, before the pitch and tempo
            // pass that both ways share.
            for (int i = 0; i < 3; ++i) {
                const std::string raw = "song_" + std::to_string(i) + "_raw.wav";
                made[m][raw] = testsupport::read_file(out + "-work/" + raw);
            }
            EXPECT_GT(testsupport::read_file(out + "/abcsong.slb").size(), 300u);
        }
        for (const auto& [lib, bytes] : made[0]) {
            EXPECT_GT(bytes.size(), 300u) << lib;
            EXPECT_TRUE(bytes == made[1][lib]) << lib << " differs";
        }
    }
}
#endif
