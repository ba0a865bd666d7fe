// SPDX-License-Identifier: GPL-3.0-or-later
// The recording screen as a parent meets it, run headless with a WAV file as the microphone:
// takes kept, skipped and refused, what is saved and what the program then says, the window
// closed during a take, no microphone, and going back to the default voice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/speaker.hpp"
#include "record/record.hpp"
#include "record/record_fixture.hpp"
#include "speech/speech_keys.hpp"
#include "speech/synth.hpp"
#include "voice/clear_sound.hpp"
#include "voice/slb_writer.hpp"

using namespace recordtest;
using testsupport::RunResult;
namespace fs = std::filesystem;

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> files_under(const std::string& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().string()] = bytes_of(e.path().string());
    return out;
}

struct Screen {
    UserFolders user;
    testsupport::TempDir files;
    std::string mic;               // the WAV file
    std::vector<float> mic_sound;  // its samples, as read back

    void microphone(const std::vector<float>& sound) {
        mic = files.path() + "/mic.wav";
        mic_sound = write_mic(mic, sound);
    }

    RunResult run(const std::string& keys, bool with_mic = true) {
        testsupport::RunOptions o;
        o.keys = keys;
        o.args = {"--record-voice"};
        if (with_mic) o.args.insert(o.args.end(), {"--mic-wav", mic});
        o.env = user.env();
        return run_headless(o);
    }

    // The library as the program's speech module reads it.
    RecordBits library(const std::string& name) {
        PlatformConfig cfg;
        cfg.headless = true;
        EXPECT_TRUE(platform_begin(cfg));
        RecordBits b;
        EXPECT_EQ(record_read_library(name, b), "") << name;
        platform_end(0, "test");
        return b;
    }
};

std::vector<std::string> messages(const RunResult& r) {
    std::vector<std::string> out;
    for (const auto& e : r.events("record_message")) out.push_back(e.value("text", ""));
    return out;
}

bool said(const RunResult& r, const std::string& part) {
    for (const std::string& m : messages(r))
        if (m.find(part) != std::string::npos) return true;
    return false;
}

// Three items recorded, two kept (A and C) and one left to the default (B): the saved libraries
// hold the two takes, each what the one-bit conversion makes of its stretch of the microphone,
// and the default voice for every other key; the program then says the parent's takes.
TEST(RecordScreen, TwoTakesKeptAndOneSkippedAreSavedAndSaid) {
    Screen s;
    // Three words, each after a pause, as a parent says them.
    const double starts[3] = {0.5, 2.7, 5.0}, lengths[3] = {0.6, 0.5, 0.7};
    s.microphone(join({silence(0.5), voice(0.6, 0.5, 140), silence(1.6), voice(0.5, 0.5, 190),
                       silence(1.8), voice(0.7, 0.4, 230), silence(2.5)}));
    RunResult r = s.run(
        "<idle><Space><idle><Enter><idle><Space><idle>N<idle><Space><idle><Enter><idle><Esc>");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.events("exit").back().value("reason", ""), "normal");

    const auto starts_at = r.events("mic_start"), results = r.events("take_result");
    ASSERT_EQ(starts_at.size(), 3u) << r.trace_text();
    ASSERT_EQ(results.size(), 3u) << r.trace_text();
    std::vector<std::vector<uint8_t>> takes;
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(results[i].value("ok", false)) << results[i];
        EXPECT_EQ(r.events("take_end")[i].value("reason", ""), "silence");
        // The stretch kept, in the microphone file's samples: the word, and no more than a
        // little around it.
        const size_t from = starts_at[i].value("at", 0ul) + results[i].value("from", 0ul);
        const size_t to = starts_at[i].value("at", 0ul) + results[i].value("to", 0ul);
        EXPECT_LE(from, static_cast<size_t>((starts[i] + 0.02) * kRate)) << i;
        EXPECT_GE(from, static_cast<size_t>((starts[i] - 0.1) * kRate)) << i;
        EXPECT_GE(to, static_cast<size_t>((starts[i] + lengths[i] - 0.02) * kRate)) << i;
        EXPECT_LE(to, static_cast<size_t>((starts[i] + lengths[i] + 0.2) * kRate)) << i;
        // That stretch converted here as the voice module's microphone setting converts it,
        // given the room around it that the screen gave.
        const size_t at = starts_at[i].value("at", 0ul);
        double bits_s = 0;
        const std::vector<uint8_t> bits =
            converted_stretch(s.mic_sound, at + results[i].value("context_from", 0ul),
                              at + results[i].value("context_to", 0ul), from, to, kRate, &bits_s);
        // And it sounds where the word is: its first and last changes of level fall within
        // the word (the bits start at the stretch's start, or where the trim cut into it).
        const auto span = sounding_span(bits);
        const double first_s = bits_s + span.first / SPEAKER_SAMPLE_RATE,
                     last_s = bits_s + span.second / SPEAKER_SAMPLE_RATE;
        EXPECT_GE(first_s, starts[i] - 0.03) << i;
        EXPECT_LE(first_s, starts[i] + 0.1) << i;
        EXPECT_LE(last_s, starts[i] + lengths[i] + 0.03) << i;
        EXPECT_GE(last_s, starts[i] + lengths[i] - 0.15) << i;
        EXPECT_EQ(bits.size(), results[i].value("bytes", 0ul));
        takes.push_back(bits);
    }
    EXPECT_NE(takes[0], takes[2]);

    const RecordBits alphabet = s.library(s.user.voice() + "/alphabet.slb");
    const RecordBits banger = s.library(s.user.voice() + "/banger.slb");
    const RecordBits default_alphabet = s.library(default_data() + "/alphabet.slb");
    const RecordBits default_banger = s.library(default_data() + "/banger.slb");
    EXPECT_EQ(alphabet.at("A"), takes[0]);
    EXPECT_EQ(alphabet.at("C"), takes[2]);
    // "A" is the keyboard banger's word "a" too, said alike: one take for both.
    EXPECT_EQ(banger.at("A"), takes[0]);
    for (const auto& [lib, saved, defaults] :
         {std::tuple{"alphabet.slb", &alphabet, &default_alphabet},
          std::tuple{"banger.slb", &banger, &default_banger}}) {
        for (const SpeechLibraryKeys& l : SPEECH_LIBRARY_KEYS) {
            if (std::string(l.library) != lib) continue;
            EXPECT_EQ(saved->size(), l.keys.size()) << lib;
            for (const char* k : l.keys) {
                const std::string key = slb_normalise_key(k);
                ASSERT_TRUE(saved->count(key)) << lib << " lacks " << key;
                if (key != "A" && key != "C") {
                    EXPECT_EQ(saved->at(key), defaults->at(key)) << key;
                }
            }
        }
    }
    EXPECT_FALSE(fs::exists(s.user.voice() + "/abcsong.slb"));

    // The program itself, started from an empty folder with the usual search: the parent's
    // libraries are opened, and the letters are said as recorded.
    testsupport::RunOptions o;
    o.keys = "<idle>C<idle> <idle> <idle><Esc><idle>Y<idle><Esc><idle>Y";
    o.data_dir = "";
    o.cwd = s.files.path();
    o.env = s.user.env();
    RunResult play = run_headless(o);
    ASSERT_EQ(play.exit_code, 0) << play.err;
    bool alphabet_opened = false;
    for (const auto& e : play.events("speech_open")) {
        const std::string file = e.value("file", "");
        EXPECT_EQ(file.rfind(s.user.voice() + "/", 0), 0u) << e;
        alphabet_opened |= file == s.user.voice() + "/alphabet.slb";
    }
    EXPECT_TRUE(alphabet_opened) << play.trace_text();
    std::map<std::string, unsigned> bytes;
    for (const auto& e : play.events("say")) bytes[e.value("key", "")] = e.value("bytes", 0u);
    ASSERT_TRUE(bytes.count("A") && bytes.count("B") && bytes.count("C")) << play.trace_text();
    EXPECT_EQ(bytes["A"], takes[0].size());
    EXPECT_EQ(bytes["B"], default_alphabet.at("B").size());
    EXPECT_EQ(bytes["C"], takes[2].size());
    EXPECT_EQ(bytes["HI"], default_banger.at("HI").size());
}

// A take kept in the clear sound goes into the companions beside the parent's libraries, each
// item as long as its recording; the default voice's clear sound fills the rest. The program
// then says the take from the companion, and a screen started again plays the saved take clear.
TEST(RecordScreen, AKeptTakeIsSavedAndSaidInTheClearSound) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5, 160), silence(2.5)}));
    testsupport::RunOptions keep;
    keep.keys = "<idle><Space><idle><Enter><idle><Esc>";
    keep.args = {"--record-voice", "--mic-wav", s.mic, "--voice-sound", "clear"};
    keep.env = s.user.env();
    RunResult r = run_headless(keep);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.events("take_keep").size(), 1u) << r.trace_text();
    const size_t take = r.events("take_keep")[0].value("bytes", 0ul);
    ASSERT_GT(take, 0u);

    const RecordBits default_alphabet = s.library(default_data() + "/alphabet.slb");
    for (const std::string& lib :
         {s.user.voice() + "/alphabet.slb", s.user.voice() + "/recorded/alphabet.slb",
          s.user.voice() + "/banger.slb"}) {
        SCOPED_TRACE(lib);
        const RecordBits bits = s.library(lib);
        ASSERT_EQ(bits.at("A").size(), take);
        ClearCompanion c;
        ASSERT_EQ(c.open(clear_companion_path(lib)), "");
        std::vector<float> a;
        ASSERT_EQ(c.read("A", take, a), "");
        EXPECT_EQ(a.size(), clear_frames_for(take));
        double energy = 0;
        for (float v : a) energy += double(v) * v;
        EXPECT_GT(energy / static_cast<double>(a.size()), 1e-4) << "the take is silent";
        // Every other key of the whole library has the default voice's item, of its length.
        for (const auto& [key, b] : bits) EXPECT_TRUE(c.has(key, b.size())) << key;
        if (lib.find("/recorded/") != std::string::npos) {
            EXPECT_FALSE(c.has("B"));
        }
    }

    // The program says A from the parent's companion: no clear sound is missing anywhere.
    testsupport::RunOptions o;
    o.keys = "<idle>C<idle> <idle> <idle><Esc><idle>Y<idle><Esc><idle>Y";
    o.data_dir = "";
    o.cwd = s.files.path();
    o.env = s.user.env();
    o.args = {"--voice-sound", "clear"};
    RunResult play = run_headless(o);
    ASSERT_EQ(play.exit_code, 0) << play.err;
    unsigned said_a = 0;
    for (const auto& e : play.events("say"))
        if (e.value("key", "") == "A") said_a = e.value("bytes", 0u);
    EXPECT_EQ(said_a, take) << play.trace_text();
    if (synth_built()) {
        EXPECT_TRUE(play.events("clear_sound").empty()) << play.trace_text();
    }

    // A screen started again plays the saved take (P) in the clear sound, read back from the
    // companion.
    keep.keys = "<idle>P<idle><Esc>";
    RunResult again = run_headless(keep);
    ASSERT_EQ(again.exit_code, 0) << again.err;
    ASSERT_EQ(again.events("take_play").size(), 1u) << again.trace_text();
    EXPECT_EQ(again.events("take_play")[0].value("bytes", 0ul), take);
    EXPECT_TRUE(again.events("take_play")[0].value("clear", false));
}

// The signs a take gets: it clipped (kept if the parent wants), or it is too long for the
// format's 65,534 bytes (refused, nothing kept).
TEST(RecordScreen, AClippedTakeIsFlaggedAndATooLongOneRefused) {
    {
        Screen s;
        auto loud = voice(0.8, 1.6);
        for (float& x : loud) x = std::clamp(x, -1.0f, 1.0f);
        s.microphone(join({silence(0.5), loud, silence(2)}));
        RunResult r = s.run("<idle><Space><idle><shot clipped><Enter><idle><Esc>");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_EQ(r.events("take_result").size(), 1u) << r.trace_text();
        EXPECT_TRUE(r.events("take_result")[0].value("clipped", false));
        EXPECT_TRUE(said(r, "IT CLIPPED: TOO LOUD FOR THE MICROPHONE")) << r.trace_text();
        // The sign is lit red beside the meter (play area at 15, 26; the sign at 469, 188).
        const testsupport::Image shot = r.shot("clipped");
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(shot.at(15 + 469 + 3, 26 + 188 + 3), testsupport::palette(12));
        EXPECT_EQ(shot.at(15 + 539 + 3, 26 + 188 + 3), testsupport::palette(1)) << "QUIET lit";
        EXPECT_EQ(r.events("take_keep").size(), 1u);
    }
    {
        Screen s;
        s.microphone(join({silence(0.3), syllables(35), silence(2)}));
        RunResult r = s.run("<idle><Space><idle><Enter><idle><Esc>");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(said(r, "TOO LONG: ")) << r.trace_text();
        EXPECT_TRUE(said(r, "AT MOST 31.6 FIT")) << r.trace_text();
        EXPECT_TRUE(r.events("take_keep").empty());
        EXPECT_TRUE(r.events("take_play").empty());
        EXPECT_TRUE(files_under(s.user.data()).empty());
    }
}

// The window closed during a take: the library saved before is left as it was, byte for byte,
// and nothing half-written lies beside it.
TEST(RecordScreen, TheWindowClosedDuringATakeLeavesTheSavedLibrary) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(1.6), voice(3, 0.5), silence(2)}));
    RunResult first = s.run("<idle><Space><idle><Enter><idle><Esc>");
    ASSERT_EQ(first.events("take_keep").size(), 1u) << first.trace_text();
    const auto before = files_under(s.user.data());
    // The two libraries, the recordings, the clear sound of each and the screen's list.
    ASSERT_EQ(before.size(), 9u);

    for (const char* keys : {"<idle><Right><idle><Space><wait 400><close>",
                             "<idle><Space><idle><Space><wait 1200><close>"}) {
        RunResult r = s.run(keys);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.events("exit").back().value("reason", ""), "window closed");
        EXPECT_FALSE(r.events("take_start").empty()) << keys;
        EXPECT_TRUE(r.events("record_save").empty()) << keys;
        EXPECT_EQ(files_under(s.user.data()), before) << keys;
    }
}

TEST(RecordScreen, WithoutAMicrophoneTheScreenSaysSoAndNothingChanges) {
    Screen s;
    RunResult r = s.run("<idle><shot nomic><Space><idle>P<idle><Right><idle><Esc>", false);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.events("mic_open").size(), 1u);
    EXPECT_FALSE(r.events("mic_open")[0].value("ok", true));
    const auto m = messages(r);
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0].rfind("NO MICROPHONE, BUT YOU CAN STILL LISTEN (P): none in a run", 0), 0u)
        << m[0];
    EXPECT_EQ(std::count_if(m.begin(), m.end(),
                            [](const std::string& t) { return t.rfind("NO MICROPHONE", 0) == 0; }),
              2);
    EXPECT_TRUE(r.events("take_start").empty());
    // The default voice can still be heard.
    ASSERT_EQ(r.events("take_play").size(), 1u);
    EXPECT_FALSE(r.events("take_play")[0].value("take", true));
    EXPECT_FALSE(fs::exists(s.user.data()));
}

// Back to the default voice: Del asks twice, and only two Ys remove; the command line does it
// at once.
TEST(RecordScreen, BackToTheDefaultVoice) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
    const std::string keep = "<idle><Space><idle><Enter><idle><Esc>";
    ASSERT_EQ(s.run(keep).events("take_keep").size(), 1u);
    const auto saved = files_under(s.user.data());
    RunResult no = s.run("<idle><Del><idle>N<idle><Del><idle>Y<idle>N<idle><Esc>");
    EXPECT_TRUE(no.events("record_reset").empty());
    EXPECT_EQ(files_under(s.user.data()), saved);
    RunResult yes = s.run("<idle><Del><idle>Y<idle>Y<idle><Esc>");
    ASSERT_EQ(yes.events("record_reset").size(), 1u) << yes.trace_text();
    EXPECT_EQ(yes.events("record_reset")[0].value("removed", 0), 8);
    EXPECT_TRUE(files_under(s.user.data()).empty());
    EXPECT_TRUE(said(yes, "THE DEFAULT VOICE IS BACK."));

    ASSERT_EQ(s.run(keep).events("take_keep").size(), 1u);
    testsupport::RunOptions o;
    o.args = {"--record-voice", "--reset"};
    o.env = s.user.env();
    RunResult cli = run_headless(o);
    EXPECT_EQ(cli.exit_code, 0) << cli.err;
    EXPECT_NE(cli.out.find("removed " + s.user.voice() + "/alphabet.slb"), std::string::npos)
        << cli.out;
    EXPECT_NE(cli.out.find("the default voice is back"), std::string::npos) << cli.out;
    EXPECT_TRUE(files_under(s.user.data()).empty());
}

// N leaves the default: a new take is dropped; a recording of the parent's goes only after a Y.
TEST(RecordScreen, NLeavesTheDefaultAndAsksBeforeARecordingGoes) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
    ASSERT_EQ(s.run("<idle><Space><idle><Enter><idle><Esc>").events("take_keep").size(), 1u);
    const auto saved = files_under(s.user.data());
    RunResult kept = s.run("<idle>N<idle>N<idle><Esc>");
    EXPECT_EQ(files_under(s.user.data()), saved);
    EXPECT_TRUE(said(kept, "YOUR RECORDING IS KEPT."));
    RunResult gone = s.run("<idle>N<idle>Y<idle><Esc>");
    EXPECT_EQ(gone.events("take_default").size(), 1u);
    EXPECT_TRUE(files_under(s.user.data()).empty()) << "the default voice is found again";
}

// A take not yet kept when the parent leaves its item (Esc, an arrow, Del) is asked about
// first: Y keeps and saves it, N drops it and nothing is saved.
TEST(RecordScreen, ATakeNotKeptIsAskedAboutBeforeTheItemIsLeft) {
    struct Case {
        const char* leave;   // the keys that leave the item, before the answer
        const char* answer;  // the keys after it
        bool kept;
    } cases[] = {
        {"<Esc>", "Y", true},
        {"<Esc>", "N", false},
        {"<Right>", "Y<idle><Esc>", true},
        {"<Right>", "N<idle><Esc>", false},
        {"<Del>", "Y<idle>N<idle><Esc>", true},  // the reset itself is then refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leave) + " " + c.answer);
        Screen s;
        s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
        RunResult r = s.run(std::string("<idle><Space><idle>") + c.leave + "<idle>" + c.answer);
        EXPECT_TRUE(said(r, "KEEP THE NEW TAKE OF \"A\"? Y/N")) << r.trace_text();
        EXPECT_EQ(r.events("take_keep").size(), c.kept ? 1u : 0u);
        EXPECT_EQ(files_under(s.user.data()).empty(), !c.kept);
    }
}

// The arrows: an item at a time, a part at a time, and the ends.
TEST(RecordScreen, ArrowsMoveBetweenItemsAndParts) {
    Screen s;
    RunResult r = s.run(
        "<idle><Right><idle><Down><idle><Down><idle><Up><idle><Left><idle><End><idle><Home>"
        "<idle><Left><idle><Esc>",
        false);
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& e : r.events("record_item"))
        shown.push_back({e.value("pos", -1), e.value("group", "")});
    const int last = r.events("record_start")[0].value("items", 0) - 1;
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "THE LETTERS"}, {1, "THE LETTERS"},
        {26, "THE WORDS"},  {63, "BABY WORDS AND THE MENU"},
        {26, "THE WORDS"},  {25, "THE LETTERS"},
        {last, "THE SONG"}, {0, "THE LETTERS"}};
    EXPECT_EQ(shown, expected) << r.trace_text();
}

}  // namespace

namespace {

// Without the default voice the screen says what will stay silent, and still saves the takes.
TEST(RecordScreen, WithoutTheDefaultVoiceItSaysWhatStaysSilent) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
    testsupport::RunOptions o;
    o.keys = "<idle><Space><idle><Enter><idle><Esc>";
    o.args = {"--record-voice", "--mic-wav", s.mic};
    o.data_dir = s.files.path();  // holds only the microphone's file
    o.env = s.user.env();
    RunResult r = run_headless(o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(said(r, "THE DEFAULT VOICE WAS NOT FOUND (alphabet.slb banger.slb abcsong.slb)"))
        << r.trace_text();
    const RecordBits saved = s.library(s.user.voice() + "/alphabet.slb");
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.count("A"));
}

}  // namespace

namespace {

// Two recording screens on one folder: the one that has it keeps it; the second says so, on
// the screen and the standard output, and ends without touching the parent's takes. Once the
// first has gone, the second works, and keeps the first one's take.
TEST(RecordScreen, ASecondScreenOnTheFolderSaysItIsInUseAndEnds) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
    // The first screen, here: it has the folder, and has kept a take of A.
    s.user.set_in_process();
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.data_dir = default_data();
    ASSERT_TRUE(platform_begin(cfg));
    fs::create_directories(s.user.voice());
    ASSERT_EQ(record_lock(), "");
    ASSERT_EQ(record_load(), "");
    const std::vector<uint8_t> first_take(300, 0x5a);
    record_libraries[LIB_ALPHABET].own["A"] = first_take;
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    // A save of the first screen's in progress, which the second must leave alone.
    std::ofstream(s.user.voice() + "/alphabet.slb.AbCdEf") << "half a library";
    const auto saved = files_under(s.user.data());

    const std::string keep_b = "<idle><Right><idle><Space><idle><Enter><idle><Esc>";
    RunResult second = s.run(keep_b);
    EXPECT_EQ(second.exit_code, 1) << second.err;
    EXPECT_NE(second.out.find("ANOTHER RECORDING SCREEN HAS YOUR RECORDINGS OPEN"),
              std::string::npos)
        << second.out;
    EXPECT_TRUE(said(second, "ANOTHER RECORDING SCREEN HAS YOUR RECORDINGS OPEN"))
        << second.trace_text();
    EXPECT_TRUE(second.events("take_start").empty());
    EXPECT_EQ(files_under(s.user.data()), saved);

    record_unlock();
    platform_end(0, "test");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    RunResult after = s.run(keep_b);
    ASSERT_EQ(after.exit_code, 0) << after.err;
    ASSERT_EQ(after.events("take_keep").size(), 1u) << after.trace_text();
    const RecordBits takes = s.library(s.user.voice() + "/recorded/alphabet.slb");
    EXPECT_EQ(takes.size(), 2u);
    EXPECT_EQ(takes.at("A"), first_take);
    EXPECT_TRUE(takes.count("B"));
    EXPECT_FALSE(fs::exists(s.user.voice() + "/recording.lock")) << "let go as the screen ends";
}

// Saves cut short leave their temporary files (NAME.XXXXXX, as mkstemp names them); the next
// start of the screen and --reset clear them, and nothing else.
TEST(RecordScreen, TemporaryFilesOfCutShortSavesAreCleared) {
    Screen s;
    const std::string v = s.user.voice(), r = v + "/recorded";
    const std::vector<std::string> leftovers = {
        v + "/alphabet.slb.1wm4Yy",     v + "/words.slb.AbC123", r + "/banger.slb.zzzzzz",
        v + "/screen-saved.txt.Q1w2E3", v + "/.clear-Ab12Cd",    r + "/.clear-xyz123"};
    const std::vector<std::string> others = {
        v + "/alphabet.slb.1wm4Y",                          // too short
        v + "/alphabet.slb.1wm4Yy7",                        // too long
        v + "/alphabet.slb.1w-4Yy",                         // not mkstemp's letters
        v + "/notes.slb.AbC123",                            // no library of the screen's
        v + "/ALPHABET.SLB.AbC123",                         // not the name the screen writes
        r + "/words1.lib.AbC123",    v + "/.clear-Ab12C"};  // not a companion's temporary file
    for (const char* keys : {"screen", "reset"}) {
        fs::create_directories(r);
        for (const auto& p : leftovers) std::ofstream(p) << "half a library";
        for (const auto& p : others) std::ofstream(p) << "kept";
        fs::create_directories(v + "/abcsong.slb.QWERTY");  // a folder is no temporary file
        RunResult run;
        if (std::string(keys) == "screen") {
            run = s.run("<idle><Esc>", false);
        } else {
            testsupport::RunOptions o;
            o.args = {"--record-voice", "--reset"};
            o.env = s.user.env();
            run = run_headless(o);
        }
        EXPECT_EQ(run.exit_code, 0) << keys << run.err;
        for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << keys << " " << p;
        for (const auto& p : others) EXPECT_TRUE(fs::exists(p)) << keys << " " << p;
        EXPECT_TRUE(fs::is_directory(v + "/abcsong.slb.QWERTY")) << keys;
    }
}

// --reset removes what the screen saved and keeps, and names, a library made or changed by
// hand; --reset --all removes those too.
TEST(RecordScreen, ResetKeepsLibrariesMadeByHand) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
    const std::string v = s.user.voice();
    auto reset = [&](std::vector<std::string> args) {
        testsupport::RunOptions o;
        o.args = {"--record-voice", "--reset"};
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.env = s.user.env();
        return run_headless(o);
    };
    // The screen's take of A, into alphabet.slb and banger.slb; then banger.slb made by hand.
    ASSERT_EQ(s.run("<idle><Space><idle><Enter><idle><Esc>").events("take_keep").size(), 1u);
    ASSERT_EQ(slb_write_library(v + "/banger.slb", {{"MENULETTER", std::vector<uint8_t>(200, 7)}}),
              "");
    RunResult r = reset({});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("removed " + v + "/alphabet.slb\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("removed " + v + "/recorded/alphabet.slb\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("kept " + v + "/banger.slb"), std::string::npos) << r.out;
    // The library made by hand, and the clear sound beside it, which plays only what fits it.
    EXPECT_EQ(files_under(s.user.data()).size(), 2u);
    EXPECT_TRUE(fs::exists(v + "/banger.slb"));
    EXPECT_FALSE(fs::exists(v + "/alphabet.clear.opus"));

    // A library the screen saved and the parent changed since is theirs now.
    ASSERT_EQ(s.run("<idle><Space><idle><Enter><idle><Esc>").events("take_keep").size(), 1u);
    ASSERT_EQ(slb_write_library(v + "/alphabet.slb", {{"A", std::vector<uint8_t>(250, 9)}}), "");
    r = reset({});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("kept " + v + "/alphabet.slb"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("removed " + v + "/recorded/alphabet.slb\n"), std::string::npos) << r.out;
    EXPECT_EQ(files_under(s.user.data()).size(), 4u);  // the two and their clear sound
    // The take of A went into the hand-made banger.slb too: the take goes, what was made stays.
    EXPECT_NE(r.out.find("kept " + v + "/banger.slb"), std::string::npos) << r.out;
    const RecordBits banger = s.library(v + "/banger.slb");
    EXPECT_EQ(banger.at("MENULETTER"), std::vector<uint8_t>(200, 7));
    EXPECT_EQ(banger.at("A"), s.library(default_data() + "/banger.slb").at("A"));

    r = reset({"--all"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("removed " + v + "/banger.slb\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("removed " + v + "/alphabet.slb\n"), std::string::npos) << r.out;
    EXPECT_TRUE(files_under(s.user.data()).empty());

    testsupport::RunOptions o;
    o.args = {"--record-voice", "--all"};
    o.env = s.user.env();
    EXPECT_EQ(run_headless(o).exit_code, 2);
}

// After slbtool words has made words.slb for the new words of the parent's list, those words
// are the made ones, not the parent's: none counts as recorded, and recorded/ gets only the
// take the parent keeps; the made words stay in words.slb for the rest.
TEST(RecordScreen, WordsMadeBySlbtoolAreNotTheParents) {
    Screen s;
    s.microphone(join({silence(0.5), voice(0.6, 0.5), silence(2)}));
    const std::string v = s.user.voice();
    fs::create_directories(v);
    {
        std::ifstream in(default_data() + "/words1.lib");
        std::ofstream out(v + "/words1.lib");
        std::string line;
        for (int i = 0; std::getline(in, line); ++i)
            out << (i == 0 ? "ZEBRA" : i == 1 ? "QUOKKA" : i == 2 ? "WOMBAT" : line) << "\n";
    }
    const std::vector<uint8_t> zebra(400, 0x33), quokka(410, 0x44), wombat(420, 0x55);
    ASSERT_EQ(slb_write_library(v + "/words.slb",
                                {{"ZEBRA", zebra}, {"QUOKKA", quokka}, {"WOMBAT", wombat}}),
              "");
    testsupport::RunOptions o;
    o.keys = "<idle><End><idle><Left><idle><Left><idle><Space><idle><Enter><idle><Esc>";
    o.args = {"--record-voice", "--mic-wav", s.mic};
    o.data_dir = "";  // the normal search, which finds the parent's word list
    o.cwd = s.files.path();
    o.env = s.user.env();
    RunResult r = run_headless(o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, bool> own;
    for (const auto& e : r.events("record_item"))
        if (e.value("group", "") == record_group_titles[GROUP_OWN_WORDS])
            own.emplace(e.value("key", ""), e.value("own", true));
    EXPECT_EQ(own,
              (std::map<std::string, bool>{{"WOMBAT", false}, {"QUOKKA", false}, {"ZEBRA", false}}))
        << r.trace_text();
    ASSERT_EQ(r.events("take_keep").size(), 1u);
    EXPECT_EQ(r.events("take_keep")[0].value("key", ""), "ZEBRA");
    const RecordBits takes = s.library(v + "/recorded/words.slb");
    EXPECT_EQ(takes.size(), 1u);
    EXPECT_TRUE(takes.count("ZEBRA"));
    const RecordBits whole = s.library(v + "/words.slb");
    EXPECT_EQ(whole.at("ZEBRA"), takes.at("ZEBRA"));
    EXPECT_EQ(whole.at("QUOKKA"), quokka);
    EXPECT_EQ(whole.at("WOMBAT"), wombat);
}

}  // namespace
