// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item E, find the letter, run headless from the menu. The letters are random, so each
// game is scripted turn by turn: the script so far is run up to the prompt of the next turn,
// and the letter named there decides the keys that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "kit/kit.hpp"
#include "letters_cde/story.hpp"
#include "platform/dosrt.hpp"
#include "platform/font_data.hpp"

namespace letters {
namespace {

enum Play {
    FOUND,             // the right letter at once, as a capital
    FOUND_SMALL,       // the right letter at once, as a small letter
    WRONG_THEN_RIGHT,  // another letter, then the right one
    F1_THEN_RIGHT,     // a function key, then the right letter
    MISSED,            // a digit twice
    ESC_FIRST,         // Esc at the first try
    WRONG_THEN_ESC,    // a digit, then Esc at the second try
    RIGHT_THEN_ESC,    // the right letter with Esc straight after it, read in the rise
    MISSED_THEN_ESC,   // a digit twice, then Esc during the sink
};

// The last time a key of this code was typed in the run.
size_t last_key_pushed(const RunResult& r, int code) {
    size_t last = r.trace.size();
    for (size_t i = find_key_pushed(r, code); i < r.trace.size();
         i = find_key_pushed(r, code, i + 1))
        last = i;
    return last;
}

// A game scripted turn by turn, with the story it must tell.
struct Game {
    explicit Game(std::string display = "vga") : display_(std::move(display)) {}

    RunResult run(const std::string& keys) const {
        RunOptions opt;
        opt.keys = keys;
        opt.display = display_;
        return testsupport::run_headless(opt);
    }

    // Runs the game so far to the prompt of the next turn and learns its letter.
    char next_turn() {
        keys_ += "<idle>";
        ++turn_;
        RunResult r = run(keys_);
        std::vector<std::string> t = story_tokens(r);
        if (t.empty() || t.back().size() != 1 || t.back()[0] < 'A' || t.back()[0] > 'Z') {
            ADD_FAILURE() << "no letter named at turn " << turn_ << ": " << story(r);
            return '?';
        }
        want_ += " ~20 .";
        if (turn_ == 1 || turn_ == 2 || turn_ == 5) want_ += " find";
        want_ += std::string(" ") + t.back();
        letters_.push_back(t.back()[0]);
        return t.back()[0];
    }

    // One turn; a shot, if named, is taken at its prompt.
    void play(Play p, const std::string& shot = "") {
        const char l = next_turn();
        if (!shot.empty()) keys_ += "<shot " + shot + ">";
        const std::string key(1, l), small(1, static_cast<char>(l - 'A' + 'a'));
        const std::string other(1, static_cast<char>((l - 'A' + 1) % 26 + 'A'));
        switch (p) {
            case FOUND:
                add(key, "[" + key + "] PRAISE ~10 .");
                break;
            case FOUND_SMALL:
                add(small, "[" + small + "] PRAISE ~10 .");
                break;
            case WRONG_THEN_RIGHT:
                add(other + "<idle>" + key, "[" + other + "] tryagain [" + key + "] PRAISE ~10 .");
                break;
            case F1_THEN_RIGHT:
                // F1 comes as 0 and then its scan code 59, which shows as ';'.
                add("<F1><idle>" + key, "[0] [;] tryagain [" + key + "] PRAISE ~10 .");
                break;
            case MISSED:
                add("1<idle>1", "[1] tryagain [1] REGRET ~10 .");
                break;
            case ESC_FIRST:
                add("<Esc>", "[Esc] .");
                break;
            case WRONG_THEN_ESC:
                add("1<idle><Esc>", "[1] tryagain [Esc] .");
                break;
            case RIGHT_THEN_ESC:
                add(key + "<Esc>", "[" + key + "] PRAISE ~2 [Esc] .");
                break;
            case MISSED_THEN_ESC: {
                // The second try is followed by a flush, so Esc has to come during the sink
                // itself: between the tones of its first step, as a trial run shows them.
                RunResult probe = run(keys_ + "1<idle>1<idle>");
                size_t pushed = last_key_pushed(probe, '1');
                size_t second = find_tone(probe, 81, pushed);
                ASSERT_LT(second, probe.trace.size()) << probe.trace_text();
                long wait = std::lround(time_of(probe, second) + 5 - time_of(probe, pushed));
                add("1<idle>1<wait " + std::to_string(wait) + "><Esc>",
                    "[1] tryagain [1] REGRET ~2 [Esc] .");
                break;
            }
        }
    }

    void add(const std::string& keys, const std::string& story) {
        keys_ += keys;
        want_ += " " + story;
    }

    std::string display_;
    std::vector<char> letters_;  // the letter of each turn, as named
    std::string keys_ = "<idle>E";
    std::string want_ = "HI [E] THANKYOU";
    int turn_ = 0;
};

void expect_story(const RunResult& r, const std::string& want, const std::string& what) {
    EXPECT_FALSE(r.timed_out) << what;
    std::string m = story_mismatch(story_tokens(r), split(want));
    EXPECT_TRUE(m.empty()) << what << "\n" << m << "\nwhole story: " << story(r);
}

// "~20 ." is the fly-in, "~10 ." a whole rise or sink; "find" comes in turns 1, 2 and 5.
TEST(FindTheLetter, PlaysGiveTheirStories) {
    struct Case {
        const char* what;
        std::vector<Play> plays;
    };
    const Case cases[] = {
        {"found at once, also with a small letter", {FOUND, FOUND_SMALL, ESC_FIRST}},
        {"two tries: another letter, then the right one", {WRONG_THEN_RIGHT, ESC_FIRST}},
        {"a function key is a wrong first try and its second code is dropped",
         {F1_THEN_RIGHT, ESC_FIRST}},
        {"missed after two tries", {MISSED, ESC_FIRST}},
        {"Esc at the first try ends the game without a word", {ESC_FIRST}},
        {"Esc at the second try ends the game without a regret", {WRONG_THEN_ESC}},
        {"Esc in the rise ends the game after the turn", {RIGHT_THEN_ESC}},
        {"Esc in the sink ends the game after the turn", {MISSED, MISSED_THEN_ESC}},
        {"\"find\" in turns 1, 2 and 5 only",
         {MISSED, MISSED, MISSED, MISSED, MISSED, MISSED, ESC_FIRST}},
    };
    for (const Case& c : cases) {
        Game g;
        for (Play p : c.plays) g.play(p);
        RunResult r = g.run(g.keys_);
        expect_story(r, g.want_, c.what);
        // Speech closed at the end; the menu is back and waits for its next key.
        EXPECT_EQ(r.events("speech_open").size(), r.events("speech_close").size()) << c.what;
        ASSERT_FALSE(r.events("exit").empty());
        EXPECT_EQ(r.events("exit").back().value("reason", ""), "script end") << c.what;
    }
}

// Each turn draws its letter, then its colour, then (voice on) its praise or regret word, from
// the one generator that the seed starts: the same draws here give the same letters and words.
TEST(FindTheLetter, TurnsDrawLetterColourAndWordInOrder) {
    const std::vector<Play> plays = {FOUND, MISSED, WRONG_THEN_RIGHT, MISSED, FOUND, MISSED};
    Game g;
    for (Play p : plays) g.play(p);
    g.play(ESC_FIRST);
    RunResult r = g.run(g.keys_);

    static const char* const kPraise[] = {"good",      "great", "waytogo", "thatit",  "yougotit",
                                          "excellent", "super", "correct", "perfect", "alright"};
    static const char* const kRegret[] = {"oops", "almost", "oops", "nexttime"};
    dos::srand(1);  // the run's --seed
    std::vector<char> letters;
    std::vector<std::string> words;
    for (Play p : plays) {
        letters.push_back(static_cast<char>('A' + rand_scaled(26)));
        rand_scaled(7);
        // The rare top draws (4 and 10) say nothing.
        if (p == MISSED) {
            if (int k = rand_scaled(4); k < 4) words.push_back(kRegret[k]);
        } else if (int k = rand_scaled(10); k < 10) {
            words.push_back(kPraise[k]);
        }
    }
    letters.push_back(static_cast<char>('A' + rand_scaled(26)));
    EXPECT_EQ(g.letters_, letters);
    std::vector<std::string> said;
    for (const std::string& k : r.said())
        if (k.size() > 1 && k != "HI" && k != "THANKYOU" && k != "find" && k != "tryagain")
            said.push_back(k);
    EXPECT_EQ(said, words) << story(r);
}

TEST(FindTheLetter, RiseAndSinkSoundTheirTonePairs) {
    Game g;
    g.play(FOUND);
    g.play(MISSED);
    g.play(ESC_FIRST);
    RunResult r = g.run(g.keys_);
    const std::vector<int> pairs = {61, 81, 124, 164, 189, 249, 256, 336, 325, 425};
    // The rise follows the praise word, the sink the regret word.
    std::vector<size_t> starts;
    for (size_t i = 0; i < r.trace.size(); ++i) {
        const auto& e = r.trace[i];
        if (e.value("ev", "") != "say") continue;
        std::string k = e.value("key", "");
        if (k.size() > 1 && k != "HI" && k != "THANKYOU" && k != "find" && k != "tryagain")
            starts.push_back(i);
    }
    ASSERT_EQ(starts.size(), 2u) << story(r);
    for (size_t s : starts) {
        std::vector<int> t = tones_between(r, s, r.trace.size());
        ASSERT_GE(t.size(), pairs.size());
        EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 10), pairs);
    }
}

TEST(FindTheLetter, WithTheVoiceOffNothingSoundsButTheWaitsStay) {
    Game g;
    g.keys_ = "<idle>I<idle>S<idle>E";
    g.keys_ += "<idle>1<idle>1<idle>1<idle>1<idle><Esc>";
    RunResult r = g.run(g.keys_);
    expect_story(r, "HI [I] THANKYOU [S] [E] . [1] [1] . [1] [1] . [Esc] .", "voice off");
    for (const auto& e : r.events("speech_open")) {
        std::string path = e.value("path", "");
        for (char& ch : path) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(path.find("alphabet"), std::string::npos) << e.dump();
    }
    // From the second try of turn 1 to the first of turn 2: the sink's five steps of 25 ms and
    // the fly-in's ten of 35 ms.
    size_t second = find_getch(r, '1', find_getch(r, '1') + 1);
    size_t next = find_getch(r, '1', second + 1);
    EXPECT_GE(time_of(r, next) - time_of(r, second), 5 * 25 + 10 * 35);
}

// Whether the cell of a size-3 letter centred at (x, y) of the play area (which starts at
// (15, 26)) shows exactly that letter's glyph: ink where the font has a dot, background
// elsewhere. The bottom dot row (only Q's tail uses it) is left out: the serifs of the big
// rows under the second found row reach into it.
bool glyph_at(const Image& img, int x, int y, char letter, uint32_t bg) {
    const uint8_t* rows = fontdata::bitmap8x8[static_cast<unsigned char>(letter)];
    const int left = 15 + x - 12, top = 26 + y - 12;
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 24; ++c) {
            bool dot = rows[r / 3] & (0x80 >> (c / 3));
            if (dot != (img.at(left + c, top + r) != bg)) return false;
        }
    return true;
}

// What the rows depend on: the screen's size, whether it has the third found row, and the
// rows' heights (lower on Hercules).
struct Screen {
    const char* display;
    int max_x, max_y;
    bool third_row;
    int row1_y, row2_y, missed_y;
    uint32_t bg;  // red on colour screens, black on two-colour ones
};

// Where the found and missed letters are collected, checked on the screen at the prompt of
// the turn after the 40th found letter; the 41st brings the praise burst and a cleared area.
void check_rows(const Screen& s) {
    SCOPED_TRACE(s.display);
    const bool herc = std::string(s.display) == "herc";
    Game g(s.display);
    for (int i = 0; i < 3; ++i) g.play(MISSED);
    for (int i = 0; i < 40; ++i) g.play(i % 2 ? FOUND_SMALL : FOUND);
    g.play(FOUND, "rows");
    g.want_ += " ~51 . super waytogo";
    // Both collections start again after the burst.
    g.play(MISSED, "cleared");
    g.play(FOUND);
    g.play(ESC_FIRST, "after");
    RunResult r = g.run(g.keys_);
    expect_story(r, g.want_, "46 turns and the burst");
    ASSERT_EQ(g.letters_.size(), 47u);

    Image img = r.shot("rows");
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(img.w, s.max_x + 1);
    const uint32_t bg = s.bg;
    // The play area runs from (15, 26) to (max_x - 15, max_y - 10); beyond it is the frame.
    auto empty_at = [&](const Image& im, int x, int y) {
        return !has_ink(im, std::max(15, 15 + x - 12), std::max(26, 26 + y - 12),
                        std::min(s.max_x - 15, 15 + x + 12), std::min(s.max_y - 10, 26 + y + 12),
                        bg);
    };
    auto fits = [&](int x) { return 15 + x + 11 <= s.max_x - 15; };
    // Turns 1 to 3 were missed, turns 4 to 43 found.
    for (int n = 1; n <= 40; ++n) {
        const char l = g.letters_[static_cast<size_t>(n + 2)];
        int x = 30 * n, y = s.row1_y;
        if (n >= 20) x = 30 * (n - 19), y = s.row2_y;
        if (n >= 39 && s.third_row) x = 30 * (n - 38), y = 65;
        if (!fits(x)) {
            // Without the third row 39 and 40 run on along the second, at x = 600 and 630;
            // a character that does not fit whole in the play area is left out.
            EXPECT_TRUE(empty_at(img, x, y)) << "found " << n;
        } else if (herc && y == s.row2_y && x > 100 && x < 540) {
            // On Hercules the second row lies under the big rows, which overdraw it while
            // they stand (as here, at the prompt); see CollectedRowsStayWhole below.
        } else {
            EXPECT_TRUE(glyph_at(img, x, y, l, bg)) << "found " << n << " " << l;
        }
    }
    if (!herc) {  // there the second row reaches down to where the third would be
        EXPECT_EQ(empty_at(img, 30, 65), !s.third_row);
        EXPECT_TRUE(empty_at(img, 90, 65));
    }
    for (int m = 1; m <= 3; ++m) {
        const char l = g.letters_[static_cast<size_t>(m - 1)];
        EXPECT_TRUE(glyph_at(img, 30 * m, s.missed_y, l, bg)) << "missed " << m << " " << l;
    }
    EXPECT_TRUE(empty_at(img, 120, s.missed_y));

    Image cleared = r.shot("cleared");
    ASSERT_FALSE(cleared.empty());
    for (int n = 1; n <= 19; ++n) EXPECT_TRUE(empty_at(cleared, 30 * n, s.row1_y)) << "found " << n;
    for (int m = 1; m <= 3; ++m)
        EXPECT_TRUE(empty_at(cleared, 30 * m, s.missed_y)) << "missed " << m;

    Image after = r.shot("after");
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(glyph_at(after, 30, s.missed_y, g.letters_[44], bg));
    EXPECT_TRUE(empty_at(after, 120, s.missed_y));
    EXPECT_TRUE(glyph_at(after, 30, s.row1_y, g.letters_[45], bg));
    EXPECT_TRUE(empty_at(after, 60, s.row1_y));
}

const Screen kEga{"ega", 639, 349, true, 15, 40, 349 - 50, testsupport::palette(4)};
const Screen kCga{"cga", 639, 199, false, 15, 40, 199 - 50, testsupport::palette(0)};
const Screen kMcga{"mcga", 639, 199, false, 15, 40, 199 - 50, testsupport::palette(0)};
// Hercules is wide enough for 39 and 40 at the end of the second row (41 would be at 660).
const Screen kHerc{"herc", 719, 347, false, 20, 50, 347 - 60, testsupport::palette(0)};

TEST(FindTheLetter, FoundAndMissedRowsOnEachScreen) {
    for (const Screen& s : {kEga, kCga, kHerc}) check_rows(s);
}

// On the two-colour and Hercules screens the big rows and the rising and sinking letter pass
// over the collected rows; the collected letters must stay whole once those have gone. Seen as
// the next turn's letter begins to fly in, when nothing else is on the play area: every found
// and missed letter shows exactly its glyph (on CGA found 10, 11, 29, 30 and missed 10, 11 are
// where the rise and the sink pass; on Hercules the second found row lies under the big rows).
void check_rows_whole(const Screen& s) {
    SCOPED_TRACE(s.display);
    Game g(s.display);
    const int missed = 11;
    for (int i = 0; i < missed; ++i) g.play(MISSED);
    for (int i = 0; i < 40; ++i) g.play(FOUND);
    // The 40th found letter's turn ends; the next letter's fly-in starts with its first tone.
    RunResult probe = g.run(g.keys_ + "<idle>");
    const size_t pushed = last_key_pushed(probe, g.letters_.back());
    size_t tone = pushed;
    for (int i = 0; i < 11; ++i) tone = find_event(probe, "tone", tone + 1);  // past the rise
    ASSERT_LT(tone, probe.trace.size()) << probe.trace_text();
    const long wait = std::lround(time_of(probe, tone) + 5 - time_of(probe, pushed));
    g.keys_ += "<wait " + std::to_string(wait) + "><shot whole>";
    RunResult r = g.run(g.keys_);
    Image img = r.shot("whole");
    ASSERT_FALSE(img.empty()) << r.trace_text();
    auto fits = [&](int x) { return 15 + x + 11 <= s.max_x - 15; };
    int checked = 0;
    for (int n = 1; n <= 40; ++n) {
        const char l = g.letters_[static_cast<size_t>(missed + n - 1)];
        int x = 30 * n, y = s.row1_y;
        if (n >= 20) x = 30 * (n - 19), y = s.row2_y;
        if (!fits(x)) continue;
        EXPECT_TRUE(glyph_at(img, x, y, l, s.bg)) << "found " << n << " " << l;
        ++checked;
    }
    for (int m = 1; m <= missed; ++m) {
        const char l = g.letters_[static_cast<size_t>(m - 1)];
        EXPECT_TRUE(glyph_at(img, 30 * m, s.missed_y, l, s.bg)) << "missed " << m << " " << l;
        ++checked;
    }
    EXPECT_GE(checked, 49);
}

TEST(FindTheLetter, CollectedRowsStayWholeOnTwoColourAndHercules) {
    for (const Screen& s : {kCga, kMcga, kHerc}) check_rows_whole(s);
}

}  // namespace
}  // namespace letters
