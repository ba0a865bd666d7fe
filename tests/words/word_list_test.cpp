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

#include "activities/word_list.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "shell/shell.hpp"
#include "speech/speech.hpp"
#include "words/words_fixture.hpp"

namespace {

using wordtest::kDefaultWords;

class WordList : public ::testing::Test {
  protected:
    // A headless run with graphics open on the EGA screen and the data search set to `dir`.
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.data_dir = voice_.path();
        cfg.trace_file = voice_.path() + "/trace.jsonl";
        ASSERT_TRUE(platform_begin(cfg));
        begun_ = true;
        registerfarbgidriver(EGAVGA_driver_far);
        registerfarbgifont(triplex_font_far);
        int driver = EGA, mode = EGAHI;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        max_x = static_cast<int16_t>(getmaxx());
        max_y = static_cast<int16_t>(getmaxy());
        center_x = max_x / 2;
        center_y = max_y / 2;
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

TEST_F(WordList, AShortFileLeavesTheLaterSlotsAsTheyWere) {
    std::vector<std::string> thirty(kDefaultWords.begin(), kDefaultWords.begin() + 30);
    load(wordtest::joined(thirty, "\n"));
    std::vector<std::string> want = thirty;
    want.resize(38);  // a first load: the rest stay empty
    EXPECT_EQ(table(), want);

    // A later load of fewer words overwrites only as many slots.
    load("CAT\nDOG\n");
    want[0] = "CAT";
    want[1] = "DOG";
    EXPECT_EQ(table(), want);

    // An empty file changes nothing.
    load("");
    EXPECT_EQ(table(), want);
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
    // Bytes above 127 and control codes are word characters like any other; a NUL inside a
    // word ends what is shown of it.
    load(std::string("\x01\x02\xFF\x80 A\0B\n\x7F", 10));
    auto t = table();
    EXPECT_EQ(t[0], "\x01\x02\xFF\x80");
    EXPECT_EQ(t[1], "A");
    EXPECT_EQ(t[2], "\x7F");

    // Whatever a file holds, every slot stays terminated and the table in bounds.
    std::mt19937 gen(7);
    for (int round = 0; round < 20; ++round) {
        std::string junk(4096 + round * 997, '\0');
        for (char& c : junk) c = static_cast<char>(gen() & 0xFF);
        if (round % 2) std::replace(junk.begin(), junk.end(), '\x1A', 'z');  // no early end
        clear_table();
        load(junk);
        expect_slots_terminated();
    }
}

TEST_F(WordList, AMissingListShowsTheMessageAndKeepsTheTable) {
    load("CAT\n");
    std::remove((voice_.path() + "/words1.lib").c_str());
    setviewport(0, 0, max_x, max_y, 1);
    clearviewport();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(15);
    ASSERT_EQ(lit_pixels(), 0);
    load_word_list();
    EXPECT_EQ(table()[0], "CAT");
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

TEST_F(WordList, SayWordSaysTheTableKeyOfTheIndexOnly) {
    // The buffers and the parameter block as start-up sets them.
    speech_params = &slb_params;
    speech_buffer1 = para_alloc(SPEECH_BUFFER_SIZE);
    speech_buffer2 = para_alloc(SPEECH_BUFFER_SIZE);
    speech_open("alphabet.slb");
    for (int16_t i : {0, 26, 35, 36, 37, 38, -1, 100, -32768}) {
        word_index = i;
        say_word();
    }
    speech_close();
    para_free(speech_buffer1);
    para_free(speech_buffer2);
    end();

    std::vector<std::string> said;
    std::ifstream in(voice_.path() + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e.value("ev", "") != "say") continue;
        said.push_back(e.value("key", ""));
        EXPECT_EQ(e.value("result", -99), 0) << said.back() << " is in the library";
    }
    EXPECT_EQ(said, (std::vector<std::string>{"GREAT", "1", "10", "+", "-"}));
}

}  // namespace
