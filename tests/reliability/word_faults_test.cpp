// SPDX-License-Identifier: GPL-3.0-or-later
// A broken word list: missing, empty, binary, one word of a megabyte, read-only, a folder in
// its place. The two word activities show the words as far as they fit and play on, or, with
// no word to show, the list's message until a key takes them back to the menu; nothing runs
// past a word's slot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/reliability.hpp"

namespace {

using namespace reliability;

// See and spell, then the spelling test, a few turns each, with a shot of each one's first
// prompt (where the word list's message, if any, is still up).
const std::string kWordTour =
    "<idle>F<idle><shot see>x<idle>x<idle>x<idle><Esc><idle><shot menu-1>"
    "<idle>G<idle><shot spell>x<idle>x<idle>x<idle>x<idle><Esc><idle><shot menu-2>"
    "<idle><Esc><idle>Y";
// The same with a list that has no word: one key leaves each activity.
const std::string kEmptyTour =
    "<idle>F<idle><shot see>x<idle><shot menu-1>"
    "<idle>G<idle><shot spell>x<idle><shot menu-2>"
    "<idle><Esc><idle>Y";

std::string binary_bytes() {
    std::string b;
    uint32_t x = 12345;
    for (int i = 0; i < 8192; ++i) {
        x = x * 1103515245u + 12345u;
        b += static_cast<char>((x >> 16) & 0xFF);
    }
    return b;
}

// The trace writes the PC character set's upper half by code, which reads back as UTF-8: one
// character of the slot is one code point.
size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Bytes of the PC character set's printing codes, with a blank now and then: an old code-page
// list of odd words, every one of which can be shown.
std::string printing_bytes() {
    std::string b;
    uint32_t x = 54321;
    for (int i = 0; i < 8192; ++i) {
        x = x * 1103515245u + 12345u;
        const uint32_t v = (x >> 16) % 231;  // 10 blanks, 94 + 127 printing codes
        b += v < 10 ? ' ' : static_cast<char>(v < 104 ? 0x21 + (v - 10) : 0x80 + (v - 104));
    }
    return b;
}

struct WordFault {
    const char* name;
    std::function<void(const DataDir&)> apply;
    bool message;                     // "CAN NOT OPEN WORDS1.LIB FILE" is shown
    std::vector<std::string> expect;  // the words of the table, where a case knows them
    bool empty_words;                 // the list has no word: the activities leave on a key
};

void PrintTo(const WordFault& f, std::ostream* os) {
    *os << f.name;
}

std::vector<std::string> default_words() {
    std::vector<std::string> w;
    std::istringstream in(file_bytes(build_data("words1.lib")));
    for (std::string s; in >> s && w.size() < 38;) w.push_back(s);
    return w;
}

class BrokenWordList : public testing::TestWithParam<WordFault> {};

TEST_P(BrokenWordList, BothWordActivitiesPlayOn) {
    const WordFault& f = GetParam();
    DataDir data;
    f.apply(data);
    testsupport::RunResult r = run(f.empty_words ? kEmptyTour : kWordTour, data.path());
    expect_went_on_to_the_end(r, 2);
    // Each word the program cannot show (here, those with control codes) is told, with its
    // line, and left out; nothing else is printed.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find("words1.lib, line "), std::string::npos) << line;
    auto words = r.events("word");
    if (f.empty_words) {
        EXPECT_TRUE(words.empty()) << "no turn on an empty word";
    } else {
        ASSERT_GE(words.size(), 5u);
    }
    for (const auto& w : words) {
        const std::string word = w.value("word", "");
        const int index = w.value("index", -1);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 38);
        EXPECT_LE(characters(word), 19u) << w.dump();
        if (!f.expect.empty()) {
            EXPECT_EQ(word, f.expect[static_cast<size_t>(index)]) << w.dump();
        }
    }

    // The message shows exactly where the file could not be opened: the same first screen with
    // an empty list that did open differs from it in the message's place alone.
    DataDir empty;
    empty.put("words1.lib", "");
    testsupport::RunResult base = run(kEmptyTour, empty.path());
    for (const char* shot : {"see", "spell"}) {
        testsupport::Image a = r.shot(shot), b = base.shot(shot);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        if (!f.empty_words) continue;
        long differ = 0;
        for (int y = 0; y < a.h; ++y) {
            for (int x = 0; x < a.w; ++x) {
                if (a.at(x, y) == b.at(x, y)) continue;
                ++differ;
                // One line of 30 characters of the 8-pixel font, from the centre rightwards
                // (the menu leaves its text justified left).
                EXPECT_TRUE(x >= 300 && x <= 580 && y >= 160 && y <= 190)
                    << shot << " differs at " << x << "," << y;
            }
        }
        // The empty list has a message of its own in the same place.
        if (f.message) {
            EXPECT_GT(differ, 50) << shot << ": the message is not shown";
        } else {
            EXPECT_EQ(differ, 0) << shot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenWordList,
    testing::Values(WordFault{"missing", [](const DataDir& d) { d.remove("words1.lib"); }, true,
                              std::vector<std::string>(38, ""), true},
                    WordFault{"folder_in_its_place",
                              [](const DataDir& d) {
                                  d.remove("words1.lib");
                                  std::filesystem::create_directory(d.file("words1.lib"));
                              },
                              true, std::vector<std::string>(38, ""), true},
                    WordFault{"empty", [](const DataDir& d) { d.put("words1.lib", ""); }, false,
                              std::vector<std::string>(38, ""), true},
                    // Every word of these bytes holds a control code before its 20th character
                    // (and a Ctrl-Z soon ends them): none is left to show.
                    WordFault{"binary",
                              [](const DataDir& d) { d.put("words1.lib", binary_bytes()); },
                              false,
                              {},
                              true},
                    WordFault{"printing_bytes",
                              [](const DataDir& d) { d.put("words1.lib", printing_bytes()); },
                              false,
                              {},
                              false},
                    WordFault{"one_megabyte_word",
                              [](const DataDir& d) {
                                  std::string w;
                                  for (int i = 0; i < (1 << 20); ++i)
                                      w += static_cast<char>('A' + i % 26);
                                  d.put("words1.lib", w);
                              },
                              false,
                              [] {
                                  std::vector<std::string> t(38, "");
                                  t[0] = "ABCDEFGHIJKLMNOPQRS";
                                  return t;
                              }(),
                              false},
                    WordFault{"read_only",
                              [](const DataDir& d) { ::chmod(d.file("words1.lib").c_str(), 0444); },
                              false, default_words(), false}),
    [](const testing::TestParamInfo<WordFault>& i) { return std::string(i.param.name); });

}  // namespace
