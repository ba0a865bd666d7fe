// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library reader: opening, the directory walk through its window, item headers,
// and the results of every kind of bad file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "speech_fixture.hpp"

namespace {

using testsupport::SlbWriter;

// A recording of n bytes, distinct for each seed.
std::string recording(size_t n, int seed) {
    std::string r(n, '\0');
    for (size_t i = 0; i < n; ++i)
        r[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 31) & 0xFF);
    return r;
}

TEST_F(SpeechTest, OpenGivesItsResultCodes) {
    SlbWriter good;
    good.add("HI", recording(10, 1));
    std::string bad_signature = good.finish();
    bad_signature[3] = 'X';
    write("alphabet.slb", good.finish());
    write("short.slb", good.finish().substr(0, 21));
    write("other.slb", bad_signature);
    write("empty.slb", "");
    std::filesystem::create_directory(dir.path() + "/folder.slb");
    struct Case {
        std::string path;
        int16_t result;
    };
    const Case cases[] = {
        {"alphabet.slb", 0},
        {"ALPHABET.slb", 0},  // names are found without regard to case
        {dir.path() + "/alphabet.slb", 0},
        {"missing.slb", -1},
        {dir.path() + "/missing.slb", -1},
        {"short.slb", -1},
        {"empty.slb", -1},
        {"other.slb", -1},
        {"folder.slb", -1},  // only files are found, as DOS's search for normal files
        {dir.path() + "/folder.slb", -1},
        {dir.path() + "/alphabet.slb/x.slb", 259},  // path not found
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(open(c.path), c.result) << c.path;
}

// A bad header leaves the file open, read by the directory offset of the last good library.
TEST_F(SpeechTest, BadSignatureStaysOpenUntilClosed) {
    SlbWriter w;
    w.add("HI", recording(10, 1));
    std::string bytes = w.finish();
    ASSERT_EQ(open(write("good.slb", bytes)), 0);
    bytes[0] = 'X';
    EXPECT_EQ(open(write("bad.slb", bytes)), -1);
    EXPECT_EQ(load("HI"), 0);
    EXPECT_EQ(played(), recording(10, 1));
    slb_close();
    EXPECT_EQ(slb_params.result, 0);
    EXPECT_EQ(load("HI"), -1);
    slb_close();
    EXPECT_EQ(slb_params.result, 0);  // closing with nothing open
}

TEST_F(SpeechTest, LoadsNeedAnOpenLibrary) {
    EXPECT_EQ(load("HI"), -1);
    EXPECT_EQ(load_number(1), -1);
    SlbWriter w;
    w.add("HI", recording(10, 1));
    ASSERT_EQ(open_library(w.finish()), 0);
    ASSERT_EQ(load("HI"), 0);
    EXPECT_EQ(open("missing.slb"), -1);  // the old library is given up first
    EXPECT_EQ(load("HI"), -1);
}

TEST_F(SpeechTest, OpeningAnotherLibraryReplacesTheFirst) {
    SlbWriter a, b;
    a.add("HI", recording(10, 1));
    b.add("HI", recording(20, 2));
    ASSERT_EQ(open(write("a.slb", a.finish())), 0);
    ASSERT_EQ(open(write("b.slb", b.finish())), 0);
    ASSERT_EQ(load("HI"), 0);
    EXPECT_EQ(played(), recording(20, 2));
}

// The module only reads: an installed, read-only library opens, and its handle is read-only.
TEST_F(SpeechTest, ReadOnlyLibraryOpens) {
    SlbWriter w;
    w.add("HI", recording(10, 1));
    std::string path = write("lib.slb", w.finish());
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(open(path), 0);
    ASSERT_EQ(load("hi"), 0);
    EXPECT_EQ(played(), recording(10, 1));
    // Root may open a read-only file for writing, so look at the handle itself.
    std::string canonical = std::filesystem::canonical(path);
    int found = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec) != canonical) continue;
        std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
        std::string field, flags;
        while (info >> field && field != "flags:") {
        }
        info >> flags;
        EXPECT_EQ(std::stoi(flags, nullptr, 8) & O_ACCMODE, O_RDONLY);
        ++found;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(SpeechTest, KeysMatchWithoutCaseOnTheirFirstFortyCharacters) {
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!";
    ASSERT_EQ(forty.size(), 40u);
    SlbWriter w;
    w.add("HI", recording(5, 1));
    w.add(forty, recording(5, 2));
    w.add("lower", recording(5, 3));
    w.add(forty + "Z", recording(5, 4));
    w.add("", recording(5, 5));
    w.add("A-1\xE9", recording(5, 6));
    w.add("{~}", recording(5, 7));
    ASSERT_EQ(open_library(w.finish()), 0);
    struct Case {
        std::string key;
        int16_t result;
        int item;
    };
    std::string lower_forty = forty;
    for (char& c : lower_forty) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"HI", 0, 1},
        {"hi", 0, 1},
        {"Hi", 0, 1},
        {lower_forty + "vwxyz", 0, 2},  // a 45-character key is looked up by its first 40
        {forty, 0, 2},
        {"lower", -3, 0},  // a name with small letters is never found by key
        {"LOWER", -3, 0},
        {forty + "Z", 0, 2},  // only 40 characters count, so the 41-character name is not found
        {"", 0, 5},
        {"a-1\xE9", 0, 6},  // only a to z change case
        {"a-1\xC9", -3, 0},
        {"{~}", 0, 7},
        {"H", -3, 0},
        {"HIX", -3, 0},
    };
    for (const Case& c : cases) {
        slb_params.play_length = 0;
        EXPECT_EQ(load(c.key), c.result) << c.key;
        if (c.result == 0) {
            EXPECT_EQ(played(), recording(5, c.item)) << c.key;
        }
    }
    EXPECT_EQ(load_number(4), 0);  // the long name is still found by its place
    EXPECT_EQ(played(), recording(5, 4));
}

// Directory entries placed so that their fields meet the ends of the 4000-byte window and of
// the 2000-byte refills behind it (directory offsets 4000, 6000, 8000).
class WindowTest : public SpeechTest {
  protected:
    // Filler entries of exactly `size` bytes in all (each entry 7 to 262 bytes).
    void fill(SlbWriter& w, uint32_t item, size_t size, int& count) {
        while (size > 0) {
            size_t entry = size > 524 ? 262 : size > 262 ? size / 2 : size;
            ASSERT_GE(entry, 7u);
            std::string name = "FILL" + std::to_string(count);
            name.resize(entry - 7, '#');
            w.entry(name, item);
            size -= entry;
            ++count;
        }
    }
};

TEST_F(WindowTest, EntriesAtTheWindowsEdgesAreFound) {
    struct Case {
        size_t start;  // where the target entry starts in the directory
        size_t name_length;
    };
    const Case cases[] = {
        {4000 - 3 - 10, 10},                       // name ends where the first window ends
        {6000 - 3 - 10, 10},                       // name ends where the first refill ends
        {8000 - 3 - 10, 10},                       // and the second
        {4000 - 3 - 40, 40}, {4000 - 7 - 10, 10},  // item offset ends at the window's end
        {4000 - 5 - 10, 10},                       // item offset across it
        {4000 - 3, 10},                            // name starts after it
        {3998, 10},                                // marker and length across it
        {3999, 10},          {4000, 10},          {3990, 20},  // name across it
        {5999, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry at " + std::to_string(c.start) + ", name " +
                     std::to_string(c.name_length));
        SlbWriter w;
        uint32_t filler = w.item(recording(3, 0));
        uint32_t target = w.item(recording(30, 1));
        uint32_t after = w.item(recording(40, 2));
        int count = 0;
        fill(w, filler, c.start, count);
        const auto target_number = static_cast<uint16_t>(count + 1);
        std::string key = "T" + std::string(c.name_length - 1, 'X');
        w.entry(key, target);
        w.entry("AFTER", after);
        fill(w, filler, 3000, count);
        w.entry("LAST", after);
        ASSERT_EQ(open_library(w.finish()), 0);
        ASSERT_EQ(load(key), 0);
        EXPECT_EQ(played(), recording(30, 1));
        ASSERT_EQ(load("AFTER"), 0);
        EXPECT_EQ(played(), recording(40, 2));
        EXPECT_EQ(load("LAST"), 0);
        EXPECT_EQ(load("MISSING"), -3);
        ASSERT_EQ(load_number(target_number), 0);
        EXPECT_EQ(played(), recording(30, 1));
        ASSERT_EQ(load_number(1), 0);
        EXPECT_EQ(played(), recording(3, 0));
    }
}

TEST_F(WindowTest, LongNamesAreSkippedAcrossRefills) {
    SlbWriter w;
    std::vector<uint32_t> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(w.item(recording(8, i)));
        std::string name(255, static_cast<char>('A' + i % 26));
        name[0] = static_cast<char>('0' + i % 10);
        w.entry(name, items.back());
    }
    w.add("LAST", recording(9, 99));
    ASSERT_EQ(open_library(w.finish()), 0);  // 40 entries of 262 bytes: five refills
    for (int n : {1, 2, 15, 16, 23, 24, 39, 40}) {
        ASSERT_EQ(load_number(static_cast<uint16_t>(n)), 0) << n;
        EXPECT_EQ(played(), recording(8, n - 1)) << n;
    }
    ASSERT_EQ(load("last"), 0);
    EXPECT_EQ(played(), recording(9, 99));
    EXPECT_EQ(load_number(41), 0);
    EXPECT_EQ(load_number(42), -3);
    EXPECT_EQ(load_number(0), -3);
    EXPECT_EQ(load(std::string(255, 'A')), -3);
}

TEST_F(SpeechTest, DamagedDirectoryKeepsTheEntriesBeforeTheDamage) {
    const std::string after = SlbWriter::entry_bytes("C", 22);
    const std::string tails[] = {
        std::string("\x00\x00\x01"
                    "C\x16\x00\x00\x00",
                    8) +
            after,  // no marker
        std::string("\xBB\x54\x01"
                    "C\x16\x00\x00\x00",
                    8),
        "\xBB",                             // one byte of a header
        std::string("\xBB\x55", 2),         // two
        after.substr(0, 4) + "",            // name cut short
        after.substr(0, after.size() - 1),  // item offset cut short
        std::string("\xBB\x55\x05"
                    "C",
                    4),  // name longer than the file
    };
    for (const std::string& tail : tails) {
        SlbWriter w;
        w.add("A", recording(4, 1));
        w.add("B", recording(5, 2));
        ASSERT_EQ(open_library(w.finish(tail)), 0);
        EXPECT_EQ(load("A"), 0);
        EXPECT_EQ(load("B"), 0);
        EXPECT_EQ(played(), recording(5, 2));
        EXPECT_EQ(load("C"), -3);
        EXPECT_EQ(load("D"), -3);
        EXPECT_EQ(load_number(2), 0);
        EXPECT_EQ(load_number(3), -3);
    }
}

TEST_F(SpeechTest, EmptyDirectoryOpensAndFindsNothing) {
    SlbWriter w;
    w.item(recording(4, 1));
    ASSERT_EQ(open_library(w.finish()), 0);  // the directory offset is the file's length
    EXPECT_EQ(load("HI"), -3);
    EXPECT_EQ(load(""), -3);
    EXPECT_EQ(load_number(1), -3);
    ASSERT_EQ(open_library(w.finish("", 100000)), 0);  // and one past the file's end
    EXPECT_EQ(load("HI"), -3);
}

// Each bad item gives its code and leaves the last recording in the play buffer.
TEST_F(SpeechTest, BadItemsAreRefusedAndTheLastRecordingKept) {
    SlbWriter w;
    w.add("GOOD", recording(30, 1));
    w.entry("KIND", w.item(recording(10, 2), 0, 2));
    w.entry("KIND0", w.item(recording(10, 2), 0, 0));
    uint32_t unmarked = w.item(recording(10, 2));
    w.entry("NOMARK", unmarked + 1);
    w.entry("PASTEND", 0x7FFFFFF0);
    w.entry("ATHEADER", 0);  // the file's own header is not an item
    w.entry("STORED", w.item(std::string(SPEECH_BUFFER_SIZE + 1, 'x'), 0, 1));
    // 256 runs of 255 and one of 255 again: one byte more than the buffer holds.
    std::string runs;
    for (int i = 0; i < 257; ++i) runs += "\xFF\xFF";
    w.entry("DECODED", w.item(runs, 1));
    std::string bytes = w.finish();
    struct Case {
        std::string key;
        int16_t result;
    };
    const Case cases[] = {
        {"KIND", -7},     {"KIND0", -7},  {"NOMARK", -3},  {"PASTEND", -3},
        {"ATHEADER", -3}, {"STORED", -8}, {"DECODED", -8},
    };
    ASSERT_EQ(open_library(bytes), 0);
    ASSERT_EQ(load("GOOD"), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.key), c.result) << c.key;
        EXPECT_EQ(played(), recording(30, 1)) << c.key;
    }
}

// An item that the file's end cuts short, placed after the directory (whose walk stops at it).
TEST_F(SpeechTest, ItemsCutShortByTheFilesEndAreRefused) {
    const std::string item = SlbWriter::item_bytes(recording(50, 3), 0, 1, 100);
    struct Case {
        size_t keep;  // bytes of the item that the file holds
        int16_t result;
    };
    const Case cases[] = {
        {12 + 50, -9},            // stored bytes cut short
        {12, -9},      {10, -9},  // header cut after the item's kind
        {7, -9},       {6, -3},   // header cut before the kind: it cannot be reached
        {0, -3},
    };
    for (const Case& c : cases) {
        auto build = [&](uint32_t at) {
            SlbWriter w;
            w.add("GOOD", recording(30, 1));
            w.entry("CUT", at);
            return w.finish();
        };
        std::string bytes = build(0);
        bytes = build(static_cast<uint32_t>(bytes.size())) + item.substr(0, c.keep);
        ASSERT_EQ(open_library(bytes), 0);
        ASSERT_EQ(load("GOOD"), 0);
        EXPECT_EQ(load("CUT"), c.result) << c.keep;
        EXPECT_EQ(played(), recording(30, 1)) << c.keep;
    }
}

// The largest items that fit: 65534 bytes stored, and 65534 bytes decoded.
TEST_F(SpeechTest, ItemsThatFillTheBuffersLoad) {
    std::string runs;
    for (int i = 0; i < 256; ++i) runs += "\xC1\xFF";  // 256 runs of 255 bytes of 0x41
    runs += "\xC1\xFE";                                // and one of 254
    SlbWriter w;
    w.add("STORED", recording(SPEECH_BUFFER_SIZE, 1));
    w.add("DECODED", runs, 1);
    w.add("NOTHING", "", 2);
    ASSERT_EQ(open_library(w.finish()), 0);
    ASSERT_EQ(load("STORED"), 0);
    EXPECT_EQ(played(), recording(SPEECH_BUFFER_SIZE, 1));
    ASSERT_EQ(load("DECODED"), 0);
    EXPECT_EQ(played(), std::string(SPEECH_BUFFER_SIZE, 'A'));
    ASSERT_EQ(load("NOTHING"), 0);
    EXPECT_EQ(slb_params.play_length, 0);
}

// A whole file as a bare recording, read into the play buffer up to its size.
TEST_F(SpeechTest, LoadFileReadsABareRecording) {
    SlbWriter w;
    w.add("HI", recording(10, 1));
    ASSERT_EQ(open_library(w.finish()), 0);
    write("raw.bin", recording(1000, 5));
    write("big.bin", recording(70000, 6));
    std::filesystem::create_directory(dir.path() + "/folder");
    struct Case {
        std::string path;
        int16_t result;
        std::string recording;
    };
    const Case cases[] = {
        {"raw.bin", 0, recording(1000, 5)},
        {"RAW.BIN", 0, recording(1000, 5)},
        {dir.path() + "/raw.bin", 0, recording(1000, 5)},
        {"big.bin", 0, recording(70000, 6).substr(0, SPEECH_BUFFER_SIZE)},
        {dir.path() + "/missing.bin", 258, ""},  // file not found
        {dir.path() + "/raw.bin/x", 259, ""},    // path not found
        {dir.path() + "/folder", 261, ""},       // access denied
    };
    for (const Case& c : cases) {
        slb_params.play_length = 7;
        name = c.path;
        slb_params.name_ptr = name.c_str();
        slb_load_file();
        EXPECT_EQ(slb_params.result, c.result) << c.path;
        if (c.result == 0) {
            EXPECT_EQ(played(), c.recording) << c.path;
        } else {
            EXPECT_EQ(slb_params.play_length, 7) << c.path;
        }
    }
    ASSERT_EQ(load("HI"), 0);  // the open library is not affected
    EXPECT_EQ(played(), recording(10, 1));
}

}  // namespace
