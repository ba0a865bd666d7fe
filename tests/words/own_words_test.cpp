// SPDX-License-Identifier: GPL-3.0-or-later
// A parent's own words, through headless runs: the word said is the word shown (the voice's
// recording of a default word, the parent's words.slb, else the synthesiser with its cache),
// words in any case and with letters beyond A to Z, and lists that are short or hold a word
// the program cannot show.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/speaker.hpp"
#include "speech/synth.hpp"
#include "words/words_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using wordtest::joined;
using wordtest::kDefaultWords;
using wordtest::kRewardsOff;
using wordtest::repeated;
using wordtest::run_in;
using wordtest::times;
using wordtest::VoiceDir;
using wordtest::WordRun;

// The "say" events between the n-th turn and the next, whole.
std::vector<nlohmann::json> says_in_turn(const WordRun& run, size_t n) {
    std::vector<nlohmann::json> out;
    size_t seen = 0;
    for (const auto& e : run.r.trace) {
        const std::string ev = e.value("ev", "");
        if (ev == "word") ++seen;
        if (seen == n + 2 || (ev == "menu" && seen > n)) break;
        if (ev == "say" && seen == n + 1) out.push_back(e);
    }
    return out;
}

// The made recordings a cache folder holds, by their length.
std::vector<size_t> cached_lengths(const std::string& cache_home) {
    std::vector<size_t> out;
    const fs::path dir = fs::path(cache_home) / "letravox";
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string b = wordtest::file_bytes(e.path().string());
        if (b.size() < 20) continue;
        auto get32 = [&](size_t at) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
            return v;
        };
        out.push_back(get32(12));
    }
    return out;
}

// A seed whose see and spell (or spelling test) starts at `index`.
long seed_starting_at(const VoiceDir& dir, const std::string& item, int index) {
    for (long seed = 1; seed < 200; ++seed) {
        WordRun probe = run_in(dir, "<idle>" + item + "<idle><Esc>", seed);
        if (!probe.turns().empty() && probe.turn_indexes()[0] == index) return seed;
    }
    ADD_FAILURE() << "no seed starts at " << index;
    return 1;
}

// The pixels where two screens differ.
std::vector<std::pair<int, int>> differences(const testsupport::Image& a,
                                             const testsupport::Image& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y)) out.push_back({x, y});
    return out;
}

// The cases that make words with the synthesiser.
class OwnWords : public testing::Test {
  protected:
    void SetUp() override {
        if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    }
};

TEST_F(OwnWords, ACatInSlotOneIsShownAndSaidAsMade) {
    std::vector<std::string> list = kDefaultWords;
    list[1] = "CAT";
    VoiceDir dir, defaults;
    dir.words(joined(list, "\n"));
    defaults.default_words();
    const long seed = seed_starting_at(dir, "F", 1);
    const std::string keys = kRewardsOff + "<idle>F<idle><shot cat>x<idle><Esc>";
    testsupport::TempDir cache;
    WordRun run = run_in(dir, keys, seed, "vga", cache.path());
    ASSERT_EQ(run.turn_indexes().at(0), 1) << run.r.trace_text();
    EXPECT_EQ(run.turns()[0].value("word", ""), "CAT");

    // Said as made, then from the cache; the letters by the voice's recordings.
    auto says = says_in_turn(run, 0);
    ASSERT_EQ(says.size(), 5u) << run.r.trace_text();
    std::vector<std::string> keys_said, sources;
    for (const auto& s : says) {
        keys_said.push_back(s.value("key", ""));
        sources.push_back(s.value("source", ""));
    }
    EXPECT_EQ(keys_said, (std::vector<std::string>{"CAT", "C", "A", "T", "CAT"}));
    EXPECT_EQ(sources, (std::vector<std::string>{"synth", "alphabet.slb", "alphabet.slb",
                                                 "alphabet.slb", "synth"}));
    EXPECT_FALSE(says[0].value("cached", true));
    EXPECT_TRUE(says[4].value("cached", false));

    // The item ends at the length of what was made: the recording kept in the cache.
    const std::vector<size_t> kept = cached_lengths(cache.path());
    ASSERT_EQ(kept.size(), 1u);
    const int bytes = says[0].value("bytes", -1);
    EXPECT_EQ(static_cast<size_t>(bytes), kept[0]);
    EXPECT_GT(bytes, 300) << "about a third of a second";
    const double ms = static_cast<double>(speaker_bytes_duration_us(kept[0])) / 1000.0;
    EXPECT_NEAR(says[0].value("ms", 0.0), ms, 0.001);
    auto before =
        run.after([](const nlohmann::json& e) { return e.value("ev", "") == "word"; }, "nosound");
    ASSERT_FALSE(before.empty());
    EXPECT_NEAR(says[0].value("t", 0.0) - before[0].value("t", 0.0), ms, 0.01)
        << "the word is said straight after the fly-in and lasts its length";
    EXPECT_EQ(says[4].value("bytes", -1), bytes);

    // Shown: the screen differs from the default list's HI in the word's place alone, and
    // a run that takes the word from words.slb shows the very same screen.
    WordRun hi = run_in(defaults, keys, seed);
    auto diff = differences(run.r.shot("cat"), hi.r.shot("cat"));
    EXPECT_GT(diff.size(), 200u);
    for (auto [x, y] : diff) {
        EXPECT_TRUE(y > 100 && y < 230) << x << "," << y;
        if (!(y > 100 && y < 230)) break;
    }
    dir.words_library({"CAT"});
    WordRun recorded = run_in(dir, keys, seed);
    EXPECT_EQ(recorded.r.shot("cat").rgb, run.r.shot("cat").rgb);

    // The same seed and script with a fresh cache give the same trace and screen.
    testsupport::TempDir cache2;
    dir.words(joined(list, "\n"));
    std::filesystem::remove(dir.path() + "/words.slb");
    WordRun again = run_in(dir, keys, seed, "vga", cache2.path());
    EXPECT_EQ(again.r.trace_text(), run.r.trace_text());
    EXPECT_EQ(again.r.shot("cat").rgb, run.r.shot("cat").rgb);
}

// A sound server's socket that counts who connects to it, and hangs up on each at once.
class CountingSocket {
  public:
    explicit CountingSocket(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              ::listen(fd_, 16) == 0;
        if (ok_) thread_ = std::thread([this] { serve(); });
    }
    ~CountingSocket() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    int connections() const { return count_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) {
                ++count_;
                ::close(c);
            }
        }
    }
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::thread thread_;
};

TEST_F(OwnWords, AWordIsMadeWithoutTheSoundServer) {
    VoiceDir dir;
    dir.words(joined(repeated("GIRAFFE"), "\n"));
    testsupport::TempDir home;
    const std::string sock = home.path() + "/pulse-server";
    CountingSocket server(sock);
    ASSERT_TRUE(server.ok()) << sock;
    testsupport::RunOptions o;
    o.keys = kRewardsOff + "<idle>F<idle><Esc>";
    o.data_dir = dir.path();
    o.env = {"HOME=" + home.path() + "/home", "XDG_CONFIG_HOME=" + home.path() + "/config",
             "XDG_RUNTIME_DIR=" + home.path() + "/run", "PULSE_SERVER=unix:" + sock};
    testsupport::RunResult r = testsupport::run_headless(o);
    ASSERT_FALSE(r.timed_out);
    int made = 0;
    for (const auto& e : r.events("say"))
        if (e.value("key", "") == "GIRAFFE" && e.value("source", "") == "synth" &&
            !e.value("cached", true) && e.value("bytes", 0) > 300)
            ++made;
    EXPECT_EQ(made, 1) << "made once, then taken from the cache\n" << r.trace_text();
    EXPECT_EQ(server.connections(), 0) << "the synthesiser went to the sound server";
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        EXPECT_NE(e.path().filename().string(), "pulse") << e.path() << ": the sound server's";
}

TEST_F(OwnWords, TheDefaultListSaysOnlyTheVoicesRecordings) {
    VoiceDir dir;
    dir.default_words();
    testsupport::TempDir cache;
    WordRun see = run_in(dir, kRewardsOff + "<idle>F" + times("<idle>x", 40) + "<idle><Esc>", 3,
                         "vga", cache.path());
    WordRun spell = run_in(dir, kRewardsOff + "<idle>G" + times("<idle>x", 60) + "<idle><Esc>", 3,
                           "vga", cache.path());
    for (const WordRun* run : {&see, &spell}) {
        ASSERT_GE(run->turns().size(), 8u);
        for (size_t n = 0; n < run->turns().size(); ++n) {
            const int index = run->turn_indexes()[n];
            for (const auto& s : says_in_turn(*run, n))
                EXPECT_EQ(s.value("source", ""), "alphabet.slb") << s.dump();
            // The word is said by its slot's own key.
            auto said = run->said_in_turn(n);
            EXPECT_NE(std::find(said.begin(), said.end(), kDefaultWords[index]), said.end())
                << "turn " << n << " on word " << index;
        }
    }
    EXPECT_TRUE(cached_lengths(cache.path()).empty()) << "nothing was made";
}

TEST(OwnWordsRecorded, AParentsWordsLibraryWinsOverTheSynthesiser) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    dir.words_library({"CAT"}, 100);
    testsupport::TempDir cache;
    WordRun run = run_in(dir, kRewardsOff + "<idle>F<idle>x<idle><Esc>", 1, "vga", cache.path());
    ASSERT_EQ(run.turns().size(), 2u);
    int words = 0;
    for (const auto& s : run.r.events("say")) {
        if (s.value("key", "") != "CAT") continue;
        ++words;
        EXPECT_EQ(s.value("source", ""), "words.slb");
        EXPECT_EQ(s.value("bytes", 0), static_cast<int>(testsupport::recording_ms(100).size()));
    }
    EXPECT_EQ(words, 4);
    EXPECT_TRUE(cached_lengths(cache.path()).empty()) << "nothing was made";
}

// A words.slb that cannot be read in full is told once, with the file and why, on the
// standard output and in the trace, and shown where the word list's message would be; the
// words it cannot say are said as if it lacked them.
TEST(OwnWordsRecorded, ADamagedWordsLibraryIsToldAndShown) {
    const auto rec = testsupport::recording_ms(wordtest::kSayMs);
    const std::string good = testsupport::make_slb({{"CAT", rec}, {"DOG", rec}});
    std::string wrong_kind = good;
    wrong_kind[22 + 12 + rec.size() + 6] = 2;  // DOG's item is not a recording
    struct Case {
        const char* what;
        std::string library;
        const char* activity;
        const char* reason;  // "": nothing to tell
        bool cat_recorded;   // CAT is still said from words.slb
    };
    const Case cases[] = {
        {"a good library", good, "F", "", true},
        {"not a library at all", "these are not recordings\n", "F", "not a speech library", false},
        {"not a library, in the spelling test", "these are not recordings\n", "G",
         "not a speech library", false},
        {"bytes after its list of words", good + "xyz", "F", "list of words is damaged", true},
        {"a recording of the wrong kind", wrong_kind, "F", "the recording of 'DOG' is damaged",
         true},
    };
    VoiceDir plain;
    plain.words("CAT\nDOG\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceDir dir;
        dir.words("CAT\nDOG\n");
        const std::string lib = dir.path() + "/words.slb";
        std::ofstream(lib, std::ios::binary) << c.library;
        const std::string keys =
            kRewardsOff + "<idle>" + c.activity + "<idle><shot p>x<idle>x<idle>x<idle><Esc>";
        WordRun run = run_in(dir, keys), without = run_in(plain, keys);
        const auto told = run.r.events("words_library_error");
        if (*c.reason == '\0') {
            EXPECT_TRUE(told.empty()) << run.r.trace_text();
            EXPECT_EQ(run.r.out, "");
        } else {
            EXPECT_EQ(told.size(), 1u) << run.r.trace_text();
            for (const auto& e : told) {
                EXPECT_EQ(e.value("file", ""), lib);
                EXPECT_NE(e.value("reason", "").find(c.reason), std::string::npos) << e.dump();
            }
            // One line, naming the file and why.
            EXPECT_EQ(std::count(run.r.out.begin(), run.r.out.end(), '\n'), 1) << run.r.out;
            EXPECT_NE(run.r.out.find(lib), std::string::npos) << run.r.out;
            EXPECT_NE(run.r.out.find(c.reason), std::string::npos) << run.r.out;
        }
        bool cat_from_words = false;
        for (const auto& e : run.r.events("say"))
            cat_from_words |= e.value("key", "") == "CAT" && e.value("source", "") == "words.slb";
        EXPECT_EQ(cat_from_words, c.cat_recorded) << run.r.trace_text();
        // The screen differs from a run without words.slb in the message alone: "CAN NOT READ
        // WORDS.SLB FILE" where the list's message stands, at the centre.
        auto shot = run.r.shot("p"), plain_shot = without.r.shot("p");
        ASSERT_FALSE(shot.empty());
        ASSERT_FALSE(plain_shot.empty());
        int inside = 0, outside = 0;
        for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x) {
                if (shot.at(x, y) == plain_shot.at(x, y)) continue;
                const bool in_box = x >= 319 && x < 319 + 27 * 8 && y >= 174 && y < 174 + 8;
                (in_box ? inside : outside) += 1;
            }
        EXPECT_EQ(outside, 0);
        if (*c.reason == '\0')
            EXPECT_EQ(inside, 0);
        else
            EXPECT_GT(inside, 50);
    }
}

TEST_F(OwnWords, ApfelIsShownWithItsUmlautNamedAndTyped) {
    VoiceDir dir, plain;
    dir.words(joined(repeated("\xC3\x84pfel"), "\n"));  // UTF-8, as a parent writes it
    plain.words(joined(repeated("APFEL"), "\n"));
    dir.words_library({"\xC3\x84PFEL"});
    plain.words_library({"APFEL"});
    const std::string keys = kRewardsOff + "<idle>F<idle><shot word>";
    WordRun umlaut = run_in(dir, keys), bare = run_in(plain, keys);
    EXPECT_EQ(umlaut.turns().at(0).value("word", ""), "\u00C4PFEL") << "the trace names the letter";
    // The two screens differ only above the first letter: the two dots of the umlaut.
    auto a = umlaut.r.shot("word"), b = bare.r.shot("word");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const uint32_t background = b.at(320, 80);
    int top = a.h, left = a.w, right = -1;
    for (int y = 60; y < 260; ++y)
        for (int x = 20; x < 620; ++x)
            if (b.at(x, y) != background)
                top = std::min(top, y), left = std::min(left, x), right = std::max(right, x);
    ASSERT_LT(left, right) << "the word is drawn";
    auto diff = differences(a, b);
    EXPECT_GT(diff.size(), 20u);
    for (auto [x, y] : diff) {
        EXPECT_LT(y, top) << "above the capitals";
        EXPECT_LT(x, left + (right - left) / 4) << "over the first letter";
    }

    // Named: the A diaeresis by the synthesiser, the other letters by the voice.
    auto says = says_in_turn(umlaut, 0);
    ASSERT_GE(says.size(), 2u);
    EXPECT_EQ(says[1].value("key", ""), "\u00C4");
    EXPECT_EQ(says[1].value("source", ""), "synth");
    EXPECT_GT(says[1].value("bytes", 0), 300) << "a umlaut";

    // Typed: by its Unicode number in a script, or as the small letter, it counts as the Ä.
    for (const char* first : {"<U+00C4>", "<U+00E4>", "\xC3\xA4"}) {
        SCOPED_TRACE(first);
        WordRun typed = run_in(
            dir, kRewardsOff + "<idle>G<idle>" + first + "<idle>P<idle>F<idle>E<idle>L<idle><Esc>");
        ASSERT_EQ(typed.turns().size(), 2u) << typed.r.trace_text();
        EXPECT_EQ(typed.turns()[1].value("score", -1), 10);
    }
}

TEST(OwnWordsRecorded, AWordOutsideTheCharacterSetIsToldOnceAndSkipped) {
    VoiceDir dir;
    dir.words(
        "CAT\n\xE2\x82\xAC"
        "URO\nDOG\n");  // a euro sign
    dir.words_library({"CAT", "DOG"});
    WordRun run = run_in(dir, kRewardsOff + "<idle>F" + times("<idle>x", 5) + "<idle><Esc>" +
                                  "<idle>F<idle>x<idle><Esc>");
    const std::string told =
        "words1.lib, line 2: the word \"\xE2\x82\xAC"
        "URO\"";
    ASSERT_NE(run.r.out.find(told), std::string::npos) << run.r.out;
    EXPECT_EQ(run.r.out.find(told), run.r.out.rfind(told)) << "once, not at each entry";
    std::vector<int> idx = run.turn_indexes();
    ASSERT_GE(idx.size(), 8u);
    for (size_t n = 0; n < idx.size(); ++n) EXPECT_NE(idx[n], 1) << "the word is left out";
    for (size_t n = 1; n < 6; ++n) EXPECT_EQ(idx[n], idx[n - 1] == 0 ? 2 : 0);
}

TEST(OwnWordsRecorded, SeeAndSpellGoesRoundAShortListWithItsBurstsAtTheLastWord) {
    const std::vector<std::string> five = {"GREAT", "CAT", "BYE", "DOG", "PIG"};
    VoiceDir dir;
    dir.words(joined(five, "\n"));
    dir.words_library({"CAT", "DOG", "PIG"});
    WordRun run = run_in(dir, kRewardsOff + "<idle>F" + times("<idle>x", 12) + "<idle><Esc>");
    auto idx = run.turn_indexes();
    ASSERT_EQ(idx.size(), 13u);
    for (size_t n = 1; n < idx.size(); ++n) EXPECT_EQ(idx[n], (idx[n - 1] + 1) % 5);
    for (const auto& t : run.turns())
        EXPECT_NE(std::find(five.begin(), five.end(), t.value("word", "")), five.end());
    std::vector<int> bursts = run.burst_turns();
    ASSERT_GE(bursts.size(), 2u);
    for (int b : bursts) EXPECT_EQ(b, 4) << "after the last word of each pass";
    EXPECT_EQ(static_cast<long>(bursts.size()), std::count(idx.begin(), idx.end(), 4));
}

TEST_F(OwnWords, TheCacheSurvivesARestartAndADamagedFileIsMadeAgain) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    testsupport::TempDir cache;
    const std::string keys = kRewardsOff + "<idle>F<idle><Esc>";
    auto first_say = [](const WordRun& run) { return says_in_turn(run, 0).at(0); };
    WordRun made = run_in(dir, keys, 1, "vga", cache.path());
    WordRun kept = run_in(dir, keys, 1, "vga", cache.path());
    EXPECT_FALSE(first_say(made).value("cached", true));
    EXPECT_TRUE(first_say(kept).value("cached", false)) << "kept across the restart";
    EXPECT_EQ(first_say(kept).value("bytes", 0), first_say(made).value("bytes", -1));
    EXPECT_EQ(first_say(kept).value("t", 0.0), first_say(made).value("t", -1.0));

    // A damaged file is not played: the word is made again, whole, and kept again.
    const fs::path dir_path = fs::path(cache.path()) / "letravox";
    ASSERT_EQ(std::distance(fs::directory_iterator(dir_path), fs::directory_iterator()), 1);
    const fs::path file = fs::directory_iterator(dir_path)->path();
    std::string b = wordtest::file_bytes(file.string());
    b[b.size() - 5] ^= 0x10;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
    WordRun remade = run_in(dir, keys, 1, "vga", cache.path());
    EXPECT_FALSE(first_say(remade).value("cached", true));
    EXPECT_EQ(first_say(remade).value("bytes", 0), first_say(made).value("bytes", -1));
    WordRun kept_again = run_in(dir, keys, 1, "vga", cache.path());
    EXPECT_TRUE(first_say(kept_again).value("cached", false));

    // A cache that cannot be written: the word is made each time, and nothing is told.
    std::ofstream(cache.path() + "/blocker") << "a file where the cache's folder would be";
    WordRun unkept = run_in(dir, keys, 1, "vga", cache.path() + "/blocker/cache");
    EXPECT_FALSE(first_say(unkept).value("cached", true));
    EXPECT_EQ(first_say(unkept).value("bytes", 0), first_say(made).value("bytes", -1));
    EXPECT_EQ(unkept.r.out, "");
    EXPECT_EQ(unkept.ended(), "script end");
}

// A build without the synthesiser: a word that no library has is shown and spelled in
// silence, and nothing is told or kept.
TEST(OwnWordsUnmade, AWordWithoutARecordingIsNotSaidAtAll) {
    if (synth_built()) GTEST_SKIP() << "built with the synthesiser";
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    testsupport::TempDir cache;
    WordRun run = run_in(dir, kRewardsOff + "<idle>F<idle>x<idle><Esc>", 1, "vga", cache.path());
    ASSERT_EQ(run.turns().size(), 2u);
    auto says = says_in_turn(run, 0);
    ASSERT_EQ(says.size(), 5u);
    for (size_t i : {0u, 4u}) {
        EXPECT_EQ(says[i].value("key", ""), "CAT");
        EXPECT_EQ(says[i].value("source", ""), "none");
        EXPECT_EQ(says[i].value("bytes", -1), 0);
    }
    EXPECT_EQ(run.r.out, "");
    EXPECT_TRUE(cached_lengths(cache.path()).empty());
}

}  // namespace
