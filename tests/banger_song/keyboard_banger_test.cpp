// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard banger through headless runs of the program: the kinds and words of the turns,
// their turn windows and the praise bursts, the settling time at the start of a burst, Esc in
// the burst and in the closing figures, the voice switched off and the two-colour displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "banger_song/voices.hpp"
#include "support/headless_run.hpp"

namespace {

using nlohmann::json;
using testsupport::Image;
using testsupport::palette;
using testsupport::RunOptions;
using testsupport::RunResult;
using Words = std::vector<std::string>;

constexpr int ESC = 27;
constexpr double BOX_MS = 10;  // about what drawing a word box costs on the clock

// One turn of the banger as its trace tells it.
struct Turn {
    int number = 0, kind = -1, items = 0;
    double start = 0;      // the burst begins
    Words before;          // said between the previous turn and this burst: the praise words
    int tones_before = 0;  // tones there: the praise burst's sweep
    bool ended = false;    // the burst is over
    bool interrupted = false;
    int end_item = 0, end_step = 0, end_key = -1;
    double end = -1;
    Words words;     // said after the burst
    int finale = 0;  // 1 squares, 2 fan, 3 nothing; 0 when not reached
    double finale_t = -1;
    std::map<std::string, double> fan;  // when each side of the fan began
};

std::vector<Turn> turns_of(const RunResult& r) {
    std::vector<Turn> turns;
    Words said;
    int tones = 0;
    bool in_word = false;
    for (const json& e : r.trace) {
        const std::string ev = e.value("ev", "");
        const double t = e.value("t", 0.0);
        if (ev == "speech_open") {
            said.clear();
            tones = 0;
        } else if (ev == "tone") {
            ++tones;
        } else if (ev == "say") {
            (in_word ? turns.back().words : said).push_back(e.value("key", ""));
        } else if (ev == "banger_turn") {
            Turn u;
            u.number = e.value("turn", 0);
            u.kind = e.value("kind", -1);
            u.items = e.value("items", 0);
            u.start = t;
            u.before = said;
            u.tones_before = tones;
            turns.push_back(u);
            said.clear();
            tones = 0;
        } else if (ev == "banger_burst_end" && !turns.empty()) {
            Turn& u = turns.back();
            u.ended = true;
            u.interrupted = e.value("interrupted", false);
            u.end_item = e.value("item", 0);
            u.end_step = e.value("step", 0);
            u.end_key = e.value("key", -1);
            u.end = t;
            in_word = true;
        } else if (ev == "banger_finale" && !turns.empty()) {
            turns.back().finale = e.value("choice", 0);
            turns.back().finale_t = t;
            in_word = false;
            said.clear();
            tones = 0;
        } else if (ev == "banger_fan" && !turns.empty()) {
            turns.back().fan[e.value("side", "")] = t;
        }
    }
    return turns;
}

// What the word of a picture kind brings in turn r: "yousay" before the box, the words after.
Words words_for(int kind, int r) {
    auto in = [r](int after, int before) { return after < r && r < before; };
    Words w;
    auto add = [&w](bool when, const char* key) {
        if (when) w.push_back(key);
    };
    switch (kind) {
        case 0:
            add(true, "hi"), add(in(14, 28), "dada"), add(in(28, 64), "mama");
            break;
        case 1:
            add(in(0, 8), "yousay"), add(true, "hi"), add(in(14, 28), "mama");
            add(in(28, 64), "dada");
            break;
        case 2:
            add(in(14, 58), "bye"), add(true, "dada");
            break;
        case 3:
            add(true, "mama"), add(in(12, 58), "iloveu");
            break;
        case 4:
            add(true, "iloveu"), add(in(14, 38), "mama"), add(in(38, 64), "dada");
            break;
        case 5:
            add(true, "BYE"), add(in(0, 18), "BYE"), add(in(18, 58), "dada");
            break;
        case 6:
            add(in(0, 8), "yousay"), add(true, "thankyou");
            break;
        case 7:
            add(true, "please");
            break;
        case 8:
            add(true, "up"), add(in(18, 64), "please");
            break;
        case 9:
            add(in(0, 12), "yousay"), add(true, "drink"), add(in(14, 66), "please");
            break;
        case 10:
            add(in(12, 38), "yousay"), add(true, "ball");
            break;
        case 11:
            add(in(12, 38), "yousay"), add(true, "nose");
            break;
        case 12:
            add(true, "super");
            break;
        case 13:
            add(true, "a");
            break;
        case 14:
            add(true, "hug");
            break;
        case 15:
            add(true, "abcd");
            break;
        case 16:
            add(true, "happy");
            break;
        case 17:
            add(true, "great");
            break;
        default:
            break;  // 18: nothing
    }
    return w;
}

// A script whose steps fall at chosen moments of the activity. Each moment is read from a run
// of the script so far: the same seed and script give the same trace, so a step added after
// the last one changes nothing before it.
class Timed {
  public:
    Timed(RunOptions base, const std::string& start) : base_(std::move(base)) {
        base_.keys = start;
    }
    // Runs the script so far and the program on for `more_ms` after its last timed step, kept
    // going by a step that never falls due, so that a wait for a key does not end it early.
    RunResult probe(long long more_ms = 40000) const {
        RunOptions o = base_;
        o.keys += "<wait 1000000000>";
        o.max_time_ms = static_cast<long long>(last_) + more_ms;
        RunResult r = testsupport::run_headless(o);
        EXPECT_FALSE(r.timed_out);
        return r;
    }
    // Runs the whole script: it ends when the script is used up and the program waits for a key.
    RunResult run() const {
        RunOptions o = base_;
        o.max_time_ms = static_cast<long long>(last_) + 60000;
        RunResult r = testsupport::run_headless(o);
        EXPECT_FALSE(r.timed_out);
        return r;
    }
    // Appends a step (a key, <shot NAME>) that falls at time t of `probe`, a run of the script
    // so far.
    void at(const RunResult& probe, double t, const std::string& step) {
        double last = 0;
        for (const json& e : probe.trace) {
            const std::string ev = e.value("ev", "");
            if (ev == "key" || ev == "shot") last = std::max(last, e.value("t", 0.0));
        }
        auto wait = static_cast<long long>(std::ceil(t - last));
        base_.keys += "<wait " + std::to_string(std::max(0LL, wait)) + ">" + step;
        last_ = std::max(last, t);
    }
    // Appends steps as they are, such as "<idle>N".
    void then(const std::string& steps) { base_.keys += steps; }
    const std::string& script() const { return base_.keys; }

  private:
    RunOptions base_;
    double last_ = 0;
};

// Types `key` `offset_ms` after the burst of turn n begins.
::testing::AssertionResult key_in_burst(Timed& s, int n, const std::string& key, double offset_ms,
                                        long long more_ms = 40000) {
    RunResult probe = s.probe(more_ms);
    auto turns = turns_of(probe);
    if (turns.size() < static_cast<size_t>(n))
        return ::testing::AssertionFailure() << "turn " << n << " never began:\n"
                                             << probe.trace_text();
    s.at(probe, turns[n - 1].start + offset_ms, key);
    return ::testing::AssertionSuccess();
}

size_t count_events(const RunResult& r, const char* ev) {
    return r.events(ev).size();
}

class Banger : public ::testing::Test {
  protected:
    void SetUp() override { base_.data_dir = banger_song::write_voices(dir_); }
    RunOptions options(const std::string& display = "vga", long seed = 1) const {
        RunOptions o = base_;
        o.display = display;
        o.seed = seed;
        return o;
    }
    testsupport::TempDir dir_;
    RunOptions base_;
};

// Keys every two seconds for some sixty turns: wherever a key falls (in a burst, in a word,
// in a closing figure) each turn shows its kind and says the words of its kind and turn.
TEST_F(Banger, TurnsSayTheWordsOfTheirKindsInTheirWindows) {
    RunOptions o = options();
    o.keys = "<idle>A";
    for (int i = 0; i < 80; ++i) o.keys += "<wait 2000>x";
    o.keys += "<wait 2000><Esc><idle>Y";
    RunResult r = testsupport::run_headless(o);
    ASSERT_FALSE(r.timed_out);
    auto turns = turns_of(r);
    ASSERT_GE(turns.size(), 60u) << r.trace_text();
    int with_yousay = 0;
    for (size_t i = 0; i < turns.size(); ++i) {
        const Turn& u = turns[i];
        if (u.finale == 0) break;  // the last turn, cut short by Esc
        SCOPED_TRACE("turn " + std::to_string(u.number) + " kind " + std::to_string(u.kind));
        EXPECT_EQ(u.number, static_cast<int>(i) + 1);
        if (u.number <= 17) {
            EXPECT_EQ(u.kind, u.number) << "the first turns show the kinds in order";
        } else {
            EXPECT_TRUE(u.kind >= 0 && u.kind <= 18);
        }
        EXPECT_TRUE(u.items >= 20 && u.items <= 60) << u.items;
        if (u.end_key != ESC) {
            EXPECT_EQ(u.words, words_for(u.kind, u.number));
        }
        const bool praised = u.number == 18 || u.number == 36 || u.number == 56;
        EXPECT_EQ(u.before, praised ? (Words{"super", "waytogo"}) : Words{});
        EXPECT_EQ(u.tones_before, praised ? 51 : 0) << "the praise burst's rising sweep";
        with_yousay += !u.words.empty() && u.words[0] == "yousay";
    }
    // Turns 1, 6 and 9 say "yousay" first whatever the pace; the windows are not all empty.
    EXPECT_GE(with_yousay, 3);
}

TEST_F(Banger, BurstsThatNoKeyEndsRunAllTheirItems) {
    Timed s(options(), "<idle>A");
    // Turn 1 (stars) and turn 5 (pixels, which raise the burst to 200 items) run on their own.
    for (int n : {2, 3, 4, 6}) ASSERT_TRUE(key_in_burst(s, n, "x", 300));
    ASSERT_TRUE(key_in_burst(s, 7, "<Esc>", 300));
    s.then("<idle>Y");
    RunResult r = s.run();
    auto turns = turns_of(r);
    ASSERT_EQ(turns.size(), 7u) << r.trace_text();
    struct Expect {
        int turn, items, last_step;
        Words words;
    };
    for (const Expect& x :
         {Expect{1, turns[0].items, 399, {"yousay", "hi"}}, Expect{5, 200, 399, {"BYE", "BYE"}}}) {
        const Turn& u = turns[x.turn - 1];
        SCOPED_TRACE("turn " + std::to_string(x.turn));
        EXPECT_FALSE(u.interrupted);
        EXPECT_EQ(u.end_item, x.items);
        EXPECT_EQ(u.end_step, x.last_step) << "every item runs its 400 steps";
        EXPECT_EQ(u.words, x.words) << "the word follows as if a key had come";
    }
    EXPECT_LT(turns[4].items, 200) << "the stamp raised the count, not the set-up";
    for (int n : {2, 3, 4, 6}) {
        EXPECT_TRUE(turns[n - 1].interrupted) << n;
        EXPECT_EQ(turns[n - 1].end_key, 'x') << n;
    }
    EXPECT_EQ(count_events(r, "menu"), 2u);
}

TEST_F(Banger, SettlingTimeDropsKeysButEsc) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, double>> keys;  // typed this long into turn 1
        const char* answer;                                // to the exit question, if asked
        int end_key;
        Words words;
    };
    const Words hi = {"yousay", "hi"};
    const Case cases[] = {
        {"a letter in the first steps is dropped", {{"x", 1}, {"y", 300}}, "", 'y', hi},
        {"a letter after them ends the burst", {{"x", 300}}, "", 'x', hi},
        {"a digit ends it alike", {{"7", 300}}, "", '7', hi},
        {"a function key ends it alike", {{"<F1>", 300}}, "", 0, hi},
        {"Esc in the first steps ends it, and N goes on without the word",
         {{"<Esc>", 1}},
         "<idle>N",
         ESC,
         {}},
        {"Esc later ends it too", {{"<Esc>", 300}}, "<idle>N", ESC, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed s(options(), "<idle>A");
        for (const auto& [key, offset] : c.keys) ASSERT_TRUE(key_in_burst(s, 1, key, offset));
        s.then(c.answer);
        ASSERT_TRUE(key_in_burst(s, 2, "x", 300));
        ASSERT_TRUE(key_in_burst(s, 3, "<Esc>", 300));
        s.then("<idle>Y");
        RunResult r = s.run();
        auto turns = turns_of(r);
        ASSERT_EQ(turns.size(), 3u) << r.trace_text();
        const Turn& first = turns[0];
        EXPECT_TRUE(first.interrupted);
        EXPECT_EQ(first.end_key, c.end_key);
        EXPECT_EQ(first.words, c.words);
        if (c.end_key == ESC && c.keys.front().second < 5) {
            EXPECT_EQ(first.end_item, 1);
            EXPECT_LE(first.end_step, 20) << "within the settling time";
        } else {
            EXPECT_TRUE(first.end_item > 1 || first.end_step > 20) << "after the settling";
        }
        if (c.keys.size() > 1) {
            // The dropped key was read: the burst went on past it.
            bool read = false;
            for (const auto& e : r.events("getch"))
                read |= e.value("code", -1) == c.keys[0].first[0] && e.value("t", 0.0) < first.end;
            EXPECT_TRUE(read);
        }
        if (c.end_key != ESC) {
            // yousay, its 800 ms, hi, and the pause after the box.
            EXPECT_NEAR(first.finale_t - first.end,
                        banger_song::YOUSAY_MS + 800 + banger_song::WORD_MS + 700 + BOX_MS, BOX_MS);
        }
        EXPECT_EQ(turns[1].kind, 2);
        EXPECT_EQ(turns[1].words, (Words{"dada"}));
        // The run said the menu's words, the turns' words and nothing of turn 1 after an Esc.
        Words said = r.said();
        Words expected = {"HI", "THANKYOU"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        expected.push_back("dada");
        EXPECT_EQ(said, expected);
        EXPECT_EQ(count_events(r, "menu"), 2u) << "Y to the last question returns to the menu";
    }
}

// Esc during the closing figure: the loops that poll read it and the question follows; the
// fan's right side does not poll, so its Esc is read by the bottom side; the left side, the
// last, does not poll either, so its Esc is read at the end of the turn and ends the activity
// without a question.
TEST_F(Banger, EscDuringTheClosingFigure) {
    struct Case {
        const char* what;
        int choice;
        const char* side;  // the fan side the Esc falls in; "" for the squares
        const char* read_in;
        bool question;
    };
    const Case cases[] = {
        {"squares", 1, "", "", true},
        {"fan, top side", 2, "top", "top", true},
        {"fan, right side", 2, "right", "bottom", true},
        {"fan, bottom side", 2, "bottom", "bottom", true},
        {"fan, left side", 2, "left", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed s(options(), "<idle>A");
        int n = 1;
        RunResult probe;
        for (;; ++n) {
            ASSERT_LE(n, 20) << "no closing figure of this kind came";
            ASSERT_TRUE(key_in_burst(s, n, "x", 300));
            probe = s.probe();
            auto turns = turns_of(probe);
            ASSERT_GE(turns.size(), static_cast<size_t>(n));
            if (turns[n - 1].finale == c.choice) break;
        }
        const Turn t = turns_of(probe)[n - 1];
        double when = t.finale_t + 20;
        if (*c.side) {
            static const char* order[] = {"top", "right", "bottom", "left"};
            int i = static_cast<int>(
                std::find_if(order, order + 4,
                             [&](const char* s) { return std::string(s) == c.side; }) -
                order);
            double from = t.fan.at(c.side);
            double to = i < 3 ? t.fan.at(order[i + 1]) : from + 20;
            when = (from + to) / 2;
            ASSERT_LT(from + 1, to);
        }
        s.at(probe, when, "<Esc>");
        s.then("<idle>Y");
        RunResult r = s.run();
        auto turns = turns_of(r);
        ASSERT_EQ(turns.size(), static_cast<size_t>(n)) << "no further turn began";
        const Turn& u = turns.back();
        double esc_read = -1, y_read = -1;
        for (const auto& e : r.events("getch")) {
            if (e.value("code", -1) == ESC && e.value("t", 0.0) >= when && esc_read < 0)
                esc_read = e.value("t", 0.0);
            if (e.value("code", -1) == 'Y') y_read = e.value("t", 0.0);
        }
        ASSERT_GE(esc_read, 0) << r.trace_text();
        if (*c.read_in) {
            EXPECT_GE(esc_read, u.fan.at(c.read_in)) << "read by that side's poll";
        }
        Words said = r.said();
        ASSERT_FALSE(said.empty());
        if (c.question) {
            EXPECT_NE(said.back(), "menuletter") << "Y answered the question";
        } else {
            EXPECT_EQ(said.back(), "menuletter") << "no question: Y reached the menu";
        }
        EXPECT_GT(y_read, esc_read);
        EXPECT_EQ(count_events(r, "menu"), 2u);
    }
}

TEST_F(Banger, CtrlAStartsItAndAFirstYesLeavesItsScreenUp) {
    struct Case {
        const char* what;
        bool first_no;
        size_t menus;
        const char* last_said;
    };
    const Case cases[] = {
        {"Y to the first question: no redraw, and the menu's prompt", false, 1, "menuletter"},
        {"N first: the question set the menu key, so the menu is redrawn", true, 2, "dada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed s(options(), "<idle><Ctrl-A>");
        ASSERT_TRUE(key_in_burst(s, 1, "<Esc>", 300));
        if (c.first_no) {
            s.then("<idle>N");
            ASSERT_TRUE(key_in_burst(s, 2, "x", 300));
            ASSERT_TRUE(key_in_burst(s, 3, "<Esc>", 300));
        }
        s.then("<idle>Y");
        RunResult r = s.run();
        EXPECT_EQ(count_events(r, "menu"), c.menus);
        ASSERT_FALSE(r.said().empty());
        EXPECT_EQ(r.said().back(), c.last_said);
        EXPECT_EQ(r.events("exit").back().value("reason", ""), "script end");
    }
}

// Kind 18 comes from rand_scaled(18) only when rand() gives 32767. With every burst ended by
// Esc in its first steps, each turn makes the same rand calls whatever the pace: 7, and 8 from
// turn 18 on, after the one of the set-up. Seed 11009 gives 32767 for the kind of turn 18.
TEST_F(Banger, KindEighteenDrawsAndSaysNothing) {
    Timed s(options("vga", 11009), "<idle>A");
    for (int n = 1; n <= 17; ++n) {
        ASSERT_TRUE(key_in_burst(s, n, "<Esc>", 1, 5000));
        s.then("<idle>N");
    }
    // Turn 18 runs on its own; Esc in turn 19 ends the run.
    ASSERT_TRUE(key_in_burst(s, 19, "<Esc>", 300));
    s.then("<idle>Y");
    RunResult r = s.run();
    auto turns = turns_of(r);
    ASSERT_GE(turns.size(), 18u);
    for (int n = 1; n <= 17; ++n) ASSERT_EQ(turns[n - 1].end_key, ESC) << n;
    const Turn& u = turns[17];
    ASSERT_EQ(u.kind, 18) << "the seed no longer reaches kind 18";
    EXPECT_EQ(u.before, (Words{"super", "waytogo"}));
    EXPECT_FALSE(u.interrupted);
    EXPECT_EQ(u.end_item, u.items) << "no stamp changes the item count";
    EXPECT_EQ(u.end_step, 99) << "100 steps an item";
    EXPECT_TRUE(u.words.empty());
    EXPECT_NEAR(u.finale_t - u.end, 700, 1) << "only the pause after the (missing) box";
}

TEST_F(Banger, VoiceOffSaysNothingAndKeepsOnlyTheBoxPause) {
    Timed s(options(), "<idle>I<idle>S<idle>A");
    ASSERT_TRUE(key_in_burst(s, 1, "x", 300));
    ASSERT_TRUE(key_in_burst(s, 2, "x", 300));
    ASSERT_TRUE(key_in_burst(s, 3, "<Esc>", 300));
    s.then("<idle>Y");
    RunResult r = s.run();
    EXPECT_EQ(r.said(), (Words{"HI", "THANKYOU"})) << "adult control was thanked for";
    auto turns = turns_of(r);
    ASSERT_EQ(turns.size(), 3u) << r.trace_text();
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(turns[n - 1].interrupted);
        EXPECT_NEAR(turns[n - 1].finale_t - turns[n - 1].end, 700 + BOX_MS, BOX_MS)
            << "no yousay wait";
    }
    for (const auto& e : r.events("speech_open"))
        EXPECT_LT(e.value("t", 0.0), turns[0].start) << "only the greeting opened a library";
}

// The word box of turn 1 ("HI") during the pause after its word, on the three kinds of
// display: cyan with red text on EGA; on CGA the same place with black text on white; on
// Hercules black on white and 40 pixels to the right.
TEST_F(Banger, TwoColourDisplaysShiftTheBoxAndBlackenItsWord) {
    struct Case {
        const char* display;
        int x, y;  // the box's top-left corner on the screen
        int fewest_items, most_items;
    };
    const Case cases[] = {
        {"vga", 1 + 270, 9 + 174 - 30, 20, 60},
        {"cga", 1 + 270, 9 + 99 - 30, 15, 35},
        {"herc", 1 + 40 + 270, 9 + 173 - 30, 15, 35},
    };
    Image reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Timed s(options(c.display), "<idle>A");
        ASSERT_TRUE(key_in_burst(s, 1, "x", 300));
        RunResult probe = s.probe();
        auto turns = turns_of(probe);
        ASSERT_FALSE(turns.empty());
        ASSERT_GT(turns[0].finale_t, 0);
        s.at(probe, turns[0].finale_t - 350, "<shot box>");
        for (int n = 2; n <= 5; ++n) ASSERT_TRUE(key_in_burst(s, n, "x", 300));
        ASSERT_TRUE(key_in_burst(s, 6, "<Esc>", 300));
        s.then("<idle>Y");
        RunResult r = s.run();
        for (const Turn& u : turns_of(r))
            EXPECT_TRUE(u.items >= c.fewest_items && u.items <= c.most_items) << u.items;
        Image img = r.shot("box");
        ASSERT_FALSE(img.empty());
        // "HI" at size 5 is 80 by 40: the box is 98 by 58, its frame 3 pixels thick.
        const int w = 98 - 6, h = 58 - 6;
        if (reference.empty()) {
            reference.w = w;
            reference.h = h;
            int red = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t p = img.at(c.x + 3 + x, c.y + 3 + y);
                    ASSERT_TRUE(p == palette(3) || p == palette(4)) << x << "," << y;
                    reference.rgb.push_back(p);
                    red += p == palette(4);
                }
            EXPECT_GT(red, 300) << "the red word";
            EXPECT_EQ(img.at(c.x, c.y + 20), palette(15)) << "the light left edge";
            EXPECT_EQ(img.at(c.x + 97, c.y + 20), palette(8)) << "the dark right edge";
            continue;
        }
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t want = reference.at(x, y) == palette(4) ? palette(0) : palette(15);
                mismatches += img.at(c.x + 3 + x, c.y + 3 + y) != want;
            }
        EXPECT_EQ(mismatches, 0) << "the EGA box's word, black on white, at this place";
    }
}

// The pace of a burst that no key ends, on the virtual clock: 40 items of stars about 8 s
// (taken as within a quarter of it), and the 200 items of pixels at most 10 s. Pixels are the
// cheapest stamp, but a burst of them that flashes by in less than half the stars' time is
// not the banger's pace either.
TEST_F(Banger, BurstsKeepTheirPaceOnEveryDisplay) {
    struct Case {
        const char* display;
        long seed;
    };
    const Case cases[] = {{"vga", 1},   {"vga", 2}, {"vga", 3},  {"ega", 1},
                          {"ega64", 1}, {"cga", 1}, {"mcga", 2}, {"herc", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " seed " + std::to_string(c.seed));
        RunOptions o = options(c.display, c.seed);
        o.keys = "<idle>A<wait 1000000000>";
        o.max_time_ms = 150000;
        RunResult r = testsupport::run_headless(o);
        auto turns = turns_of(r);
        ASSERT_GE(turns.size(), 5u) << r.trace_text();
        // Turn 1 stamps stars, turn 5 pixels (which raise the burst to 200 items).
        const Turn& stars = turns[0];
        const Turn& pixels = turns[4];
        ASSERT_TRUE(stars.ended && !stars.interrupted);
        ASSERT_TRUE(pixels.ended && !pixels.interrupted);
        ASSERT_EQ(stars.end_step, 399) << "a star item has 400 steps";
        ASSERT_EQ(pixels.end_item, 200);
        const double per_40 = (stars.end - stars.start) / 1000 * 40 / stars.end_item;
        EXPECT_GE(per_40, 6.0);
        EXPECT_LE(per_40, 10.0);
        const double pixel_s = (pixels.end - pixels.start) / 1000;
        EXPECT_GE(pixel_s, 4.0);
        EXPECT_LE(pixel_s, 10.0);
    }
}

}  // namespace
