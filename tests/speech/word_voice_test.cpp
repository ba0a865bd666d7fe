// SPDX-License-Identifier: GPL-3.0-or-later
// The word said by its own text, in-process: the parent's words.slb and its reader, the cache
// of made words, and the synthesiser behind its seam.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/language.hpp"
#include "speech/synth.hpp"
#include "speech/word_cache.hpp"
#include "speech/word_voice.hpp"
#include "speech_fixture.hpp"
#include "support/process.hpp"
#include "support/slb_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::make_slb;
using testsupport::SlbItem;

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The cache in a folder of the test's own.
class WordCache : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : {"XDG_CACHE_HOME", "HOME"})
            if (const char* now = std::getenv(v)) saved_[v] = now;
        ::setenv("XDG_CACHE_HOME", (home.path() + "/cache").c_str(), 1);
    }
    void TearDown() override {
        for (const char* v : {"XDG_CACHE_HOME", "HOME"}) {
            if (saved_.count(v))
                ::setenv(v, saved_[v].c_str(), 1);
            else
                ::unsetenv(v);
        }
    }
    testsupport::TempDir home;

  private:
    std::map<std::string, std::string> saved_;
};

TEST_F(WordCache, KeepsARecordingUnderItsIdAcrossLoads) {
    EXPECT_EQ(word_cache_dir(), home.path() + "/cache/letravox");
    std::vector<uint8_t> got;
    EXPECT_FALSE(word_cache_load("cat\nvoice 1", got)) << "nothing kept yet";
    const auto cat = bytes(790, 3), dog = bytes(0, 0);
    ASSERT_TRUE(word_cache_store("cat\nvoice 1", cat)) << "the folders are made";
    ASSERT_TRUE(word_cache_store("dog\nvoice 1", dog));
    EXPECT_TRUE(word_cache_load("cat\nvoice 1", got));
    EXPECT_EQ(got, cat);
    EXPECT_TRUE(word_cache_load("dog\nvoice 1", got)) << "an empty recording is kept too";
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(word_cache_load("cat\nvoice 2", got)) << "another voice or encoder";
    // Private to the user, as the cache's rules ask, and nothing half-written left beside.
    struct stat st;
    ASSERT_EQ(::stat(word_cache_dir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const auto& e : fs::directory_iterator(word_cache_dir()))
        EXPECT_EQ(e.path().extension(), ".word") << e.path();
}

TEST_F(WordCache, ADamagedOrForeignFileIsNeverTaken) {
    const std::string id = "cat\nvoice 1";
    const auto cat = bytes(500, 9);
    ASSERT_TRUE(word_cache_store(id, cat));
    const std::string path = word_cache_path(id), good = read_file(path);
    ASSERT_EQ(good.size(), 24 + id.size() + cat.size());
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good, magic = good, other_id = good, longer = good + "x";
    flipped[good.size() - 10] ^= 0x40;
    magic[0] = 'X';
    other_id[24] = 'b';  // "bat": a hash shared with another text cannot mix them up
    std::string huge = good;
    huge[12] = '\xFF', huge[13] = '\xFF';  // a recording longer than the play buffer
    const Case cases[] = {
        {"a bit flipped in the recording", flipped},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a byte more", longer},
        {"not this program's", magic},
        {"another id", other_id},
        {"longer than the buffer", huge},
        {"empty", ""},
        {"the header only", good.substr(0, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::vector<uint8_t> got = {1, 2, 3};
        EXPECT_FALSE(word_cache_load(id, got));
        EXPECT_TRUE(got.empty()) << "nothing of it is given";
    }
    // A folder or a link in its place is not read either.
    fs::remove(path);
    fs::create_directory(path);
    std::vector<uint8_t> got;
    EXPECT_FALSE(word_cache_load(id, got));
    fs::remove(path);
    const std::string elsewhere = home.path() + "/elsewhere";
    std::ofstream(elsewhere, std::ios::binary) << good;
    fs::create_symlink(elsewhere, path);
    EXPECT_FALSE(word_cache_load(id, got));
    // A pipe in its place is not waited on (with no writer, opening it would wait for ever).
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(word_cache_load(id, got));
}

TEST_F(WordCache, ACacheThatCannotBeWrittenIsNoError) {
    // The cache's parent is a file: no folder can be made there.
    const std::string blocker = home.path() + "/blocker";
    std::ofstream(blocker) << "x";
    ::setenv("XDG_CACHE_HOME", (blocker + "/cache").c_str(), 1);
    EXPECT_FALSE(word_cache_store("cat\nv", bytes(10, 1)));
    std::vector<uint8_t> got;
    EXPECT_FALSE(word_cache_load("cat\nv", got));
    // No usable place at all: a relative XDG_CACHE_HOME and no HOME.
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    ::unsetenv("HOME");
    EXPECT_EQ(word_cache_dir(), "");
    EXPECT_FALSE(word_cache_store("cat\nv", bytes(10, 1)));
    // Without XDG_CACHE_HOME, the cache is under HOME (the test's own folder here).
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", home.path().c_str(), 1);
    EXPECT_EQ(word_cache_dir(), home.path() + "/.cache/letravox");
}

class WordsLibrary : public SpeechTest {};

TEST_F(WordsLibrary, FindsAWordByItsTextAsTheListHoldsIt) {
    const auto cat = bytes(300, 1), apfel = bytes(200, 2), small = bytes(100, 3);
    const std::string lib =
        write("words.slb",
              make_slb({{"CAT", cat}, {"\xC3\x84PFEL", apfel}, {"\xC3\xA9t\xC3\xA9", small}}));
    struct Case {
        const char* what;
        std::string text;  // as the word list holds it
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"a plain word", "CAT", cat},
        {"a UTF-8 key, looked up in the PC character set", "\x8EPFEL", apfel},
        {"a key with small letters matches the word in capitals", "\x90T\x90", small},
        {"a word it lacks", "DOG", {}},
        {"a part of a key is no match", "CA", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> got;
        std::string err = words_library_load(lib, c.text, got);
        EXPECT_EQ(err.empty(), !c.want.empty()) << err;
        EXPECT_EQ(got, c.want);
    }
}

// Damaged libraries are in the library reader's table (slb_directory_test.cpp), which asks the
// words library of each of them too.
TEST_F(WordsLibrary, APipeInTheLibrarysPlaceIsNotWaitedOn) {
    const std::string pipe = SpeechTest::dir.path() + "/pipe.slb";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<uint8_t> got = {1};
    EXPECT_FALSE(words_library_load(pipe, "CAT", got).empty());
    EXPECT_TRUE(got.empty());
}

// The words library, the open library and the synthesiser through the facade: each is played
// as a recording and named in the trace with its source.
TEST_F(WordsLibrary, EachSourceIsPlayedAndNamedInTheTrace) {
    ::setenv("XDG_CACHE_HOME", (dir.path() + "/cache").c_str(), 1);
    speech_buffer1 = packed.data();
    speech_buffer2 = play.data();
    write("words.slb", make_slb({{"CAT", bytes(300, 1)}}));
    write("alphabet.slb", make_slb({{"HI", bytes(120, 2)}}));
    restart("", true);
    speech_open("alphabet.slb");
    EXPECT_TRUE(speech_say_from_words("CAT"));
    EXPECT_FALSE(speech_say_from_words("DOG"));
    EXPECT_TRUE(speech_say_if_held("hi"));
    EXPECT_FALSE(speech_say_if_held("DOG"));
    const uint16_t made = speech_say_made("DOG");
    speech_close();
    auto events = speech_trace();
    speech_buffer1 = speech_buffer2 = nullptr;
    std::vector<std::pair<std::string, std::string>> said;
    for (const auto& e : events) {
        EXPECT_NE(e.value("ev", ""), "stdout") << "nothing printed: " << e.dump();
        if (e.value("ev", "") == "say") said.push_back({e.value("key", ""), e.value("source", "")});
    }
    if (!synth_built()) {
        EXPECT_EQ(made, 0);
        return;
    }
    EXPECT_GT(made, 200);
    EXPECT_EQ(said, (std::vector<std::pair<std::string, std::string>>{
                        {"CAT", "words.slb"}, {"hi", "alphabet.slb"}, {"DOG", "synth"}}));
    EXPECT_EQ(events[1].value("bytes", 0), 300);
    EXPECT_EQ(events[2].value("bytes", 0), 120);
}

// A made word is made in the voice of the language the program speaks, and kept under an id
// that names that voice: a word kept from one language is not said in another.
TEST(Synth, EachLanguageMakesInItsOwnVoiceAndKeepsApart) {
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    std::map<std::string, std::string> id_of_voice;
    for (const Language& l : languages()) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(language_select(l.code));
        const std::string voice = l.code == languages()[0].code ? "en-us" : l.voice;
        EXPECT_NE(synth_id().find(" " + voice + " "), std::string::npos) << synth_id();
        id_of_voice[voice] = speech_made_id("KOT");
    }
    language_select(languages()[0].code);
    std::set<std::string> ids;
    for (const auto& [voice, id] : id_of_voice) ids.insert(id);
    EXPECT_EQ(ids.size(), id_of_voice.size()) << "one id a voice";
    EXPECT_GT(ids.size(), 1u);
}

TEST(Synth, MakesAWordOfItsLengthAndTheSameWordAlike) {
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    EXPECT_NE(synth_id().find("en-us"), std::string::npos) << synth_id();
    EXPECT_NE(synth_id().find("encoder"), std::string::npos) << synth_id();
    std::vector<uint8_t> cat, elephant, again;
    ASSERT_EQ(synth_make("cat", cat), "");
    ASSERT_EQ(synth_make("elephant", elephant), "");
    // At 16,572 samples a second, eight a byte: "cat" lasts about a third of a second.
    const double cat_s = cat.size() * 8 / 16572.0, elephant_s = elephant.size() * 8 / 16572.0;
    EXPECT_GT(cat_s, 0.2);
    EXPECT_LT(cat_s, 1.0);
    EXPECT_GT(elephant_s, cat_s);
    // Made again after another word, it is the same recording.
    ASSERT_EQ(synth_make("cat", again), "");
    EXPECT_TRUE(again == cat) << again.size() << " bytes again, " << cat.size() << " first";
    // The text reaches the synthesiser as plain text: markup is not read from a word.
    std::vector<uint8_t> markup;
    ASSERT_EQ(synth_make("<break time=\"5s\"/>", markup), "");
    EXPECT_LT(markup.size() * 8 / 16572.0, 4.0);
}

// Each word, made in this process after the words before it, is the word a process of its own
// makes, sample for sample: nothing of one word carries into the next.
TEST(Synth, AWordMadeAfterOthersIsTheWordMadeAlone) {
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    testsupport::TempDir dir;
    const std::string raw = dir.path() + "/alone.raw";
    for (const char* word : {"giraffe", "cheese", "cheese", "zebra", "cheese", "butterfly"}) {
        SCOPED_TRACE(word);
        const testsupport::ProcessResult r =
            testsupport::run_process({SYNTH_SPEAK_BINARY, word, raw});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string alone = read_file(raw);
        std::vector<short> here;
        int rate = 0;
        ASSERT_EQ(synth_speak(word, here, rate), "");
        EXPECT_EQ(std::to_string(rate) + "\n", r.out);
        ASSERT_GT(here.size(), 2000u) << "hardly a sound";
        std::vector<short> made(alone.size() / sizeof(short));
        std::memcpy(made.data(), alone.data(), made.size() * sizeof(short));
        size_t same = 0;
        while (same < here.size() && same < made.size() && here[same] == made[same]) ++same;
        EXPECT_TRUE(here == made) << here.size() << " samples here, " << made.size()
                                  << " alone, the same up to sample " << same;
    }
}

TEST(Synth, TheTextMadeIsTheWordInSmallLetters) {
    EXPECT_EQ(speech_made_text("CAT"), "cat");
    EXPECT_EQ(speech_made_text("\x8EPFEL"), "\xC3\xA4pfel");
    EXPECT_EQ(speech_made_text("\x85"), "\xC3\xA0") << "a grave, which has no capital here";
    EXPECT_EQ(speech_made_text("\xE4"), "\xCF\x83") << "Sigma";
    EXPECT_EQ(speech_made_text("1+"), "1+");
    EXPECT_NE(speech_made_id("CAT"), speech_made_id("DOG"));
    EXPECT_EQ(speech_made_id("CAT"), speech_made_id("CAT"));
}

}  // namespace
