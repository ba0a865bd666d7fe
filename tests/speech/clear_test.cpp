// SPDX-License-Identifier: GPL-3.0-or-later
// The clear sound: the default voice's companions, and what the facade plays from a companion
// that is whole, damaged or made for another recording.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "speech/slb_directory.hpp"
#include "speech/synth.hpp"
#include "speech/word_voice.hpp"
#include "speech_fixture.hpp"
#include "support/slb_fixture.hpp"
#include "voice/clear_index.hpp"
#include "voice/clear_sound.hpp"

namespace {

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// The voices the build makes: the default voice, and each other language's in its folder.
std::vector<std::string> voice_folders() {
    std::vector<std::string> folders = {""};
    std::stringstream ss(VOICE_LANGUAGES);
    for (std::string code; std::getline(ss, code, ',');)
        if (!code.empty()) folders.push_back(code + "/");
    return folders;
}

TEST(ClearVoice, EveryItemOfEachVoiceHasACompanionOfItsOwnLength) {
    for (const std::string& folder : voice_folders()) {
        SCOPED_TRACE(folder);
        size_t total = 0;
        for (const char* lib : {"banger.slb", "abcsong.slb", "alphabet.slb"}) {
            const std::string path = std::string(VOICE_DATA_DIR) + "/" + folder + lib;
            int fd = ::open(path.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0) << path;
            SlbDirectory dir;
            ASSERT_EQ(slb_read_directory(fd, dir, 1000), SLB_OK);
            ClearCompanion c;
            const std::string cpath = clear_companion_path(path);
            ASSERT_EQ(c.open(cpath), "");
            struct stat st {};
            ASSERT_EQ(::stat(cpath.c_str(), &st), 0);
            total += static_cast<size_t>(st.st_size);
            ASSERT_FALSE(dir.entries.empty());
            for (const SlbListedEntry& e : dir.entries) {
                std::vector<uint8_t> packed(SPEECH_BUFFER_SIZE), bits(SPEECH_BUFFER_SIZE);
                SlbItemHeader h;
                uint16_t n = 0;
                ASSERT_EQ(slb_read_item(fd, e.item_offset, h, packed.data(), bits.data(), n),
                          SLB_OK);
                std::vector<float> s;
                ASSERT_EQ(c.read(e.name, n, s), "") << lib << " " << e.name;
                // The same time as the bits, to the nearest sample.
                EXPECT_NEAR(static_cast<double>(s.size()) / CLEAR_RATE, n * 8 / SPEAKER_SAMPLE_RATE,
                            0.5 / CLEAR_RATE)
                    << e.name;
                double energy = 0;
                for (float v : s) energy += double(v) * v;
                EXPECT_GT(energy / static_cast<double>(s.size()), 1e-4) << e.name << " is silent";
                // Asked for with another length, it is not this item's.
                EXPECT_NE(c.read(e.name, n + 1u, s), "");
            }
            ::close(fd);
        }
        EXPECT_LE(total, 400u * 1024);
    }
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A build whose companions are decoded elsewhere reads their index from the file's own
// bytes: the same text that libsndfile gives as the stream's comment.
TEST(ClearIndex, TheOggCommentIsTheOneLibsndfileReads) {
    for (const char* lib : {"banger.clear.opus", "abcsong.clear.opus", "alphabet.clear.opus"}) {
        const std::string path = std::string(VOICE_DATA_DIR) + "/" + lib;
        const std::vector<uint8_t> data = file_bytes(path);
        std::string comment;
        ASSERT_EQ(clear_ogg_comment(data.data(), data.size(), comment), "") << lib;
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << lib;
        const char* want = sf_get_string(f, SF_STR_COMMENT);
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(comment, want) << lib;
        std::vector<ClearIndexEntry> entries;
        EXPECT_EQ(clear_index_parse(comment, static_cast<size_t>(info.frames), entries), "");
        EXPECT_FALSE(entries.empty());
        sf_close(f);
    }
}

TEST(ClearIndex, ADamagedCompanionGivesItsReason) {
    const std::vector<uint8_t> good =
        file_bytes(std::string(VOICE_DATA_DIR) + "/banger.clear.opus");
    std::string comment;
    ASSERT_EQ(clear_ogg_comment(good.data(), good.size(), comment), "");
    auto at = [&](const char* what) {
        const auto p = std::search(good.begin(), good.end(), what, what + std::strlen(what));
        return static_cast<size_t>(p - good.begin());
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"cut inside the tags",
         {good.begin(), good.begin() + static_cast<ptrdiff_t>(at("OpusTags") + 20)},
         "cut short"},
        {"cut in the first page's header", {good.begin(), good.begin() + 20}, "cut short"},
        {"not Ogg", good, "not an Ogg stream"},
        {"not Opus", good, "not an Opus stream"},
        {"tags that claim more than they hold", good, "damaged tags"},
        {"no comment", good, "no index"},
    };
    cases[2].data[0] = 'X';
    cases[3].data[at("OpusHead")] = 'X';
    cases[4].data[at("OpusTags") + 8] = 0xff;       // the vendor string's length
    cases[5].data[at("letravox-clear") - 8] = 'X';  // "comment=" is another field's name now
    for (const Case& c : cases) {
        std::string got;
        const std::string why = clear_ogg_comment(c.data.data(), c.data.size(), got);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    // An index whose entries do not fit the stream.
    SF_INFO info{};
    SNDFILE* f =
        sf_open((std::string(VOICE_DATA_DIR) + "/banger.clear.opus").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    std::vector<ClearIndexEntry> entries;
    const auto frames = static_cast<size_t>(info.frames);
    EXPECT_EQ(clear_index_parse(comment, frames, entries), "");
    EXPECT_EQ(clear_index_parse(comment, frames - 1, entries), "a damaged index");
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(clear_index_parse("letravox-clear 2\n0\n", frames, entries), "no index");
    std::string more = comment;
    more.replace(more.find('\n') + 1, more.find('\n', more.find('\n') + 1) - more.find('\n') - 1,
                 "999");
    EXPECT_EQ(clear_index_parse(more, frames, entries), "a damaged index");
}

class ClearFacade : public SpeechTest {
  protected:
    void TearDown() override {
        speech_set_sound(SpeechSound::speaker);
        speech_buffer1 = speech_buffer2 = nullptr;
        SpeechTest::TearDown();
    }
    // A library of two items and its companion, of a tone each.
    void write_pair() {
        write("lib.slb", testsupport::make_slb({{"ONE", a}, {"TWO", b}}));
        std::vector<ClearItem> items;
        for (auto [key, bits] : {std::pair{"ONE", &a}, std::pair{"TWO", &b}}) {
            ClearItem it{key, bits->size(), {}};
            it.samples.resize(clear_frames_for(it.nbytes));
            for (size_t i = 0; i < it.samples.size(); ++i)
                it.samples[i] = 0.5f * static_cast<float>(std::sin(0.3 * double(i)));
            items.push_back(it);
        }
        ASSERT_EQ(clear_write(dir.path() + "/lib.clear.opus", items), "");
    }
    void start_traced() {
        restart("", true);
        speech_buffer1 = packed.data();
        speech_buffer2 = play.data();
        speech_set_sound(SpeechSound::clear);
    }
    std::vector<nlohmann::json> clear_events() { return events("clear_sound"); }
    // The trace's events of one name; the run goes on untraced.
    std::vector<nlohmann::json> events(const std::string& ev) {
        platform_end(0, "test");
        std::vector<nlohmann::json> out;
        std::ifstream in(dir.path() + "/trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e.value("ev", "") == ev) out.push_back(e);
        }
        begin();
        return out;
    }
    std::vector<uint8_t> a = bytes(2000, 1), b = bytes(6000, 9);
};

TEST_F(ClearFacade, PlaysTheCompanionInTheClearSoundAndTheBitsOtherwise) {
    // A build without the synthesiser has no sound file library to read companions with.
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    write_pair();
    start_traced();
    speech_open("lib.slb");
    speech_say("two");
    EXPECT_TRUE(slb_played_clear);
    EXPECT_EQ(slb_clear_samples.size(), clear_frames_for(b.size()));
    speech_say("ONE");
    EXPECT_TRUE(slb_played_clear);
    speech_set_sound(SpeechSound::speaker);
    speech_say("ONE");
    EXPECT_FALSE(slb_played_clear);
    speech_close();
    EXPECT_TRUE(clear_events().empty());
}

TEST_F(ClearFacade, ADamagedCompanionPlaysTheBitsAndIsToldOnce) {
    write_pair();
    // Cut short: the later item's audio is not all there.
    const std::string cpath = dir.path() + "/lib.clear.opus";
    std::ifstream in(cpath, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), {});
    in.close();
    write("lib.clear.opus", whole.substr(0, whole.size() / 3));
    start_traced();
    speech_open("lib.slb");
    for (int i = 0; i < 3; ++i) {
        speech_say("TWO");
        EXPECT_FALSE(slb_played_clear);
        EXPECT_EQ(slb_bytes_played, b.size());
    }
    speech_close();
    const auto told = clear_events();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].value("library", ""), "lib.slb");
    // The companion that was looked for, which a build without the synthesiser has none of.
    EXPECT_EQ(told[0].value("companion", ""), synth_built() ? cpath : "");
}

TEST_F(ClearFacade, ACompanionOfOtherRecordingsIsNotPlayed) {
    // A build without the synthesiser has no sound file library to read companions with.
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    write_pair();
    // The library made again with a longer ONE, the companion left from before.
    a.resize(2100, 3);
    write("lib.slb", testsupport::make_slb({{"ONE", a}, {"TWO", b}}));
    start_traced();
    speech_open("lib.slb");
    speech_say("ONE");
    EXPECT_FALSE(slb_played_clear);
    speech_say("TWO");
    EXPECT_TRUE(slb_played_clear);
    speech_close();
    EXPECT_EQ(clear_events().size(), 1u);
}

// A parent's words: a words.slb word plays its companion, a made word the synthesiser's own
// audio, kept in the cache beside its bits; what the trace says is the same in either sound.
TEST_F(ClearFacade, AParentsWordsPlayTheirClearSoundWithTheSameTrace) {
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    ::setenv("XDG_CACHE_HOME", (dir.path() + "/cache").c_str(), 1);
    write("words.slb", testsupport::make_slb({{"CAT", a}}));
    ClearItem cat{"CAT", a.size(), std::vector<float>(clear_frames_for(a.size()), 0.25f)};
    ASSERT_EQ(clear_write(dir.path() + "/words.clear.opus", {cat}), "");
    start_traced();
    // Made once in the speaker's sound: the cache keeps its clear sound too.
    speech_set_sound(SpeechSound::speaker);
    ASSERT_GT(speech_say_made("DOG"), 0);
    for (SpeechSound sound : {SpeechSound::speaker, SpeechSound::clear}) {
        const bool clear = sound == SpeechSound::clear;
        SCOPED_TRACE(clear ? "clear" : "speaker");
        speech_set_sound(sound);
        ASSERT_TRUE(speech_say_from_words("CAT"));
        EXPECT_EQ(slb_played_clear, clear);
        EXPECT_GT(speech_say_made("DOG"), 0);
        EXPECT_EQ(slb_played_clear, clear) << "from the cache";
    }
    ::unsetenv("XDG_CACHE_HOME");
    // The made one, then CAT and DOG in each sound.
    std::vector<nlohmann::json> said = events("say");
    ASSERT_EQ(said.size(), 5u);
    for (auto& e : said) {
        e.erase("t");
        e.erase("seq");
    }
    EXPECT_EQ(said[1].value("source", ""), "words.slb");
    EXPECT_EQ(said[2].value("cached", false), true);
    EXPECT_EQ(said[1], said[3]);
    EXPECT_EQ(said[2], said[4]);
    EXPECT_TRUE(clear_events().empty());
}

}  // namespace
