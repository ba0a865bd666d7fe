// SPDX-License-Identifier: GPL-3.0-or-later
// Easy draw through the real program: chosen with H in the menu, worked with the headless
// script's mouse, and read back from screenshots and the trace.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_run.hpp"

namespace {

using testsupport::Image;
using testsupport::palette;
using testsupport::RunOptions;
using testsupport::RunResult;

using Pixels = std::set<std::pair<int, int>>;

// Mouse steps come this far apart: longer than the 200 ms pause of a colour step, so that
// each one is taken as its own event.
const std::string G = "<wait 300>";

// The screen is 640 by 350 (max_x 639, max_y 349).
constexpr int kMaxX = 639, kMaxY = 349;

// Speech is left out (no voice files in the data folder), so the run's timing is the drawing's.
RunResult run(const std::string& keys) {
    static testsupport::TempDir no_data;
    RunOptions o;
    o.keys = keys;
    o.data_dir = no_data.path();
    RunResult r = testsupport::run_headless(o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(r.timed_out);
    return r;
}

// Easy draw chosen from the menu; `body` starts once the opening hints are gone.
RunResult draw(const std::string& body) {
    return run("<idle>H<idle>" + body);
}

Image shot(const RunResult& r, const std::string& name) {
    Image img = r.shot(name);
    EXPECT_FALSE(img.empty()) << "no screenshot " << name << "\n" << r.trace_text();
    return img;
}

std::string shot_hash(const RunResult& r, const std::string& name) {
    for (const auto& e : r.events("shot"))
        if (e.value("file", "") == name + ".png") return e.value("hash", "");
    ADD_FAILURE() << "no shot " << name;
    return "";
}

// The pixels inside the frame (between the side borders, the title bar and the bottom bar)
// that do not show the background colour `bk`.
Pixels drawn(const Image& img, int bk = 0) {
    Pixels p;
    for (int y = 14; y <= kMaxY - 14; ++y)
        for (int x = 2; x <= kMaxX - 3; ++x)
            if (img.at(x, y) != palette(bk)) p.insert({x, y});
    return p;
}

// The pixels of a horizontal, vertical or diagonal segment, both ends included.
Pixels segment(int x0, int y0, int x1, int y1) {
    Pixels p;
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    for (int i = 0; i <= n; ++i) p.insert({x0 + i * dx, y0 + i * dy});
    return p;
}

Pixels join(std::initializer_list<Pixels> parts) {
    Pixels all;
    for (const Pixels& p : parts) all.insert(p.begin(), p.end());
    return all;
}

// Where pixels of one colour lie: their bounding box, or an empty box.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
Box box_of(const Image& img, uint32_t rgb, int top = 0, int bottom = kMaxY, int left = 0,
           int right = kMaxX) {
    Box b;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (img.at(x, y) == rgb) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// The swatch at the bottom right, all in one colour: which one, or -1.
int swatch_colour(const Image& img) {
    uint32_t c = img.at(kMaxX - 80, kMaxY - 10);
    for (int y = kMaxY - 10; y <= kMaxY - 3; ++y)
        for (int x = kMaxX - 80; x <= kMaxX - 20; ++x)
            if (img.at(x, y) != c) return -1;
    for (int i = 0; i < 16; ++i)
        if (palette(i) == c) return i;
    return -1;
}

std::string print(const Pixels& p) {
    std::string s;
    int n = 0;
    for (auto [x, y] : p) {
        if (++n > 40) return s + "...";
        s += '(';
        s += std::to_string(x);
        s += ',';
        s += std::to_string(y);
        s += ") ";
    }
    return s;
}

TEST(EasyDraw, OpensWithItsFrameAndTextsAndClearsTheHintsAfterTwoAndAHalfSeconds) {
    RunResult r = run("<idle>H<wait 2400><shot hints><wait 300><shot open>");
    auto resets = r.events("mouse_reset");
    auto shots = r.events("shot");
    ASSERT_FALSE(resets.empty());
    ASSERT_EQ(shots.size(), 2u);
    double t0 = resets[0]["t"];
    ASSERT_LT(shots[0]["t"].get<double>() - t0, 2500) << "the first shot falls in the pause";
    ASSERT_GT(shots[1]["t"].get<double>() - t0, 2500);

    Image hints = shot(r, "hints");
    // The three hints in colour 13, each starting after its leading blanks.
    struct Hint {
        int y, blanks, length;
    };
    for (Hint h : {Hint{50, 13, 37}, Hint{70, 8, 41}, Hint{90, 0, 48}}) {
        Box b = box_of(hints, palette(13), h.y, h.y + 7);
        ASSERT_FALSE(b.empty()) << "hint at y " << h.y;
        EXPECT_GE(b.x0, 120 + 8 * h.blanks) << h.y;
        EXPECT_LT(b.x0, 120 + 8 * h.blanks + 8) << h.y;
        EXPECT_LT(b.x1, 120 + 8 * h.length) << h.y;
        EXPECT_GE(b.x1, 120 + 8 * h.length - 8) << h.y;
    }
    Box all13 = box_of(hints, palette(13));
    EXPECT_EQ(all13.y0, 50);
    EXPECT_LE(all13.y1, 97);

    Image open = shot(r, "open");
    EXPECT_TRUE(box_of(open, palette(13)).empty()) << "the hints are erased";
    EXPECT_TRUE(drawn(open).empty()) << print(drawn(open));
    // Header and footer in yellow in their bars; the swatch yellow.
    Box header = box_of(open, palette(14), 0, 12);
    EXPECT_GE(header.x0, 20);
    EXPECT_LT(header.x1, 20 + 8 * 74);
    EXPECT_GE(header.y0, 4);
    EXPECT_LE(header.y1, 11);
    Box footer = box_of(open, palette(14), kMaxY - 12, kMaxY);
    EXPECT_GE(footer.x0, 10);
    EXPECT_EQ(footer.x1, kMaxX - 20) << "the swatch ends the bottom bar";
    EXPECT_EQ(swatch_colour(open), 14);
    Box footer_text = box_of(open, palette(14), kMaxY - 12, kMaxY, 0, kMaxX - 81);
    EXPECT_LT(footer_text.x1, 10 + 8 * 67);
    EXPECT_GE(footer_text.x1, 10 + 8 * 66);
    EXPECT_GE(footer_text.y0, kMaxY - 10);
    EXPECT_LE(footer_text.y1, kMaxY - 3);
    // A border two pixels wide at the sides, lines closing the title and bottom bars.
    for (int y = 0; y <= kMaxY; ++y)
        for (int x : {0, 1, kMaxX - 1, kMaxX - 2})
            ASSERT_EQ(open.at(x, y), palette(15)) << x << "," << y;
    for (int x = 0; x <= kMaxX - 1; ++x)
        for (int y : {0, 13, kMaxY - 13, kMaxY})
            ASSERT_EQ(open.at(x, y), palette(15)) << x << "," << y;
}

TEST(EasyDraw, TheLeftButtonLeavesDotsAndDrawsConnectedStrokes) {
    struct Case {
        const char* what;
        std::string mouse;
        Pixels expected;
    };
    const Case cases[] = {
        {"a click leaves one dot",
         "<move 300 200>" + G + "<down L>" + G + "<up L>" + G,
         {{300, 200}}},
        // The press leaves a dot; the stretch to the first movement is not drawn; the
        // movements after it are joined.
        {"a stroke",
         "<move 100 100>" + G + "<down L>" + G + "<move 110 100>" + G + "<move 150 140>" + G +
             "<move 200 140>" + G + "<up L>" + G,
         join({{{100, 100}}, segment(110, 100, 150, 140), segment(150, 140, 200, 140)})},
        // Each step held until the program waits again: none is lost.
        {"a stroke with the program idle between its steps",
         "<move 100 100><idle><down L><idle><move 110 100><idle><move 150 140><idle>"
         "<move 200 140><idle><up L><idle>",
         join({{{100, 100}}, segment(110, 100, 150, 140), segment(150, 140, 200, 140)})},
        {"moving without the button starts a new stroke",
         "<move 100 100>" + G + "<down L>" + G + "<move 110 100>" + G + "<move 120 100>" + G +
             "<up L>" + G + "<move 300 140>" + G + "<move 320 160>" + G + "<down L>" + G +
             "<move 330 160>" + G + "<move 330 200>" + G + "<move 360 230>" + G + "<up L>" + G,
         join({{{100, 100}},
               segment(110, 100, 120, 100),
               {{320, 160}},
               segment(330, 160, 330, 200),
               segment(330, 200, 360, 230)})},
        // Steps that come together reach the program as the last of them only: the release is
        // lost behind a movement without buttons, which still ends the stroke, and the press
        // behind a movement with the button held, which starts a new one without a dot.
        {"a lost release and a lost press",
         "<move 100 100>" + G + "<down L>" + G + "<move 110 100>" + G + "<move 150 100>" + G +
             "<up L><move 200 130>" + G + "<down L><move 220 130>" + G + "<move 250 130>" + G +
             "<up L>" + G,
         join({{{100, 100}}, segment(110, 100, 150, 100), segment(220, 130, 250, 130)})},
    };
    for (const Case& c : cases) {
        RunResult r = draw(c.mouse + "<shot s>");
        Image img = shot(r, "s");
        Pixels got = drawn(img);
        EXPECT_EQ(got, c.expected) << c.what << "\n got " << print(got);
        for (auto [x, y] : got) ASSERT_EQ(img.at(x, y), palette(14)) << c.what;
    }
}

TEST(EasyDraw, TheRightButtonStepsThePenColourAndTheSwatch) {
    RunResult r = draw("<move 200 200>" + G + "<down R>" + G + "<up R>" + G + "<shot white>" +
                       "<down R>" + G + "<up R>" + G + "<shot black>" +
                       // Held and moved: a step for the press and one for each movement.
                       "<down R>" + G + "<move 210 200>" + G + "<move 220 200>" + G + "<up R>" + G +
                       "<shot moved>" +
                       // A movement during the 200 ms pause of a step is lost.
                       "<down R><wait 100><move 230 200>" + G + "<up R>" + G + "<shot paused>" +
                       "<move 250 250>" + G + "<down L>" + G + "<move 260 250>" + G +
                       "<move 270 250>" + G + "<up L>" + G + "<shot drawn>");
    EXPECT_EQ(swatch_colour(shot(r, "white")), 15);
    EXPECT_EQ(swatch_colour(shot(r, "black")), 0) << "colour 0 draws in the background colour";
    EXPECT_EQ(swatch_colour(shot(r, "moved")), 3);
    EXPECT_EQ(swatch_colour(shot(r, "paused")), 4);
    EXPECT_TRUE(drawn(shot(r, "paused")).empty()) << "stepping the colour draws nothing";
    Image img = shot(r, "drawn");
    Pixels got = drawn(img);
    EXPECT_EQ(got, join({{{250, 250}}, segment(260, 250, 270, 250)})) << print(got);
    for (auto [x, y] : got) ASSERT_EQ(img.at(x, y), palette(4));
}

TEST(EasyDraw, BothButtonsStepTheBackgroundWhileTheDrawingGoesOn) {
    std::string moves;
    for (int i = 0; i < 10; ++i) moves += "<move " + std::to_string(130 + 10 * i) + " 100>" + G;
    RunResult r = draw("<move 100 100>" + G + "<down L>" + G + "<down R>" + G + "<shot b1>" +
                       "<move 110 100>" + G + "<move 120 100>" + G + "<shot b3>" + moves +
                       "<shot b13>" + "<move 230 100>" + G + "<shot b0>" + "<up R>" + G +
                       "<move 240 100>" + G + "<shot still0>");
    struct Expect {
        const char* shot;
        int bk;
    };
    for (Expect e : {Expect{"b1", 1}, Expect{"b3", 3}, Expect{"b13", 13}, Expect{"b0", 0},
                     Expect{"still0", 0}}) {
        Image img = shot(r, e.shot);
        EXPECT_EQ(img.at(400, 300), palette(e.bk)) << e.shot;
    }
    // The left press left a yellow dot; the right press stepped the pen to white, and the
    // movements with both held drew on in it (the first one only moved the pen).
    Image img = shot(r, "still0");
    Pixels got = drawn(img);
    EXPECT_EQ(got, join({{{100, 100}}, segment(110, 100, 240, 100)})) << print(got);
    EXPECT_EQ(img.at(100, 100), palette(14));
    for (int x = 110; x <= 240; ++x) ASSERT_EQ(img.at(x, 100), palette(15)) << x;
}

TEST(EasyDraw, EraseBringsBackTheOpeningScreenInYellowAndIgnoresOtherKeys) {
    for (const char* key : {"E", "e"}) {
        RunResult r = draw("<shot open><move 100 100>" + G + "<down L>" + G + "<move 110 110>" + G +
                           "<move 150 150>" + G + "<up L>" + G + "<down R>" + G + "<up R>" + G +
                           "<shot before>" + "xQ7" + G + "<shot keys>" + "<move 400 200>" + G +
                           "<down L>" + G + "<down R>" + G + "<up R>" + G + "<up L>" + G + key +
                           "<wait 1900><shot erasing><wait 300><shot erased>" + "<move 300 300>" +
                           G + "<down L>" + G + "<up L>" + G + "<shot dot>" + "<down L>" + G +
                           "<down R>" + G + "<shot bk>");
        SCOPED_TRACE(key);
        EXPECT_EQ(shot_hash(r, "keys"), shot_hash(r, "before")) << "other keys do nothing";
        EXPECT_FALSE(drawn(shot(r, "before")).empty());
        Image erasing = shot(r, "erasing");
        Box hint = box_of(erasing, palette(13));
        EXPECT_EQ(hint.y0, 90);
        EXPECT_LE(hint.y1, 97);
        EXPECT_GE(hint.x0, 120);
        EXPECT_LT(hint.x1, 120 + 8 * 48);
        EXPECT_EQ(erasing.at(400, 300), palette(0)) << "an erase sets the background to black";
        EXPECT_EQ(shot_hash(r, "erased"), shot_hash(r, "open"));
        Image dot = shot(r, "dot");
        EXPECT_EQ(drawn(dot), (Pixels{{300, 300}}));
        EXPECT_EQ(dot.at(300, 300), palette(14));
        EXPECT_EQ(swatch_colour(dot), 14);
        // The background goes on from where it was before the erase: 1, then 2.
        EXPECT_EQ(shot(r, "bk").at(400, 300), palette(2));
    }
}

TEST(EasyDraw, TheCursorStaysBetweenTheBarsAndOffTheSideBorders) {
    RunResult r =
        draw("<move 0 0>" + G + "<down L>" + G + "<up L>" + G + "<move 639 349>" + G + "<down L>" +
             G + "<up L>" + G + "<move 20 100>" + G + "<down L>" + G + "<move 10 100>" + G +
             "<move -50 100>" + G + "<move -50 -80>" + G + "<up L>" + G + "<shot s>");
    Pixels got = drawn(shot(r, "s"));
    EXPECT_EQ(got, join({{{3, 15}},
                         {{636, 334}},
                         {{20, 100}},
                         segment(10, 100, 3, 100),
                         segment(3, 100, 3, 15)}))
        << print(got);
    auto moves = r.events("mouse");
    ASSERT_FALSE(moves.empty());
    for (const auto& e : moves) {
        EXPECT_GE(e["x"].get<int>(), 3);
        EXPECT_LE(e["x"].get<int>(), kMaxX - 3);
        EXPECT_GE(e["y"].get<int>(), 15);
        EXPECT_LE(e["y"].get<int>(), kMaxY - 15);
    }
}

TEST(EasyDraw, WithoutAMouseTheMessageShowsEraseRedrawsItAndEscLeaves) {
    RunResult r = run("<nomouse><idle><shot menu>H<idle><shot none>" +
                      std::string("<move 200 200>") + G + "<down L>" + G + "<move 250 250>" + G +
                      "<up L>" + G + "<shot still>" + "E<idle><shot erased><Esc><idle><shot back>");
    Image none = shot(r, "none");
    Box msg = box_of(none, palette(14), 15, kMaxY - 15);
    EXPECT_GE(msg.x0, 150);
    EXPECT_LT(msg.x0, 158);
    EXPECT_GE(msg.y0, 100);
    EXPECT_LE(msg.y1, 107);
    EXPECT_LT(msg.x1, kMaxX - 3) << "one line inside the frame";
    EXPECT_EQ(shot_hash(r, "still"), shot_hash(r, "none")) << "the mouse steps did nothing";
    EXPECT_EQ(shot_hash(r, "erased"), shot_hash(r, "none"));
    EXPECT_EQ(shot_hash(r, "back"), shot_hash(r, "menu")) << "Esc returns to the menu";
    auto resets = r.events("mouse_reset");
    ASSERT_EQ(resets.size(), 3u) << "opening, erase, leaving";
    for (const auto& e : resets) EXPECT_EQ(e["buttons"], 0);
    EXPECT_TRUE(r.events("mouse").empty());
}

TEST(EasyDraw, EscLeavesWithTheDriverResetAndTheMenuRedrawn) {
    RunResult r = run("<idle><shot menu>H<idle><move 100 100>" + G + "<down L>" + G +
                      "<move 120 120>" + G + "<Esc><idle><shot back><move 200 200>" + G + "<up L>" +
                      G + "<down L>" + G + "<move 300 300>" + G + "<shot after>");
    EXPECT_EQ(shot_hash(r, "back"), shot_hash(r, "menu"));
    EXPECT_EQ(shot_hash(r, "after"), shot_hash(r, "menu")) << "no handler draws after leaving";
    double t_esc = -1;
    for (const auto& e : r.events("getch"))
        if (e["code"] == 27) t_esc = e["t"];
    auto resets = r.events("mouse_reset");
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_GE(resets[1]["t"].get<double>(), t_esc);
}

}  // namespace
