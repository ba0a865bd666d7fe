// SPDX-License-Identifier: GPL-3.0-or-later
// See and spell (menu item F), through headless runs of the program with a small test voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "words/words_fixture.hpp"

namespace {

using wordtest::joined;
using wordtest::kDefaultWords;
using wordtest::kRewardsOff;
using wordtest::kVoiceOff;
using wordtest::repeated;
using wordtest::run_in;
using wordtest::times;
using wordtest::VoiceDir;
using wordtest::WordRun;

// What a turn says with the voice on: the word, the names of its capitals, the word again.
std::vector<std::string> spelled(int index, const std::string& word) {
    std::vector<std::string> s{wordtest::said_word(index, word)};
    for (char c : word)
        if (c >= 'A' && c <= 'Z') s.push_back(std::string(1, c));
    s.push_back(wordtest::said_word(index, word));
    return s;
}

TEST(SeeAndSpell, WordsComeInListOrderAndWrapWithBurstsAfterWords23And37) {
    VoiceDir dir;
    dir.default_words();
    WordRun run = run_in(dir, kRewardsOff + "<idle>F" + times("<idle>x", 40) + "<idle><Esc>");
    auto idx = run.turn_indexes();
    ASSERT_EQ(idx.size(), 41u) << run.r.trace_text();
    EXPECT_GE(idx[0], 1);
    EXPECT_LE(idx[0], 4);
    bool wrapped = false;
    for (size_t i = 1; i < idx.size(); ++i) {
        EXPECT_EQ(idx[i], (idx[i - 1] + 1) % 38) << "turn " << i;
        wrapped |= idx[i - 1] == 37 && idx[i] == 0;
    }
    EXPECT_TRUE(wrapped);

    // Each turn shows the file's word, says the table's word, names the capitals and says the
    // word again; the 24th and 38th words add the praise burst, rewards off or not.
    auto turns = run.turns();
    for (size_t n = 0; n < turns.size(); ++n) {
        int i = idx[n];
        EXPECT_EQ(turns[n].value("word", ""), kDefaultWords[i]);
        std::vector<std::string> want = spelled(i, kDefaultWords[i]);
        if (i == 23 || i == 37) want.insert(want.end(), {"super", "waytogo"});
        EXPECT_EQ(run.said_in_turn(n), want) << "turn " << n << ", word " << i;
    }
    EXPECT_EQ(run.burst_turns(), (std::vector<int>{23, 37}));

    // The first word is one of words 1 to 4 whatever the seed.
    for (long seed = 2; seed <= 9; ++seed) {
        WordRun r = run_in(dir, "<idle>F<idle><Esc>", seed);
        ASSERT_EQ(r.turn_indexes().size(), 1u) << seed;
        EXPECT_GE(r.turn_indexes()[0], 1) << seed;
        EXPECT_LE(r.turn_indexes()[0], 4) << seed;
    }
}

TEST(SeeAndSpell, SpaceAtThePromptRepeatsTheSayingAndSpelling) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun run = run_in(dir, kRewardsOff + "<idle>F<idle><Space><idle><Space><idle>x<idle><Esc>");
    auto idx = run.turn_indexes();
    ASSERT_EQ(idx.size(), 2u) << run.r.trace_text();
    std::vector<std::string> once = spelled(idx[0], "CAT"), thrice;
    for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
    EXPECT_EQ(run.said_in_turn(0), thrice);
    EXPECT_EQ(run.said_in_turn(1), spelled(idx[1], "CAT"));
}

TEST(SeeAndSpell, KeysDuringTheSpellingAreDroppedExceptEsc) {
    // A long word gives a wide window for a key typed during the spelling.
    const std::string word = "ABCDEFGHIJKLMNOPQRS";
    VoiceDir dir;
    dir.words(joined(repeated(word), "\n"));
    dir.words_library({word});
    struct Case {
        const char* what;
        const char* key;
        int code;
    };
    const Case cases[] = {{"space", "<Space>", 32}, {"a letter", "q", 'q'}, {"Esc", "<Esc>", 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // After Esc the activity is over and the script ends at the menu.
        const std::string rest = c.code == 27 ? "" : "<idle>x<idle><Esc>";
        WordRun run = run_in(dir, std::string("<idle>F<wait 1400>") + c.key + rest);
        auto idx = run.turn_indexes();
        ASSERT_FALSE(idx.empty());
        // The key came while the letters were being named.
        auto says = run.r.events("say");
        auto key = run.r.events("key");
        double key_t = -1;
        for (const auto& k : key)
            if (k.value("code", -1) == c.code) key_t = k.value("t", 0.0);
        double first_letter_t = -1, last_letter_t = -1;
        for (const auto& s : says) {
            std::string k = s.value("key", "");
            if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'S') {
                if (first_letter_t < 0) first_letter_t = s.value("t", 0.0);
                last_letter_t = s.value("t", 0.0);
            }
        }
        ASSERT_GT(key_t, first_letter_t) << run.r.trace_text();
        ASSERT_LT(key_t, last_letter_t) << run.r.trace_text();

        auto first = run.said_in_turn(0);
        if (c.code == 27) {
            // Stopped at once: not all letters, the word not said again, no key waited for.
            EXPECT_LT(first.size(), word.size() + 1);
            EXPECT_EQ(first.front(), word);
            EXPECT_EQ(std::count(first.begin(), first.end(), word), 1);
            EXPECT_EQ(idx.size(), 1u);
            EXPECT_EQ(run.after_key(27, "menu").size(), 1u)
                << "no key waited for: back to the menu";
        } else {
            // Dropped: one spelling, and the prompt still waits for the x.
            EXPECT_EQ(first, spelled(idx[0], word));
            EXPECT_FALSE(run.getch_of('x').is_null());
            EXPECT_EQ(idx.size(), 2u);
        }
    }
}

TEST(SeeAndSpell, EscAtThePromptSkipsTheFlyOutAndTheReward) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun esc = run_in(dir, "<idle>F<idle><Esc>");
    ASSERT_EQ(esc.turn_indexes().size(), 1u);
    EXPECT_TRUE(esc.after_key(27, "tone").empty()) << "no fly-out";
    EXPECT_TRUE(esc.after_key(27, "say").empty());
    auto menus = esc.after_key(27, "menu");
    ASSERT_EQ(menus.size(), 1u) << "back to the menu";
    EXPECT_LT(menus[0].value("t", 0.0) - esc.getch_of(27).value("t", 0.0), 300.0)
        << "no reward screen";
    EXPECT_EQ(esc.after_key(27, "speech_close").size(), 1u);

    // Any other key flies the word out, with its six tone pairs, then the reward screen.
    WordRun x = run_in(dir, "<idle>F<idle>x<idle><Esc>");
    ASSERT_EQ(x.turn_indexes().size(), 2u);
    std::vector<int> hz;
    for (const auto& t : x.after_key('x', "tone")) hz.push_back(t.value("hz", 0));
    ASSERT_GE(hz.size(), 12u);
    hz.resize(12);
    EXPECT_EQ(hz, (std::vector<int>{61, 81, 124, 164, 189, 249, 256, 336, 325, 425, 396, 516}));
    EXPECT_GT(x.turns()[1].value("t", 0.0) - x.getch_of('x').value("t", 0.0), 1000.0);
}

TEST(SeeAndSpell, RewardsOffLeavesOutTheKaleidoscope) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    auto gap = [](const WordRun& run) {
        return run.turns().at(1).value("t", 0.0) - run.getch_of('x').value("t", 0.0);
    };
    WordRun on = run_in(dir, "<idle>F<idle>x<idle><Esc>");
    WordRun off = run_in(dir, kRewardsOff + "<idle>F<idle>x<idle><Esc>");
    ASSERT_EQ(on.turns().size(), 2u);
    ASSERT_EQ(off.turns().size(), 2u);
    // The fly-out alone takes six tone pairs of 25 ms.
    EXPECT_LT(gap(off), 400.0);
    EXPECT_GT(gap(on), gap(off) + 1000.0);
}

TEST(SeeAndSpell, VoiceOffIsSilentAndShowsEachLetterFor700ms) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun run = run_in(dir, kVoiceOff + kRewardsOff + "<idle>F<idle>x<idle><Esc>");
    ASSERT_EQ(run.turns().size(), 2u);
    EXPECT_TRUE(run.r.events("tone").empty());
    for (const auto& o : run.r.events("speech_open"))
        EXPECT_NE(o.value("path", ""), "alphabet.slb");
    EXPECT_EQ(run.said_in_turn(0), std::vector<std::string>{});
    // From the end of the fly-in to the prompt: 500 ms, three letters of 700 ms, 500 ms.
    auto nosound =
        run.after([](const nlohmann::json& e) { return e.value("ev", "") == "word"; }, "nosound");
    ASSERT_FALSE(nosound.empty());
    double spell = run.getch_of('x').value("t", 0.0) - nosound[0].value("t", 0.0);
    EXPECT_GE(spell, 3100.0);
    EXPECT_LT(spell, 3400.0);
}

TEST(SeeAndSpell, DigitsAndSignsShowInTheRowsForTheirTimeButAreNotNamed) {
    VoiceDir dir;
    dir.words(joined(repeated("1+"), "\n"));
    dir.words_library({"1+"});
    WordRun voiced = run_in(dir, kRewardsOff + "<idle>F<idle>x<idle><Esc>");
    ASSERT_EQ(voiced.turns().size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        int i = voiced.turn_indexes()[n];
        EXPECT_EQ(voiced.said_in_turn(n), spelled(i, "1+"));
    }

    // Each character stands 700 ms in both rows, with the voice off and on alike (on, they used
    // to flash by): the shot falls on the "1".
    for (bool voice : {false, true}) {
        SCOPED_TRACE(voice ? "voice on" : "voice off");
        WordRun run = run_in(
            dir, (voice ? "" : kVoiceOff) + "<idle>F<wait 1100><shot one><idle><shot prompt>x");
        auto one = run.r.shot("one"), prompt = run.r.shot("prompt");
        ASSERT_FALSE(one.empty());
        ASSERT_FALSE(prompt.empty());
        // The seven copies of each row start at x = 120 to 480 in the play area (15, 26).
        for (int row_y : {26 + 40, 26 + 225}) {
            int lit = 0;
            for (int y = row_y; y < row_y + 40; ++y)
                for (int x = 15 + 120; x < 15 + 540; ++x) lit += one.at(x, y) != prompt.at(x, y);
            EXPECT_GT(lit, 7 * 20) << "row at " << row_y;
        }
    }
    // From the end of the fly-in to the prompt, the voice adds only the word said twice.
    auto spell_time = [](const WordRun& run) {
        auto nosound = run.after(
            [](const nlohmann::json& e) { return e.value("ev", "") == "word"; }, "nosound");
        return run.getch_of('x').value("t", 0.0) - nosound.at(0).value("t", 0.0);
    };
    WordRun silent = run_in(dir, kVoiceOff + kRewardsOff + "<idle>F<idle>x<idle><Esc>");
    const double added = spell_time(voiced) - spell_time(silent);
    EXPECT_GT(added, 2 * wordtest::kSayMs - 5.0);
    EXPECT_LT(added, 2 * wordtest::kSayMs + 50.0);
}

// No list at all, or one with no word: the list's message in the activity's frame, one key,
// and back to the menu, with no turn and nothing scored or said. (Turns on empty words used to
// run on, saying the built-in words.)
TEST(SeeAndSpell, AListWithNoWordShowsItsMessageAndLeavesOnAKey) {
    VoiceDir missing, empty, unreadable;
    empty.words("\r\n \n");
    unreadable.words("\xE2\x82\xAC\n");  // a euro sign: not in the PC character set
    const std::string keys = "<idle>F<idle><shot p>x";
    WordRun m = run_in(missing, keys), e = run_in(empty, keys), u = run_in(unreadable, keys);
    for (const WordRun* run : {&m, &e, &u}) {
        EXPECT_TRUE(run->turns().empty()) << run->r.trace_text();
        EXPECT_EQ(run->ended(), "script end");
        EXPECT_EQ(run->r.events("menu").size(), 2u) << "back to the menu after the key";
        EXPECT_EQ(run->after_key('x', "menu").size(), 1u);
        for (const auto& said : run->r.events("say"))
            EXPECT_EQ(said.value("source", ""), "banger.slb") << said.dump();
        EXPECT_EQ(run->after_key('x', "speech_close").size(), 1u);
    }
    EXPECT_NE(u.r.out.find("line 1"), std::string::npos) << u.r.out;
    // The message at the centre, in the colour the menu left: "CAN NOT OPEN WORDS1.LIB FILE"
    // for the missing list, "NO WORDS IN WORDS1.LIB FILE" for the others. The two screens
    // differ in the message's place alone.
    auto ms = m.r.shot("p"), es = e.r.shot("p"), us = u.r.shot("p");
    ASSERT_FALSE(ms.empty());
    ASSERT_FALSE(es.empty());
    ASSERT_FALSE(us.empty());
    int inside = 0, outside = 0, same = 0;
    for (int y = 0; y < ms.h; ++y)
        for (int x = 0; x < ms.w; ++x) {
            same += es.at(x, y) != us.at(x, y);
            if (ms.at(x, y) == es.at(x, y)) continue;
            bool in_box = x >= 319 && x < 319 + 28 * 8 && y >= 174 && y < 174 + 8;
            (in_box ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(same, 0) << "an empty list and one of refused words show the same";
    int lit = 0;
    for (int y = 174; y < 182; ++y)
        for (int x = 319; x < 319 + 28 * 8; ++x) lit += es.at(x, y) != es.at(x, 190);
    EXPECT_GT(lit, 100) << "the empty list's message";
}

// The list's messages show on every display kind: on the two-colour ones the ink the menu
// leaves is black, as is their background.
struct MessageCase {
    std::string display, list;  // the list: "missing" or its bytes
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.display << ", " << (c.list == "missing" ? "no list" : "an empty list");
}

class WordListMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(WordListMessage, IsDrawnInAnInkThatShows) {
    const MessageCase& c = GetParam();
    VoiceDir dir;
    if (c.list != "missing") dir.words(c.list);
    WordRun run = run_in(dir, "<idle>F<idle><shot p>x", 1, c.display);
    ASSERT_TRUE(run.turns().empty()) << run.r.trace_text();
    const testsupport::Image shot = run.r.shot("p");
    ASSERT_FALSE(shot.empty());
    // The message starts at the centre of the play area, 8 pixels high; left of it is the
    // play area's background.
    const uint32_t background = shot.at(40, shot.h / 2);
    int lit = 0;
    for (int y = shot.h / 2 - 12; y < shot.h / 2 + 16; ++y)
        for (int x = shot.w / 2 - 20; x < shot.w - 20; ++x) lit += shot.at(x, y) != background;
    EXPECT_GT(lit, 150) << "the message's pixels";
    EXPECT_LT(lit, 28 * 8 * 8) << "no more than its 28 characters";
}

INSTANTIATE_TEST_SUITE_P(Displays, WordListMessage,
                         testing::ValuesIn(std::vector<MessageCase>{
                             {"vga", "missing"},
                             {"vga", "\r\n \n"},
                             {"ega", "missing"},
                             {"ega64", "\r\n \n"},
                             {"cga", "missing"},
                             {"cga", "\r\n \n"},
                             {"mcga", "missing"},
                             {"mcga", "\r\n \n"},
                             {"herc", "missing"},
                             {"herc", "\r\n \n"},
                         }),
                         [](const testing::TestParamInfo<MessageCase>& i) {
                             return i.param.display +
                                    (i.param.list == "missing" ? "_NoList" : "_EmptyList");
                         });

}  // namespace
