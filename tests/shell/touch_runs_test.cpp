// SPDX-License-Identifier: GPL-3.0-or-later
// The program by touch, headless, in the window of a portrait phone (390 by 844): the menu's
// lines, the pad's look and when it comes, and the parent's way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_run.hpp"

namespace {

using testsupport::Image;
using testsupport::RunOptions;
using testsupport::RunResult;

const std::string kPhone = "<window 390 844>";
// Before the first touch the 390 by 292 picture is centred; from it on, at the top, with the
// pad's 552 rows below it.
constexpr int kPadTop = 292;
// The gesture: the top left corner held 3 s, then the bottom right one tapped.
const std::string kCorners = "<touchdown 4 4><wait 3100><touchup 4 4><touch 386 840>";

RunResult run(const std::string& keys) {
    RunOptions o;
    o.keys = kPhone + keys;
    return run_headless(o);
}

// The first code the program read after its menu was drawn, or -1.
std::vector<int> read_codes(const RunResult& r) {
    std::vector<int> codes;
    for (const auto& e : r.events("getch")) codes.push_back(e["code"].get<int>());
    return codes;
}

int count_colour(const Image& im, int x0, int y0, int x1, int y1, uint32_t c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += im.at(x, y) == c;
    return n;
}

TEST(TouchRuns, EachMenuLineChoosesItsItemButTheEscLineNothing) {
    for (int line = 0; line < 10; ++line) {
        SCOPED_TRACE(line);
        // The first touch, on the bar above the picture, brings the pad's room; then the line
        // (screen y 58 + 28 n, x 100), in window pixels of the picture at the top.
        const int wy = (58 + 28 * line) * 292 / 350 + 1, wx = 62;
        RunResult r = run("<idle><touch 195 100><idle><touch " + std::to_string(wx) + " " +
                          std::to_string(wy) + "><idle>");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::vector<int> codes = read_codes(r);
        if (line < 9) {
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes[0], 'a' + line);
        } else {
            EXPECT_TRUE(codes.empty()) << codes[0];
            EXPECT_TRUE(r.events("touch_key").empty());
        }
    }
}

TEST(TouchRuns, TheParentsGestureOpensTheExitQuestionAndItsYLeaves) {
    struct Case {
        const char* what;
        std::string keys;
        std::vector<int> codes;  // read by the program
        const char* reason;
    };
    const std::string first = "<idle><touch 195 100><idle>";
    // The question's pad: Y over N, each 390 by 276; its Y in the picture's box too.
    const Case cases[] = {
        {"Y on the pad", first + kCorners + "<idle><touch 195 430>", {27, 'y'}, "normal"},
        {"Y in the question's box",
         first + kCorners + "<idle><touch 245 145>",
         {27, 'y'},
         "normal"},
        {"N on the pad stays",
         first + kCorners + "<idle><touch 195 700><idle>",
         {27, 'n'},
         "script end"},
        {"held 2.5 s: no question",
         first + "<touchdown 4 4><wait 2500><touchup 4 4><touch 386 840><idle>",
         {},
         "script end"},
        {"the same corner twice",
         first + "<touchdown 4 4><wait 3100><touchup 4 4><touch 4 4><idle>",
         {},
         "script end"},
        // From inside an activity (the talking keyboard: its first tap, a letter, then Esc
        // asks), the gesture goes back to the menu.
        {"from an activity",
         first + "<touch 62 119><idle><touch 300 100><idle>" + kCorners +
             "<idle><touch 195 430><idle>",
         {'d', -1, 27, 'y'},
         "script end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = run(c.keys);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::vector<int> codes = read_codes(r);
        ASSERT_EQ(codes.size(), c.codes.size()) << r.trace_text();
        for (size_t i = 0; i < codes.size(); ++i)
            if (c.codes[i] >= 0) {
                EXPECT_EQ(codes[i], c.codes[i]) << i;
            }
        EXPECT_EQ(r.events("exit").back()["reason"], c.reason);
    }
}

// In every language the question's own answers take a tap: across its box, from left to
// right, taps give nothing, then Y, then N (never an N before a Y), whatever the question's
// wording ("? Y/N", "Y = JA, N = NEIN").
TEST(TouchRuns, TheExitQuestionsOwnYAndNTakeATapInEveryLanguage) {
    std::vector<std::string> langs = {"en"};
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(LETRAVOX_SOURCE_DIR) / "po"))
        if (e.path().extension() == ".po") langs.push_back(e.path().stem().string());
    std::sort(langs.begin(), langs.end());
    ASSERT_GT(langs.size(), 1u);
    const std::string first = "<idle><touch 195 100><idle>";
    for (const std::string& lang : langs) {
        SCOPED_TRACE(lang);
        std::string answers;  // what each tap across the box gave: '.', 'y' or 'n'
        // The box is 280 of the picture's 640 columns wide about its middle, in window pixels
        // 390/640 of those; row 145 is its text's.
        for (int wx = 112; wx <= 278; wx += 6) {
            RunOptions o;
            o.keys =
                kPhone + first + kCorners + "<idle><touch " + std::to_string(wx) + " 145><idle>";
            o.args = {"--language", lang};
            RunResult r = run_headless(o);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const std::vector<int> codes = read_codes(r);
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes[0], 27);
            answers += codes.size() < 2 ? '.' : static_cast<char>(codes[1]);
        }
        EXPECT_NE(answers.find('y'), std::string::npos) << answers;
        EXPECT_NE(answers.find('n'), std::string::npos) << answers;
        EXPECT_LT(answers.rfind('y'), answers.find('n')) << answers;
        EXPECT_EQ(answers.find_first_not_of(".yn"), std::string::npos) << answers;
    }
}

TEST(TouchRuns, ThePadComesWithTheFirstTouchAndShowsTheKeysDrawn) {
    // D, the talking keyboard, chosen from the keyboard: nothing new is shown; a tap on the
    // bar (a random letter there) brings the pad; a finger held on A shows it pressed.
    RunOptions o;
    o.keys = kPhone +
             "<idle>D<idle><windowshot keyboard><touch 195 100><idle><windowshot pad>"
             "<touchdown 40 330><windowshot held><touchup 40 330><idle>";
    RunResult r = run_headless(o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image keyboard = r.shot("keyboard"), pad = r.shot("pad"), held = r.shot("held");
    ASSERT_EQ(keyboard.w, 390);
    ASSERT_EQ(keyboard.h, 844);
    ASSERT_FALSE(pad.empty());
    // For a keyboard user: the picture centred between black bars, as always.
    EXPECT_EQ(count_colour(keyboard, 0, 0, 390, 276, 0), 390 * 276);
    EXPECT_EQ(count_colour(keyboard, 0, 568, 390, 844, 0), 390 * 276);
    // The pad: 26 keys, four to a row, each 97 by 78, grey faces with red letters between
    // black gaps, white and dark grey bevels.
    struct Check {
        const char* what;
        int x0, y0, x1, y1;
        uint32_t colour;
        int at_least, at_most;
    };
    const Check checks[] = {
        {"A's face", 8, kPadTop + 8, 90, kPadTop + 70, 0xAAAAAA, 3000, 6000},
        {"A's letter", 8, kPadTop + 8, 90, kPadTop + 70, 0xAA0000, 200, 2000},
        {"A's light edge", 4, kPadTop + 4, 93, kPadTop + 7, 0xFFFFFF, 200, 400},
        {"the gap between A and B", 94, kPadTop, 100, kPadTop + 78, 0, 6 * 78, 6 * 78},
        {"Z's face, the last", 105, kPadTop + 6 * 78 + 8, 187, kPadTop + 7 * 78 - 8, 0xAAAAAA, 3000,
         6000},
        {"no key after Z", 200, kPadTop + 6 * 78, 390, 844, 0, 190 * 84, 190 * 84},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        const int n = count_colour(pad, c.x0, c.y0, c.x1, c.y1, c.colour);
        EXPECT_GE(n, c.at_least);
        EXPECT_LE(n, c.at_most);
    }
    // Held, A is red with a white letter; B is as it was.
    EXPECT_GT(count_colour(held, 8, kPadTop + 8, 90, kPadTop + 70, 0xAA0000), 3000);
    EXPECT_GT(count_colour(held, 8, kPadTop + 8, 90, kPadTop + 70, 0xFFFFFF), 200);
    EXPECT_EQ(count_colour(held, 105, kPadTop + 8, 187, kPadTop + 70, 0xAAAAAA),
              count_colour(pad, 105, kPadTop + 8, 187, kPadTop + 70, 0xAAAAAA));
    // And the tap on A typed a.
    const std::vector<int> codes = read_codes(r);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], 'D');
    EXPECT_EQ(codes.back(), 'a');
}

}  // namespace
