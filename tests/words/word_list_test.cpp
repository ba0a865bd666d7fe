// SPDX-License-Identifier: GPL-3.0-or-later
// The word list loader and say_word, in-process on the headless backend, with small list files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "activities/words.hpp"
#include "kit/kit.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "shell/shell.hpp"
#include "speech/speech.hpp"
#include "speech/synth.hpp"
#include "support/screen.hpp"
#include "words/words_fixture.hpp"

namespace {

using wordtest::kDefaultWords;

class WordList : public ::testing::Test {
  protected:
    // A headless run with graphics open on the EGA screen and the data search set to `dir`.
    void SetUp() override {
        // Words made in the test are kept in its own folder.
        ::setenv("XDG_CACHE_HOME", (voice_.path() + "/cache").c_str(), 1);
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.data_dir = voice_.path();
        cfg.trace_file = voice_.path() + "/trace.jsonl";
        ASSERT_TRUE(platform_begin(cfg));
        begun_ = true;
        ASSERT_EQ(testsupport::open_graphics(), grOk);
        testsupport::take_screen_size();
        clear_table();
    }
    void TearDown() override { end(); }
    void end() {
        if (begun_) platform_end(0, "test");
        begun_ = false;
    }

    // The table as a first load finds it: every slot empty.
    static void clear_table() { std::memset(word_list, 0, sizeof word_list); }
    static std::vector<std::string> table() {
        std::vector<std::string> t;
        for (const auto& slot : word_list) t.emplace_back(slot);
        return t;
    }
    // Each slot holds its end within its 20 bytes.
    static void expect_slots_terminated() {
        for (int i = 0; i < WORD_COUNT; ++i)
            EXPECT_NE(std::memchr(word_list[i], '\0', WORD_SLOT_SIZE), nullptr) << "slot " << i;
    }
    void load(const std::string& bytes) {
        voice_.words(bytes);
        load_word_list();
    }
    static int lit_pixels() {
        int n = 0;
        for (uint8_t p : plat::g_screen.px) n += p != 0;
        return n;
    }

    wordtest::VoiceDir voice_;
    bool begun_ = false;
};

TEST_F(WordList, LayoutsOfTheFileGiveTheSameTable) {
    const std::string text = wordtest::joined(kDefaultWords, "\n");
    std::vector<std::string> all_but_last = kDefaultWords;
    all_but_last.back() = "";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"one word a line", text, kDefaultWords},
        {"all on one line", wordtest::joined(kDefaultWords, " "), kDefaultWords},
        {"blanks, tabs and empty lines mixed",
         "\n\n  \t" + wordtest::joined(kDefaultWords, " \t\n\n "), kDefaultWords},
        {"carriage returns and line feeds", wordtest::joined(kDefaultWords, "\r\n"), kDefaultWords},
        {"no line end after the last word", text.substr(0, text.size() - 1), kDefaultWords},
        {"a Ctrl-Z after the words", text + "\x1A", kDefaultWords},
        {"40 words: the last two are ignored", text + "EXTRA\nMORE\n", kDefaultWords},
        {"what follows a Ctrl-Z is not read", text.substr(0, text.size() - 2) + "\x1AX\n",
         all_but_last},
    };
    for (const Case& c : cases) {
        clear_table();
        load(c.bytes);
        EXPECT_EQ(table(), c.want) << c.what;
    }
}

TEST_F(WordList, TheDefaultListHoldsTheSpeechTableInItsOrder) {
    voice_.default_words();
    load_word_list();
    std::vector<std::string> keys(word_speech_keys, word_speech_keys + WORD_COUNT);
    EXPECT_EQ(table(), keys);
    EXPECT_EQ(table(), kDefaultWords);
}

TEST_F(WordList, EachLoadHoldsTheListsWordsAlone) {
    std::vector<std::string> thirty(kDefaultWords.begin(), kDefaultWords.begin() + 30);
    load(wordtest::joined(thirty, "\n"));
    std::vector<std::string> want = thirty;
    want.resize(38);  // the rest are empty
    EXPECT_EQ(table(), want);

    // A later load of fewer words leaves nothing of the earlier list behind. (The old reader
    // overwrote only as many slots, and the activities went on with the stale words.)
    load("CAT\nDOG\n");
    want.assign(38, "");
    want[0] = "CAT";
    want[1] = "DOG";
    EXPECT_EQ(table(), want);

    load("");
    EXPECT_EQ(table(), std::vector<std::string>(38, ""));
}

TEST_F(WordList, CarriageReturnsAreDroppedEvenInsideAWord) {
    load(
        "CA\rT\r\r\nDOG\r\n\x1A"
        "BIRD\n");
    std::vector<std::string> want(38);
    want[0] = "CAT";
    want[1] = "DOG";
    EXPECT_EQ(table(), want);
}

TEST_F(WordList, ALongWordIsCutToNineteenAndNeverSpillsIntoTheNextSlot) {
    const std::string twenty_five = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const std::string megabyte(1 << 20, 'M');
    load("ABCDEFGHIJKLMNOPQRS\n" + twenty_five + "\nNEXT\n" + megabyte + " LAST\n");
    auto t = table();
    EXPECT_EQ(t[0], "ABCDEFGHIJKLMNOPQRS") << "19 characters fit";
    EXPECT_EQ(t[1], "ABCDEFGHIJKLMNOPQRS") << "the rest of the long word is dropped";
    EXPECT_EQ(t[2], "NEXT");
    EXPECT_EQ(t[3], std::string(19, 'M'));
    EXPECT_EQ(t[4], "LAST");
    EXPECT_EQ(t[5], "");
    expect_slots_terminated();
}

TEST_F(WordList, BinaryBytesStayInsideTheirSlots) {
    // Bytes above 127 are the PC character set's letters and signs (the list is not UTF-8);
    // a word with a control code or a NUL cannot be shown or typed and is left out, its slot
    // empty.
    load(std::string("\x01\x02\xFF\x80 A\0B\n\x8E\x7F \x84\x9B", 14));
    auto t = table();
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[1], "");
    EXPECT_EQ(t[2], "");
    EXPECT_EQ(t[3], "\x8E\x9B") << "a diaeresis in capitals; the cent sign as it is";
    EXPECT_EQ(t[4], "");

    // Whatever a file holds, every slot stays terminated, in the table, and in capitals.
    std::mt19937 gen(7);
    for (int round = 0; round < 20; ++round) {
        std::string junk(4096 + round * 997, '\0');
        for (char& c : junk) c = static_cast<char>(gen() & 0xFF);
        if (round % 2) std::replace(junk.begin(), junk.end(), '\x1A', 'z');  // no early end
        clear_table();
        load(junk);
        expect_slots_terminated();
        for (const std::string& w : table())
            for (unsigned char c : w) {
                EXPECT_TRUE((c > 0x20 && c < 0x7F) || (c >= 0x80 && c < 0xFF)) << int(c);
                EXPECT_FALSE(c >= 'a' && c <= 'z');
            }
    }
}

// A list in UTF-8, or in the PC character set as old lists were, loads the same words; a word
// with a character the PC character set lacks is left out and told once with its line.
TEST_F(WordList, LettersBeyondAToZInEitherTextAreUpperCased) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;  // the first slots, in the PC character set
    };
    const Case cases[] = {
        {"UTF-8",
         "\xC3\x84PFEL \xC3\xA4pfel\ncaf\xC3\xA9 \xC3\xB1o\xC3\xB1o \xC3\xA0",
         {"\x8EPFEL", "\x8EPFEL", "CAF\x90", "\xA5O\xA5O", "\x85"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xC3\xBC\n", {"\x9A"}},
        {"the PC character set",
         "\x8EPFEL \x84pfel\ncaf\x82 \xA4o\xA4o \x85",
         {"\x8EPFEL", "\x8EPFEL", "CAF\x90", "\xA5O\xA5O", "\x85"}},
        {"Greek capitals and small sigma", "\xCE\xA3\xCF\x83\xCE\xA9", {"\xE4\xE4\xEA"}},
        {"19 characters of two bytes each, cut there",
         wordtest::times("\xC3\xA9", 25),
         {std::string(19, '\x90')}},
        {"a character outside the PC character set leaves its word out",
         "CAT\n\xE2\x82\xACURO DOG\nPIG",
         {"CAT", "", "DOG", "PIG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_table();
        load(c.bytes);
        auto t = table();
        t.resize(c.want.size());
        EXPECT_EQ(t, c.want);
    }

    WordListFile file;
    voice_.words("CAT\n\n  \xE2\x82\xACURO\nDOG \xE4\xB8\xAD\n");
    ASSERT_TRUE(read_word_list(voice_.path() + "/words1.lib", file));
    EXPECT_TRUE(file.utf8);
    ASSERT_EQ(file.left_out.size(), 2u);
    EXPECT_EQ(file.left_out[0].line, 3);
    EXPECT_EQ(file.left_out[0].text, "\xE2\x82\xACURO");
    EXPECT_EQ(file.left_out[1].line, 4);
}

TEST_F(WordList, AWordLeftOutIsToldOnceOnTheStandardOutput) {
    voice_.words("CAT\n\xE2\x82\xACURO\n");
    for (int i = 0; i < 3; ++i) load_word_list();
    voice_.words("CAT\nDOG\n\xE2\x82\xACURO\n");  // another line: told again
    load_word_list();
    end();
    std::vector<std::string> told;
    std::ifstream in(voice_.path() + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e.value("ev", "") == "stdout") told.push_back(e.value("text", ""));
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("words1.lib, line 2: the word"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("left out"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("line 3"), std::string::npos) << told[1];
}

TEST_F(WordList, AMissingListShowsTheMessageAndHasNoWords) {
    load("CAT\n");
    std::remove((voice_.path() + "/words1.lib").c_str());
    setviewport(0, 0, max_x, max_y, 1);
    clearviewport();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(15);
    ASSERT_EQ(lit_pixels(), 0);
    load_word_list();
    EXPECT_EQ(table(), std::vector<std::string>(38, "")) << "no stale words of the last list";
    // The 30 characters of "CAN NOT OPEN WORDS1.LIB FILE  " at the centre, 8 pixels high; the
    // two trailing blanks draw nothing.
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    for (int y = 0; y < plat::g_screen.h; ++y)
        for (int x = 0; x < plat::g_screen.w; ++x)
            if (plat::g_screen.px[static_cast<size_t>(y) * plat::g_screen.w + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    EXPECT_GE(x0, center_x);
    EXPECT_LE(x1, center_x + 28 * 8);
    EXPECT_GT(x1, center_x + 26 * 8) << "the text reaches the E of FILE";
    EXPECT_GE(y0, center_y);
    EXPECT_LT(y1, center_y + 8);
}

// Sets or clears the immutable attribute, which refuses writing even to root; false when the
// file system or the user's rights do not allow it.
bool set_immutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(WordList, AReadOnlyListLoads) {
    voice_.words("CAT\nDOG\n");
    const std::string path = voice_.path() + "/words1.lib";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    load_word_list();
    EXPECT_EQ(table()[0], "CAT");
    EXPECT_EQ(table()[1], "DOG");
    EXPECT_EQ(lit_pixels(), 0) << "no message";

    // Root may open a 0444 file for writing all the same; an immutable file it may not. Where
    // the attribute can be set, the list must load from it too.
    if (!set_immutable(path, true)) {
        std::printf("immutable attribute not available here; the 0444 case alone was run\n");
        return;
    }
    FILE* writable = std::fopen(path.c_str(), "r+");
    EXPECT_EQ(writable, nullptr) << "the file refuses writing";
    if (writable) std::fclose(writable);
    clear_table();
    load_word_list();
    set_immutable(path, false);
    EXPECT_EQ(table()[0], "CAT");
    EXPECT_EQ(lit_pixels(), 0) << "no message";
}

TEST_F(WordList, TheNameIsFoundWithoutRegardToCase) {
    std::ofstream(voice_.path() + "/WORDS1.LIB") << "CAT\n";
    load_word_list();
    EXPECT_EQ(table()[0], "CAT");
}

// The word said is the word shown: a slot's default word by the slot's key, any other word by
// a recording of its own text (the parent's words.slb, or the voice's recording where it is
// another slot's default word), else made by the synthesiser.
TEST_F(WordList, SayWordSaysTheWordOfItsSlot) {
    std::vector<std::string> list = kDefaultWords;
    list[1] = "great";  // another slot's default word
    list[2] = "cat";    // in the parent's words.slb
    list[3] = "Dog";    // made
    voice_.words(wordtest::joined(list, "\n"));
    voice_.words_library({"CAT", "HORSE"}, 100);
    load_word_list();
    // The buffers and the parameter block as start-up sets them.
    speech_params = &slb_params;
    speech_buffer1 = para_alloc(SPEECH_BUFFER_SIZE);
    speech_buffer2 = para_alloc(SPEECH_BUFFER_SIZE);
    speech_open("alphabet.slb");
    for (int16_t i : {0, 1, 2, 3, 26, 35, 36, 37, 38, -1, 100, -32768}) {
        word_index = i;
        say_word();
    }
    // An empty slot says nothing.
    word_list[5][0] = '\0';
    word_index = 5;
    say_word();
    speech_close();
    para_free(speech_buffer1);
    para_free(speech_buffer2);
    end();

    struct Said {
        std::string key, source;
        int bytes;
    };
    std::vector<Said> said;
    std::ifstream in(voice_.path() + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e.value("ev", "") != "say") continue;
        said.push_back({e.value("key", ""), e.value("source", ""), e.value("bytes", -1)});
        // Without the synthesiser a word that no library has is not said at all: another
        // word's recording would say the wrong word.
        EXPECT_EQ(e.value("result", -99), said.back().source == "none" ? -3 : 0) << e.dump();
    }
    ASSERT_EQ(said.size(), 8u);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"GREAT", "alphabet.slb"}, {"GREAT", "alphabet.slb"},
        {"CAT", "words.slb"},      {"DOG", synth_built() ? "synth" : "none"},
        {"1", "alphabet.slb"},     {"10", "alphabet.slb"},
        {"+", "alphabet.slb"},     {"-", "alphabet.slb"}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(said[i].key, want[i].first) << i;
        EXPECT_EQ(said[i].source, want[i].second) << i;
    }
    EXPECT_EQ(said[2].bytes, static_cast<int>(testsupport::recording_ms(100).size()));
    if (synth_built()) {
        EXPECT_GT(said[3].bytes, 200) << "a made word of some length";
    } else {
        EXPECT_EQ(said[3].bytes, 0);
    }
}

}  // namespace
