// SPDX-License-Identifier: GPL-3.0-or-later
// The spelling test (menu item G), through headless runs of the program with a small test voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "words/words_fixture.hpp"

namespace {

using wordtest::joined;
using wordtest::kDefaultWords;
using wordtest::kPraiseWords;
using wordtest::kRewardsOff;
using wordtest::kVoiceOff;
using wordtest::kWrongTryWords;
using wordtest::repeated;
using wordtest::run_in;
using wordtest::times;
using wordtest::VoiceDir;
using wordtest::WordRun;

// What the asking step of a turn says: "please" for words 1, 2, 5 and 10, "spell", and the
// word twice.
std::vector<std::string> asking(int index, const std::string& word) {
    std::vector<std::string> s;
    if (index == 1 || index == 2 || index == 5 || index == 10) s.push_back("please");
    const std::string said = wordtest::said_word(index, word);
    s.insert(s.end(), {"spell", said, said});
    return s;
}

// The keys said in turn n after its asking step, which is checked on the way.
std::vector<std::string> answered(const WordRun& run, size_t n) {
    auto said = run.said_in_turn(n);
    auto ask = asking(run.turn_indexes().at(n), run.turns().at(n).value("word", ""));
    EXPECT_GE(said.size(), ask.size());
    if (said.size() < ask.size()) return {};
    EXPECT_EQ(std::vector<std::string>(said.begin(), said.begin() + ask.size()), ask);
    return std::vector<std::string>(said.begin() + ask.size(), said.end());
}

// Replaces each wrong-try word by "wrong" and each praise word by "praise", so that a case can
// be written down whatever the draws gave.
std::vector<std::string> classed(std::vector<std::string> said) {
    for (std::string& k : said) {
        if (kWrongTryWords.count(k)) k = "wrong";
        if (kPraiseWords.count(k)) k = "praise";  // the burst's "super" and "waytogo" too
    }
    return said;
}

int score_of(const WordRun& run, size_t n) {
    return run.turns().at(n).value("score", -1);
}

TEST(SpellingTest, FirstPassInListOrderThenRandomWithBurstsAtTurns23And37) {
    VoiceDir dir;
    dir.words(joined(repeated("A"), "\n"));
    WordRun run = run_in(dir, kRewardsOff + "<idle>G" + times("<idle>A", 45) + "<idle><Esc>");
    auto turns = run.turns();
    ASSERT_EQ(turns.size(), 46u) << run.r.trace_text();
    int first = turns[0].value("turn", -1);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 5);
    bool jumped = false;
    for (size_t n = 0; n < turns.size(); ++n) {
        int turn = turns[n].value("turn", -1), index = turns[n].value("index", -1);
        EXPECT_EQ(turn, first + static_cast<int>(n));
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 37);
        if (turn <= 37) {
            EXPECT_EQ(index, turn) << "first pass in list order";
        }
        if (n > 0 && turn >= 38) jumped |= index != turns[n - 1].value("index", -1) + 1;
        // Every word spelled without help scores ten.
        EXPECT_EQ(score_of(run, n), 10 * static_cast<int>(n));
    }
    EXPECT_TRUE(jumped) << "random from turn 38 on";
    EXPECT_EQ(run.burst_turns("turn"), (std::vector<int>{23, 37}));
    for (size_t n = 0; n + 1 < turns.size(); ++n) {
        auto after = classed(answered(run, n));
        int turn = turns[n].value("turn", -1);
        std::vector<std::string> want{"A", "praise"};
        if (turn == 23 || turn == 37) want.insert(want.end(), {"praise", "praise"});
        EXPECT_EQ(after, want) << "turn " << turn;
    }
}

TEST(SpellingTest, ThreeMissesShowTheLetterWithTheCorrectAndWithholdThePoints) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun run =
        run_in(dir, kRewardsOff + "<idle>G<idle>Q<idle>q<idle>Q<idle><shot shown>A<idle>T" +
                        "<idle>C<idle>A<idle>T<idle><Esc>");
    ASSERT_EQ(run.turns().size(), 3u) << run.r.trace_text();
    EXPECT_EQ(classed(answered(run, 0)),
              (std::vector<std::string>{"Q", "wrong", "Q", "wrong", "Q", "wrong", "thecorrect", "C",
                                        "A", "T"}))
        << "no praise after a shown letter";
    EXPECT_EQ(score_of(run, 1), 0) << "a letter shown at the first place withholds the points";
    EXPECT_EQ(classed(answered(run, 1)), (std::vector<std::string>{"C", "A", "T", "praise"}));
    EXPECT_EQ(score_of(run, 2), 10);

    // The shown C stands where a typed one would, and the three Qs are gone.
    WordRun typed = run_in(dir, kRewardsOff + "<idle>G<idle>C<idle><shot typed>");
    auto shown = run.r.shot("shown"), typed_c = typed.r.shot("typed");
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(typed_c.empty());
    EXPECT_EQ(shown.rgb, typed_c.rgb);
}

TEST(SpellingTest, EscAtALetterPromptEndsWithoutPointsPraiseOrReward) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun run = run_in(dir, "<idle>G<idle>C<idle><Esc>");
    ASSERT_EQ(run.turns().size(), 1u);
    EXPECT_EQ(classed(answered(run, 0)), (std::vector<std::string>{"C"}));
    auto esc = run.getch_of(27);
    ASSERT_FALSE(esc.is_null());
    auto menus = run.after_key(27, "menu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_LT(menus[0].value("t", 0.0) - esc.value("t", 0.0), 300.0) << "no pause, no reward";
    EXPECT_EQ(run.bursts(), 0);
    EXPECT_EQ(run.after_key(27, "speech_close").size(), 1u) << "the library is closed";

    // Esc in turn 23 still ends with the praise burst. The same seed starts at the same word.
    VoiceDir letters;
    letters.words(joined(repeated("A"), "\n"));
    WordRun probe = run_in(letters, kRewardsOff + "<idle>G<idle><Esc>");
    ASSERT_EQ(probe.turns().size(), 1u);
    int first = probe.turns()[0].value("turn", -1);
    WordRun at23 =
        run_in(letters, kRewardsOff + "<idle>G" + times("<idle>A", 23 - first) + "<idle><Esc>");
    ASSERT_EQ(at23.turns().back().value("turn", -1), 23);
    EXPECT_EQ(at23.burst_turns("turn"), std::vector<int>{23});
    EXPECT_EQ(classed(answered(at23, at23.turns().size() - 1)),
              (std::vector<std::string>{"praise", "praise"}))
        << "the burst's super and waytogo, no praise word";
}

TEST(SpellingTest, VoiceOffSaysNothingAndKeepsThePauses) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun run = run_in(dir, kVoiceOff + kRewardsOff + "<idle>G<idle>C<idle>A<idle>T<idle><Esc>");
    ASSERT_EQ(run.turns().size(), 2u);
    EXPECT_TRUE(run.r.events("tone").empty());
    EXPECT_EQ(run.said_in_turn(0), std::vector<std::string>{});
    for (const auto& o : run.r.events("speech_open"))
        EXPECT_NE(o.value("path", ""), "alphabet.slb");
    // 700 ms and 1000 ms while asking; 500 ms and 500 ms after the word.
    double ask = run.getch_of('C').value("t", 0.0) - run.turns()[0].value("t", 0.0);
    EXPECT_GE(ask, 1700.0);
    EXPECT_LT(ask, 1900.0);
    double done = run.turns()[1].value("t", 0.0) - run.getch_of('T').value("t", 0.0);
    EXPECT_GE(done, 1000.0);
    EXPECT_LT(done, 1200.0);
    EXPECT_EQ(score_of(run, 1), 10);
}

TEST(SpellingTest, TheShapesRewardFollowsOnlyAWordSpelledWithoutHelp) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    auto gap = [](const WordRun& run) {
        return run.turns().at(1).value("t", 0.0) - run.getch_of('T').value("t", 0.0);
    };
    WordRun on = run_in(dir, "<idle>G<idle>C<idle>A<idle>T<idle><Esc>");
    WordRun off = run_in(dir, kRewardsOff + "<idle>G<idle>C<idle>A<idle>T<idle><Esc>");
    WordRun shown = run_in(dir, "<idle>G<idle>C<idle>A<idle>Q<idle>Q<idle>Q<idle><Esc>");
    ASSERT_EQ(on.turns().size(), 2u);
    ASSERT_EQ(off.turns().size(), 2u);
    ASSERT_EQ(shown.turns().size(), 2u);
    EXPECT_GT(gap(on), gap(off) + 1000.0);
    // After a shown letter only the last 500 ms pause remains; "thecorrect" and "T" are said
    // after the third Q.
    double shown_gap = shown.turns().at(1).value("t", 0.0) - shown.getch_of('Q', 2).value("t", 0.0);
    EXPECT_LT(shown_gap, gap(off));
}

TEST(SpellingTest, TheScoreStandsAboveTheDashes) {
    VoiceDir dir;
    dir.words(joined(repeated("CAT"), "\n"));
    WordRun run =
        run_in(dir, kRewardsOff + "<idle>G<idle><shot zero>C<idle>A<idle>T<idle><shot ten>");
    auto zero = run.r.shot("zero"), ten = run.r.shot("ten");
    ASSERT_FALSE(zero.empty());
    ASSERT_FALSE(ten.empty());
    ASSERT_EQ(score_of(run, 1), 10);
    // "SCORE = 0 " and "SCORE = 10 " centred on (center_x, center_y - 120) of the play area:
    // the second has one digit more.
    auto text_pixels = [](const testsupport::Image& img) {
        const uint32_t bg = img.at(30, 40);
        int n = 0;
        for (int y = 26 + 175 - 120 - 20; y < 26 + 175 - 120 + 20; ++y)
            for (int x = 20; x < 620; ++x) n += img.at(x, y) != bg;
        return n;
    };
    EXPECT_GT(text_pixels(zero), 100);
    EXPECT_GT(text_pixels(ten), text_pixels(zero) + 20);
}

// No list at all, or one with no word: its message, one key, and back to the menu, whatever
// the rewards. (Turns on empty words used to score ten points a key.)
TEST(SpellingTest, AListWithNoWordScoresNothingAndLeavesOnAKey) {
    VoiceDir missing, empty;
    empty.words("");
    struct Case {
        const char* what;
        const VoiceDir& dir;
        std::string menu;
    };
    const Case cases[] = {{"missing list, rewards off", missing, kRewardsOff},
                          {"empty list, rewards off", empty, kRewardsOff},
                          {"empty list, rewards on", empty, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WordRun run = run_in(c.dir, c.menu + "<idle>G<idle>x");
        EXPECT_TRUE(run.turns().empty()) << run.r.trace_text();
        EXPECT_FALSE(run.getch_of('x').is_null()) << "a key is waited for";
        EXPECT_EQ(run.after_key('x', "menu").size(), 1u) << "back to the menu on it";
        EXPECT_TRUE(run.after_key('x', "say").empty());
        EXPECT_EQ(run.bursts(), 0);
        EXPECT_EQ(run.ended(), "script end");
    }
}

// A list of five words: every turn is one of them, in list order and then at random, and
// only a word spelled scores; the praise bursts come at the end of the list's first pass.
TEST(SpellingTest, AShortListNeverGivesATurnOnABlank) {
    const std::vector<std::string> five = {"GREAT", "CAT", "BYE", "DOG", "PIG"};
    VoiceDir dir;
    dir.words(joined(five, "\n"));
    dir.words_library({"CAT", "DOG", "PIG"});
    // Each turn is answered with the keys of whichever word it shows; a script cannot know,
    // so each word's letters are offered in turn: wrong ones cost misses, never points.
    WordRun run = run_in(dir, kRewardsOff + "<idle>G" + times("<idle>x", 30) + "<idle><Esc>");
    auto turns = run.turns();
    ASSERT_GE(turns.size(), 3u) << run.r.trace_text();
    for (const auto& t : turns) {
        const std::string word = t.value("word", "");
        EXPECT_NE(std::find(five.begin(), five.end(), word), five.end()) << t.dump();
        EXPECT_EQ(t.value("score", -1), 0) << "x spells none of them";
    }
    // The first pass runs from the start (0 to 4) to the last word, slot 4.
    int start = turns[0].value("index", -1);
    EXPECT_GE(start, 1);
    for (size_t n = 1; n < turns.size() && turns[n - 1].value("index", -1) < 4; ++n)
        EXPECT_EQ(turns[n].value("index", -1), turns[n - 1].value("index", -1) + 1);

    // Spelling each word right scores ten a word, never more.
    std::string keys = kRewardsOff + "<idle>G";
    WordRun probe = run_in(dir, keys + "<idle><Esc>");
    ASSERT_EQ(probe.turns().size(), 1u);
    // The same seed gives the same words: spell each as it comes by reading the last run.
    std::string spelled_keys;
    for (int round = 0; round < 6; ++round) {
        WordRun r = run_in(dir, keys + spelled_keys + "<idle><Esc>");
        const std::string word = r.turns().back().value("word", "");
        ASSERT_FALSE(word.empty());
        for (char c : word) spelled_keys += std::string("<idle>") + c;
    }
    WordRun all = run_in(dir, keys + spelled_keys + "<idle><Esc>");
    ASSERT_EQ(all.turns().size(), 7u) << all.r.trace_text();
    for (size_t n = 0; n < all.turns().size(); ++n)
        EXPECT_EQ(score_of(all, n), 10 * static_cast<int>(n)) << all.r.trace_text();
}

// One list of one word, typed at: what is said after the asking step of the first turn, and
// the score at the start of each later turn. "WORD" stands for the word as the voice says it.
// Space says the word again and is no try; keys are upper-cased, and a function key is one
// wrong try with no name (its scan code is flushed, not a second try); digits and signs are
// typed as themselves and not named; a list in small letters is upper-cased when it is loaded,
// so it can be typed in small letters or capitals (a small letter in the list used to be
// untypable).
TEST(SpellingTest, KeysTypedAtTheLetterPrompts) {
    struct Case {
        const char* what;
        const char* list_word;
        std::vector<std::string> library;  // the words library's words; none: the voice's
        std::string keys;                  // after G
        const char* shown_word;            // the word of the turns
        std::vector<std::string> answered;
        std::vector<int> scores;  // at the start of turns 2, 3, ...
    };
    const Case cases[] = {
        {"space says the word again",
         "CAT",
         {},
         "<idle><Space><idle>C<idle><Space><idle>A<idle>T",
         "CAT",
         {"WORD", "C", "WORD", "A", "T", "praise"},
         {10}},
        {"small letters and a function key",
         "CAT",
         {},
         "<idle>c<idle><F1><idle>a<idle>t",
         "CAT",
         {"C", "wrong", "A", "T", "praise"},
         {10}},
        {"digits and signs", "1+", {}, "<idle>1<idle>=<idle>+", "1+", {"wrong", "praise"}, {10}},
        {"a list in small letters",
         "cat",
         {"CAT"},
         "<idle>c<idle>a<idle>t<idle>C<idle>A<idle>T",
         "CAT",
         {"C", "A", "T", "praise"},
         {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceDir dir;
        dir.words(joined(repeated(c.list_word), "\n"));
        if (!c.library.empty()) dir.words_library(c.library);
        WordRun run = run_in(dir, kRewardsOff + "<idle>G" + c.keys + "<idle><Esc>");
        ASSERT_EQ(run.turns().size(), c.scores.size() + 1) << run.r.trace_text();
        EXPECT_EQ(run.turns()[0].value("word", ""), c.shown_word);
        std::vector<std::string> want = c.answered;
        for (std::string& k : want)
            if (k == "WORD") k = wordtest::said_word(run.turn_indexes()[0], c.shown_word);
        EXPECT_EQ(classed(answered(run, 0)), want);
        for (size_t n = 0; n < c.scores.size(); ++n)
            EXPECT_EQ(score_of(run, n + 1), c.scores[n]) << "turn " << n + 2;
    }
}

}  // namespace
